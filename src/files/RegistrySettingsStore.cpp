/*
 * Maps each settings call onto a short-lived QSettings object opened on the application's own
 * registry key, with the section as a group below it. A change is synced first and then judged by
 * took, which turns the object's status into a FileResult and keeps a refusal for failure().
 */
#include "RegistrySettingsStore.h"

#include <QSettings>

#include <cerrno>

RegistrySettingsStore::RegistrySettingsStore(QString root) : m_root(std::move(root)) {}

QString RegistrySettingsStore::defaultFolder() {
    return QStringLiteral("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings");
}

QString RegistrySettingsStore::keyFor(const QString& app) const {
    return m_root + u'\\' + app;
}

QString RegistrySettingsStore::read(const QString& app, const QString& section, const QString& key,
                                    const QString& fallback) const {
    QSettings registry(keyFor(app), QSettings::NativeFormat);
    registry.beginGroup(section);
    // The status is not looked at here, so m_failure speaks of changes only.
    return registry.value(key, fallback).toString();
}

FileResult RegistrySettingsStore::write(const QString& app, const QString& section, const QString& key,
                                        const QString& value) {
    QSettings registry(keyFor(app), QSettings::NativeFormat);
    registry.beginGroup(section);
    // A string value (REG_SZ), as the older programs wrote and read them.
    registry.setValue(key, value);
    registry.endGroup();
    // setValue itself reports nothing; the sync carries the change out, so that the status took
    // reads next covers it.
    registry.sync();
    return took(registry, keyFor(app) + u'\\' + section);
}

FileResult RegistrySettingsStore::deleteSection(const QString& app, const QString& section) {
    QSettings registry(keyFor(app), QSettings::NativeFormat);
    registry.remove(section);
    registry.sync();
    return took(registry, keyFor(app) + u'\\' + section);
}

// A change that succeeds leaves m_failure as it was, so failure() can still tell of an earlier
// refusal.
FileResult RegistrySettingsStore::took(const QSettings& registry, const QString& key) {
    if (registry.status() == QSettings::NoError)
        return {};
    // Qt tells only that the registry refused; refusing is what the system does when access is denied.
    m_failure = FileResult::failed(FileResult::Role::Registry, key, FileResult::Failure::Write,
                                   registry.status() == QSettings::AccessError ? EACCES : 0);
    return m_failure;
}
