#include "SyscallCount.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

const QStringList readCalls{"read", "pread64", "readv", "preadv", "preadv2"};
const QStringList writeCalls{"write", "pwrite64", "writev", "pwritev", "pwritev2"};
// Calls that move file data without a read or write; none is expected, but each would count as data.
const QStringList otherDataCalls{"sendfile", "copy_file_range", "splice", "mmap"};

} // namespace

QStringList tracedRun(const QString& log, const QString& program, const QStringList& arguments) {
    // -y names the file behind every descriptor, so a call is attributed by the file it touches, also for
    // the temporary file; -s 0 keeps the data out of the log; %file,%desc is every call on a path or a
    // descriptor.
    return QStringList{QStringLiteral("-f"),
                       QStringLiteral("-qq"),
                       QStringLiteral("-y"),
                       QStringLiteral("-s"),
                       QStringLiteral("0"),
                       QStringLiteral("-e"),
                       QStringLiteral("trace=%file,%desc"),
                       QStringLiteral("-o"),
                       log,
                       program} +
           arguments;
}

QString findStrace() {
    return QStandardPaths::findExecutable(QStringLiteral("strace"));
}

CallCount countCalls(const QString& strace, const QString& program, const QStringList& arguments,
                     const QString& folder) {
    CallCount count;
    QTemporaryDir logDir;
    const QString log = logDir.filePath(QStringLiteral("strace.log"));
    const QStringList straceArguments = tracedRun(log, program, arguments);
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(strace, straceArguments);
    if (!run.waitForFinished(60000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
        count.error =
            QStringLiteral("strace run failed: %1").arg(QString::fromLocal8Bit(run.readAll()).trimmed());
        return count;
    }
    QFile logFile(log);
    if (!logFile.open(QIODevice::ReadOnly | QIODevice::Text)) {
        count.error = QStringLiteral("no strace log");
        return count;
    }
    const QString inFolder = QDir(folder).absolutePath() + QLatin1Char('/');
    // "1234 name(args) = result", the pid only with -f; a call cut by another thread's is "<unfinished ...>".
    static const QRegularExpression callLine(QStringLiteral(R"(^(?:\d+\s+)?(\w+)\((.*)\)\s+=\s+(-?\d+))"));
    static const QRegularExpression unfinished(QStringLiteral(R"(^(?:\d+\s+)?(\w+)\((.*)<unfinished)"));
    bool wrote = false;
    bool renamed = false;
    QString written; // the file behind the first write, as -y names it
    static const QRegularExpression descriptor(QStringLiteral(R"((?:^|[^\w])\d+<([^>]*)>)"));
    while (!logFile.atEnd()) {
        const QString line = QString::fromUtf8(logFile.readLine());
        QRegularExpressionMatch m = callLine.match(line);
        if (!m.hasMatch())
            m = unfinished.match(line);
        if (!m.hasMatch())
            continue;
        const QString name = m.captured(1);
        // A descriptor shows as 3</path>, a path argument as "/path".
        const QString args = line.mid(m.capturedStart(2));
        if (!args.contains(QLatin1Char('<') + inFolder) && !args.contains(QLatin1Char('"') + inFolder))
            continue;
        const qint64 result = m.lastCapturedIndex() >= 3 ? m.captured(3).toLongLong() : 0;
        const QString file = descriptor.match(args).captured(1);
        if (name.startsWith(QLatin1String("rename"))) {
            renamed = renamed || wrote;
            count.other++;
        } else if (readCalls.contains(name)) {
            if (!wrote)
                count.reads++;
            else if (!renamed && file != written)
                count.checks++;
            else
                count.readBacks++;
            count.bytesRead += qMax<qint64>(result, 0);
        } else if (otherDataCalls.contains(name)) {
            count.mapped++;
        } else if (writeCalls.contains(name)) {
            if (!wrote)
                written = file;
            wrote = true;
            count.writes++;
            count.bytesWritten += qMax<qint64>(result, 0);
        } else {
            count.other++;
        }
    }
    count.measured = true;
    return count;
}
