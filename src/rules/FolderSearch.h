#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

// Looks for a folder that holds saves in the places the game is usually installed. On Windows: the
// program folders and Games of each fixed drive, the launchers' folders (GOG Games, Epic Games, every
// Steam library), the player's Desktop, Downloads, Documents and Saved Games, then the top folders of
// each drive. Elsewhere: the drive_c of the Wine prefixes ($WINEPREFIX, ~/.wine, winetricks, Bottles,
// Lutris, Heroic, PlayOnLinux, CrossOver) and of Steam's Proton prefixes (steamapps/compatdata/*/pfx),
// then the drives of Windows mounted under /media, /run/media and /mnt. Only lists folders, never
// writes, follows no links and stops at its bounds. Needs no window, so it can run on a thread of its own.
namespace FolderSearch {

struct Place {
    QString folder;
    int depth; // how many levels of subfolders below `folder` are looked into
};

struct Bounds {
    qint64 milliseconds = 2000;
    int folders = 20000; // folders listed at the most, over all places
};

inline constexpr int prefixDepth = 5; // drive_c/Program Files/Maker/Game/Save is depth 4

// The library folders that Steam's libraryfolders.vdf names ("path" entries), as written there.
QStringList steamLibraries(const QByteArray& libraryFolders);

// Where other systems' drives are mounted: /media, /run/media and /mnt.
QStringList mountFolders();

// The places that exist for the signed-in user, in the order they are searched; `mounts` are where
// drives are looked for (on Windows, the drives themselves are).
QList<Place> usualPlaces(const QStringList& mounts = mountFolders());

// The first folder holding a save ("*.RPG", as the folder window counts them), going through the places
// in order and each place level by level, so a shallow folder is found before a deep one. Empty when
// there is none within the bounds, or when `stop` becomes true.
QString find(const QList<Place>& places, Bounds bounds = {}, const std::atomic_bool* stop = nullptr);

} // namespace FolderSearch
