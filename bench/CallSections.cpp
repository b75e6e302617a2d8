// The system calls behind the figures, counted by strace: each save job on its save, done the editor's way
// and word by word, and each command of the command-line tool on its save and its copies. They show that
// every job keeps to one read and one write of the save, the read-back and the check aside, and they are
// where a figure far from its floor is explained.
#include "CallSections.h"

#include "BenchSupport.h"
#include "SaveJobs.h"
#include "SyscallCount.h"
#include "ToolCalls.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

struct JobCalls {
    CallCount ours;
    CallCount plain;
};

CallCount countJob(const QString& strace, const SaveJob& job, const QString& way, const QString& base,
                   const QByteArray& fixture) {
    // A folder of its own holding only this save, so every call on a file inside it is a call on the save.
    const QString folder = base + QLatin1Char('/') + job.id + QLatin1Char('-') + way;
    QDir().mkpath(folder);
    const QString save = folder + QStringLiteral("/1.RPG");
    writeBytes(save, fixture);
    return countCalls(
        strace, QCoreApplication::applicationFilePath(),
        {QStringLiteral("--one"), job.id, QStringLiteral("--way"), way, QStringLiteral("--save"), save},
        folder);
}

QString ratio(double over, double under) {
    if (under <= 0 || over <= 0)
        return QStringLiteral("n/a");
    return QString::number(over / under, 'f', over / under < 10 ? 2 : 1) + QLatin1Char('x');
}

// One command of the real tool on a save of its own, in a home of its own that holds two backup copies
// of it already: the fixture as it was before any edit, and one edit later.
struct ToolCase {
    QString name;
    QStringList arguments; // "SAVE" stands for the save's path
    bool backups = true;
    bool changes = false;  // the command is meant to change the save
    bool restores = false; // and to put the fixture back
};

struct ToolFigures {
    ToolCase command;
    ToolCalls calls;
};

QList<ToolCase> toolCases() {
    QList<ToolCase> cases;
    for (bool backups : {true, false}) {
        cases.append({QStringLiteral("dump"), {QStringLiteral("dump"), QStringLiteral("SAVE")}, backups});
        cases.append({QStringLiteral("set save_count"),
                      {QStringLiteral("set"), QStringLiteral("SAVE"), QStringLiteral("save_count"),
                       QStringLiteral("41")},
                      backups,
                      true});
        cases.append({QStringLiteral("set funds"),
                      {QStringLiteral("set"), QStringLiteral("SAVE"), QStringLiteral("funds"),
                       QStringLiteral("654321")},
                      backups,
                      true});
        cases.append({QStringLiteral("set spells.2"),
                      {QStringLiteral("set"), QStringLiteral("SAVE"), QStringLiteral("spells.2"),
                       QStringLiteral("295,300,330")},
                      backups,
                      true});
        cases.append(
            {QStringLiteral("backups"), {QStringLiteral("backups"), QStringLiteral("SAVE")}, backups});
        // Copy 2 of the two, newest first, is the fixture itself.
        cases.append({QStringLiteral("restore (oldest)"),
                      {QStringLiteral("restore"), QStringLiteral("SAVE"), QStringLiteral("2")},
                      backups,
                      true,
                      true});
    }
    return cases;
}

// What each command must leave: a read command the save as it was, a set a changed save, a restore the
// fixture.
void checkToolResult(const ToolCase& command, const QByteArray& before, const QByteArray& after,
                     const QByteArray& fixture) {
    const QString what =
        QStringLiteral("tarvolen-save %1 (backups %2)")
            .arg(command.name, command.backups ? QStringLiteral("on") : QStringLiteral("off"));
    if (command.restores)
        check(after == fixture, what + QStringLiteral(" did not put the oldest copy back"));
    else if (command.changes)
        check(after != before && after.size() == before.size(),
              what + QStringLiteral(" did not change the save in place"));
    else
        check(after == before, what + QStringLiteral(" changed the save"));
}

