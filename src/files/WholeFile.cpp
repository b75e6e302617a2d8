#include "WholeFile.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using Failure = FileResult::Failure;
using Role = FileResult::Role;

namespace {

// The file a path leads to: a link is followed, so a link to a save keeps leading to it.
QString resolved(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

QString tempFor(const QString& target) {
    return target + WholeFile::tempSuffix;
}

} // namespace

#ifndef Q_OS_WIN

namespace {

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

QString kindOf(mode_t mode) {
    if (S_ISFIFO(mode))
        return QStringLiteral("命名管道（FIFO）");
    if (S_ISSOCK(mode))
        return QStringLiteral("套接字");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("设备文件");
    return QStringLiteral("特殊文件");
}

// A file descriptor that closes itself.
struct Fd {
    int fd = -1;
    explicit Fd(int f = -1) : fd(f) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    void reset(int f = -1) {
        if (fd >= 0)
            ::close(fd);
        fd = f;
    }
    explicit operator bool() const { return fd >= 0; }
};

// What stands at `path`, refused unless it is a regular file.
FileResult checkType(const QString& path, Role role, const struct stat& st) {
    if (S_ISDIR(st.st_mode))
        return FileResult::failed(role, path, Failure::Folder);
    if (!S_ISREG(st.st_mode))
        return FileResult::failed(role, path, Failure::NotRegular).withKind(kindOf(st.st_mode));
    return {};
}

// Opens a regular file without ever blocking: the type is looked at before the open, and the open itself
// cannot wait for a pipe's other end.
FileResult openRegular(const QString& path, Role role, int flags, Fd& fd, struct stat& st,
                       const QString& shown = QString()) {
    const QString& name = shown.isEmpty() ? path : shown;
    struct stat before {};
    if (::stat(encoded(path).constData(), &before) != 0) {
        const int error = errno;
        return FileResult::failed(role, name, error == ENOENT ? Failure::Missing : Failure::Open, error);
    }
    if (FileResult type = checkType(name, role, before); !type)
        return type;
    fd.reset(::open(encoded(path).constData(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd) {
        const int error = errno;
        return FileResult::failed(role, name, error == ENOENT ? Failure::Missing : Failure::Open, error);
    }
    if (::fstat(fd.fd, &st) != 0)
        return FileResult::failed(role, name, Failure::Open, errno);
    // Something else may have been put there between the look and the open.
    if (FileResult type = checkType(name, role, st); !type)
        return type;
    return {};
}

// Reads from the start of an open regular file to its end: in one call when its size is as fstat said,
// since a regular file reads short only at its end.
FileResult readAll(int fd, const QString& path, Role role, qint64 maxSize, QByteArray& bytes) {
    struct stat st {};
    const qint64 expected = ::fstat(fd, &st) == 0 ? qint64(st.st_size) : 0;
    bytes.resize(qMin(expected, maxSize) + 1);
    qint64 offset = 0;
    for (;;) {
        const ssize_t got = ::pread(fd, bytes.data() + offset, size_t(bytes.size() - offset), offset);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return FileResult::failed(role, path, Failure::Read, errno);
        }
        const bool end = offset + got < bytes.size();
        offset += got;
        if (offset > maxSize)
            return FileResult::failed(role, path, Failure::TooLarge).withSizes(offset, 0);
        if (end || got == 0) {
            bytes.resize(offset);
            return {};
        }
        bytes.resize(bytes.size() + 16384); // it grew since fstat
    }
}

// Writes all of `bytes` at offset 0; errno of the first failure, or 0.
int writeAll(int fd, const QByteArray& bytes) {
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (put == 0)
            return ENOSPC;
        done += put;
    }
    return 0;
}

// Our lock is held by a live writer exactly while its flock is; a crashed writer's lock is free.
bool isStale(const QByteArray& name, const struct stat& st) {
    if (::time(nullptr) - st.st_mtime < WholeFile::leftoverSeconds)
        return false;
    Fd probe(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!probe)
        return false;
    return ::flock(probe.fd, LOCK_EX | LOCK_NB) == 0;
}

// Removes the leftovers of crashed writes of ours in `folder`.
void removeLeftovers(const QString& folder) {
    const QByteArray dirName = encoded(folder);
    DIR* dir = ::opendir(dirName.constData());
    if (!dir)
        return;
    const QByteArray suffix = WholeFile::tempSuffix.toUtf8();
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!name.endsWith(suffix))
            continue;
        const QByteArray full = dirName + '/' + name;
        struct stat st {};
        if (::lstat(full.constData(), &st) == 0 && S_ISREG(st.st_mode) && isStale(full, st))
            ::unlink(full.constData());
    }
    ::closedir(dir);
}

