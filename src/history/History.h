#pragma once

#include "files/FileResult.h"
#include "savefile/SaveDiff.h"
#include "savefile/WriteGuard.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class Backups;

// Every write of a save as a step that can be seen, compared and undone on its own. As the write guard
// of the program (wrapping the backups, which still copy a save before its first write in a run), it
// records before each write: when, who (this editor, the companion, or another program for a change
// found on disk), the action as the user knows it, a copy of the save as it was and as it will be, and
// the changes by name.
//
// On disk, in the save's folder of the backups: "NAME.history/steps.jsonl", one JSON object a line,
// oldest first, and the copies "HASH.copy", each named by the SHA-256 of its bytes and so stored once.
// Every file goes the careful way (a temporary file, synced, renamed), the copies first, then the index
// (with one sync of their folder for all three), then the save; so after a kill at any moment the save is
// whole, the index is the old one or the new one, and a write that landed always has its step. A step whose
// write did not land (the save still holds what it held before) is dropped. A line that does not parse is
// skipped. A copy is used only when its bytes still have its hash.
class History : public WriteGuard {
public:
    // Besides the first step (the save before its first edit) and the pinned ones, the newest this many.
    static constexpr int keepSteps = 100;

    enum class Kind { Edit, Undo, Redo, Restore, Found };

    struct Step {
        int id = 0;
        QDateTime time; // UTC
        QString source; // "editor", "tool" or "other"
        Kind kind = Kind::Edit;
        QString action;
        int target = 0; // the step an undo or redo acted on
        QString before; // hashes of the copies
        QString after;
        QStringList changes; // the first lines of the changes, for the list
        int more = 0;        // how many changes the lines leave out
        bool pinned = false;
        // Written before the save is replaced, and cleared once the new save is there; a step left
        // pending by a crash counts only if the save moved on from what the step found.
        bool pending = false;
        friend bool operator==(const Step&, const Step&) = default;
    };

    // The outcome of an undo, a redo or a restore: a file failure, or a refusal (nothing written, and
    // why), or what it changed (or would change, on a dry run).
    struct Outcome {
        FileResult result;
        QString refusal;
        int step = 0; // the step acted on
        QString action;
        QList<SaveDiff::Change> changes;
        bool ok() const { return result.ok() && refusal.isEmpty(); }
        QString message() const { return result.ok() ? refusal : result.message(); }
    };

    // `backups` gives the folders and guards every write first; `source` names this program in the steps.
    History(Backups& backups, QString source);

    // Steps are kept while backups are.
    bool enabled() const;

    // The guard in front of this one (asking, say, while the game runs), which its own writes (undo, redo,
    // restore) ask as every other write does; its chain must lead back here. None: this guard alone.
    void setFront(WriteGuard* front) { m_front = front; }

    // The action the next writes record; empty gives a name made of what they change.
    void setAction(const QString& action) { m_action = action; }
    QString action() const { return m_action; }
    // Names the writes made while it lives.
    class Doing {
    public:
        Doing(History* history, const QString& action);
        ~Doing();
        Doing(const Doing&) = delete;
        Doing& operator=(const Doing&) = delete;

    private:
        History* m_history;
        QString m_previous;
    };

    // The save's steps, oldest first (only those whose write landed). `current`, when given, gets the
    // save's bytes as they were read to tell which steps landed (nothing when it could not be read).
    QList<Step> steps(const QString& save, std::optional<QByteArray>* current = nullptr) const;
    // The bytes of a copy, only when they still have their hash; otherwise a refusal naming it damaged.
    bool copy(const QString& save, const QString& hash, QByteArray& bytes, QString* refusal = nullptr) const;
    QString folderOf(const QString& save) const;
    // The change on disk that no step records yet (the game saved since the newest step), as a step of
    // source "other" with id 0; nothing when the save is as the newest step left it. `current` is the save
    // as steps() read it, if it was asked for; otherwise the save is read again.
    std::optional<Step> unrecorded(const QString& save, const QList<Step>& steps,
                                   const std::optional<QByteArray>* current = nullptr) const;
    // What a list of the steps shows: steps(), unrecorded() and damaged() at once, the save read and its
    // folder found once for all three.
    struct Listing {
        QList<Step> steps;
        std::optional<Step> unrecorded;
        QSet<int> damaged;
    };
    Listing list(const QString& save) const;
    // Both copies of the step are there and still have their hashes; otherwise it is shown as damaged.
    bool intact(const QString& save, const Step& step) const;
    // The ids of those of `steps` that are not intact, each copy read once.
    QSet<int> damaged(const QString& save, const QList<Step>& steps) const;

    // The step Ctrl+Z undoes next (the newest change not undone yet, never an undo), and the one a redo
    // gives back; 0 for none.
    int undoable(const QString& save) const;
    int redoable(const QString& save) const;
    static int undoable(const QList<Step>& steps);
    // The changes in force, oldest first, and those undone, the next to redo last.
    static void stacks(const QList<Step>& steps, QList<int>& done, QList<int>& undone);
    // The steps undone and not redone since, oldest undo first: the list marks them so. Unlike the way
    // forward of stacks(), a later change or restore does not make them less undone.
    static QList<int> undoneSteps(const QList<Step>& steps);
    static int redoable(const QList<Step>& steps);