ToolHome prepareToolHome(const QString& folder, const QByteArray& fixture) {
    ToolHome home = makeToolHome(folder, fixture);
    QString output;
    const bool prepared = runTool(home,
                                  {QStringLiteral("set"), QStringLiteral("SAVE"), QStringLiteral("funds"),
                                   QStringLiteral("1000")},
                                  &output) &&
                          runTool(home,
                                  {QStringLiteral("set"), QStringLiteral("SAVE"), QStringLiteral("funds"),
                                   QStringLiteral("2000")},
                                  &output);
    check(prepared, QStringLiteral("tarvolen-save could not prepare the backup copies: ") + output);
    return home;
}

} // namespace

namespace {

// What must stay one each: a command that writes reads the save once, writes it once, reads the written
// bytes back once and checks the save once more before the rename; a command that only reads reads once.
QString oneEachVerdict(const QList<ToolFigures>& figures) {
    QStringList over;
    int checked = 0;
    for (const ToolFigures& f : figures) {
        const ToolCalls& c = f.calls;
        const int writes = f.command.changes ? 1 : 0;
        checked += c.checks;
        if (c.reads > 1 || c.writes > writes || c.readBacks > writes || c.checks > writes || c.mapped)
            over.append(
                QStringLiteral("%1 (backups %2)")
                    .arg(f.command.name, f.command.backups ? QStringLiteral("on") : QStringLiteral("off")));
    }
    if (!over.isEmpty())
        return QStringLiteral("NOT met: ") + over.join(QStringLiteral(", "));
    return checked ? QStringLiteral("met, with the check before the rename as one more read")
                   : QStringLiteral("met");
}

} // namespace

void toolCommandCalls(bool countCalls, const QString& base) {
    const QByteArray fixture = fixtureSave();
    const QString strace = countCalls ? findStrace() : QString();
    std::printf("\n== tarvolen-save commands: calls on the save, one run of the real tool each ==\n");
    std::printf("Each command runs on a %lld-byte save whose backup folder already holds two copies (the\n"
                "save before any edit, and one edit later). save = the save and the temporary file that\n"
                "replaces it; read = taking the save in; check = reading the save again just before the\n"
                "rename, to refuse the write when another program changed it meanwhile; read-back =\n"
                "reading what was written. copies = the backup copies and their own temporary files.\n",
                qint64(fixture.size()));
    if (strace.isEmpty()) {
        std::printf("calls: not counted (%s); each command is run once and its result checked.\n",
                    countCalls ? "strace not found; scripts/bench.sh installs it"
                               : "a short run or --no-count");
    }
    const QList<ToolCase> cases = toolCases();
    QList<ToolFigures> all;
    if (!strace.isEmpty()) {
        std::printf("\n%-17s %-7s | %-51s | %s\n", "", "", "save", "copies");
        std::printf("%-17s %-7s | %5s %5s %6s %5s %5s %6s %9s | %5s %5s %5s %9s\n", "command", "backups",
                    "opens", "reads", "bytes", "check", "write", "bytes", "read-back", "opens", "reads",
                    "write", "read-back");
        std::printf("%s\n", QByteArray(110, '-').constData());
    }
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const ToolCase& command = cases[i];
        const ToolHome home = prepareToolHome(base + QStringLiteral("/tool-%1").arg(i), fixture);
        setBackups(home, command.backups);
        const QByteArray before = readBytes(home.save);
        ToolFigures f{command, {}};
        QString output;
        if (strace.isEmpty()) {
            check(runTool(home, command.arguments, &output),
                  QStringLiteral("tarvolen-save %1 failed: %2").arg(command.name, output));
        } else {
            f.calls = countToolCalls(strace, QStringLiteral(TARVOLEN_SAVE_TOOL),
                                     withSave(command.arguments, home.save), home.environment, home.save,
                                     home.copies, &output);
            check(f.calls.measured, command.name + QStringLiteral(": ") + f.calls.error);
        }
        checkToolResult(command, before, readBytes(home.save), fixture);
        if (f.calls.measured) {
            const ToolCalls& c = f.calls;
            std::printf("%-17s %-7s | %5d %5d %6lld %5d %5d %6lld %9d | %5d %5d %5d %9d%s\n",
                        qPrintable(command.name), command.backups ? "on" : "off", c.saveOpens, c.reads,
                        c.bytesRead, c.checks, c.writes, c.bytesWritten, c.readBacks, c.copyOpens,
                        c.copyReads, c.copyWrites, c.copyReadBacks,
                        c.mapped ? qPrintable(QStringLiteral("  + %1 mapped").arg(c.mapped)) : "");
        }
        all.append(f);
    }
    if (!strace.isEmpty()) {
        std::printf(
            "(counts are system calls as strace -f -y attributes them to the file behind each\n"
            "descriptor; opens count successful opens of the save itself, not of the temporary file)\n");
        std::printf("one read and one write of the save per command, plus the read-back: %s\n",
                    qPrintable(oneEachVerdict(all)));
    }
}

