/*
 * Stores string settings in the registry through QSettings, one key per application under the root
 * and one subkey per section. Each call opens its own QSettings, so the root is the only state the
 * calls share.
 */
#include "RegistrySettingsStore.h"

#include <QSettings>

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
    // The fallback covers a missing value only; a stored empty string comes back empty.
    return registry.value(key, fallback).toString();
}

bool RegistrySettingsStore::write(const QString& app, const QString& section, const QString& key,
                                  const QString& value) {
    QSettings registry(keyFor(app), QSettings::NativeFormat);
    registry.beginGroup(section);
    // A string value (REG_SZ), as the older programs wrote and read them.
    registry.setValue(key, value);
    registry.endGroup();
    // Written out now, so that status() tells how this write went.
    registry.sync();
    return registry.status() == QSettings::NoError;
}

void RegistrySettingsStore::deleteSection(const QString& app, const QString& section) {
    QSettings registry(keyFor(app), QSettings::NativeFormat);
    // Removes the section's key with all values and subkeys under it.
    registry.remove(section);
    registry.sync();
}
