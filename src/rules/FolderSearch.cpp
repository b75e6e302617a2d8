#include "FolderSearch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QQueue>
#include <QRegularExpression>
#include <QSet>
#include <QStorageInfo>

#ifdef Q_OS_WIN
#include <QSettings>
#include <QStandardPaths>

#include <shlobj.h>
#endif

namespace FolderSearch {

namespace {

// The system folder of a drive or a prefix is large and holds no game.
bool passedOver(const QString& name, int level) {
    return level == 1 && name.compare(QStringLiteral("windows"), Qt::CaseInsensitive) == 0;
}

void addPlace(QList<Place>& places, QSet<QString>& seen, const QString& folder, int depth) {
    const QFileInfo info(folder);
    if (!info.isDir())
        return;
    // ~/.steam/steam is usually a link to ~/.local/share/Steam: one search for both.
    const QString canonical = info.canonicalFilePath();
    if (seen.contains(canonical))
        return;
    seen.insert(canonical);
    places.append({QDir::toNativeSeparators(canonical), depth});
}

#ifdef Q_OS_WIN
// Saved Games has no QStandardPaths name; the shell knows where it is, moved or not.
QString savedGamesFolder() {
    PWSTR path = nullptr;
    QString folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_SavedGames, KF_FLAG_DONT_VERIFY, nullptr, &path)))
        folder = QDir::fromNativeSeparators(QString::fromWCharArray(path));
    CoTaskMemFree(path);
    return folder;
}
#endif

#ifndef Q_OS_WIN
QStringList subfolders(const QString& folder) {
    QStringList found;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        found << dir.filePath(name);
    return found;
}

// Each prefix's drive_c in a folder of prefixes.
void addPrefixes(QList<Place>& places, QSet<QString>& seen, const QString& folder) {
    for (const QString& prefix : subfolders(folder))
        addPlace(places, seen, prefix + QStringLiteral("/drive_c"), prefixDepth);
}

