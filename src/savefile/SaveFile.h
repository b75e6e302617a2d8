#pragma once

#include "WriteGuard.h"
#include "files/FileResult.h"

#include <QByteArray>
#include <QString>

// One save, read whole into memory when opened, with a single 1-based current position shared by reads
// and writes. A save opened for writing is written back only by close(), and only if a byte changed:
// after the guard (the backups) has agreed, the new contents go to a temporary file beside the save,
// reach the disk, are checked, and replace the save in one rename, but only while the save still holds
// the bytes that were read at open(); so a failure at any point leaves the old save or a checked new
// one, never a mix, and a change made meanwhile by another program is never overwritten.
// Every operation after a failure does nothing, so a pass checks ok() once at its end; result() is the
// first failure (the file, what failed, the system's reason) and errorString() its message.
class SaveFile {
public:
    enum class Access { Read, Write };

    SaveFile() = default;
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    // Refuses, before anything is written, a save that is missing, is a folder or any other thing than
    // a regular file, is marked read-only (for Write), is shorter than `needed` bytes or than every save
    // (SaveLayout::smallestSave), or longer than
    // WholeFile::maxSize.
    bool open(const QString& path, Access access, qint64 needed);
    // Takes `bytes`, read by the caller's own rules (a copy of a save, say), as the save at `path`, for
    // reading only; refuses them as open() refuses a file that is too short.
    bool openBytes(const QString& path, const QByteArray& bytes, qint64 needed);

    void seek(qint64 position);
    qint16 get16();
    void put16(qint16 value);
    void skip16();
    qint32 get32();
    void put32at(qint64 position, qint32 value);
    // Writes the changes back (see above), after `guard` has agreed to the write; true when there was
    // nothing to write or it all arrived.
    bool close(WriteGuard& guard);

    // The save as it was read by open(): what the job started from, and what must still be on the disk
    // when the changes are written.
    const QByteArray& original() const { return m_original; }
    qint64 size() const { return m_data.size(); }

    bool ok() const { return m_result.ok(); }
    const FileResult& result() const { return m_result; }
    QString errorString() const { return m_result.message(); }
    // The absolute path in the form the user knows, as every message names it.
    QString displayPath() const;

private:
    bool take(qint64 size);
    bool admit(qint64 needed);
    void fail(FileResult::Failure what, qint64 size = 0, qint64 needed = 0);
    void fail(const FileResult& result);
    bool commit(WriteGuard& guard);

    QString m_path;
    FileResult m_result;
    Access m_access = Access::Read;
    QByteArray m_original;
    QByteArray m_data;
    qint64 m_pos = 0; // 0-based offset into m_data
    bool m_open = false;
};
