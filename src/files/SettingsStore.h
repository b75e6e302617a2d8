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
    // What became of the write: stored, or why not.
    virtual FileResult write(const QString& app, const QString& section, const QString& key,
                             const QString& value) = 0;
    // Deletes the section with all its keys; a section that is not there is no error.
    virtual FileResult deleteSection(const QString& app, const QString& section) = 0;
    // Why the last read, write or deletion that failed did so; a store that cannot fail says nothing.
    virtual FileResult failure() const { return {}; }
};

// Keeps each application's settings in an INI file of its own below `folder`, in QSettings' INI form.
// Names are compared case-sensitively there, so every name is folded to lower case before it reaches the
// file. The file itself is read and replaced as the saves are, so a pipe or device in its place is
// refused, and a write is on the disk before it is reported as done: a read takes the file's bytes and
// finds the value in them; only a change lets QSettings work, on a private copy.
class IniSettingsStore : public SettingsStore {
public:
    explicit IniSettingsStore(QString folder);
    // The folder the program uses for the signed-in user.
    static QString defaultFolder();

    QString read(const QString& app, const QString& section, const QString& key,
                 const QString& fallback = QString()) const override;
    FileResult write(const QString& app, const QString& section, const QString& key,
                     const QString& value) override;
    FileResult deleteSection(const QString& app, const QString& section) override;
    FileResult failure() const override { return m_failure; }

    QString fileFor(const QString& app) const;

private:
    // Reads `file`, lets `change` work on it, and puts the result in its place if anything changed; a
    // missing file is made only when `create`.
    FileResult rewrite(const QString& file, bool create, const std::function<void(QSettings&)>& change);
    // `result`, kept as the last failure when it is one.
    FileResult remembered(const FileResult& result);

    QString m_folder;
    mutable FileResult m_failure;
};