// A mounted drive of Windows: its program folders and Games, then its top folders.
bool looksLikeDrive(const QString& folder) {
    const QStorageInfo volume(folder);
    if (volume.isValid() && QDir(volume.rootPath()) == QDir(folder))
        return true;
    for (const QString& name : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const char* system : {"Program Files", "Program Files (x86)", "Windows", "Games"})
            if (name.compare(QLatin1String(system), Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

void addDrive(QList<Place>& places, QSet<QString>& seen, const QString& root) {
    // Names as Windows wrote them; a drive mounted without case folding keeps them.
    for (const QString& name : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        for (const char* folder : {"Program Files (x86)", "Program Files", "Games"})
            if (name.compare(QLatin1String(folder), Qt::CaseInsensitive) == 0)
                addPlace(places, seen, QDir(root).filePath(name), 4);
    }
}
#endif

} // namespace

QStringList steamLibraries(const QByteArray& libraryFolders) {
    QStringList libraries;
    static const QRegularExpression entry(QStringLiteral("\"path\"\\s+\"((?:[^\"\\\\]|\\\\.)*)\""),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression escape(QStringLiteral("\\\\(.)"));
    for (auto it = entry.globalMatch(QString::fromUtf8(libraryFolders)); it.hasNext();)
        libraries.append(it.next().captured(1).replace(escape, QStringLiteral("\\1")));
    return libraries;
}

QStringList mountFolders() {
#ifdef Q_OS_WIN
    return {};
#else
    return {QStringLiteral("/media"), QStringLiteral("/run/media"), QStringLiteral("/mnt")};
#endif
}

QList<Place> usualPlaces(const QStringList& mounts) {
    QList<Place> places;
    QSet<QString> seen;
#ifdef Q_OS_WIN
    Q_UNUSED(mounts); // the drives are Windows' own
    QStringList roots;
    for (const QFileInfo& drive : QDir::drives()) {
        const QStorageInfo volume(drive.absoluteFilePath());
        // CD drives and network shares may take seconds to answer.
        if (volume.isValid() && volume.isReady() && !volume.isReadOnly())
            roots.append(drive.absoluteFilePath());
    }
    for (const QString& root : roots)
        for (const QString& folder : {QStringLiteral("Program Files (x86)"), QStringLiteral("Program Files"),
                                      QStringLiteral("Games")})
            addPlace(places, seen, root + folder, 4);
    // The launchers' own folders, on whichever drive the player chose; Steam's other libraries are in its
    // list of them.
    for (const QString& root : roots)
        for (const QString& folder :
             {QStringLiteral("GOG Games"), QStringLiteral("Epic Games"),
              QStringLiteral("SteamLibrary/steamapps/common"), QStringLiteral("Steam/steamapps/common")})
            addPlace(places, seen, root + folder, 2);
    const QString steam =
        QSettings(QStringLiteral("HKEY_CURRENT_USER\\Software\\Valve\\Steam"), QSettings::NativeFormat)
            .value(QStringLiteral("SteamPath"))
            .toString();
    for (const QString& install : {steam, roots.value(0) + QStringLiteral("Program Files (x86)/Steam")}) {
        if (install.isEmpty())
            continue;
        QFile list(install + QStringLiteral("/steamapps/libraryfolders.vdf"));
        if (list.size() > 1 << 20 || !list.open(QIODevice::ReadOnly))
            continue;
        for (const QString& library : steamLibraries(list.readAll()))
            addPlace(places, seen, QDir::fromNativeSeparators(library) + QStringLiteral("/steamapps/common"),
                     2);
    }
    // A game copied somewhere of the player's own: Documents\My Games\Tarvolen\Save is depth 3.
    addPlace(places, seen, QStandardPaths::writableLocation(QStandardPaths::DesktopLocation), 2);
    addPlace(places, seen, QStandardPaths::writableLocation(QStandardPaths::DownloadLocation), 2);
    addPlace(places, seen, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), 3);
    addPlace(places, seen, savedGamesFolder(), 2);
    // Games of the 1990s often installed straight into a folder of the drive's root.
    for (const QString& root : roots)
        addPlace(places, seen, root, 1);
#else
    const QString home = QDir::homePath();
    const QString prefix = qEnvironmentVariable("WINEPREFIX");
    if (!prefix.isEmpty())
        addPlace(places, seen, QDir(prefix).filePath(QStringLiteral("drive_c")), prefixDepth);
    addPlace(places, seen, home + QStringLiteral("/.wine/drive_c"), prefixDepth);
    // The Wine front-ends' folders of prefixes: winetricks, Bottles (and Bottles from Flathub), Heroic,
    // PlayOnLinux and CrossOver; Lutris makes its prefixes in ~/Games, one per game.
    for (const char* folder :
         {"/.local/share/wineprefixes", "/.local/share/bottles/bottles",
          "/.var/app/com.usebottles.bottles/data/bottles/bottles", "/Games/Heroic/Prefixes/default",
          "/Games/Heroic/Prefixes", "/Games", "/.PlayOnLinux/wineprefix", "/.cxoffice"})
        addPrefixes(places, seen, home + QLatin1String(folder));
    for (const QString& steam : {QStringLiteral("/.steam/steam"), QStringLiteral("/.local/share/Steam")}) {
        const QDir compatdata(home + steam + QStringLiteral("/steamapps/compatdata"));
        for (const QString& game : compatdata.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            addPlace(places, seen, compatdata.filePath(game + QStringLiteral("/pfx/drive_c")), prefixDepth);
    }
    // Games that Lutris or Heroic installed outside a prefix.
    addPlace(places, seen, home + QStringLiteral("/Games"), 3);

    // Drives of Windows mounted here: /mnt/c, /media/NAME, /media/USER/NAME, /run/media/USER/NAME.
    QStringList drives;
    for (const QString& mount : mounts) {
        drives << mount;
        for (const QString& inside : subfolders(mount))
            drives << inside << subfolders(inside);
    }
    QStringList roots;
    for (const QString& drive : drives)
        if (looksLikeDrive(drive)) {
            addDrive(places, seen, drive);
            roots << drive;
        }
    // Games of the 1990s often installed straight into a folder of the drive's root.
    for (const QString& root : roots)
        addPlace(places, seen, root, 1);
#endif
    return places;
}

QString find(const QList<Place>& places, Bounds bounds, const std::atomic_bool* stop) {
    QElapsedTimer clock;
    clock.start();
    int listed = 0;
    for (const Place& place : places) {
        QQueue<std::pair<QString, int>> waiting; // folder and its level below the place
        waiting.enqueue({QDir::fromNativeSeparators(place.folder), 0});
        while (!waiting.isEmpty()) {
            if ((stop && *stop) || listed >= bounds.folders || clock.hasExpired(bounds.milliseconds))
                return {};
            const auto [folder, level] = waiting.dequeue();
            ++listed;
            // Hidden files and folders stay out, as they stay out of the folder window's list of saves.
            const QFileInfoList entries =
                QDir(folder).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                                           QDir::Name | QDir::IgnoreCase);
            for (const QFileInfo& entry : entries) {
                if (entry.isFile() && entry.fileName().endsWith(QStringLiteral(".rpg"), Qt::CaseInsensitive))
                    return QDir::toNativeSeparators(folder);
            }
            if (level >= place.depth)
                continue;
            for (const QFileInfo& entry : entries) {
                if (entry.isDir() && !passedOver(entry.fileName(), level + 1))
                    waiting.enqueue({entry.filePath(), level + 1});
            }
        }
    }
    return {};
}

} // namespace FolderSearch
