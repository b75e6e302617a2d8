#include "SaveFile.h"

#include "SaveLayout.h"
#include "files/WholeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

using Failure = FileResult::Failure;

QString SaveFile::displayPath() const {
    return FileResult::nativePath(m_path);
}

void SaveFile::fail(Failure what, qint64 size, qint64 needed) {
    // The full path, also for a save opened by its bare name, so the user can find the file.
    if (m_result.ok())
        m_result = FileResult::failed(FileResult::Role::Save, m_path, what).withSizes(size, needed);
}

void SaveFile::fail(const FileResult& result) {
    if (m_result.ok())
        m_result = result;
}

bool SaveFile::open(const QString& path, Access access, qint64 needed) {
    m_path = path;
    m_access = access;
    m_result = {};
    m_open = false;
    m_pos = 0;
    if (const FileResult read = WholeFile::read(path, m_data, FileResult::Role::Save); !read) {
        fail(read);
        return false;
    }
    // The permission bits, not access(): root may write anything, but a save marked read-only stays
    // read-only for every user, as the read-only attribute does on Windows.
    if (access == Access::Write && !(QFileInfo(path).permissions() & QFileDevice::WriteOwner)) {
        fail(Failure::ReadOnly);
        return false;
    }
    return admit(needed);
}

bool SaveFile::openBytes(const QString& path, const QByteArray& bytes, qint64 needed) {
    m_path = path;
    m_access = Access::Read;
    m_result = {};
    m_open = false;
    m_pos = 0;
    m_data = bytes;
    return admit(needed);
}

bool SaveFile::admit(qint64 needed) {
    // One rule for every job: a file shorter than every save is none, even where the job's own fields fit.
    needed = qMax(needed, SaveLayout::smallestSave);
    if (m_data.size() < needed) {
        fail(Failure::TooShort, m_data.size(), needed);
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
        fail(Failure::PastEnd, m_data.size(), position);
    else
        m_pos = position - 1;
}

// Moves past `size` bytes if the save holds them; a save is never made longer than it is.
bool SaveFile::take(qint64 size) {
    if (!ok() || !m_open)
        return false;
    if (m_pos + size > m_data.size()) {
        fail(Failure::PastEnd, m_data.size(), 0);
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
        fail(Failure::ReadOnlyOpen);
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
        fail(Failure::ReadOnlyOpen);
        return;
    }
    if (take(4))
        qToLittleEndian(value, m_data.data() + m_pos - 4);
}

bool SaveFile::commit(WriteGuard& guard) {
    // The backup of the save as it was read comes first; without it the save stays as it was.
    const QString absolute = QFileInfo(m_path).absoluteFilePath();
    if (const FileResult refused = WholeFile::mayReplace(m_path, FileResult::Role::Save); !refused) {
        fail(refused);
        return false;
    }
    if (const FileResult refused = guard.beforeReplace(absolute, m_original, m_data); !refused) {
        fail(refused);
        return false;
    }
    const FileResult written = WholeFile::replace(m_path, m_data, {FileResult::Role::Save, &m_original});
    guard.afterReplace(absolute, written);
    if (!written) {
        fail(written);
        return false;
    }
    return true;
}

bool SaveFile::close(WriteGuard& guard) {
    if (m_open && ok() && m_access == Access::Write && m_data != m_original)
        commit(guard);
    m_open = false;
    return ok();
}
