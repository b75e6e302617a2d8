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

    // The one call every write of a save makes before it replaces `current` by `next`, and the one after
    // it, whether the new bytes landed or not: the history records each write as a step here. A guard
    // that needs only the old bytes (the backups) keeps the default.
    virtual FileResult beforeReplace(const QString& path, const QByteArray& current, const QByteArray& next) {
        Q_UNUSED(next);
        return beforeWrite(path, current);
    }
    virtual void afterReplace(const QString& path, const FileResult& result) {
        Q_UNUSED(path);
        Q_UNUSED(result);
    }

    // A guard that lets every write go: the one for a run without backups, and for reads, which never write.
    static WriteGuard& none();
};
