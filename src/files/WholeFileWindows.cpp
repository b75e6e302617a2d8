// The write path's system calls on Windows.
#include "NativeFile.h"
#include "ReplaceLock.h"
#include "WholeFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <vector>

#include <windows.h>

using Failure = FileResult::Failure;
using Role = FileResult::Role;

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

int lastErrno() {
    return errnoOf(GetLastError());
}

HANDLE handleOf(const WholeFile::Native::NativeFile& file) {
    return reinterpret_cast<HANDLE>(file.handle());
}

qintptr handleValue(HANDLE handle) {
    return handle == INVALID_HANDLE_VALUE ? qintptr(-1) : reinterpret_cast<qintptr>(handle);
}

FileResult openFailure(Role role, const QString& shown, int error) {
    return FileResult::failed(role, shown, error == ENOENT ? Failure::Missing : Failure::Open, error);
}

// The file a path leads to: a link is followed, so a link to a save keeps leading to it.
QString resolved(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

namespace WholeFile::Native {

FileResult NativeFile::open(const QString& path, const QString& shown, Role role, Access access,
                            NativeFile& file) {
    file.close();
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return openFailure(role, shown, lastErrno());
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return FileResult::failed(role, shown, Failure::Folder);
    const DWORD rights = access == Access::ReadWrite ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    const HANDLE handle =
        CreateFileW(wide(path).c_str(), rights, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return openFailure(role, shown, lastErrno());
    file.adopt(handleValue(handle));
    if (GetFileType(handle) != FILE_TYPE_DISK)
        return FileResult::failed(role, shown, Failure::NotRegular).withKind(QStringLiteral("设备或管道"));
    return {};
}

void NativeFile::close() {
    if (m_handle != invalid)
        CloseHandle(reinterpret_cast<HANDLE>(m_handle));
    m_handle = invalid;
}

FileId NativeFile::id() const {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handleOf(*this), &info))
        return {};
    return {info.dwVolumeSerialNumber, (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

qint64 NativeFile::size() const {
    LARGE_INTEGER size{};
    return GetFileSizeEx(handleOf(*this), &size) ? qint64(size.QuadPart) : -1;
}

FileResult NativeFile::readAll(const QString& shown, Role role, qint64 limit, QByteArray& bytes) const {
    bytes.clear();
    LARGE_INTEGER start{};
    SetFilePointerEx(handleOf(*this), start, nullptr, FILE_BEGIN);
    char chunk[16384];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(handleOf(*this), chunk, sizeof chunk, &got, nullptr))
            return FileResult::failed(role, shown, Failure::Read, lastErrno());
        if (got == 0)
            return {};
        bytes.append(chunk, got);
        if (bytes.size() > limit)
            return FileResult::failed(role, shown, Failure::TooLarge).withSizes(bytes.size(), 0);
    }
}

int NativeFile::writeAll(const QByteArray& bytes) {
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(handleOf(*this), start, nullptr, FILE_BEGIN))
        return lastErrno();
    qint64 done = 0;
    while (done < bytes.size()) {
        DWORD put = 0;
        if (!WriteFile(handleOf(*this), bytes.constData() + done, DWORD(bytes.size() - done), &put, nullptr))
            return lastErrno();
        if (put == 0)
            return ENOSPC;
        done += put;
    }
    return SetEndOfFile(handleOf(*this)) ? 0 : lastErrno();
}

int NativeFile::sync() {
    return FlushFileBuffers(handleOf(*this)) ? 0 : lastErrno();
}

FileResult inspect(const QString& path, Role role, Target& target) {
    target = {};
    target.path = resolved(path);
    target.folder = QFileInfo(target.path).absolutePath();
    const DWORD attributes = GetFileAttributesW(wide(target.path).c_str());
    target.exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!target.exists)
        return {};
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return FileResult::failed(role, path, Failure::Folder);
    // Its identity and its names, from a handle that reads nothing and shares everything.
    const HANDLE handle = CreateFileW(wide(target.path).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return openFailure(role, path, lastErrno());
    NativeFile file;
    file.adopt(handleValue(handle));
    if (GetFileType(handle) != FILE_TYPE_DISK)
        return FileResult::failed(role, path, Failure::NotRegular).withKind(QStringLiteral("设备或管道"));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info))
        return FileResult::failed(role, path, Failure::Open, lastErrno());
    target.id = file.id();
    target.links = int(info.nNumberOfLinks);
    return {};
}

