#pragma once

#include <QByteArray>
#include <QString>

// A save built in code: a realistic length of patterned bytes, with known values put at known offsets.
// Every byte differs from its neighbours, so a write to the wrong place shows.
class FixtureSave {
public:
    static constexpr int defaultSize = 8192;

    explicit FixtureSave(int size = defaultSize);

    FixtureSave& word(qint64 offset, qint16 value);
    FixtureSave& longAt(qint64 offset, qint32 value);

    const QByteArray& bytes() const { return m_bytes; }
    QByteArray& bytes() { return m_bytes; }

    // Writes the bytes to `path`; fails the calling test on error.
    void writeTo(const QString& path) const;

    static QByteArray readFile(const QString& path);
    static qint16 wordIn(const QByteArray& bytes, qint64 offset);
    static qint32 longIn(const QByteArray& bytes, qint64 offset);
    // Offsets at which two byte arrays of the same length differ.
    static QList<qint64> differences(const QByteArray& a, const QByteArray& b);

private:
    QByteArray m_bytes;
};
