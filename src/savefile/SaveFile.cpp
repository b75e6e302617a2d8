#include "SaveFile.h"

#include "WriteGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

QString SaveFile::displayPath() const {
    return QDir::toNativeSeparators(QFileInfo(m_path).absoluteFilePath());
}

void SaveFile::fail(const QString& reason) {
    // The full path, also for a save opened by its bare name, so the user can find the file.
    if (m_error.isEmpty())
        m_error = QStringLiteral("进度文件 %1 %2").arg(displayPath(), reason);
}

bool SaveFile::open(const QString& path, Access access, qint64 needed) {
    m_path = path;
    m_access = access;
    m_error.clear();
    m_open = false;
    m_pos = 0;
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
    QFile file(path);
    // Unbuffered, so the whole save comes in one read.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        fail(QStringLiteral("无法打开：%1").arg(file.errorString()));
        return false;
    }
    const qint64 size = file.size();
    if (size < needed) {
        fail(QStringLiteral("太短（%1 字节，至少需要 %2 字节），不像是游戏的进度文件。")
                 .arg(size)
                 .arg(needed));
        return false;
    }
    if (size > maxSize) {
        fail(QStringLiteral("太大（%1 字节），不像是游戏的进度文件。").arg(size));
        return false;
    }
    m_data.resize(size);
    if (size > 0 && file.read(m_data.data(), size) != size) {
        fail(QStringLiteral("读取失败：%1").arg(file.errorString()));
        return false;
    }
    m_original = m_data;
    m_open = true;
    return true;
}

void SaveFile::seek(qint64 position) {
    if (!ok())
        return;
    if (position < 1 || position > m_data.size() + 1)
        fail(QStringLiteral("太短，位置 %1 超出文件末尾。").arg(position));
    else
        m_pos = position - 1;
}

// Moves past `size` bytes if the save holds them; a save is never made longer than it is.
bool SaveFile::take(qint64 size) {
    if (!ok() || !m_open)
        return false;
    if (m_pos + size > m_data.size()) {
        fail(QStringLiteral("太短，读写会超出文件末尾。"));
        return false;
    }
    m_pos += size;
    return true;
}

qint16 SaveFile::get16() {
    return take(2) ? qFromLittleEndian<qint16>(m_data.constData() + m_pos - 2) : qint16(0);
}

void SaveFile::put16(qint16 value) {
    if (m_access != Access::Write) {
        fail(QStringLiteral("是以只读方式打开的。"));
        return;
    }
    if (take(2))
        qToLittleEndian(value, m_data.data() + m_pos - 2);
}

void SaveFile::skip16() {
    take(2);
}

qint32 SaveFile::get32() {
    return take(4) ? qFromLittleEndian<qint32>(m_data.constData() + m_pos - 4) : 0;
}

void SaveFile::put32at(qint64 position, qint32 value) {
    seek(position);
    if (m_access != Access::Write) {
        fail(QStringLiteral("是以只读方式打开的。"));
        return;
    }
    if (take(4))
        qToLittleEndian(value, m_data.data() + m_pos - 4);
}

bool SaveFile::commit() {
    // The backup of the save as it is on disk comes first; without it the save stays as it was.
    if (const QString refused = WriteGuard::check(m_path); !refused.isEmpty()) {
        fail(refused);
        return false;
    }
    // No temporary-file-less fallback: writing over the save in place could leave half a save behind.
    QSaveFile out(m_path);
    if (!out.open(QIODevice::WriteOnly)) {
        fail(QStringLiteral("无法写入（文件夹中不能新建文件？）：%1").arg(out.errorString()));
        return false;
    }
    // A write cut short (a full disk, a file-size limit) must stop here: Qt can let a short flush pass
    // without an error, and commit() would then put the short copy in place of the save.
    if (out.write(m_data) != m_data.size() || !out.flush() || out.size() != m_data.size()) {
        fail(QStringLiteral("写入失败：%1").arg(out.errorString()));
        out.cancelWriting();
        return false;
    }
    // commit() flushes, syncs to the disk and renames over the save; the old save stays until then.
    if (!out.commit()) {
        fail(QStringLiteral("写入失败：%1").arg(out.errorString()));
        return false;
    }
    // What reached the disk must be what was meant, and no longer.
    QFile back(m_path);
    if (!back.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        fail(QStringLiteral("写入后无法读回：%1").arg(back.errorString()));
        return false;
    }
    QByteArray read(m_data.size(), Qt::Uninitialized);
    if (back.size() != m_data.size() || back.read(read.data(), read.size()) != read.size() || read != m_data) {
        fail(QStringLiteral("写入后读回的内容与写入的不一致。"));
        return false;
    }
    return true;
}

bool SaveFile::close() {
    if (m_open && ok() && m_access == Access::Write && m_data != m_original)
        commit();
    m_open = false;
    return ok();
}
