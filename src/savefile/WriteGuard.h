#pragma once

#include "platform/FileResult.h"

#include <QByteArray>
#include <QString>

// Something that has to agree before a save on disk is replaced: the program's backups. Every write of a
// save is handed the guard it must ask (SaveFile::close, the write passes), once, before the new contents
// go anywhere; a refusal stops the write.
class WriteGuard {
public:
    virtual ~WriteGuard() = default;

    // `path` is the save's absolute path, `current` what it holds now, as just read. A failure (naming the
    // save, with what stopped it) refuses the write.
    virtual FileResult beforeWrite(const QString& path, const QByteArray& current) = 0;

    // The running program's guard: the one a Scope installed (the editor's start-up, the command-line
    // companion, a test), or one that lets every write go when none is. The write passes take it as
    // their default, so the windows need not hand it through.
    static WriteGuard& program();
    // A guard that lets every write go.
    static WriteGuard& none();

    class Scope {
    public:
        explicit Scope(WriteGuard& guard);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        WriteGuard* m_previous;
    };
};
