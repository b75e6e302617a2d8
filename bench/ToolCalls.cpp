/*
 * Turns a run of a program under strace into counts of the calls it made on a save, on files
 * beside it and on its backup copies. countToolCalls runs the program, waits for it and passes the
 * lines of the log to attributeToolCalls, which starts no process and so also takes a log written
 * by hand. That function walks the lines once: what a read counts as depends on the writes and
 * renames seen before it, so the lines must stay in the order strace logged them.
 */
#include "ToolCalls.h"

#include "SyscallCount.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

namespace {

const QStringList readCalls{"read", "pread64", "readv", "preadv", "preadv2"};
const QStringList writeCalls{"write", "pwrite64", "writev", "pwritev", "pwritev2"};
// These can move file data without a read or write call, so on the save or a file beside it they
// get a count of their own.
const QStringList otherDataCalls{"sendfile", "copy_file_range", "splice", "mmap"};
const QStringList openCalls{"open", "openat", "openat2", "creat"};
const QStringList renameCalls{"rename", "renameat", "renameat2"};

enum class Role { None, Save, Temp, Copy };

// The file behind the first descriptor of a call, as -y shows it: "4</path>". AT_FDCWD</cwd> is no
// descriptor of a file and has no digits before its bracket.
QString descriptorPath(const QString& args) {
    // The first match decides. In NULL, 8192, PROT_READ, MAP_SHARED, 4</g/1.RPG>, 0 the 8192 is
    // passed over because no bracket follows it, and the path is /g/1.RPG.
    static const QRegularExpression descriptor(QStringLiteral(R"((?:^|[^\w])\d+<([^>]*)>)"));
    const QRegularExpressionMatch m = descriptor.match(args);
    return m.hasMatch() ? m.captured(1) : QString();
}

// The paths a call names, in order, a relative one joined to the folder of the descriptor before it.
QStringList namedPaths(const QString& args) {
    static const QRegularExpression quoted(
        QStringLiteral(R"re((?:(?:AT_FDCWD|\d+)<([^>]*)>,\s*)?"([^"]+)")re"));
    QStringList paths;
    for (auto it = quoted.globalMatch(args); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString path = m.captured(2);
        if (path.startsWith(QLatin1Char('/')))
            paths.append(path);
        else if (!m.captured(1).isEmpty())
            paths.append(m.captured(1) + QLatin1Char('/') + path);
    }
    return paths;
}

} // namespace

ToolCalls attributeToolCalls(const QStringList& log, const QString& save, const QString& copies) {
    ToolCalls count;
    const qsizetype slash = save.lastIndexOf(QLatin1Char('/'));
    const QString saveFolder = save.left(slash + 1);
    const QString copyFolder = copies + QLatin1Char('/');
    // The order of the tests matters. The save lies in saveFolder too, so it is matched first;
    // Temp then takes only files directly in that folder. With the save /g/1.RPG and copies in
    // /g/b, /g/1.RPG.tmp is Temp, while /g/b/1.bak has a further slash and goes on to be Copy.
    const auto roleOf = [&](const QString& path) {
        if (path.isEmpty())
            return Role::None;
        if (path == save)
            return Role::Save;
        if (path.startsWith(saveFolder) && path.indexOf(QLatin1Char('/'), saveFolder.size()) < 0)
            return Role::Temp;
        if (path.startsWith(copyFolder))
            return Role::Copy;
        return Role::None;
    };
    // "1234 name(args) = result", with -y a descriptor result as "= 4</path>"; a call cut by another
    // thread's is "<unfinished ...>" and its result is not known.
    static const QRegularExpression callLine(
        QStringLiteral(R"(^(?:\d+\s+)?(\w+)\((.*)\)\s+=\s+(-?\d+)(?:<([^>]*)>)?)"));
    static const QRegularExpression unfinished(QStringLiteral(R"(^(?:\d+\s+)?(\w+)\((.*)<unfinished)"));
    bool wroteTemp = false;
    bool wroteSave = false;
    bool renamed = false;
    QSet<QString> writtenCopies;
    for (const QString& line : log) {
        QRegularExpressionMatch m = callLine.match(line);
        const bool finished = m.hasMatch();
        if (!finished)
            m = unfinished.match(line);
        if (!m.hasMatch())
            continue;
        const QString name = m.captured(1);
        const QString args = m.captured(2);
        // A cut call gets 0 here: it passes for a successful open or rename, and a cut read or
        // write adds one call and no bytes.
        const qint64 result = finished ? m.captured(3).toLongLong() : 0;
        if (openCalls.contains(name)) {
            // A listing of the copies' folder opens no copy.
            if (result < 0 || args.contains(QStringLiteral("O_DIRECTORY")))
                continue;
            const QString opened =
                finished && !m.captured(4).isEmpty() ? m.captured(4) : namedPaths(args).value(0);
            const Role role = roleOf(opened);
            if (role == Role::Save)
                count.saveOpens++;
            else if (role == Role::Copy)
                count.copyOpens++;
            continue;
        }
        if (renameCalls.contains(name)) {
            const QStringList paths = namedPaths(args);
            if (result == 0 && paths.size() >= 2) {
                if (paths.last() == save)
                    renamed = true;
                // With -y a descriptor shows the file's present name, so the mark of a written
                // copy must follow the rename; otherwise a read under the new name would count as
                // a first read.
                if (writtenCopies.contains(paths.first()))
                    writtenCopies.insert(paths.last());
            }
            continue;
        }
        const bool reads = readCalls.contains(name);
        const bool writes = writeCalls.contains(name);
        const bool mapped = otherDataCalls.contains(name);
        if (!reads && !writes && !mapped)
            continue;
        const QString path = descriptorPath(args);
        // A failed call, with -1, still counts as a call but adds no bytes.
        const qint64 bytes = qMax<qint64>(result, 0);
        switch (roleOf(path)) {
        case Role::None:
            break;
        case Role::Save:
        case Role::Temp:
            if (mapped) {
                count.mapped++;
            } else if (writes) {
                (roleOf(path) == Role::Save ? wroteSave : wroteTemp) = true;
                count.writes++;
                count.bytesWritten += bytes;
            } else if (roleOf(path) == Role::Temp) {
                count.readBacks++;
            } else if (!wroteSave && !wroteTemp) {
                count.reads++;
                count.bytesRead += bytes;
            } else if (wroteTemp && !renamed) {
                count.checks++;
            } else {
                // Left here are reads after a write in place or after the rename, when the save's
                // name stands for the new file.
                count.readBacks++;
            }
            break;
        case Role::Copy:
            if (writes) {
                count.copyWrites++;
                writtenCopies.insert(path);
            } else {
                (writtenCopies.contains(path) ? count.copyReadBacks : count.copyReads)++;
            }
            break;
        }
    }
    count.measured = true;
    return count;
}

ToolCalls countToolCalls(const QString& strace, const QString& program, const QStringList& arguments,
                         const QProcessEnvironment& environment, const QString& save, const QString& copies,
                         QString* output) {
    ToolCalls count;
    // The log lies in this folder, which is deleted with logDir on return, so it has to be read
    // before then.
    QTemporaryDir logDir;
    const QString log = logDir.filePath(QStringLiteral("strace.log"));
    const QStringList straceArguments = tracedRun(log, program, arguments);
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(strace, straceArguments);
    const bool finished = run.waitForFinished(60000);
    // Taken before the outcome is judged, so that output and the error text carry it for a failed
    // run too.
    const QString printed = QString::fromLocal8Bit(run.readAll()).trimmed();
    if (output)
        *output = printed;
    // waitForFinished is false after a minute or when strace did not start. The exit code alone
    // would not tell, being 0 for a process that never ran.
    if (!finished || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
        count.error = QStringLiteral("%1 %2 failed under strace: %3")
                          .arg(program, arguments.join(QLatin1Char(' ')), printed);
        return count;
    }
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        count.error = QStringLiteral("no strace log");
        return count;
    }
    // The newline at the log's end leaves an empty last string, which neither pattern matches.
    return attributeToolCalls(QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')), save, copies);
}
