#pragma once

#include "files/FileResult.h"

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

    // A guard that lets every write go: the one for a run without backups, and for reads, which never write.
    static WriteGuard& none();
};
