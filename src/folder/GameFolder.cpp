#include "GameFolder.h"

#include "platform/SettingsStore.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <type_traits>

namespace {

// The end of a path matches "*.RPG" without regard to case. The whole path may be tested: a separator is
// never a dot, so the last four characters end the name.
template <class Char> bool endsWithSavePattern(const std::basic_string<Char>& path) {
    static constexpr char suffix[] = ".rpg";
    if (path.size() < 4)
        return false;
    const Char* end = path.data() + path.size() - 4;
    for (int i = 0; i < 4; ++i) {
        const Char c = end[i] >= 'A' && end[i] <= 'Z' ? Char(end[i] - 'A' + 'a') : end[i];
        if (c != Char(suffix[i]))
            return false;
    }
    return true;
}

bool decodable(const std::filesystem::path& path) {
#ifdef Q_OS_WIN
    // Names are UTF-16 there; every one decodes.
    Q_UNUSED(path);
    return true;
#else
    const QByteArray name = QByteArray::fromStdString(path.filename().native());
    return QString::fromUtf8(name).toUtf8() == name;
#endif
}

} // namespace

namespace GameFolder {

QString rpgmaskFor(const QString& folder) {
    const QString native = QDir::toNativeSeparators(folder);
    const QChar separator = QDir::separator();
    return native.endsWith(separator) ? native + savePattern : native + separator + savePattern;
}

QString folderPart(const QString& rpgmask) {
    return rpgmask.left(rpgmask.size() - savePattern.size());
}

QStringList listSaves(const QString& folder) {
    if (folder.isEmpty())
        return {};
    // A game folder may hold many thousands of other files. Qt's directory listing makes a QFileInfo and
    // decodes the full path of every entry before its name filter sees it; here each name is tested as the
    // system gives it, and only the few saves become QFileInfos, filtered and sorted as QDir would with
    // the pattern, QDir::Files (so no hidden or system files) and QDir::Name | QDir::IgnoreCase.
    QStringList saves;
    std::error_code error;
    for (std::filesystem::directory_iterator it(QDir(folder).filesystemPath(), error), end;
         !error && it != end; it.increment(error)) {
        const std::filesystem::path& path = it->path();
        if (!endsWithSavePattern(path.native()))
            continue;
        const QFileInfo info(path);
        // As QDir: names that are not valid UTF-8 are passed over, links count when they lead somewhere
        // that is not a folder.
        if (!decodable(path) || info.isHidden() || info.isDir() || !info.exists() ||
            !(info.isFile() || info.isSymLink()))
            continue;
        saves.append(info.fileName());
    }
    std::sort(saves.begin(), saves.end(),
              [](const QString& a, const QString& b) { return a.toLower().compare(b.toLower()) < 0; });
    return saves;
}

bool folderExists(const QString& folder) {
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

Qt::CaseSensitivity pathCase() {
#ifdef Q_OS_WIN
    return Qt::CaseInsensitive;
#else
    return Qt::CaseSensitive;
#endif
}

QString fallbackFolder() {
#ifdef Q_OS_WIN
    return QStringLiteral("c:\\");
#else
    return QDir::toNativeSeparators(QDir::homePath());
#endif
}

void resetSettings(SettingsStore& settings) {
    // Names in lower case on purpose: the store compares them without regard to case.
    settings.deleteSection(QStringLiteral("myapp"), QStringLiteral("tarvolen"));
}

} // namespace GameFolder
