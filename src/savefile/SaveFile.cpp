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
    if (const QString reason = readWhole(path, m_data); !reason.isEmpty()) {
        fail(reason);
        return false;
    }
    if (m_data.size() < needed) {
        fail(QStringLiteral("太短（%1 字节，至少需要 %2 字节），不像是游戏的进度文件。")
                 .arg(m_data.size())
                 .arg(needed));
        return false;
    }
    m_original = m_data;
    m_open = true;
    return true;
}

QString SaveFile::readWhole(const QString& path, QByteArray& bytes) {
    QFile file(path);
    // Unbuffered, so the whole file comes in one read.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return QStringLiteral("无法打开：%1").arg(file.errorString());
    const qint64 size = file.size();
    if (size > maxSize)
        return QStringLiteral("太大（%1 字节），不像是游戏的进度文件。").arg(size);
    bytes.resize(size);
    if (size > 0 && file.read(bytes.data(), size) != size)
        return QStringLiteral("读取失败：%1").arg(file.errorString());
    return {};
}

QString SaveFile::replaceWhole(const QString& path, const QByteArray& bytes) {
    // No temporary-file-less fallback: writing over the file in place could leave half of it behind.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return QStringLiteral("无法写入（文件夹中不能新建文件？）：%1").arg(out.errorString());
    // A write cut short (a full disk, a file-size limit) must stop here: Qt can let a short flush pass
    // without an error, and commit() would then put the short copy in place of the file.
    if (out.write(bytes) != bytes.size() || !out.flush() || out.size() != bytes.size()) {
        const QString reason = QStringLiteral("写入失败：%1").arg(out.errorString());
        out.cancelWriting();
        return reason;
    }
    // commit() flushes, syncs to the disk and renames over the file; the old one stays until then.
    if (!out.commit())
        return QStringLiteral("写入失败：%1").arg(out.errorString());
    // What reached the disk must be what was meant, and no longer.
    QFile back(path);
    if (!back.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return QStringLiteral("写入后无法读回：%1").arg(back.errorString());
    QByteArray read(bytes.size(), Qt::Uninitialized);
    if (back.size() != bytes.size() || back.read(read.data(), read.size()) != read.size() || read != bytes)
        return QStringLiteral("写入后读回的内容与写入的不一致。");
    return {};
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
    // The backup of the save as it was read comes first; without it the save stays as it was.
    if (const QString refused = WriteGuard::check(m_path, m_original); !refused.isEmpty()) {
        fail(refused);
        return false;
    }
    if (const QString reason = replaceWhole(m_path, m_data); !reason.isEmpty()) {
        fail(reason);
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
