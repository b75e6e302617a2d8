// The write path's system calls on POSIX systems.
#include "NativeFile.h"
#include "ReplaceLock.h"
#include "WholeFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <vector>

using Failure = FileResult::Failure;
using Role = FileResult::Role;

namespace WholeFile::Native {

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
    if (S_ISLNK(mode))
        return QStringLiteral("符号链接");
    return QStringLiteral("特殊文件");
}

// What stands at `path`, refused unless it is a regular file.
FileResult checkType(const QString& shown, Role role, const struct stat& st) {
    if (S_ISDIR(st.st_mode))
        return FileResult::failed(role, shown, Failure::Folder);
    if (!S_ISREG(st.st_mode))
        return FileResult::failed(role, shown, Failure::NotRegular).withKind(kindOf(st.st_mode));
    return {};
}

FileResult openFailure(Role role, const QString& shown, int error) {
    return FileResult::failed(role, shown, error == ENOENT ? Failure::Missing : Failure::Open, error);
}

int fdOf(const NativeFile& file) {
    return int(file.handle());
}

// Whether `name` still leads to the file open as `fd`.
bool leadsTo(const QByteArray& name, int fd) {
    struct stat held {
    }, named{};
    return ::fstat(fd, &held) == 0 && ::lstat(name.constData(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// The program never changes its user; the system would be asked for every file otherwise.
uid_t effectiveUser() {
    static const uid_t user = ::geteuid();
    return user;
}

int currentUmask() {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return int(mask);
}

QString userName(uid_t uid) {
    if (const passwd* entry = ::getpwuid(uid))
        return QString::fromLocal8Bit(entry->pw_name);
    return QString::number(uid);
}

// Whether user `uid` may write a file of that owner, group and mode, as the permission bits say.
bool userMayWrite(uid_t uid, const struct stat& file) {
    if (uid == 0)
        return true;
    if (file.st_uid == uid)
        return file.st_mode & S_IWUSR;
    if (file.st_mode & S_IWOTH)
        return true;
    if (!(file.st_mode & S_IWGRP))
        return false;
    const passwd* entry = ::getpwuid(uid);
    if (!entry)
        return false;
    int count = 64;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    if (::getgrouplist(entry->pw_name, entry->pw_gid, groups.data(), &count) < 0) {
        groups.resize(size_t(count));
        if (::getgrouplist(entry->pw_name, entry->pw_gid, groups.data(), &count) < 0)
            return false;
    }
    groups.resize(size_t(count));
    for (gid_t group : groups)
        if (group == file.st_gid)
            return true;
    return false;
}

// The links that `path` itself is, each followed to the next, with their owners; the first one that its
// owner (not this user) could not follow into `final` is returned, with its owner.
std::optional<std::pair<QString, uid_t>> foreignLink(const QString& path, const struct stat& final) {
    QString at = QFileInfo(path).absoluteFilePath();
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(encoded(at).constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return std::nullopt;
        if (st.st_uid != effectiveUser() && !userMayWrite(st.st_uid, final))
            return std::pair{at, st.st_uid};
        char next[PATH_MAX];
        const ssize_t length = ::readlink(encoded(at).constData(), next, sizeof next - 1);
        if (length < 0)
            return std::nullopt;
        const QString to = QFile::decodeName(QByteArray(next, length));
        at = QDir::cleanPath(QDir(QFileInfo(at).path()).filePath(to));
    }
    return std::nullopt;
}

} // namespace

FileResult NativeFile::open(const QString& path, const QString& shown, Role role, Access access,
                            NativeFile& file) {
    return openAt(AT_FDCWD, path, shown, role, access, file);
}

FileResult NativeFile::openAt(int folder, const QString& path, const QString& shown, Role role, Access access,
                              NativeFile& file) {
    file.close();
    const QByteArray name = encoded(path);
    const bool own = access == Access::ReadOwn;
    const auto look = [&](struct stat& st) {
        return ::fstatat(folder, name.constData(), &st, own ? AT_SYMLINK_NOFOLLOW : 0);
    };
    // Looked at before it is opened: opening a FIFO or a device is itself an act (a writer waiting on the
    // FIFO goes on, a device may do what its open does), and a folder cannot be opened for writing.
    struct stat before {};
    if (look(before) != 0)
        return openFailure(role, shown, errno);
    if (FileResult type = checkType(shown, role, before); !type)
        return type;
    // O_NONBLOCK: what is put there after the look does not make the open wait; nothing is read before
    // fstat has said what it is.
    const int flags = access == Access::ReadWrite ? O_RDWR : O_RDONLY | (own ? O_NOFOLLOW : 0);
    const int fd = ::openat(folder, name.constData(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // Put there since the look: a socket or a link (for ReadOwn) says why better than the error.
        struct stat st {};
        if (error != ENOENT && look(st) == 0)
            if (FileResult type = checkType(shown, role, st); !type)
                return type;
        return openFailure(role, shown, error);
    }
    file.adopt(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return FileResult::failed(role, shown, Failure::Open, errno);
    if (FileResult type = checkType(shown, role, st); !type)
        return type;
    if (own && st.st_uid != effectiveUser())
        return FileResult::failed(role, shown, Failure::Open, EACCES);
    file.m_openedSize = qint64(st.st_size);
    return {};
}

void NativeFile::close() {
    if (m_handle != invalid)
        ::close(int(m_handle));
    m_handle = invalid;
    m_openedSize = -1;
}

FileId NativeFile::id() const {
    struct stat st {};
    if (::fstat(fdOf(*this), &st) != 0)
        return {};
    return {quint64(st.st_dev), quint64(st.st_ino)};
}

qint64 NativeFile::size() const {
    struct stat st {};
    return ::fstat(fdOf(*this), &st) == 0 ? qint64(st.st_size) : -1;
}

// In one call when the size is as fstat said, since a regular file reads short only at its end.
FileResult NativeFile::readAll(const QString& shown, Role role, qint64 limit, QByteArray& bytes) const {
    const qint64 expected = qMax<qint64>(sizeAtOpen(), 0);
    bytes.resize(qMin(expected, limit) + 1);
    qint64 offset = 0;
    for (;;) {
        const ssize_t got =
            ::pread(fdOf(*this), bytes.data() + offset, size_t(bytes.size() - offset), offset);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return FileResult::failed(role, shown, Failure::Read, errno);
        }
        const bool end = offset + got < bytes.size();
        offset += got;
        if (offset > limit)
            return FileResult::failed(role, shown, Failure::TooLarge).withSizes(offset, 0);
        if (end || got == 0) {
            bytes.resize(offset);
            return {};
        }
        bytes.resize(qMin(bytes.size() + 16384, limit + 1)); // it grew since fstat
    }
}

int NativeFile::writeAll(const QByteArray& bytes) {
    m_openedSize = -1;
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t put =
            ::pwrite(fdOf(*this), bytes.constData() + done, size_t(bytes.size() - done), done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (put == 0)
            return ENOSPC;
        done += put;
    }
    if (size() > bytes.size() && ::ftruncate(fdOf(*this), bytes.size()) != 0)
        return errno;
    return 0;
}

int NativeFile::sync() {
    return ::fdatasync(fdOf(*this)) == 0 ? 0 : errno;
}

FileResult inspect(const QString& path, Role role, Target& target) {
    target = {};
    const QByteArray given = encoded(path);
    // The file a link leads to, so a link to a save keeps leading to it; its name must come back from
    // the system as it is, or it would be looked for under another.
    if (char* real = ::realpath(given.constData(), nullptr)) {
        const QByteArray bytes(real);
        std::free(real);
        target.path = QFile::decodeName(bytes);
        if (encoded(target.path) != bytes)
            return FileResult::failed(role, path, Failure::BadName);
    } else {
        target.path = QFileInfo(path).absoluteFilePath();
    }
    target.folder = QFileInfo(target.path).absolutePath();
    struct stat st {};
    target.exists = ::stat(encoded(target.path).constData(), &st) == 0;
    if (!target.exists)
        return errno == ENOENT ? FileResult() : FileResult::failed(role, path, Failure::Open, errno);
    if (FileResult type = checkType(path, role, st); !type)
        return type;
    // Root writing through another user's link would write wherever that user points it.
    if (const auto link = foreignLink(path, st))
        return FileResult::failed(role, path, Failure::ForeignLink)
            .withOther(link->first)
            .withKind(userName(link->second));
    target.id = {quint64(st.st_dev), quint64(st.st_ino)};
    target.links = int(st.st_nlink);
    target.owner = st.st_uid;
    target.group = st.st_gid;
    target.mode = int(st.st_mode & 07777);
    return {};
}

bool takesThePlaceOf(const Target& target, NativeFile& temp, int newFileMode) {
    const int fd = fdOf(temp);
    if (!target.exists) {
        ::fchmod(fd, newFileMode >= 0 ? mode_t(newFileMode) : mode_t(0666 & ~currentUmask()));
        return true;
    }
    if (target.links > 1)
        return false;
    if ((target.owner != effectiveUser() || target.group != ::getegid()) &&
        ::fchown(fd, target.owner, target.group) != 0)
        return false;
    // A new file left with the temporary's private mode would lock the game out of its save.
    return ::fchmod(fd, mode_t(target.mode)) == 0;
}

int syncFolder(const QString& folder) {
    const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

} // namespace WholeFile::Native

namespace {

using WholeFile::Native::encoded;

// What a file found under the lock's name turned out to be.
struct Found {
    enum What { Gone, Held, Stuck } what;
    int error;
    QString kind;
    Found(What w, int e = 0, QString k = QString()) : what(w), error(e), kind(std::move(k)) {}
};

// A file of ours that no process holds is a crashed writer's: it is removed, but only while held, and
// only once its name is known to still lead to the file held.
Found takeOver(const QByteArray& name) {
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0)
        return errno == ENOENT ? Found{Found::Gone} : Found{Found::Stuck, errno};
    if (!S_ISREG(st.st_mode))
        return {Found::Stuck, 0, WholeFile::Native::kindOf(st.st_mode)};
    const int probe = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (probe < 0)
        return errno == ENOENT || errno == ELOOP ? Found{Found::Gone} : Found{Found::Stuck, errno};
    Found found{Found::Gone};
    if (::flock(probe, LOCK_EX | LOCK_NB) != 0)
        found = {Found::Held};
    else if (WholeFile::Native::leadsTo(name, probe) && ::unlink(name.constData()) != 0 && errno != ENOENT)
        found = {Found::Stuck, errno};
    ::close(probe);
    return found;
}

} // namespace

QString ReplaceLock::nameFor(const QString& target) {
    return target + WholeFile::tempSuffix;
}

FileResult ReplaceLock::take(const QString& target, const QString& shown, Role role, ReplaceLock& lock) {
    lock.rollback();
    const QString temp = nameFor(target);
    const QByteArray name = encoded(temp);
    const QDeadlineTimer deadline(WholeFile::lockWait());
    for (;;) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            // Held, and still under its name: a writer taking over a file it found there may have been
            // between the two.
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && WholeFile::Native::leadsTo(name, fd)) {
                lock.m_file.adopt(fd);
                lock.m_path = temp;
                lock.m_target = target;
                lock.m_state = State::Locked;
                return {};
            }
            ::close(fd);
        } else {
            if (errno != EEXIST)
                return FileResult::failed(role, shown, Failure::Create, errno).withOther(temp);
            const Found found = takeOver(name);
            if (found.what == Found::Gone)
                continue;
            if (found.what == Found::Stuck) {
                return FileResult::failed(role, shown, Failure::Leftover, found.error)
                    .withOther(temp)
                    .withKind(found.kind);
            }
        }
        if (deadline.hasExpired())
            return FileResult::failed(role, shown, Failure::Busy).withOther(temp);
        QThread::msleep(5);
    }
}