// Takes the lock of `target`: its temporary file, made with O_EXCL, so one writer at a time.
FileResult takeLock(const QString& target, Role role, Fd& fd) {
    const QString temp = tempFor(target);
    const QByteArray name = encoded(temp);
    const QDeadlineTimer deadline(WholeFile::lockWaitMs);
    for (;;) {
        fd.reset(::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd) {
            ::flock(fd.fd, LOCK_EX | LOCK_NB);
            return {};
        }
        const int error = errno;
        if (error != EEXIST)
            return FileResult::failed(role, target, Failure::Create, error).withOther(temp);
        struct stat st {};
        if (::lstat(name.constData(), &st) == 0 && S_ISREG(st.st_mode) && isStale(name, st)) {
            ::unlink(name.constData());
            continue;
        }
        if (deadline.hasExpired())
            return FileResult::failed(role, target, Failure::Busy).withOther(temp);
        QThread::msleep(5);
    }
}

int currentUmask() {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return int(mask);
}

} // namespace

namespace WholeFile {

FileResult read(const QString& path, QByteArray& bytes, Role role, qint64 maxSize) {
    Fd fd;
    struct stat st {};
    if (FileResult opened = openRegular(path, role, O_RDONLY, fd, st); !opened)
        return opened;
    if (st.st_size > maxSize)
        return FileResult::failed(role, path, Failure::TooLarge).withSizes(st.st_size, 0);
    return readAll(fd.fd, path, role, maxSize, bytes);
}

int makeFolder(const QString& folder, int mode) {
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    struct stat st {};
    if (::stat(encoded(clean).constData(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT)
        return errno;
    const QString parent = QFileInfo(clean).path();
    if (parent != clean)
        if (const int error = makeFolder(parent, mode))
            return error;
    if (::mkdir(encoded(clean).constData(), mode_t(mode)) != 0 && errno != EEXIST)
        return errno;
    return 0;
}

int modeOf(const QString& path) {
    struct stat st {};
    if (::stat(encoded(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

FileResult replace(const QString& path, const QByteArray& bytes, const Replace& how) {
    const Role role = how.role;
    const QString target = resolved(path);
    const QString folder = QFileInfo(target).absolutePath();

    struct stat old {};
    bool exists = ::stat(encoded(target).constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        return FileResult::failed(role, path, Failure::Open, errno);
    if (exists) {
        if (FileResult type = checkType(path, role, old); !type)
            return type;
    } else if (how.expected) {
        return FileResult::failed(role, path, Failure::Missing);
    }

    removeLeftovers(folder);
    Fd temp;
    if (FileResult locked = takeLock(target, role, temp); !locked)
        return FileResult(locked);
    const QByteArray tempName = encoded(tempFor(target));
    // Whatever happens below, the lock goes; after a rename it is gone already.
    struct Unlock {
        const QByteArray& name;
        bool armed = true;
        ~Unlock() {
            if (armed)
                ::unlink(name.constData());
        }
    } unlock{tempName};

    // The owner, group and mode go with the file; where the owner, group or mode cannot be given to the new
    // file, or the file has other names that a rename would split from it, it is written in place.
    bool inPlace = false;
    if (exists) {
        if (old.st_nlink > 1)
            inPlace = true;
        else if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
                 ::fchown(temp.fd, old.st_uid, old.st_gid) != 0)
            inPlace = true;
        // A new file left with the temporary's private mode would lock the game out of its save.
        if (!inPlace && ::fchmod(temp.fd, old.st_mode & 07777) != 0)
            inPlace = true;
    } else {
        ::fchmod(temp.fd, how.newFileMode >= 0 ? mode_t(how.newFileMode) : mode_t(0666 & ~currentUmask()));
    }

    if (inPlace) {
        Fd file;
        struct stat st {};
        if (FileResult opened = openRegular(target, role, O_RDWR, file, st, path); !opened)
            return opened;
        if (st.st_dev != old.st_dev || st.st_ino != old.st_ino)
            return FileResult::failed(role, path, Failure::Changed);
        QByteArray before;
        if (FileResult read = readAll(file.fd, path, role, qint64(1) << 40, before); !read)
            return read;
        if (how.expected && before != *how.expected)
            return FileResult::failed(role, path, Failure::Changed);
        int error = writeAll(file.fd, bytes);
        if (!error && bytes.size() < before.size() && ::ftruncate(file.fd, bytes.size()) != 0)
            error = errno;
        if (!error && ::fdatasync(file.fd) != 0)
            error = errno;
        if (error) {
            // The old bytes go back where they were; they take no more room than they did.
            const bool restored = writeAll(file.fd, before) == 0 &&
                                  (before.size() <= bytes.size() ? ::ftruncate(file.fd, before.size()) == 0
                                                                 : true) &&
                                  ::fdatasync(file.fd) == 0;
            return FileResult::failed(role, path, restored ? Failure::InPlace : Failure::InPlaceDamaged, error);
        }
        QByteArray back;
        if (FileResult read = readAll(file.fd, path, role, qint64(1) << 40, back); !read)
            return FileResult::failed(role, path, Failure::ReadBack, read.systemError());
        if (back != bytes)
            return FileResult::failed(role, path, Failure::ReadBackDiffers);
        return {};
    }

    if (const int error = writeAll(temp.fd, bytes))
        return FileResult::failed(role, path, Failure::Write, error);
    // A failed sync is a failed write: the kernel may have dropped the pages it could not write.
    if (::fdatasync(temp.fd) != 0)
        return FileResult::failed(role, path, Failure::Sync, errno);
    QByteArray back;
    if (FileResult read = readAll(temp.fd, path, role, qint64(1) << 40, back); !read)
        return FileResult::failed(role, path, Failure::ReadBack, read.systemError());
    if (back != bytes)
        return FileResult::failed(role, path, Failure::ReadBackDiffers);

    // As late as can be: the file must still hold what the job started from.
    if (how.expected) {
        Fd now;
        struct stat st {};
        if (FileResult opened = openRegular(target, role, O_RDONLY, now, st, path); !opened)
            return opened;
        QByteArray current;
        if (FileResult read = readAll(now.fd, path, role, qint64(1) << 40, current); !read)
            return read;
        if (current != *how.expected)
            return FileResult::failed(role, path, Failure::Changed);
    }

    if (::rename(tempName.constData(), encoded(target).constData()) != 0)
        return FileResult::failed(role, path, Failure::Rename, errno);
    unlock.armed = false;
    // The new name is durable only once its folder is.
    Fd dir(::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir)
        return FileResult::failed(role, path, Failure::FolderSync, errno);
    if (::fsync(dir.fd) != 0)
        return FileResult::failed(role, path, Failure::FolderSync, errno);
    return {};
}

} // namespace WholeFile

#else // Q_OS_WIN

namespace {

std::wstring wide(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

// The Windows codes that have an errno of the same meaning; the rest keep a number of their own.
int errnoOf(DWORD code) {
    switch (code) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_ACCESS_DENIED:
        return EACCES;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EBUSY;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
        return EIO;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    default:
        return 100000 + int(code);
    }
}

struct Handle {
    HANDLE h = INVALID_HANDLE_VALUE;
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : h(handle) {}
    ~Handle() { reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    void reset(HANDLE handle = INVALID_HANDLE_VALUE) {
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
        h = handle;
    }
    explicit operator bool() const { return h != INVALID_HANDLE_VALUE; }
};

FileResult openRegular(const QString& path, Role role, DWORD access, Handle& file,
                       BY_HANDLE_FILE_INFORMATION& info) {
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const int error = errnoOf(GetLastError());
        return FileResult::failed(role, path, error == ENOENT ? Failure::Missing : Failure::Open, error);
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return FileResult::failed(role, path, Failure::Folder);
    file.reset(CreateFileW(wide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        const int error = errnoOf(GetLastError());
        return FileResult::failed(role, path, error == ENOENT ? Failure::Missing : Failure::Open, error);
    }
    if (GetFileType(file.h) != FILE_TYPE_DISK)
        return FileResult::failed(role, path, Failure::NotRegular).withKind(QStringLiteral("设备或管道"));
    if (!GetFileInformationByHandle(file.h, &info))
        return FileResult::failed(role, path, Failure::Open, errnoOf(GetLastError()));
    return {};
}

FileResult readAll(HANDLE file, const QString& path, Role role, qint64 maxSize, QByteArray& bytes) {
    bytes.clear();
    LARGE_INTEGER start{};
    SetFilePointerEx(file, start, nullptr, FILE_BEGIN);
    char chunk[16384];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, chunk, sizeof chunk, &got, nullptr))
            return FileResult::failed(role, path, Failure::Read, errnoOf(GetLastError()));
        if (got == 0)
            return {};
        bytes.append(chunk, got);
        if (bytes.size() > maxSize)
            return FileResult::failed(role, path, Failure::TooLarge).withSizes(bytes.size(), 0);
    }
}

int writeAll(HANDLE file, const QByteArray& bytes) {
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN))
        return errnoOf(GetLastError());
    qint64 done = 0;
    while (done < bytes.size()) {
        DWORD put = 0;
        if (!WriteFile(file, bytes.constData() + done, DWORD(bytes.size() - done), &put, nullptr))
            return errnoOf(GetLastError());
        if (put == 0)
            return ENOSPC;
        done += put;
    }
    return SetEndOfFile(file) ? 0 : errnoOf(GetLastError());
}

} // namespace

namespace WholeFile {

FileResult read(const QString& path, QByteArray& bytes, Role role, qint64 maxSize) {
    Handle file;
    BY_HANDLE_FILE_INFORMATION info{};
    if (FileResult opened = openRegular(path, role, GENERIC_READ, file, info); !opened)
        return opened;
    const qint64 size = (qint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size > maxSize)
        return FileResult::failed(role, path, Failure::TooLarge).withSizes(size, 0);
    return readAll(file.h, path, role, maxSize, bytes);
}

int makeFolder(const QString& folder, int) {
    if (QDir().mkpath(folder))
        return 0;
    const QFileInfo info(folder);
    return info.exists() && !info.isDir() ? ENOTDIR : EACCES;
}

int modeOf(const QString&) {
    return -1;
}

FileResult replace(const QString& path, const QByteArray& bytes, const Replace& how) {
    const Role role = how.role;
    const QString target = resolved(path);
    const QString temp = tempFor(target);
    const DWORD attributes = GetFileAttributesW(wide(target).c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return FileResult::failed(role, path, Failure::Folder);
    if (!exists && how.expected)
        return FileResult::failed(role, path, Failure::Missing);

    // The temporary file is the lock: opened with no sharing, a live writer's cannot be deleted, and a
    // crashed writer's can.
    Handle lock;
    const QDeadlineTimer deadline(lockWaitMs);
    for (;;) {
        lock.reset(CreateFileW(wide(temp).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
        if (lock)
            break;
        const DWORD code = GetLastError();
        if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS && code != ERROR_SHARING_VIOLATION)
            return FileResult::failed(role, path, Failure::Create, errnoOf(code)).withOther(temp);
        if (QFileInfo(temp).lastModified().secsTo(QDateTime::currentDateTime()) >= leftoverSeconds &&
            DeleteFileW(wide(temp).c_str()))
            continue;
        if (deadline.hasExpired())
            return FileResult::failed(role, path, Failure::Busy).withOther(temp);
        QThread::msleep(5);
    }
    // The lock is opened without sharing, so it is closed before its file can go.
    struct Unlock {
        const QString& name;
        Handle& lock;
        bool armed = true;
        ~Unlock() {
            lock.reset();
            if (armed)
                DeleteFileW(wide(name).c_str());
        }
    } unlock{temp, lock};

    Handle file;
    BY_HANDLE_FILE_INFORMATION info{};
    QByteArray before;
    if (exists) {
        if (FileResult opened = openRegular(target, role, GENERIC_READ | GENERIC_WRITE, file, info); !opened)
            return opened;
        if (FileResult read = readAll(file.h, path, role, qint64(1) << 40, before); !read)
            return read;
        if (how.expected && before != *how.expected)
            return FileResult::failed(role, path, Failure::Changed);
    }

    if (exists && info.nNumberOfLinks > 1) {
        // A hard link: written in place, so every name keeps leading to the same file.
        int error = writeAll(file.h, bytes);
        if (!error && !FlushFileBuffers(file.h))
            error = errnoOf(GetLastError());
        if (error) {
            const bool restored = writeAll(file.h, before) == 0 && FlushFileBuffers(file.h);
            return FileResult::failed(role, path, restored ? Failure::InPlace : Failure::InPlaceDamaged, error);
        }
        QByteArray back;
        if (FileResult read = readAll(file.h, path, role, qint64(1) << 40, back); !read)
            return FileResult::failed(role, path, Failure::ReadBack, read.systemError());
        return back == bytes ? FileResult() : FileResult::failed(role, path, Failure::ReadBackDiffers);
    }
    file.reset();

    if (const int error = writeAll(lock.h, bytes))
        return FileResult::failed(role, path, Failure::Write, error);
    if (!FlushFileBuffers(lock.h))
        return FileResult::failed(role, path, Failure::Sync, errnoOf(GetLastError()));
    QByteArray back;
    if (FileResult read = readAll(lock.h, path, role, qint64(1) << 40, back); !read)
        return FileResult::failed(role, path, Failure::ReadBack, read.systemError());
    if (back != bytes)
        return FileResult::failed(role, path, Failure::ReadBackDiffers);
    lock.reset();
    if (how.expected) {
        QByteArray current;
        if (FileResult read = WholeFile::read(target, current, role, qint64(1) << 40); !read)
            return read;
        if (current != *how.expected)
            return FileResult::failed(role, path, Failure::Changed);
    }
    // Write-through: the move is on the disk when it returns, which is what Windows offers for a folder.
    if (!MoveFileExW(wide(temp).c_str(), wide(target).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return FileResult::failed(role, path, Failure::Rename, errnoOf(GetLastError()));
    unlock.armed = false;
    return {};
}

} // namespace WholeFile

#endif
