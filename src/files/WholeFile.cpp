#include "WholeFile.h"

#include "NativeFile.h"
#include "ReplaceLock.h"

#include <QDir>

#include <atomic>

using Failure = FileResult::Failure;
using Role = FileResult::Role;
using WholeFile::Native::NativeFile;
using WholeFile::Native::Target;

namespace {

std::atomic<int> waitMs{3000};

WholeFile::StepHook& hook() {
    static WholeFile::StepHook installed;
    return installed;
}

// What a test's hook says of `step`: 0 to go on, or the errno to fail it with.
int hookSays(WholeFile::Step step, const QString& file) {
    const WholeFile::StepHook& installed = hook();
    return installed ? installed(step, file) : 0;
}

// The file must still hold `expected`, as late as can be before it is replaced. A different size is
// change enough; the file is read only up to that size, whatever it has grown to meanwhile.
FileResult stillHolds(const QString& path, const QString& shown, Role role, const QByteArray& expected) {
    NativeFile now;
    if (FileResult opened = NativeFile::open(path, shown, role, NativeFile::Access::Read, now); !opened)
        return opened;
    if (now.sizeAtOpen() != expected.size())
        return FileResult::failed(role, shown, Failure::Changed);
    QByteArray current;
    if (FileResult read = now.readAll(shown, role, expected.size(), current); !read)
        return read.what() == Failure::TooLarge ? FileResult::failed(role, shown, Failure::Changed) : read;
    return current == expected ? FileResult() : FileResult::failed(role, shown, Failure::Changed);
}

// What was written is what the file now holds.
FileResult readBack(const NativeFile& file, const QString& shown, Role role, const QByteArray& bytes) {
    QByteArray back;
    if (FileResult read = file.readAll(shown, role, bytes.size(), back); !read)
        return read.what() == Failure::TooLarge
                   ? FileResult::failed(role, shown, Failure::ReadBackDiffers)
                   : FileResult::failed(role, shown, Failure::ReadBack, read.systemError());
    return back == bytes ? FileResult() : FileResult::failed(role, shown, Failure::ReadBackDiffers);
}

// Writes the file itself, keeping every name and its owner: the old bytes are read first (they are what
// `expected` is checked against) and go back where they were if the write fails.
FileResult writeInPlace(const Target& target, const QString& shown, const QByteArray& bytes,
                        const WholeFile::Replace& how) {
    using WholeFile::Step;
    const Role role = how.role;
    NativeFile file;
    if (FileResult opened = NativeFile::open(target.path, shown, role, NativeFile::Access::ReadWrite, file);
        !opened)
        return opened;
    if (file.id() != target.id)
        return FileResult::failed(role, shown, Failure::Changed);
    QByteArray before;
    if (FileResult read = file.readAll(shown, role, WholeFile::maxSize, before); !read)
        return read.what() == Failure::TooLarge && how.expected
                   ? FileResult::failed(role, shown, Failure::Changed)
                   : read;
    if (int error = hookSays(Step::Compare, shown))
        return FileResult::failed(role, shown, Failure::Open, error);
    if (how.expected && before != *how.expected)
        return FileResult::failed(role, shown, Failure::Changed);
    int error = hookSays(Step::Write, shown);
    if (!error)
        error = file.writeAll(bytes);
    if (!error)
        error = hookSays(Step::Sync, shown);
    if (!error)
        error = file.sync();
    if (error) {
        // The old bytes go back where they were; they take no more room than they did.
        const bool restored = file.writeAll(before) == 0 && file.sync() == 0;
        return FileResult::failed(role, shown, restored ? Failure::InPlace : Failure::InPlaceDamaged, error);
    }
    if (int hooked = hookSays(Step::ReadBack, shown))
        return FileResult::failed(role, shown, Failure::ReadBack, hooked);
    return readBack(file, shown, role, bytes);
}

} // namespace

