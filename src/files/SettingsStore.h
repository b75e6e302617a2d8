#pragma once

#include "FileResult.h"

#include <QString>

#include <functional>

class QSettings;

// The per-user settings store: text values addressed by application, section and key.
// Names are compared without regard to case.
class SettingsStore {
public:
    // The application under which the program keeps its settings.
    static inline const QString programApp = QStringLiteral("MyApp");

    virtual ~SettingsStore() = default;
    // A missing value yields `fallback`.
    virtual QString read(const QString& app, const QString& section, const QString& key,
                         const QString& fallback = QString()) const = 0;
    virtual bool write(const QString& app, const QString& section, const QString& key,
                       const QString& value) = 0;
    // Deletes the section with all its keys; a section that is not there is no error.
    virtual bool deleteSection(const QString& app, const QString& section) = 0;
    // Why the last read, write or deletion that failed did so; a store that cannot fail says nothing.
    virtual FileResult failure() const { return {}; }
};

// Keeps each application's settings in an INI file of its own below `folder`. QSettings compares names
// case-sensitively, so every name is folded to lower case before it reaches the file. QSettings only
// ever sees a private copy: the file itself is read and replaced as the saves are, so a pipe or device
// in its place is refused, and a write is on the disk before it is reported as done.
class IniSettingsStore : public SettingsStore {
public:
    explicit IniSettingsStore(QString folder);
    // The folder the program uses for the signed-in user.
    static QString defaultFolder();

    QString read(const QString& app, const QString& section, const QString& key,
                 const QString& fallback = QString()) const override;
    bool write(const QString& app, const QString& section, const QString& key, const QString& value) override;
    bool deleteSection(const QString& app, const QString& section) override;
    FileResult failure() const override { return m_failure; }

    QString fileFor(const QString& app) const;

private:
    // Reads `file`, lets `change` work on it, and puts the result in its place if anything changed; a
    // missing file is made only when `create`.
    bool rewrite(const QString& file, bool create, const std::function<void(QSettings&)>& change);

    QString m_folder;
    mutable FileResult m_failure;
};
