#pragma once

#include "savefile/WriteGuard.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class SettingsStore;

// Copies of saves, kept outside the game folder (whose listing the game and the editor both read).
// Each game folder has a folder of its own below the root, named by a hash of its path and holding a
// text file with that path; in it, a save's copies are named by the save's name and the time they were
// made, "1.RPG.20240501T134512.345Z.bak", so that names are unique and sort by time. The newest `keep`
// copies of each save are kept, and besides them always the oldest: the save as it was before the
// editor first changed it. A copy is no more readable than its save. A copy is named by the clock's time.
//
// As the write guard, it copies a save before its first write in this run and refuses the write when
// the copy cannot be made or does not read back equal.
class Backups : public WriteGuard {
public:
    static constexpr int keep = 20;

    // The setting that turns backups off: "0" under application "MyApp", section "Backups", key
    // "enabled". Anything else, or nothing, leaves them on. Not in the folder settings' section, so
    // the folder reset keeps the choice.
    static inline const QString settingsSection = QStringLiteral("Backups");
    static inline const QString enabledKey = QStringLiteral("enabled");
    static bool enabledIn(const SettingsStore& settings);

    // The per-user data folder's "tarvolen-editor/backups".
    static QString defaultRoot();

    explicit Backups(QString root, bool enabled = true);

    QString root() const { return m_root; }
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    struct Entry {
        QString path;   // the copy
        QDateTime time; // when it was made, UTC
        bool oldest = false;
        // What the copy holds, so that copies can be told apart; empty when it could not be read.
        std::optional<qint16> saveCount;
        std::optional<qint32> funds;
    };
    // The copies of `save`, newest first; with `contents`, each with the save counter and funds it holds.
    // A copy is a regular file of the user's own (never a link) as long as the save; none are listed from a
    // folder that check() refuses.
    QList<Entry> list(const QString& save, bool contents = true) const;
    // Whether the folder of `save`'s copies may be trusted: the user's own, and no one else may write into
    // it. Backing up and restoring are refused with this message otherwise.
    FileResult check(const QString& save) const;
    // The save's name as its copies are named: as its folder spells it, however it was typed.
    static QString nameOf(const QString& save);
    // The folder that holds the copies of the saves of `save`'s folder.
    QString folderFor(const QString& save) const;
    // Makes that folder, as the copies need it; the history keeps its steps there too.
    FileResult prepareFolder(const QString& save, QString& folder) const;
    // The first time in this run that a folder of the program's own is written into, the temporary files
    // a killed writer left there are taken over (see WholeFile::sweepLeftovers); a live writer's stay.
    void sweepOnce(const QString& folder) const;

    // Backs `path` up, as `current`, unless that was done in this run already (or backups are off).
    FileResult beforeWrite(const QString& path, const QByteArray& current) override;

    // Backs the save up now, done in this run or not. `made` receives the copy's path.
    FileResult backUp(const QString& save, QString* made = nullptr);

    // Puts the copy `backup` (one of list(save)) back as `save`, after backing the save up as it is now
    // (when backups are on). A failed restore leaves the save and every copy as they were; the copy
    // being restored is never pruned.
    FileResult restore(const QString& save, const QString& backup);

    // How the time of a copy is shown: local time to the second, or to the millisecond where two copies
    // of the list fall in the same second.
    static QString timeText(const QDateTime& time, bool milliseconds = false);
    // A copy as a user picks it: its time, the save counter and funds it holds, and whether it is the
    // oldest. `entries` is the list it belongs to.
    static QString describe(const Entry& entry, const QList<Entry>& entries);

private:
    // list() of the copies in `folder`, the save's folderFor(), named `name`, its nameOf().
    QList<Entry> listIn(const QString& save, const QString& folder, const QString& name, bool contents) const;
    // Keeps `bytes` as the newest copy of `save`, unless the newest copy holds them already; prunes the
    // old copies unless told not to. `made` receives the copy's path, `isNew` whether it was made now.
    // `key` is the save's identity when the caller has it already.
    FileResult store(const QString& save, const QByteArray& bytes, QString* made, bool* isNew, bool prune,
                     const QString& key = QString());
    // Removes the copies of `entries` (a list(), newest first) beyond the newest `keep`, but the oldest and
    // `spared`.
    void prune(const QList<Entry>& entries, const QString& spared = QString()) const;

    QString m_root;
    bool m_enabled;
    QSet<QString> m_backedUp;      // saves copied in this run, by key()
    mutable QSet<QString> m_swept; // folders swept in this run
};
