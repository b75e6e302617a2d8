#pragma once

#include "SettingsStore.h"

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
    bool write(const QString& app, const QString& section, const QString& key, const QString& value) override;
    void deleteSection(const QString& app, const QString& section) override;

private:
    QString keyFor(const QString& app) const;

    QString m_root;
};
