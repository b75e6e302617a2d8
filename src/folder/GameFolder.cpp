#include "GameFolder.h"

#include "platform/SettingsStore.h"

#include <QDir>
#include <QFileInfo>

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
    QDir dir(folder);
    dir.setNameFilters({savePattern});
    // Without QDir::Hidden and QDir::System, hidden and system files stay out of the list.
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    return dir.entryList();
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