void jobCalls(const QString& base) {
    const QString strace = findStrace();
    if (strace.isEmpty()) {
        std::printf("\n(system calls of the save jobs: not counted, strace not found)\n");
        return;
    }
    const QByteArray fixture = fixtureSave();
    const QList<SaveJob> jobs = saveJobs();
    std::printf("\n== Save jobs: calls on the save's folder, one traced run each ==\n");
    std::printf("Bytes moved in brackets; 'other' = open, stat, seek, sync, rename, close and listings on\n"
                "the same files, which move no data. Word by word = one read(2)/write(2) per word.\n\n");
    std::printf("%-15s | %-62s | %s\n", "job", "editor", "word by word");
    std::printf("%s\n", QByteArray(118, '-').constData());
    bool oneEach = true;
    for (const SaveJob& job : jobs) {
        JobCalls calls{countJob(strace, job, QStringLiteral("ours"), base, fixture),
                       countJob(strace, job, QStringLiteral("plain"), base, fixture)};
        const CallCount& o = calls.ours;
        const CallCount& p = calls.plain;
        check(o.measured, job.name + QStringLiteral(": ") + o.error);
        check(p.measured, job.name + QStringLiteral(": ") + p.error);
        if (!o.measured || !p.measured)
            continue;
        oneEach = oneEach && o.reads <= 1 && o.writes <= 1;
        QString ours = QStringLiteral("%1 read [%2]").arg(o.reads).arg(o.bytesRead);
        if (o.writes || o.readBacks || o.checks)
            ours = QStringLiteral("%1 read + %2 write [%3] + %4 read-back + %5 check")
                       .arg(o.reads)
                       .arg(o.writes)
                       .arg(o.bytesWritten)
                       .arg(o.readBacks)
                       .arg(o.checks);
        if (o.mapped)
            ours += QStringLiteral(" + %1 mapped").arg(o.mapped);
        ours += QStringLiteral("; other %1").arg(o.other);
        const QString plain = QStringLiteral("%1 read + %2 write [%3]; other %4 (%5 fewer data calls)")
                                  .arg(p.reads + p.readBacks)
                                  .arg(p.writes)
                                  .arg(p.bytesRead + p.bytesWritten)
                                  .arg(p.other)
                                  .arg(ratio(p.dataCalls(), o.dataCalls()));
        std::printf("%-15s | %-62s | %s\n", qPrintable(job.name), qPrintable(ours), qPrintable(plain));
    }
    std::printf("at most one read and one write of the save per job, read-back and check aside: %s\n",
                oneEach ? "met" : "NOT met");
}

// The process under strace for --one: a single job on a save the bench has prepared.
int runOneJob(const QString& id, const QString& way, const QString& save) {
    const SaveJob* job = findJob(id);
    if (!job)
        return 2;
    QByteArray values;
    const bool ok = way == QLatin1String("plain") ? job->plain(save, values) : job->ours(save, values);
    return ok ? 0 : 1;
}
