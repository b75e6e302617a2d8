#pragma once

#include <QFile>
#include <QString>

// One open save with a single 1-based current position shared by reads and writes.
// Every operation after a failure does nothing, so a pass checks ok() once at its end; the first
// failure's message names the file and the reason.
class SaveFile {
public:
    enum class Access { Read, Write };

    SaveFile() = default;
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;
    ~SaveFile();

    // Refuses, before anything is read or written, a save that is missing, is a folder, is marked
    // read-only (for Write) or is shorter than `needed` bytes.
    bool open(const QString& path, Access access, qint64 needed);

    void seek(qint64 position);
    qint16 get16();
    void put16(qint16 value);
    void skip16();
    qint32 get32();
    void put32at(qint64 position, qint32 value);
    // Flushes and closes; a write that the system refused at this point is a failure too.
    bool close();

    bool ok() const { return m_error.isEmpty(); }
    QString errorString() const { return m_error; }

private:
    bool readBytes(char* data, qint64 size);
    void writeBytes(const char* data, qint64 size);
    void fail(const QString& reason);

    QFile m_file;
    QString m_path;
    QString m_error;
    qint64 m_size = 0;
};
