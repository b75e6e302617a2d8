#pragma once

#include <QByteArray>
#include <QString>

// One save, read whole into memory when opened, with a single 1-based current position shared by reads
// and writes. A save opened for writing is written back only by close(), and only if a byte changed:
// the new contents go to a temporary file beside the save, reach the disk, replace the save in one
// rename, and are read back and compared, so a failure at any point leaves the old save or a checked
// new one, never a mix.
// Every operation after a failure does nothing, so a pass checks ok() once at its end; the first
// failure's message names the file and the reason.
class SaveFile {
public:
    enum class Access { Read, Write };

    // Real saves are a few kilobytes; anything much larger is not one, and is not read into memory.
    static constexpr qint64 maxSize = 16 * 1024 * 1024;

    SaveFile() = default;
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    // Refuses, before anything is written, a save that is missing, is a folder, is marked read-only
    // (for Write), is shorter than `needed` bytes or longer than maxSize.
    bool open(const QString& path, Access access, qint64 needed);

    void seek(qint64 position);
    qint16 get16();
    void put16(qint16 value);
    void skip16();
    qint32 get32();
    void put32at(qint64 position, qint32 value);
    // Writes the changes back (see above); true when there was nothing to write or it all arrived.
    bool close();

    // A whole file read or replaced as a save is, for every writer of saves (the backups too). Empty on
    // success, otherwise the reason, as the end of a sentence that begins with the file's name.
    // readWhole takes the file in one read and refuses one over maxSize; replaceWhole writes `bytes` to
    // a temporary file beside it, puts that on the disk, renames it over the file, and reads it back.
    static QString readWhole(const QString& path, QByteArray& bytes);
    static QString replaceWhole(const QString& path, const QByteArray& bytes);

    bool ok() const { return m_error.isEmpty(); }
    QString errorString() const { return m_error; }
    // The absolute path in the form the user knows, as every message names it.
    QString displayPath() const;

private:
    bool take(qint64 size);
    void fail(const QString& reason);
    bool commit();

    QString m_path;
    QString m_error;
    Access m_access = Access::Read;
    QByteArray m_original;
    QByteArray m_data;
    qint64 m_pos = 0; // 0-based offset into m_data
    bool m_open = false;
};
