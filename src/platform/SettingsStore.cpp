/*
 * Keeps each application's settings in an INI file of its own, with sections as groups.
 * Application, section and key names pass through fold() in every call, so spellings that differ
 * only in case meet the same entry; values keep their case.
 */
#include "SettingsStore.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {
QString fold(const QString& name) {
    return name.toLower();
}
} // namespace

IniSettingsStore::IniSettingsStore(QString folder) : m_folder(std::move(folder)) {}

QString IniSettingsStore::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/tarvolen-editor");
}

QString IniSettingsStore::fileFor(const QString& app) const {
    // "MyApp" gives myapp.ini, also where the file system tells case apart.
    return QDir(m_folder).filePath(fold(app) + QStringLiteral(".ini"));
}

QString IniSettingsStore::read(const QString& app, const QString& section, const QString& key,
                               const QString& fallback) const {
    QSettings file(fileFor(app), QSettings::IniFormat);
    file.beginGroup(fold(section));
    return file.value(fold(key), fallback).toString();
}

bool IniSettingsStore::write(const QString& app, const QString& section, const QString& key,
                             const QString& value) {
    // The folder may not exist before the first write; if it cannot be made, the status below
    // reports the failure.
    QDir().mkpath(m_folder);
    QSettings file(fileFor(app), QSettings::IniFormat);
    file.beginGroup(fold(section));
    file.setValue(fold(key), value);
    file.endGroup();
    file.sync();
    return file.status() == QSettings::NoError;
}

void IniSettingsStore::deleteSection(const QString& app, const QString& section) {
    QSettings file(fileFor(app), QSettings::IniFormat);
    // Takes the whole group, every key in it included.
    file.remove(fold(section));
    file.sync();
}