// There are no owners and modes to keep here; a hard link is written in place, so every name keeps
// leading to the same file.
bool takesThePlaceOf(const Target& target, NativeFile&, int) {
    return !target.exists || target.links <= 1;
}

// Windows has no sync of a folder: ReplaceLock::commit() writes the new name through itself.
int syncFolder(const QString&) {
    return 0;
}

} // namespace WholeFile::Native

namespace {

// What a file found under the lock's name turned out to be.
struct Found {
    enum What { Gone, Held, Stuck, Refused } what;
    int error;
    QString kind;
    Found(What w, int e = 0, QString k = QString()) : what(w), error(e), kind(std::move(k)) {}
};

// A file of ours that no process holds is a crashed writer's. A live writer holds its file open until the
// file has its target's name, so opening it without sharing either says that it is held, or holds it: no
// one can open, rename or remove it then, and it goes when it is closed. Refused:
// it could not be opened for removal, which may pass (the file on its way out) or may not.
Found takeOver(const QString& temp) {
    const DWORD attributes = GetFileAttributesW(wide(temp).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const int error = lastErrno();
        return error == ENOENT ? Found{Found::Gone} : Found{Found::Stuck, error};
    }
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return {Found::Stuck, 0, QStringLiteral("符号链接")};
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return {Found::Stuck, 0, QStringLiteral("文件夹")};
    const HANDLE held = CreateFileW(wide(temp).c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (held != INVALID_HANDLE_VALUE) {
        CloseHandle(held);
        return {Found::Gone};
    }
    switch (const DWORD code = GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return {Found::Gone};
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return {Found::Held};
    case ERROR_ACCESS_DENIED:
        // A read-only file stays so; anything else may be a file on its way out.
        return {attributes & FILE_ATTRIBUTE_READONLY ? Found::Stuck : Found::Refused, EACCES};
    default:
        return {Found::Stuck, errnoOf(code)};
    }
}

// The name the system's own rename takes: the NT form of the absolute path.
std::wstring ntPath(const QString& path) {
    const QString native = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    return (native.startsWith(QStringLiteral("\\\\")) ? QStringLiteral("\\??\\UNC\\") + native.mid(2)
                                                      : QStringLiteral("\\??\\") + native)
        .toStdWString();
}

// Renames the open file `handle` to `target`, replacing it, while the handle stays open: so the lock is
// held until its file has the target's name.
bool renameHeld(HANDLE handle, const QString& target) {
    const std::wstring name = ntPath(target);
    const DWORD nameBytes = DWORD(name.size() * sizeof(wchar_t));
    std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    info->FileNameLength = nameBytes;
    std::memcpy(info->FileName, name.data(), nameBytes);
    return SetFileInformationByHandle(handle, FileRenameInfo, info, DWORD(buffer.size()));
}

} // namespace

QString ReplaceLock::nameFor(const QString& target) {
    return target + WholeFile::tempSuffix;
}

FileResult ReplaceLock::take(const QString& target, const QString& shown, Role role, ReplaceLock& lock) {
    lock.rollback();
    const QString temp = nameFor(target);
    const QDeadlineTimer deadline(WholeFile::lockWait());
    for (;;) {
        // Opened sharing nothing but its removal: no other writer can open it to take it over while it
        // is held. DELETE, so that it is renamed and removed without letting go of it.
        const HANDLE handle =
            CreateFileW(wide(temp).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr,
                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            lock.m_file.adopt(handleValue(handle));
            lock.m_path = temp;
            lock.m_target = target;
            lock.m_state = State::Locked;
            return {};
        }
        const DWORD code = GetLastError();
        if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS && code != ERROR_SHARING_VIOLATION)
            return FileResult::failed(role, shown, Failure::Create, errnoOf(code)).withOther(temp);
        const Found found = takeOver(temp);
        if (found.what == Found::Gone)
            continue;
        if (found.what == Found::Stuck || (found.what == Found::Refused && deadline.hasExpired())) {
            return FileResult::failed(role, shown, Failure::Leftover, found.error)
                .withOther(temp)
                .withKind(found.kind);
        }
        if (deadline.hasExpired())
            return FileResult::failed(role, shown, Failure::Busy).withOther(temp);
        QThread::msleep(5);
    }
}

