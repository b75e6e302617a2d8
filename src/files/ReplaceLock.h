#pragma once

#include "FileResult.h"
#include "NativeFile.h"

#include <QString>

// The lock of one file's replacement, which is also the file that the new contents are written into:
// "NAME.tarvolen-editor.tmp" beside the file NAME, made only when no file of that name exists (O_EXCL,
// CREATE_NEW on Windows), so one writer at a time.
//
// Calling sequence:
//
//     ReplaceLock lock;
//     if (FileResult taken = ReplaceLock::take(target, shown, role, lock); !taken)
//         return taken;                  // unlocked: nothing of ours is on the disk
//     lock.file().writeAll(bytes); ...   // locked: the contents are ours to write, sync and read back
//     if (const int error = lock.commit())
//         return ...;                    // still locked; the destructor removes the temporary file
//     ...                                // committed: the new contents have the target's name
//
// States:
//   - unlocked: made, moved from, or rolled back. It holds nothing, and no file of its own exists.
//   - locked: take() succeeded. The temporary file exists and is open and held (an flock on POSIX;
//     on Windows it is open sharing only its removal) so that no other writer takes it over, and its name
//     leads to the file held. It stays held until commit() or rollback() has ended it.
//   - committed: commit() succeeded. The temporary file has become the target; nothing is held.
//
// Endings:
//   - commit(): locked -> committed, by renaming the temporary file over the target. On failure the lock
//     stays locked and says why by its errno; except where the rename was made and writing the new name
//     through failed (Windows): then it is committed, and the errno is that of the flush.
//   - rollback(): locked -> unlocked, the temporary file removed. In every other state it does nothing:
//     a rollback after a commit does nothing. The destructor rolls back.
//
// Taking over a crashed writer's file: a temporary file that no process holds is left over from a write
// that never finished. take() holds it first, checks that its name still leads to the file it holds, and
// only then removes it, so it never removes a live writer's lock by name. One that cannot be removed
// (another user's, in a folder with the sticky bit; an immutable file), or that is no regular file (a
// link, say), ends take() at once with a message naming it. One held by a live writer is waited for, up to
// WholeFile::lockWait(), and then refused as Busy. On Windows the lock is open sharing nothing but its
// removal, so that a writer taking it over, which opens it sharing nothing, is refused while it is held;
// it is renamed and removed through that handle (or by name, still held, where the file system cannot
// rename an open file), so there too it is held until it ends.
class ReplaceLock {
public:
    ReplaceLock() = default;
    ~ReplaceLock() { rollback(); }
    ReplaceLock(ReplaceLock&& other) noexcept { *this = std::move(other); }
    ReplaceLock& operator=(ReplaceLock&& other) noexcept {
        if (this != &other) {
            rollback();
            m_state = other.m_state;
            m_path = std::move(other.m_path);
            m_target = std::move(other.m_target);
            m_file = std::move(other.m_file);
            other.m_state = State::Unlocked;
        }
        return *this;
    }
    ReplaceLock(const ReplaceLock&) = delete;
    ReplaceLock& operator=(const ReplaceLock&) = delete;

    // The lock's name for `target`.
    static QString nameFor(const QString& target);

    // Takes the lock of `target` (unlocked -> locked); a failure names the file as `shown`.
    static FileResult take(const QString& target, const QString& shown, FileResult::Role role,
                           ReplaceLock& lock);

    bool isLocked() const { return m_state == State::Locked; }
    QString path() const { return m_path; }
    // The temporary file, while locked.
    WholeFile::Native::NativeFile& file() { return m_file; }

    // 0, or the errno that stopped the rename or, once committed, writing its new name through.
    int commit();
    void rollback();

private:
    enum class State { Unlocked, Locked, Committed };

    State m_state = State::Unlocked;
    QString m_path;
    QString m_target;
    WholeFile::Native::NativeFile m_file;
};
