#pragma once

#include <QString>

// The per-user settings store: text values addressed by application, section and key.
// Names are compared without regard to case.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // A missing value yields `fallback`.
    virtual QString read(const QString& app, const QString& section, const QString& key,
                         const QString& fallback = QString()) const = 0;
    virtual bool write(const QString& app, const QString& section, const QString& key,
                       const QString& value) = 0;
    // Deletes the section with all its keys; a section that is not there is no error.
    virtual void deleteSection(const QString& app, const QString& section) = 0;
};

// Keeps each application's settings in an INI file of its own below `folder`. QSettings compares names
// case-sensitively, so every name is folded to lower case before it reaches the file.
class IniSettingsStore : public SettingsStore {
public:
    explicit IniSettingsStore(QString folder);
    // The folder the program uses for the signed-in user.
    static QString defaultFolder();

    QString read(const QString& app, const QString& section, const QString& key,
                 const QString& fallback = QString()) const override;
    bool write(const QString& app, const QString& section, const QString& key, const QString& value) override;
    void deleteSection(const QString& app, const QString& section) override;

    QString fileFor(const QString& app) const;

private:
    QString m_folder;
};
