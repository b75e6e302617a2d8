/*
 * Turns each change to a setting into a read, an edit and a replacement of the whole file. write
 * and deleteSection hand rewrite a small function that edits a QSettings object; rewrite loads the
 * bytes, passes them through throughQSettings and gives the outcome to WholeFile::replace. Reads
 * go to IniText instead. Failures of both end in m_failure, which a later success does not clear.
 */
#include "SettingsStore.h"

#include "IniText.h"
#include "WholeFile.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>

using Failure = FileResult::Failure;
using Role = FileResult::Role;

namespace {

// Settings files are a few lines; anything larger is not ours.
constexpr qint64 maxSettingsSize = 1024 * 1024;

QString fold(const QString& name) {
    return name.toLower();
}

// The file's bytes, or nothing at all when there is no file yet.
FileResult readFile(const QString& file, QByteArray& bytes, bool& exists) {
    bytes.clear();
    const FileResult read = WholeFile::read(file, bytes, Role::Settings, maxSettingsSize);
    // Any failure but Missing counts as a file that is there, so a refused or oversized one is
    // never taken for a fresh start.
    exists = read.ok() || read.what() != Failure::Missing;
    return read.what() == Failure::Missing ? FileResult() : read;
}

// Lets QSettings work on a private copy of `bytes`, which then hold what it made of them.
FileResult throughQSettings(const QString& file, QByteArray& bytes,
                            const std::function<void(QSettings&)>& use) {
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return FileResult::failed(Role::Settings, file, Failure::Create, ENOSPC).withOther(scratch.path());
    const QString copy = scratch.filePath(QStringLiteral("settings.ini"));
    if (!bytes.isEmpty()) {
        // A scratch copy needs no care for power losses.
        QFile out(copy);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush())
            return FileResult::failed(Role::Settings, copy, Failure::Write, 0);
    }
    {
        // The scope ends the QSettings object before the copy is read back.
        QSettings settings(copy, QSettings::IniFormat);
        use(settings);
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return FileResult::failed(Role::Settings, copy, Failure::Write, 0);
    }
    // Not used: if QSettings left no file behind, readFile gives empty bytes and no error.
    bool exists = false;
    return readFile(copy, bytes, exists);
}

} // namespace

IniSettingsStore::IniSettingsStore(QString folder) : m_folder(std::move(folder)) {}

QString IniSettingsStore::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/tarvolen-editor");
}

// "MyApp" and "MYAPP" both lead to "myapp.ini" in m_folder.
QString IniSettingsStore::fileFor(const QString& app) const {
    return QDir(m_folder).filePath(fold(app) + QStringLiteral(".ini"));
}

QString IniSettingsStore::read(const QString& app, const QString& section, const QString& key,
                               const QString& fallback) const {
    QByteArray bytes;
    bool exists = false;
    if (FileResult read = readFile(fileFor(app), bytes, exists); !read) {
        m_failure = read;
        return fallback;
    }
    // IniText compares names exactly, so both are folded as write folds them. A key stored with an
    // empty value yields that empty text; the fallback is for a key that is not there.
    return IniText::value(bytes, fold(section), fold(key)).value_or(fallback);
}

FileResult IniSettingsStore::write(const QString& app, const QString& section, const QString& key,
                                   const QString& value) {
    const QString file = fileFor(app);
    if (const int error = WholeFile::makeFolder(m_folder))
        return m_failure =
                   FileResult::failed(Role::Settings, file, Failure::NoFolder, error).withOther(m_folder);
    return remembered(rewrite(file, true, [&](QSettings& settings) {
        settings.beginGroup(fold(section));
        settings.setValue(fold(key), value);
        settings.endGroup();
    }));
}

FileResult IniSettingsStore::deleteSection(const QString& app, const QString& section) {
    // No file, no section to delete.
    return remembered(
        rewrite(fileFor(app), false, [&](QSettings& settings) { settings.remove(fold(section)); }));
}

FileResult IniSettingsStore::remembered(const FileResult& result) {
    if (!result)
        m_failure = result;
    return result;
}

FileResult IniSettingsStore::rewrite(const QString& file, bool create,
                                     const std::function<void(QSettings&)>& change) {
    QByteArray bytes;
    bool exists = false;
    // Stopping here keeps a file that could not be read from being replaced by one holding only
    // the new value.
    if (FileResult read = readFile(file, bytes, exists); !read)
        return read;
    if (!exists && !create)
        return {};
    const QByteArray before = bytes;
    if (FileResult changed = throughQSettings(file, bytes, change); !changed)
        return changed;
    // An edit that leaves the bytes alike costs no replacement. A file that did not exist is still
    // made.
    if (exists && bytes == before)
        return {};
    WholeFile::Replace how;
    how.role = Role::Settings;
    // replace fails with Changed if the file no longer holds these bytes, so another writer's
    // change is not lost. `before` must outlive the call, as only its address is passed.
    how.expected = exists ? &before : nullptr;
    return WholeFile::replace(file, bytes, how);
}
