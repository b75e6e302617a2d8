#pragma once

#include "FileResult.h"

#include <QByteArray>
#include <QString>

// A whole file read or replaced as the program's files must be: a pipe, a socket or a device is refused
// by its type and never opened in a way that could block; a replacement is written beside the file under
// a name that says it is ours (which is also the lock that keeps a second writer out), reaches the disk,
// is checked, and takes the old file's place in one rename, after which the folder is synced too.
namespace WholeFile {

// "1.RPG" is written as "1.RPG.tarvolen-editor.tmp": never a save's name, and plainly the editor's.
inline const QString tempSuffix = QStringLiteral(".tarvolen-editor.tmp");
// Leftovers of ours older than this are a crashed writer's and are removed by the next write there.
inline constexpr int leftoverSeconds = 60;
// How long a writer waits for another one's lock before it gives up.
inline constexpr int lockWaitMs = 3000;

// Reads `path` whole; refuses a file larger than `maxSize` before reading it.
FileResult read(const QString& path, QByteArray& bytes, FileResult::Role role, qint64 maxSize);

struct Replace {
    FileResult::Role role = FileResult::Role::Save;
    // What the file must still hold just before it is replaced; nullptr for no check (a new file, or
    // one no job has read). When it differs, or the file is gone, nothing is written.
    const QByteArray* expected = nullptr;
    // The permission bits of a file that does not exist yet; -1 for the usual ones (0666 less the umask).
    int newFileMode = -1;
};

// Replaces `path` by `bytes`. The file keeps its permission bits, owner and group; where a rename would
// change the owner or group, or the file has more than one name (a hard link), the bytes are written
// into the file itself instead, and put back as they were if that fails. Either way they are read back.
FileResult replace(const QString& path, const QByteArray& bytes, const Replace& how);

// Makes `folder` and the folders above it as needed, with `mode` for the new ones; 0 when it is there
// afterwards, otherwise the errno that stopped it.
int makeFolder(const QString& folder, int mode = 0777);

// The permission bits of `path` (POSIX mode & 0777), or -1 when unknown.
int modeOf(const QString& path);

} // namespace WholeFile
