#pragma once

#include "SettingsStore.h"

class QSettings;

// Keeps the settings where Windows programs of the game's era keep theirs:
// `<root>\<application>\<section>`, one string value a key. The registry compares names without regard
// to case itself, so a folder stored by an earlier program under other spellings is found.
class RegistrySettingsStore : public SettingsStore {
public:
    explicit RegistrySettingsStore(QString root);
    // HKEY_CURRENT_USER\Software\VB and VBA Program Settings
    static QString defaultFolder();

    QString read(const QString& app, const QString& section, const QString& key,
                 const QString& fallback = QString()) const override;
    FileResult write(const QString& app, const QString& section, const QString& key,
                     const QString& value) override;
    FileResult deleteSection(const QString& app, const QString& section) override;
    FileResult failure() const override { return m_failure; }

private:
    QString keyFor(const QString& app) const;
    // Why the registry refused a change to `key` (kept as the last failure), or nothing when it took it.
    FileResult took(const QSettings& registry, const QString& key);

    QString m_root;
    FileResult m_failure;
};