namespace WholeFile {

int lockWait() {
    return waitMs;
}

void setLockWait(int milliseconds) {
    waitMs = milliseconds;
}

void setStepHook(StepHook installed) {
    hook() = std::move(installed);
}

FileResult read(const QString& path, QByteArray& bytes, Role role, qint64 limit) {
    if (!representable(path))
        return FileResult::failed(role, path, Failure::BadName);
    NativeFile file;
    if (FileResult opened = NativeFile::open(path, path, role, NativeFile::Access::Read, file); !opened)
        return opened;
    return file.readWhole(path, role, limit, bytes);
}

FileResult readOwn(const QString& path, QByteArray& bytes, Role role, qint64 limit) {
    NativeFile file;
    if (FileResult opened = NativeFile::open(path, path, role, NativeFile::Access::ReadOwn, file); !opened)
        return opened;
    return file.readWhole(path, role, limit, bytes);
}

QString OwnFolder::pathOf(const QString& name) const {
    return QDir(m_folder).filePath(name);
}

FileResult mayReplace(const QString& path, Role role) {
    if (!representable(path))
        return FileResult::failed(role, path, Failure::BadName);
    Target target;
    return Native::inspect(path, role, target);
}

FileResult replace(const QString& path, const QByteArray& bytes, const Replace& how) {
    const Role role = how.role;
    if (!representable(path))
        return FileResult::failed(role, path, Failure::BadName);
    Target target;
    if (FileResult found = Native::inspect(path, role, target); !found)
        return found;
    if (!target.exists && how.expected)
        return FileResult::failed(role, path, Failure::Missing);

    if (int error = hookSays(Step::Lock, path))
        return FileResult::failed(role, path, Failure::Create, error)
            .withOther(ReplaceLock::nameFor(target.path));
    ReplaceLock lock;
    if (FileResult taken = ReplaceLock::take(target.path, path, role, lock); !taken)
        return taken;
    if (!Native::takesThePlaceOf(target, lock.file(), how.newFileMode)) {
        const FileResult inPlace = writeInPlace(target, path, bytes, how);
        // No new name of its own, but others in its folder may wait for this replace to make them
        // durable (a history step's copies wait for its index).
        if (!inPlace || !how.syncFolder)
            return inPlace;
        int error = hookSays(Step::SyncFolder, path);
        if (!error)
            error = Native::syncFolder(target.folder);
        return error ? FileResult::failed(role, path, Failure::FolderSync, error) : inPlace;
    }

    int error = hookSays(Step::Write, path);
    if (!error)
        error = lock.file().writeAll(bytes);
    if (error)
        return FileResult::failed(role, path, Failure::Write, error);
    // A failed sync is a failed write: the kernel may have dropped the pages it could not write.
    error = hookSays(Step::Sync, path);
    if (!error)
        error = lock.file().sync();
    if (error)
        return FileResult::failed(role, path, Failure::Sync, error);
    if (int hooked = hookSays(Step::ReadBack, path))
        return FileResult::failed(role, path, Failure::ReadBack, hooked);
    if (FileResult back = readBack(lock.file(), path, role, bytes); !back)
        return back;
    if (how.expected) {
        if (int hooked = hookSays(Step::Compare, path))
            return FileResult::failed(role, path, Failure::Open, hooked);
        if (FileResult same = stillHolds(target.path, path, role, *how.expected); !same)
            return same;
    }
    error = hookSays(Step::Rename, path);
    if (!error)
        error = lock.commit();
    if (error) // renamed but not written through: as a failed sync of the folder
        return FileResult::failed(role, path, lock.isLocked() ? Failure::Rename : Failure::FolderSync, error);
    // The new name is durable only once its folder is.
    if (!how.syncFolder)
        return {};
    error = hookSays(Step::SyncFolder, path);
    if (!error)
        error = Native::syncFolder(target.folder);
    if (error)
        return FileResult::failed(role, path, Failure::FolderSync, error);
    return {};
}

} // namespace WholeFile
