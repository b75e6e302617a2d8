#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The calls one run of the real command-line tool makes on a save, on the temporary file beside it and
// on the save's backup copies, read from strace's log. Linux only.
struct ToolCalls {
    bool measured = false;
    QString error; // why nothing was measured

    // On the save and the temporary file that replaces it.
    int saveOpens = 0;    // opens of the save itself
    int reads = 0;        // read-family calls on the save before anything is written: taking it in
    int checks = 0;       // reads of the save after the new bytes are written, before the rename: the
                          // check that no other program changed it meanwhile
    int writes = 0;       // write-family calls on the temporary file, or on the save written in place
    int readBacks = 0;    // reads of what was written: the temporary file, or the save after the rename
    int mapped = 0;       // mmap, sendfile, copy_file_range or splice on them: none expected
    qint64 bytesRead = 0; // by `reads`
    qint64 bytesWritten = 0;

    // On the backup copies (and their own temporary files).
    int copyOpens = 0;
    int copyReads = 0;
    int copyWrites = 0;
    int copyReadBacks = 0; // reads of a copy after it was written in this run
};

// Runs `program arguments` under `strace` in `environment` and attributes the calls: the save is
// `save`, any other file in its folder is the temporary file, any file under `copies` a backup copy.
// `output` receives what the program printed.
ToolCalls countToolCalls(const QString& strace, const QString& program, const QStringList& arguments,
                         const QProcessEnvironment& environment, const QString& save, const QString& copies,
                         QString* output = nullptr);

// Attributes the calls of an strace -f -y log, as countToolCalls does.
ToolCalls attributeToolCalls(const QStringList& log, const QString& save, const QString& copies);
