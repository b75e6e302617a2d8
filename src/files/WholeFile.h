#pragma once

#include "FileResult.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// A whole file read or replaced as the program's files must be: a pipe, a socket or a device is refused
// by its type and never opened in a way that could block; a replacement is written beside the file under
// a name that says it is ours (which is also the lock that keeps a second writer out, see ReplaceLock.h),
// reaches the disk, is checked, and takes the old file's place in one rename, after which the folder is
// synced too. No file is read past maxSize, whatever it has grown to.
namespace WholeFile {

// Real saves are a few kilobytes; anything much larger is not one, and is never read into memory.
inline constexpr qint64 maxSize = 16 * 1024 * 1024;

// "1.RPG" is written as "1.RPG.tarvolen-editor.tmp": never a save's name, and plainly the editor's.
inline const QString tempSuffix = QStringLiteral(".tarvolen-editor.tmp");

// How long a writer waits for another one's lock before it gives up (3 s unless set, in milliseconds).
int lockWait();
void setLockWait(int milliseconds);

// Reads `path` whole; refuses a file larger than `limit` before reading it.
FileResult read(const QString& path, QByteArray& bytes, FileResult::Role role, qint64 limit = maxSize);

// Reads a file of the user's own: never through a link, and refused unless this user owns it (on systems
// with owners).
FileResult readOwn(const QString& path, QByteArray& bytes, FileResult::Role role, qint64 limit = maxSize);

// A folder of the user's own files, held open while this lives, whose files are read as readOwn() reads
// them: each name is looked up in the open folder instead of walking the whole path again, which counts
// when a list reads a hundred files from one folder. Reads from several threads at once are fine.
class OwnFolder {
public:
    explicit OwnFolder(const QString& folder);
    ~OwnFolder();
    OwnFolder(const OwnFolder&) = delete;
    OwnFolder& operator=(const OwnFolder&) = delete;

    // `name` is a plain file name in the folder; failures name the file by its whole path.
    FileResult read(const QString& name, QByteArray& bytes, FileResult::Role role,
                    qint64 limit = maxSize) const;
    QString pathOf(const QString& name) const;

private:
    QString m_folder;
    qintptr m_handle = -1; // POSIX: the folder's descriptor, or -1 (then each read goes by its path)
};

// The size of `path` when it is a regular file of the user's own, not a link; otherwise -1.
qint64 ownFileSize(const QString& path);

// One of the user's own regular files in a folder, as ownFiles() finds it.
struct OwnFile {
    QString name;
    QString path;
    qint64 size = -1;
    QByteArray head; // its first bytes, as many as asked for; empty when they could not be read
};

// The regular files of the user's own in `folder` (never a link) whose name `named` takes and whose size
// `sized` takes, in no order; with `headSize` above 0, the first `headSize` bytes of each (or all of a
// shorter one) as readOwn would read them. Each file is asked of the folder once it is open, so a long
// folder costs a look at each name it holds and no more.
QList<OwnFile> ownFiles(const QString& folder, const std::function<bool(const QString& name)>& named,
                        const std::function<bool(qint64 size)>& sized, qint64 headSize = 0);

// Refuses (Failure::UnsafeFolder) a folder that is a link, is not the user's own, or that others may write
// into, where no one else may put files for the program to trust; a folder that is not there is no error.
FileResult checkOwnFolder(const QString& folder, FileResult::Role role);

struct Replace {
    FileResult::Role role = FileResult::Role::Save;
    // What the file must still hold just before it is replaced; nullptr for no check (a new file, or
    // one no job has read). When it differs, or the file is gone, nothing is written.
    const QByteArray* expected = nullptr;
    // The permission bits of a file that does not exist yet; -1 for the usual ones (0666 less the umask).
    int newFileMode = -1;
    // false leaves the folder unsynced: for a file whose new name is made durable by the next replace in
    // the same folder, which syncs it for both (also when that one is written in place), or whose old
    // contents would serve as well after a crash.
    bool syncFolder = true;
};

// Whether replace() would write `path` at all, as far as can be told before it is tried: its name, what
// it leads to (no link its owner could not follow, nothing but a regular file). A write asks this before
// it backs the file up, so that a refused write leaves no copy behind.
FileResult mayReplace(const QString& path, FileResult::Role role);

// Replaces `path` by `bytes`. The file keeps its permission bits, owner and group; where a rename would
// change the owner or group, or the file has more than one name (a hard link), the bytes are written
// into the file itself instead, and put back as they were if that fails. Either way they are read back.
// A link is followed only into a file its owner may write.
FileResult replace(const QString& path, const QByteArray& bytes, const Replace& how);

// Takes over every temporary file of ours in `folder` that no writer holds, as the next write of its own
// file would: for a folder of the program's own, where that write may never come (a backup copy's name is
// written once). A live writer's is left alone, and so is anything under such a name that is not ours to
// remove.
void sweepLeftovers(const QString& folder);

// The steps of a replacement, in their order. The in-place write has no rename; it syncs its folder last,
// unless told not to, for the other new names there.
enum class Step { Lock, Write, Sync, ReadBack, Compare, Rename, SyncFolder };

// Run just before each step of every replacement in this process, with the file being replaced; an errno
// it returns makes the step fail as if the system had refused it, 0 lets the step run. For tests, which
// fail or slow down a step this way on every system; no hook is set otherwise.
using StepHook = std::function<int(Step step, const QString& file)>;
void setStepHook(StepHook hook);

// Whether `path` names the file it seems to: a relative path is looked up from the current folder, and
// that folder's name may not be one the system's encoding gives back (then it would be another folder).
bool representable(const QString& path);

// `path` (absolute, cleaned) with each name spelled as its folder lists it, where the file system finds a
// name whatever its case (FAT, say): so that "1.RPG" and "1.rpg" give one key for the one file. Names on a
// file system that tells case apart are left as they are.
QString spelledOnDisk(const QString& path);

// Makes `folder` and the folders above it as needed, with `mode` for the new ones; 0 when it is there
// afterwards, otherwise the errno that stopped it.
int makeFolder(const QString& folder, int mode = 0777);

// The permission bits of `path` (POSIX mode & 0777), or -1 when unknown.
int modeOf(const QString& path);

} // namespace WholeFile