int ReplaceLock::commit() {
    if (m_state != State::Locked)
        return EINVAL;
    if (::rename(encoded(m_path).constData(), encoded(m_target).constData()) != 0)
        return errno;
    m_file.close();
    m_state = State::Committed;
    return 0;
}

void ReplaceLock::rollback() {
    if (m_state == State::Locked)
        ::unlink(encoded(m_path).constData()); // still held, so the name is still ours
    m_file.close();
    m_state = State::Unlocked;
}

namespace WholeFile {

void sweepLeftovers(const QString& folder) {
    DIR* dir = ::opendir(encoded(folder).constData());
    if (!dir)
        return;
    const QByteArray suffix = encoded(tempSuffix);
    const QByteArray prefix = encoded(folder) + '/';
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name.size() > suffix.size() && name.endsWith(suffix))
            takeOver(prefix + name);
    }
    ::closedir(dir);
}

bool representable(const QString& path) {
    if (!QFileInfo(path).isRelative())
        return true;
    char here[PATH_MAX];
    if (!::getcwd(here, sizeof here))
        return false;
    return encoded(QDir::currentPath()) == QByteArray(here);
}

namespace {

bool sameEntry(const QByteArray& a, const QByteArray& b) {
    struct stat first {
    }, second{};
    return ::lstat(a.constData(), &first) == 0 && ::lstat(b.constData(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

QString swappedCase(const QString& name) {
    QString swapped = name;
    for (QChar& c : swapped)
        c = c.isUpper() ? c.toLower() : c.toUpper();
    return swapped;
}

} // namespace

QString spelledOnDisk(const QString& path) {
    const QStringList names =
        QDir::cleanPath(QFileInfo(path).absoluteFilePath()).split(u'/', Qt::SkipEmptyParts);
    QString done;
    for (QString name : names) {
        const QString folder = done.isEmpty() ? QStringLiteral("/") : done;
        const QString swapped = swappedCase(name);
        // Only where the other case leads to the same file is the folder asked how it spells it. The other
        // case is looked up first: on a system that tells cases apart it is seldom there, and one look does.
        if (swapped != name && sameEntry(encoded(done + u'/' + swapped), encoded(done + u'/' + name))) {
            if (DIR* dir = ::opendir(encoded(folder).constData())) {
                while (const dirent* entry = ::readdir(dir)) {
                    const QString listed = QFile::decodeName(entry->d_name);
                    if (listed.compare(name, Qt::CaseInsensitive) == 0 && listed != name &&
                        sameEntry(encoded(done + u'/' + listed), encoded(done + u'/' + name))) {
                        name = listed;
                        break;
                    }
                }
                ::closedir(dir);
            }
        }
        done += u'/' + name;
    }
    return done.isEmpty() ? QStringLiteral("/") : done;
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

OwnFolder::OwnFolder(const QString& folder)
    : m_folder(folder),
      m_handle(::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC)) {}

OwnFolder::~OwnFolder() {
    if (m_handle >= 0)
        ::close(int(m_handle));
}

FileResult OwnFolder::read(const QString& name, QByteArray& bytes, Role role, qint64 limit) const {
    const QString path = pathOf(name);
    // Only a plain name stays in the folder; anything else (or a folder that would not open) goes the
    // whole way by its path.
    if (m_handle < 0 || name.isEmpty() || name.contains(u'/') || name == u"." || name == u"..")
        return readOwn(path, bytes, role, limit);
    Native::NativeFile file;
    if (FileResult opened = Native::NativeFile::openAt(int(m_handle), name, path, role,
                                                       Native::NativeFile::Access::ReadOwn, file);
        !opened)
        return opened;
    return file.readWhole(path, role, limit, bytes);
}

qint64 ownFileSize(const QString& path) {
    struct stat st {};
    if (::lstat(encoded(path).constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != Native::effectiveUser())
        return -1;
    return qint64(st.st_size);
}

QList<OwnFile> ownFiles(const QString& folder, const std::function<bool(const QString&)>& named,
                        const std::function<bool(qint64)>& sized, qint64 headSize) {
    QList<OwnFile> found;
    const int folderFd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return found;
    DIR* dir = ::fdopendir(folderFd);
    if (!dir) {
        ::close(folderFd);
        return found;
    }
    const QDir at(folder);
    const uid_t user = Native::effectiveUser();
    const auto fits = [&](const struct stat& st) {
        return S_ISREG(st.st_mode) && st.st_uid == user && sized(qint64(st.st_size));
    };
    while (const dirent* entry = ::readdir(dir)) {
        // A link, a folder or a pipe is never one of ours; the folder says so without a look at each.
        if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN)
            continue;
        const QByteArray raw(entry->d_name);
        const QString name = QFile::decodeName(raw);
        // A name the locale cannot give back would lead elsewhere when it is used again.
        if (!named(name) || encoded(name) != raw)
            continue;
        OwnFile file{name, at.filePath(name), -1, {}};
        struct stat st {};
        // Where the folder gives no type, the name is looked at first: a pipe or a device is not opened.
        if (entry->d_type == DT_UNKNOWN &&
            (::fstatat(folderFd, raw.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !fits(st)))
            continue;
        if (headSize > 0) {
            const int fd = ::openat(folderFd, raw.constData(),
                                    O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (fd >= 0) {
                if (::fstat(fd, &st) == 0 && fits(st)) {
                    file.size = qint64(st.st_size);
                    QByteArray head(qMin(headSize, file.size), Qt::Uninitialized);
                    qint64 done = 0;
                    while (done < head.size()) {
                        const ssize_t got = ::pread(fd, head.data() + done, size_t(head.size() - done), done);
                        if (got < 0 && errno == EINTR)
                            continue;
                        if (got <= 0)
                            break;
                        done += got;
                    }
                    if (done == head.size())
                        file.head = head;
                    found.append(file);
                }
                ::close(fd);
                continue;
            }
        }
        // Not opened (nothing to read, or the open was refused): listed by what the folder says of it.
        if (::fstatat(folderFd, raw.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && fits(st)) {
            file.size = qint64(st.st_size);
            found.append(file);
        }
    }
    ::closedir(dir);
    return found;
}

FileResult checkOwnFolder(const QString& folder, Role role) {
    struct stat st {};
    if (::lstat(encoded(folder).constData(), &st) != 0)
        return {};
    QString why;
    if (S_ISLNK(st.st_mode))
        why = QStringLiteral("它是一个符号链接");
    else if (!S_ISDIR(st.st_mode))
        return FileResult::failed(role, folder, Failure::NoFolder, ENOTDIR).withOther(folder);
    else if (st.st_uid != Native::effectiveUser())
        why = QStringLiteral("它属于用户 %1").arg(Native::userName(st.st_uid));
    else if (st.st_mode & (S_IWGRP | S_IWOTH))
        why = QStringLiteral("别的用户也能写入它（权限 %1）").arg(st.st_mode & 0777, 3, 8, QLatin1Char('0'));
    if (why.isEmpty())
        return {};
    return FileResult::failed(role, folder, Failure::UnsafeFolder).withKind(why);
}

int modeOf(const QString& path) {
    struct stat st {};
    if (::stat(encoded(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

} // namespace WholeFile
