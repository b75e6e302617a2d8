#pragma once

#include "FileResult.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// What the write path asks of the system, one file per system (WholeFilePosix.cpp, WholeFileWindows.cpp);
// WholeFile.cpp puts the steps together. Failures name the file as `shown`, the path the user gave.
namespace WholeFile::Native {

using Role = FileResult::Role;

// One file on one disk, whatever names lead to it.
struct FileId {
    quint64 device = 0;
    quint64 index = 0;
    friend bool operator==(const FileId&, const FileId&) = default;
};

// One open regular file; closes itself. Move-only.
class NativeFile {
public:
    // ReadOwn: for reading, never through a link, and only a file the user owns.
    enum class Access { Read, ReadWrite, ReadOwn };

    NativeFile() = default;
    ~NativeFile() { close(); }
    NativeFile(NativeFile&& other) noexcept : m_handle(other.m_handle), m_openedSize(other.m_openedSize) {
        other.m_handle = invalid;
        other.m_openedSize = -1;
    }
    NativeFile& operator=(NativeFile&& other) noexcept {
        if (this != &other) {
            close();
            m_handle = other.m_handle;
            m_openedSize = other.m_openedSize;
            other.m_handle = invalid;
            other.m_openedSize = -1;
        }
        return *this;
    }
    NativeFile(const NativeFile&) = delete;
    NativeFile& operator=(const NativeFile&) = delete;

    // Opens the regular file at `path` without ever blocking: anything but a regular file is refused by
    // its type before it is opened, and again on the open file, before anything is read.
    static FileResult open(const QString& path, const QString& shown, Role role, Access access,
                           NativeFile& file);
    // POSIX only: the same, with a plain name `path` looked up in the open folder `folder` (a descriptor).
    static FileResult openAt(int folder, const QString& path, const QString& shown, Role role, Access access,
                             NativeFile& file);

    bool isOpen() const { return m_handle != invalid; }
    void close();
    // The system's handle (a file descriptor, a HANDLE); the lock takes over one it made itself.
    qintptr handle() const { return m_handle; }
    void adopt(qintptr handle) {
        close();
        m_handle = handle;
        m_openedSize = -1;
    }

    FileId id() const;
    // Its size now; -1 when the system does not say.
    qint64 size() const;
    // Its size as the open looked at it, until this object writes it; otherwise size().
    qint64 sizeAtOpen() const { return m_openedSize >= 0 ? m_openedSize : size(); }
    // From its first byte to its end, refusing to read past `limit` (TooLarge).
    FileResult readAll(const QString& shown, Role role, qint64 limit, QByteArray& bytes) const;
    // The whole file just opened, refused at once when the open already saw it larger than `limit`.
    FileResult readWhole(const QString& shown, Role role, qint64 limit, QByteArray& bytes) const {
        if (sizeAtOpen() > limit)
            return FileResult::failed(role, shown, FileResult::Failure::TooLarge).withSizes(sizeAtOpen(), 0);
        return readAll(shown, role, limit, bytes);
    }
    // Makes it hold exactly `bytes`; 0, or the errno of the first failure.
    int writeAll(const QByteArray& bytes);
    // Its data on the disk; 0, or the errno.
    int sync();

private:
    static constexpr qintptr invalid = -1;
    qintptr m_handle = invalid;
    qint64 m_openedSize = -1; // what the open's own look at the file said, so that no read asks again
};

// The file a replacement is for, as it stands before the lock is taken.
struct Target {
    QString path;   // the file itself: absolute, links followed
    QString folder; // the folder that holds it
    bool exists = false;
    FileId id;
    int links = 1;
    // POSIX only: what a new file must be given to take its place unchanged.
    uint owner = 0;
    uint group = 0;
    int mode = 0;
};

// Finds what `path` leads to (refusing a link that its owner could not follow into the file, and
// anything that is no regular file) and whether it is there.
FileResult inspect(const QString& path, Role role, Target& target);

// Gives the new contents' file `temp` the target's owner, group and mode (or, for a new file,
// `newFileMode`, -1 for 0666 less the umask); false when a rename would not keep them, or would split the
// file from its other names: then the target is written in place.
bool takesThePlaceOf(const Target& target, NativeFile& temp, int newFileMode);

// The folder's entries on the disk; 0, or the errno.
int syncFolder(const QString& folder);

} // namespace WholeFile::Native
