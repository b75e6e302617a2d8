/*
 * Turns folder texts into the forms the program works with, lists the files in a folder, and keeps
 * the two stored settings. A typed path goes through typedFolder, which does not test that the
 * folder exists; folderExists answers that separately. rpgmaskFor and folderPart are inverses
 * apart from the separator, and both depend on savePattern, as do the listings.
 */
#include "GameFolder.h"

#include "files/DirectoryLoop.h"
#include "files/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace GameFolder {

// On Windows "c:\" gives "c:\*.RPG" and "c:\games" gives "c:\games\*.RPG".
QString rpgmaskFor(const QString& folder) {
    const QString native = QDir::toNativeSeparators(folder);
    const QChar separator = QDir::separator();
    return native.endsWith(separator) ? native + savePattern : native + separator + savePattern;
}

// Cuts by length without looking at the text, so it must be given a mask that ends in the pattern.
QString folderPart(const QString& rpgmask) {
    return rpgmask.left(rpgmask.size() - savePattern.size());
}

namespace {

// As QDir would list them with the pattern, QDir::Files and QDir::Name | QDir::IgnoreCase.
QStringList sortedSaves(QStringList saves) {
    // Names that differ only in case compare equal here, and std::sort leaves their order open.
    std::sort(saves.begin(), saves.end(),
              [](const QString& a, const QString& b) { return a.toLower().compare(b.toLower()) < 0; });
    return saves;
}

} // namespace

QStringList listSaves(const QString& folder) {
    // The directory loop takes an ending, not a wildcard, so mid(1) drops the star: ".RPG".
    return sortedSaves(DirectoryLoop::filesEndingWith(folder, savePattern.mid(1)));
}

std::pair<QStringList, QStringList> listSavesAndPrograms(const QString& folder) {
    const QList<QStringList> found =
        DirectoryLoop::filesEndingWithEach(folder, {savePattern.mid(1), QStringLiteral(".exe")});
    // value() yields an empty list where the result has no such entry.
    return {sortedSaves(found.value(0)), found.value(1)};
}

bool folderExists(const QString& folder) {
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

QString typedFolder(const QString& typed) {
    QString text = typed.trimmed();
    // Quotes go first because they may enclose a file: address or a ~; the size test keeps a lone
    // quote from counting as a pair.
    if (text.size() >= 2 && (text.front() == QLatin1Char('"') || text.front() == QLatin1Char('\'')) &&
        text.back() == text.front())
        text = text.mid(1, text.size() - 2).trimmed();
    if (text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        text = QUrl(text).toLocalFile();
    text = QDir::fromNativeSeparators(text);
    // Tested only after unquoting and URL conversion, since both can leave nothing, and an empty
    // text would resolve to the home folder below.
    if (text.isEmpty())
        return {};
    if (text == QLatin1String("~") || text.startsWith(QLatin1String("~/")))
        text = QDir::homePath() + text.mid(1);
    // A relative path is resolved against the home folder, not the process's working directory.
    const QFileInfo info(QDir::home().absoluteFilePath(text));
    const QString path = info.isFile() ? info.absolutePath() : info.absoluteFilePath();
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

QString fallbackFolder() {
#ifdef Q_OS_WIN
    return QStringLiteral("c:\\");
#else
    return QDir::toNativeSeparators(QDir::homePath());
#endif
}

QString storedFolder(const SettingsStore& settings) {
    return settings.read(settingsApp, settingsSection, pathKey);
}

bool skipsFolderWindow(const QString& sele) {
    // Only "1" and "0" are ever stored; a text that is not a number counts as "0".
    bool isNumber = false;
    // Compared as a number, so "1.0" skips the window too.
    const double value = sele.trimmed().toDouble(&isNumber);
    return isNumber && value == 1;
}

bool skipsFolderWindow(const SettingsStore& settings) {
    return skipsFolderWindow(settings.read(settingsApp, settingsSection, seleKey, QStringLiteral("0")));
}

bool storeSettings(SettingsStore& settings, const QString& folder, bool skip) {
    // Both writes run before either result is judged, so a failed "path" does not keep "sele" from
    // being written.
    const bool folderStored = settings.write(settingsApp, settingsSection, pathKey, folder).ok();
    const bool skipStored =
        settings
            .write(settingsApp, settingsSection, seleKey, skip ? QStringLiteral("1") : QStringLiteral("0"))
            .ok();
    return folderStored && skipStored;
}

bool resetSettings(SettingsStore& settings) {
    // In lower case, as the game's own reset names them: the store compares names without regard to case.
    return settings.deleteSection(settingsApp.toLower(), settingsSection.toLower()).ok();
}

} // namespace GameFolder
