#include "SaveFile.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

SaveFile::~SaveFile() {
    m_file.close();
}

void SaveFile::fail(const QString& reason) {
    if (m_error.isEmpty())
        // The full path, also for a save opened by its bare name, so the user can find the file.
        m_error = QStringLiteral("进度文件 %1 %2")
                      .arg(QDir::toNativeSeparators(QFileInfo(m_path).absoluteFilePath()), reason);
}

bool SaveFile::open(const QString& path, Access access, qint64 needed) {
    m_path = path;
    m_error.clear();
    const QFileInfo info(path);
    if (!info.exists()) {
        fail(QStringLiteral("不存在。"));
        return false;
    }
    if (info.isDir()) {
        fail(QStringLiteral("是一个文件夹，不是进度文件。"));
        return false;
    }
    // The permission bits, not access(): root may write anything, but a save marked read-only stays
    // read-only for every user, as the read-only attribute does on Windows.
    if (access == Access::Write && !(info.permissions() & QFileDevice::WriteOwner)) {
        fail(QStringLiteral("是只读文件，不能修改。"));
        return false;
    }
    m_file.setFileName(path);
    if (!m_file.open(access == Access::Write ? QIODevice::ReadWrite : QIODevice::ReadOnly)) {
        fail(QStringLiteral("无法打开：%1").arg(m_file.errorString()));
        return false;
    }
    m_size = m_file.size();
    if (m_size < needed) {
        fail(QStringLiteral("太短（%1 字节，至少需要 %2 字节），不像是游戏的进度文件。")
                 .arg(m_size)
                 .arg(needed));
        m_file.close();
        return false;
    }
    return true;
}

void SaveFile::seek(qint64 position) {
    if (ok() && !m_file.seek(position - 1))
        fail(QStringLiteral("无法定位：%1").arg(m_file.errorString()));
}

bool SaveFile::readBytes(char* data, qint64 size) {
    if (!ok())
        return false;
    if (m_file.read(data, size) != size) {
        fail(QStringLiteral("读取失败：%1").arg(m_file.errorString()));
        return false;
    }
    return true;
}

void SaveFile::writeBytes(const char* data, qint64 size) {
    if (!ok())
        return;
    // A save is never made longer than it is.
    if (m_file.pos() + size > m_size) {
        fail(QStringLiteral("太短，写入会超出文件末尾。"));
        return;
    }
    if (m_file.write(data, size) != size)
        fail(QStringLiteral("写入失败：%1").arg(m_file.errorString()));
}

qint16 SaveFile::get16() {
    char bytes[2] = {};
    return readBytes(bytes, 2) ? qFromLittleEndian<qint16>(bytes) : qint16(0);
}

void SaveFile::put16(qint16 value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    writeBytes(bytes, 2);
}

void SaveFile::skip16() {
    get16();
}

qint32 SaveFile::get32() {
    char bytes[4] = {};
    return readBytes(bytes, 4) ? qFromLittleEndian<qint32>(bytes) : 0;
}

void SaveFile::put32at(qint64 position, qint32 value) {
    seek(position);
    char bytes[4];
    qToLittleEndian(value, bytes);
    writeBytes(bytes, 4);
}

bool SaveFile::close() {
    if (m_file.isOpen()) {
        if (m_file.openMode() & QIODevice::WriteOnly) {
            if (!m_file.flush())
                fail(QStringLiteral("写入失败：%1").arg(m_file.errorString()));
        }
        m_file.close();
    }
    return ok();
}
