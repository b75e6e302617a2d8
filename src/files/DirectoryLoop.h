#pragma once

#include <QString>
#include <QStringList>

// A folder read straight from the system, one entry at a time. A game folder can hold many thousands of
// other files; Qt's listing builds a file info and decodes the full path of each before its name filter
// sees it, where here each name is tested as the system gives it.
namespace DirectoryLoop {

// The names of the ordinary files in `folder` whose names end with `suffix` (ASCII letters compared
// without regard to case), in the order the system gives them. Left out, as QDir::Files leaves them out:
// hidden files (a leading dot elsewhere, the hidden or system attribute on Windows), folders, links that
// lead nowhere or to a folder, devices, pipes and sockets, and names that are not valid in the system's
// encoding. An unreadable or missing folder lists nothing. `counted` says whether listings() counts the
// read: a look for other names than the saves' (the game's own programs) does not.
QStringList filesEndingWith(const QString& folder, const QString& suffix, bool counted = true);
// The same for several suffixes in one read of the folder: the names ending with each, in the order of
// `suffixes`.
QList<QStringList> filesEndingWithEach(const QString& folder, const QStringList& suffixes,
                                       bool counted = true);

// How many folders filesEndingWith has read for the saves in this process, so a benchmark or a test can
// tell how often a start reads the game folder for them.
int listings();

} // namespace DirectoryLoop