int ReplaceLock::commit() {
    if (m_state != State::Locked)
        return EINVAL;
    if (renameHeld(handleOf(m_file), m_target)) {
        // The file has the target's name now, so nothing may remove it any more. Its new name is written
        // through as MOVEFILE_WRITE_THROUGH does after its move: by flushing the renamed file.
        m_state = State::Committed;
        const int error = m_file.sync();
        m_file.close();
        return error;
    }
    // Where the file system cannot rename an open file, the move is made by name, still held: the lock
    // shares nothing but its removal, and only our own writers look for it, never by removing it.
    if (!MoveFileExW(wide(m_path).c_str(), wide(m_target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return lastErrno();
    m_file.close();
    m_state = State::Committed;
    return 0;
}

void ReplaceLock::rollback() {
    if (m_state == State::Locked) {
        // Removed while still held, so that it is never another writer's file that goes.
        FILE_DISPOSITION_INFO remove{TRUE};
        if (!SetFileInformationByHandle(handleOf(m_file), FileDispositionInfo, &remove, sizeof remove))
            DeleteFileW(wide(m_path).c_str());
    }
    m_file.close();
    m_state = State::Unlocked;
}

namespace WholeFile {

void sweepLeftovers(const QString& folder) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(wide(QDir(folder).filePath(u'*' + tempSuffix)).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const QString name = QString::fromWCharArray(found.cFileName);
        // The pattern also matches the short 8.3 names; only our own long names count.
        if (name.size() > tempSuffix.size() && name.endsWith(tempSuffix, Qt::CaseInsensitive))
            takeOver(QDir(folder).filePath(name));
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

bool representable(const QString&) {
    return true; // names are UTF-16 here, as QString holds them
}

// Each name as its folder lists it; the drive (or the server and share) as given.
QString spelledOnDisk(const QString& path) {
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList names = clean.split(u'/');
    const int first = clean.startsWith(QStringLiteral("//")) ? 4 : 1;
    QString done = names.mid(0, first).join(u'/');
    for (int i = first; i < names.size(); ++i) {
        QString name = names[i];
        WIN32_FIND_DATAW found{};
        const HANDLE search = FindFirstFileW(wide(done + u'/' + name).c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            const QString listed = QString::fromWCharArray(found.cFileName);
            if (listed.compare(name, Qt::CaseInsensitive) == 0)
                name = listed;
            FindClose(search);
        }
        done += u'/' + name;
    }
    return done;
}

int makeFolder(const QString& folder, int) {
    if (QDir().mkpath(folder))
        return 0;
    const QFileInfo info(folder);
    return info.exists() && !info.isDir() ? ENOTDIR : EACCES;
}

OwnFolder::OwnFolder(const QString& folder) : m_folder(folder) {}

OwnFolder::~OwnFolder() = default;

FileResult OwnFolder::read(const QString& name, QByteArray& bytes, Role role, qint64 limit) const {
    return readOwn(pathOf(name), bytes, role, limit);
}

// Folders and files have no owner in the POSIX sense here; the user's own data folder is the user's.
qint64 ownFileSize(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink() ? info.size() : -1;
}

QList<OwnFile> ownFiles(const QString& folder, const std::function<bool(const QString&)>& named,
                        const std::function<bool(qint64)>& sized, qint64 headSize) {
    QList<OwnFile> found;
    const QDir at(folder);
    for (const QString& name : at.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!named(name))
            continue;
        OwnFile file{name, at.filePath(name), ownFileSize(at.filePath(name)), {}};
        if (file.size < 0 || !sized(file.size))
            continue;
        if (headSize > 0 && readOwn(file.path, file.head, Role::Backup).ok())
            file.head.truncate(headSize);
        else
            file.head.clear();
        found.append(file);
    }
    return found;
}

FileResult checkOwnFolder(const QString&, Role) {
    return {};
}

int modeOf(const QString&) {
    return -1;
}

} // namespace WholeFile