    // Undo or redo one step: only its bytes, and only where the save still holds what the step left
    // there (for a redo: what it found); otherwise nothing is written and the refusal names what changed.
    // step 0 is undoable() or redoable().
    Outcome undo(const QString& save, int step = 0, bool dryRun = false);
    Outcome redo(const QString& save, int step = 0, bool dryRun = false);
    // Brings the save back to how it was before `step`, whole: a restore, itself a step.
    Outcome restoreBefore(const QString& save, int step, bool dryRun = false);
    // Puts `bytes` (a backup copy, say) in as the save, as the step `action`.
    Outcome restoreBytes(const QString& save, const QByteArray& bytes, const QString& action,
                         bool dryRun = false);

    FileResult setPinned(const QString& save, int step, bool pinned);
    // The save changed on disk and no step of ours made the change (the game saved): a step of another
    // program's, with what it changed, so the list shows what the game wrote. Nothing for a save without
    // a history, or one that still holds what its last step left.
    FileResult noteFound(const QString& save);

    // The newest step this object recorded, for telling the user what a write changed.
    std::optional<Step> lastRecorded() const { return m_last; }
    // Counts the steps this object recorded, so a window can tell whether a write since made one.
    quint64 recordings() const { return m_recordings; }
    QList<SaveDiff::Change> lastChanges() const { return m_lastChanges; }

    FileResult beforeWrite(const QString& path, const QByteArray& current) override;
    FileResult beforeReplace(const QString& path, const QByteArray& current, const QByteArray& next) override;
    void afterReplace(const QString& path, const FileResult& result) override;

    // "刚才", "3 分钟前", "2 小时前", "5 天前".
    static QString ageText(const QDateTime& time, const QDateTime& now);
    static QString kindName(Kind kind);
    static QString sourceText(const QString& source);
    // A step as one line of a list: its action and its changes.
    static QString describe(const Step& step);

private:
    struct Index {
        QByteArray read; // the file as read, for the check before it is replaced
        bool exists = false;
        QList<Step> steps;
        // Each step by id as its line gave it, with the line: a step left as it was is written back as
        // those bytes, not built and encoded anew.
        QHash<int, std::pair<Step, QByteArray>> lines;
    };
    struct Pending {
        Kind kind = Kind::Edit;
        int target = 0;
        QString action;
        // The index the step was chosen from, and its folder: the step's record starts from it, and reads
        // it again only if another writer has replaced it since.
        std::optional<Index> index;
        QString folder;
    };
    // The index this object wrote for the step it is recording, until the save's replace has answered.
    struct Written {
        QString path; // the save
        QString folder;
        Index index;
    };
    // Finding a save's folder resolves links and asks the disk how each name is spelled; within one job
    // (a guarded write, an undo) it is found once. Never longer: folders change while the editor runs.
    class Job {
    public:
        explicit Job(const History& history);
        ~Job();
        Job(const Job&) = delete;
        Job& operator=(const Job&) = delete;

    private:
        const History& m_history;
        bool m_outer;
    };
    // The folder of the steps of `save`, whose copies are in `backups`.
    static QString historyIn(const QString& backups, const QString& save);
    // `withLines` false leaves out Index::lines, for a reader that will not write the index back.
    FileResult loadIndex(const QString& save, Index& index, bool withLines = true) const;
    // On success `index` holds what was written, as if read again.
    FileResult saveIndex(const QString& save, Index& index, bool syncFolder = true) const;
    FileResult storeCopy(const QString& save, const QByteArray& bytes, QString& hash) const;
    // Marks and drops the steps whose write did not land; `current` is the save's hash now.
    static void dropUnlanded(QList<Step>& steps, const QString& current);
    void prune(const QString& save, Index& index) const;
    // The step of another program's that took the save from `before` to `after` (`current` its bytes).
    Step foundStep(const QString& path, int id, const QDateTime& time, const QString& before,
                   const QString& after, const QByteArray& current) const;
    // The save's replace landed: the step is no longer pending. `kept` is the index as written for it.
    void confirm(const QString& path, int recorded, std::optional<Index> kept);
    Outcome replaceRecorded(const QString& save, const QByteArray& current, const QByteArray& next,
                            const Pending& pending, bool dryRun);
    Outcome applyStep(const QString& save, int step, bool undo, bool dryRun);

    Backups& m_backups;
    WriteGuard* m_front = nullptr;
    QString m_source;
    QString m_action;
    std::optional<Pending> m_pending;
    int m_recording = 0; // the step written before the save, until the save's replace has answered
    std::optional<Written> m_written;
    mutable std::optional<QHash<QString, QString>> m_folders; // while a Job lives
    std::optional<Step> m_last;
    quint64 m_recordings = 0;
    QList<SaveDiff::Change> m_lastChanges;
};
