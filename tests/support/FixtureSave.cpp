/*
 * Builds a patterned save in memory, overwrites chosen places with little-endian values, and reads
 * files and values back for comparison. The setters return the object, so calls can be chained
 * before writeTo.
 */
#include "FixtureSave.h"

#include <QFile>
#include <QList>
#include <QTest>
#include <QtEndian>

FixtureSave::FixtureSave(int size) : m_bytes(size, '\0') {
    // Each byte is 7 above the one before, modulo 256: byte 0 is 3, byte 36 is 255 and byte 37
    // wraps to 6.
    for (int i = 0; i < size; ++i)
        m_bytes[i] = char((i * 7 + 3) & 0xFF);
}

FixtureSave& FixtureSave::word(qint64 offset, qint16 value) {
    // The caller must keep the whole value inside the array, as the offset isn't checked.
    qToLittleEndian(value, m_bytes.data() + offset);
    return *this;
}

FixtureSave& FixtureSave::longAt(qint64 offset, qint32 value) {
    qToLittleEndian(value, m_bytes.data() + offset);
    return *this;
}

void FixtureSave::writeTo(const QString& path) const {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(m_bytes) != m_bytes.size())
        QFAIL(qPrintable(QStringLiteral("cannot write fixture %1").arg(path)));
}

QByteArray FixtureSave::readFile(const QString& path) {
    QFile file(path);
    // A file that can't be opened gives the same result as an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

qint16 FixtureSave::wordIn(const QByteArray& bytes, qint64 offset) {
    return qFromLittleEndian<qint16>(bytes.constData() + offset);
}

qint32 FixtureSave::longIn(const QByteArray& bytes, qint64 offset) {
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

QList<qint64> FixtureSave::differences(const QByteArray& a, const QByteArray& b) {
    QList<qint64> offsets;
    // Stops at the shorter length, so surplus bytes in the longer array are not reported.
    for (qint64 i = 0; i < qMin(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            offsets.append(i);
    return offsets;
}
