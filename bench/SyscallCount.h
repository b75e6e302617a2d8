#pragma once

#include <QString>
#include <QStringList>

// Counts the system calls a job makes on the files of one folder, by running this program again under
// strace for that single job and reading strace's log. Linux only.
struct CallCount {
    bool measured = false;
    QString error;     // why nothing was measured
    int reads = 0;     // read-family calls before the first write: taking the save in
    int writes = 0;    // write-family calls (on the temporary file that becomes the save, or the save)
    int readBacks = 0; // read-family calls after a write: checking what reached the disk
    int checks = 0;    // reads of another file than the one written, after the write and before the rename:
                       // the check that the save still holds what the job started from
    qint64 bytesRead = 0;
    qint64 bytesWritten = 0;
    int mapped = 0; // mmap, sendfile, copy_file_range or splice on the files: none expected, counted as data
    int other = 0;  // calls on the folder's files that move no data: open, stat, seek, sync, rename, close

    int dataCalls() const { return reads + writes + readBacks + checks + mapped; }
};

QString findStrace();

// strace's arguments for running `program arguments` with every call on a path or a descriptor logged to
// `log`, each descriptor named by its file.
QStringList tracedRun(const QString& log, const QString& program, const QStringList& arguments);

// Runs `program arguments` under `strace` and counts the calls on files inside `folder`.
CallCount countCalls(const QString& strace, const QString& program, const QStringList& arguments,
                     const QString& folder);
