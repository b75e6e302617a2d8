#pragma once

#include <QString>

#include <memory>

// The outcome of every routine that reads or writes one of the program's files (a save, a backup copy,
// the settings file): nothing went wrong, or which file, what failed and the system's reason. message()
// is the one place that turns it into the sentence the user reads.
class FileResult {
public:
    // What the file is to the user; it names the file in the message.
    enum class Role { Save, Backup, Settings, Folder, Registry };

    enum class Failure {
        None,
        Missing,        // not there (or gone since it was listed)
        Folder,         // a folder where a file should be
        NotRegular,     // a pipe, a socket or a device: never opened for reading
        BadName,        // a name the system's encoding cannot give back
        ReadOnly,       // marked read-only
        ReadOnlyOpen,   // opened for reading only, then written to
        TooShort,       // shorter than the fields a job needs (size, needed)
        PastEnd,        // a position past the end (needed = the position, 0 when only a read ran out)
        TooLarge,       // larger than any save (size)
        Open,           // the system refused to open it
        Read,           // reading failed
        Create,         // no new file beside it (other = the temporary file)
        Write,          // writing the new contents failed; the old file is as it was
        Sync,           // the new contents did not reach the disk; the old file is as it was
        Rename,         // the new file could not take the old one's place; the old file is as it was
        FolderSync,     // replaced, but the folder's entry did not reach the disk
        InPlace,        // written over in place, that failed, and the old bytes were put back
        InPlaceDamaged, // written over in place, that failed, and the old bytes could not be put back
        ReadBack,       // the new contents could not be read back
        ReadBackDiffers,
        Changed,     // changed by another program since it was read; nothing written
        Busy,        // another writer holds its lock (other = the lock file); nothing written
        GameRuns,    // the game runs and the user chose not to write; nothing written
        Leftover,    // a crashed writer's lock that cannot be removed (other = the lock file; kind when it is
                     // no regular file); nothing written
        ForeignLink, // reached through another user's link (other = the link, kind = its owner) into a file
                     // that user may not write; nothing written
        UnsafeFolder, // a folder others could put files into (kind = why); not used
        BackedUpNot,  // its backup failed (cause); nothing written
        RestoredNot,  // a restore failed (cause); the save is as it was
        NoCopy,       // a backup copy that is not among the save's copies (other = what was named)
        NoFolder,     // the folder it belongs in could not be made (other = the folder)
    };

    FileResult() = default;
    static FileResult failed(Role role, const QString& file, Failure what, int systemError = 0);
    // A failure that happened to another file (a backup, a copy) and stopped the job on `file`.
    static FileResult because(Role role, const QString& file, Failure what, const FileResult& cause);

    bool ok() const { return m_what == Failure::None; }
    explicit operator bool() const { return ok(); }

    Role role() const { return m_role; }
    // The file as every message names it: absolute, with native separators.
    QString file() const { return m_file; }
    Failure what() const { return m_what; }
    // errno on every system (the Windows branch maps its codes to errno's); 0 when the program found
    // the fault itself.
    int systemError() const { return m_systemError; }
    const FileResult* cause() const { return m_cause.get(); }

    // Details some failures carry.
    FileResult& withSizes(qint64 size, qint64 needed);
    FileResult& withOther(const QString& other);
    // For NotRegular: what stands there instead ("命名管道（FIFO）", …).
    FileResult& withKind(const QString& kind);

    // The full message, in Chinese, naming the file and saying what went wrong.
    QString message() const;

    // The system's reason in the user's words, never the system's English text; never a guess: an
    // error without a known meaning is given by its number.
    static QString reasonText(int systemError);
    static QString nativePath(const QString& path);

private:
    Role m_role = Role::Save;
    QString m_file;
    Failure m_what = Failure::None;
    int m_systemError = 0;
    qint64 m_size = 0;
    qint64 m_needed = 0;
    QString m_other;
    QString m_kind;
    std::shared_ptr<const FileResult> m_cause;
};
