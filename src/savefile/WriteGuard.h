#pragma once

#include <QByteArray>
#include <QString>

// Something that has to agree before a save on disk is replaced: the program's backups. SaveFile asks
// the installed guard once per write, before the new contents go anywhere, and a refusal stops the write.
// One guard is installed at a time, for the lifetime of a Scope that whoever owns it (the editor's
// start-up, the command-line companion, a test) keeps on its stack; with none installed nothing is asked.
class WriteGuard {
public:
    virtual ~WriteGuard() = default;

    // `path` is the save's absolute path, `current` what it holds now, as just read. Empty to let the
    // write go ahead, otherwise the reason it may not, as the end of a sentence that begins with the
    // save's name.
    virtual QString beforeWrite(const QString& path, const QByteArray& current) = 0;

    // What the installed guard says about writing `path`; empty when none is installed.
    static QString check(const QString& path, const QByteArray& current);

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
