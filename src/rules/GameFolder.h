#pragma once

#include "files/SettingsStore.h"

#include <QString>
#include <QStringList>

#include <utility>

// The game folder, the save pattern `rpgmask` built from it, and the stored settings' names.
namespace GameFolder {

inline const QString settingsApp = SettingsStore::programApp;
inline const QString settingsSection = QStringLiteral("Tarvolen");
inline const QString pathKey = QStringLiteral("path");
inline const QString seleKey = QStringLiteral("sele");
inline const QString savePattern = QStringLiteral("*.RPG");

// The folder followed by "*.RPG", with exactly one native separator between them.
QString rpgmaskFor(const QString& folder);
// `rpgmask` less its pattern: the folder with one trailing separator.
QString folderPart(const QString& rpgmask);
// The saves of a folder: names matching "*.RPG" without regard to case, hidden files left out, in
// ascending alphabetical order without regard to case.
QStringList listSaves(const QString& folder);
// The saves as listSaves gives them, and in the same read of the folder the names of its programs
// (".exe" without regard to case, in the system's order), which the look for a running game asks for.
std::pair<QStringList, QStringList> listSavesAndPrograms(const QString& folder);
bool folderExists(const QString& folder);
// The folder a typed or pasted path names, as a full path: blanks and quotes around it dropped, a
// file:// address taken as its local path, a leading ~ as the home folder; a file stands for its folder.
// Empty for empty text; the folder need not exist.
QString typedFolder(const QString& typed);
// Where the folder window opens when no stored folder exists: "c:\" on Windows, the home folder elsewhere.
QString fallbackFolder();

// The two stored settings are read, written and deleted here and nowhere else.
// "path": the stored game folder, empty when there is none.
QString storedFolder(const SettingsStore& settings);
// "sele" read as a number equals 1, blanks around it allowed; missing counts as "0".
bool skipsFolderWindow(const SettingsStore& settings);
// A "sele" text read that way.
bool skipsFolderWindow(const QString& sele);
// Writes "path" and then "sele" ("1" or "0"); false when either write failed.
bool storeSettings(SettingsStore& settings, const QString& folder, bool skip);
// Deletes both stored settings, so the next start shows the folder window again; false when the store
// could not be changed (its failure() says why).
bool resetSettings(SettingsStore& settings);

} // namespace GameFolder
