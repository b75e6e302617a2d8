// Figures for the editor's save jobs, its folder scan and its start-up, each beside a yardstick, and the
// system calls each command of the command-line tool makes on a save.
// Run through scripts/bench.sh; `--smoke` makes a short run that checks the jobs and the start-up work
// and prints its figures without judging them.
#include "SaveJobs.h"
#include "SyscallCount.h"
#include "ToolCalls.h"

#include "history/Backups.h"
#include "rules/SlotRules.h"
#include "files/SettingsStore.h"
#include "rules/GameFolder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QSysInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double microsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int failures = 0;

void check(bool ok, const QString& what) {
    if (!ok) {
        ++failures;
        std::printf("FAILED: %s\n", qPrintable(what));
    }
}

QString cpuModel() {
    QFile info(QStringLiteral("/proc/cpuinfo"));
    if (info.open(QIODevice::ReadOnly | QIODevice::Text))
        for (const QByteArray& line : info.readAll().split('\n'))
            if (line.startsWith("model name"))
                return QString::fromUtf8(line.mid(line.indexOf(':') + 1)).trimmed();
    return QStringLiteral("unknown CPU");
}

struct Options {
    int jobRuns = 101;
    int scanRuns = 21;
    QList<int> scanSizes{10, 1000, 100000};
    int startupRuns = 11;
    bool countCalls = true;
    bool smoke = false;
    QString dir;
};

// ---- save jobs --------------------------------------------------------------------------------------

struct JobFigures {
    double oursMicros = 0;
    double plainMicros = 0;
    CallCount oursCalls;
    CallCount plainCalls;
};

double timeJob(const SaveJob::Run& run, bool writes, const QString& path, const QByteArray& fixture,
               int runs) {
    std::vector<double> times;
    QByteArray values;
    writeBytes(path, fixture);
    for (int i = -3; i < runs; ++i) { // three runs to warm up
        // A write job must find the old values every time, or the editor would have nothing to write back.
        if (writes)
            writeBytes(path, fixture);
        const auto start = Clock::now();
        const bool ok = run(path, values);
        const double micros = microsSince(start);
        if (!ok) {
            check(false, QStringLiteral("job failed on %1").arg(path));
            return 0;
        }
        if (i >= 0)
            times.push_back(micros);
    }
    return median(times);
}

// Both ways of a job must leave the same save and read the same values.
void compareWays(const SaveJob& job, const QString& folder, const QByteArray& fixture) {
    const QString ours = folder + QStringLiteral("/ours.RPG");
    const QString plain = folder + QStringLiteral("/plain.RPG");
    writeBytes(ours, fixture);
    writeBytes(plain, fixture);
    QByteArray oursValues;
    QByteArray plainValues;
    check(job.ours(ours, oursValues), job.name + QStringLiteral(": the editor's pass failed"));
    check(job.plain(plain, plainValues), job.name + QStringLiteral(": the word-by-word pass failed"));
    check(oursValues == plainValues, job.name + QStringLiteral(": the two ways read different values"));
    const QByteArray after = readBytes(ours);
    check(after == readBytes(plain), job.name + QStringLiteral(": the two ways left different saves"));
    check(job.writes == (after != fixture), job.name + QStringLiteral(": the save changed unexpectedly"));
}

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

QString callText(const CallCount& c) {
    if (!c.measured)
        return QStringLiteral("n/a");
    return QString::number(c.dataCalls());
}

QString ratio(double over, double under) {
    if (under <= 0 || over <= 0)
        return QStringLiteral("n/a");
    return QString::number(over / under, 'f', over / under < 10 ? 2 : 1) + QLatin1Char('x');
}

QList<JobFigures> benchJobs(const Options& options, const QString& base) {
    const QByteArray fixture = fixtureSave();
    const QString strace = options.countCalls ? findStrace() : QString();
    const QList<SaveJob> jobs = saveJobs();
    QList<JobFigures> all;

    std::printf("\n== Save jobs: a %lld-byte save, median of %d runs each ==\n", qint64(fixture.size()),
                options.jobRuns);
    std::printf("editor = the editor's passes (whole save in one read; a changed save written to a synced\n"
                "temporary file, renamed over the save and read back to check it); word by word = one\n"
                "read(2)/write(2) per word on an unbuffered file opened in place.\n");
    if (!options.countCalls)
        std::printf("calls: not counted (--no-count).\n");
    else if (strace.isEmpty())
        std::printf("calls: not counted (strace not found; scripts/bench.sh installs it).\n");
    else
        std::printf("calls: read/write-family system calls on the save's files, counted by strace -f -y.\n");
    std::printf("\n%-15s | %10s %6s | %10s %6s | %8s %8s\n", "", "editor", "", "word/word", "", "ratio",
                "ratio");
    std::printf("%-15s | %10s %6s | %10s %6s | %8s %8s\n", "job", "time us", "calls", "time us", "calls",
                "time", "calls");
    std::printf("%s\n", QByteArray(75, '-').constData());

    const QString work = base + QStringLiteral("/jobs");
    QDir().mkpath(work);
    for (const SaveJob& job : jobs) {
        compareWays(job, work, fixture);
        JobFigures f;
        f.oursMicros =
            timeJob(job.ours, job.writes, work + QStringLiteral("/ours.RPG"), fixture, options.jobRuns);
        f.plainMicros =
            timeJob(job.plain, job.writes, work + QStringLiteral("/plain.RPG"), fixture, options.jobRuns);
        if (!strace.isEmpty()) {
            f.oursCalls =
                countJob(strace, job, QStringLiteral("ours"), base + QStringLiteral("/calls"), fixture);
            f.plainCalls =
                countJob(strace, job, QStringLiteral("plain"), base + QStringLiteral("/calls"), fixture);
            check(f.oursCalls.measured, job.name + QStringLiteral(": ") + f.oursCalls.error);
            check(f.plainCalls.measured, job.name + QStringLiteral(": ") + f.plainCalls.error);
        }
        const bool counted = f.oursCalls.measured && f.plainCalls.measured;
        std::printf("%-15s | %10.1f %6s | %10.1f %6s | %8s %8s\n", qPrintable(job.name), f.oursMicros,
                    qPrintable(callText(f.oursCalls)), f.plainMicros, qPrintable(callText(f.plainCalls)),
                    qPrintable(ratio(f.plainMicros, f.oursMicros)),
                    qPrintable(counted ? ratio(f.plainCalls.dataCalls(), f.oursCalls.dataCalls())
                                       : QStringLiteral("n/a")));
        all.append(f);
    }
    std::printf("(ratio = word by word / editor: above 1 the editor is faster or makes fewer calls)\n");

    if (!strace.isEmpty()) {
        std::printf(
            "\nWhere the calls go (bytes moved in brackets; 'other' = open, stat, seek, sync, rename,\n"
            "close on the same files, which move no data):\n");
        std::printf("%-15s | %-58s | %s\n", "job", "editor", "word by word");
        std::printf("%s\n", QByteArray(118, '-').constData());
        for (qsizetype i = 0; i < jobs.size(); ++i) {
            const CallCount& o = all[i].oursCalls;
            const CallCount& p = all[i].plainCalls;
            if (!o.measured || !p.measured)
                continue;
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
            const QString plain = QStringLiteral("%1 read + %2 write [%3]; other %4")
                                      .arg(p.reads + p.readBacks)
                                      .arg(p.writes)
                                      .arg(p.bytesRead + p.bytesWritten)
                                      .arg(p.other);
            std::printf("%-15s | %-58s | %s\n", qPrintable(jobs[i].name), qPrintable(ours),
                        qPrintable(plain));
        }
        std::printf("The read-back of a written save is deliberate: the editor checks what reached the disk\n"
                    "before it reports success. So is the check: just before the rename it reads the save\n"
                    "once more, to refuse the write when another program changed it since it was read.\n");
    }
    return all;
}

// The process under strace for --one: a single job on a save the bench has prepared.
int runOne(const QString& id, const QString& way, const QString& save) {
    const SaveJob* job = findJob(id);
    if (!job)
        return 2;
    QByteArray values;
    const bool ok = way == QLatin1String("plain") ? job->plain(save, values) : job->ours(save, values);
    return ok ? 0 : 1;
}

// ---- tarvolen-save commands -------------------------------------------------------------------------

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

struct ToolHome {
    QString save;
    QString copies; // the data folder, which holds nothing but the backup copies
    QProcessEnvironment environment;
};

QStringList withSave(const QStringList& arguments, const QString& save) {
    QStringList out = arguments;
    out.replaceInStrings(QRegularExpression(QStringLiteral("^SAVE$")), save);
    return out;
}

bool runTool(const ToolHome& home, const QStringList& arguments, QString* output = nullptr) {
    QProcess tool;
    tool.setProcessEnvironment(home.environment);
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral(TARVOLEN_SAVE_TOOL), withSave(arguments, home.save));
    const bool ok =
        tool.waitForFinished(60000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    if (output)
        *output = QString::fromLocal8Bit(tool.readAll()).trimmed();
    return ok;
}

void setBackups(const ToolHome& home, bool on) {
    IniSettingsStore settings(home.environment.value(QStringLiteral("XDG_CONFIG_HOME")) +
                              QStringLiteral("/tarvolen-editor"));
    settings.write(SettingsStore::programApp, Backups::settingsSection, Backups::enabledKey,
                   on ? QStringLiteral("1") : QStringLiteral("0"));
}

ToolHome prepareToolHome(const QString& folder, const QByteArray& fixture) {
    ToolHome home;
    const QString game = folder + QStringLiteral("/game");
    QDir().mkpath(game);
    home.save = game + QStringLiteral("/1.RPG");
    home.copies = folder + QStringLiteral("/home/.local/share");
    home.environment = QProcessEnvironment::systemEnvironment();
    home.environment.insert(QStringLiteral("HOME"), folder + QStringLiteral("/home"));
    home.environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/home/.config"));
    home.environment.insert(QStringLiteral("XDG_DATA_HOME"), home.copies);
    writeBytes(home.save, fixture);
    setBackups(home, true);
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

QList<ToolFigures> benchTool(const Options& options, const QString& base) {
    const QByteArray fixture = fixtureSave();
    const QString strace = options.countCalls ? findStrace() : QString();
    std::printf("\n== tarvolen-save commands: calls on the save, one run of the real tool each ==\n");
    std::printf("Each command runs on a %lld-byte save whose backup folder already holds two copies (the\n"
                "save before any edit, and one edit later). save = the save and the temporary file that\n"
                "replaces it; read = taking the save in; check = reading the save again just before the\n"
                "rename, to refuse the write when another program changed it meanwhile; read-back =\n"
                "reading what was written. copies = the backup copies and their own temporary files.\n",
                qint64(fixture.size()));
    if (strace.isEmpty()) {
        std::printf("calls: not counted (%s); each command is run once and its result checked.\n",
                    options.countCalls ? "strace not found; scripts/bench.sh installs it"
                    : options.smoke    ? "a short run"
                                       : "--no-count");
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
    if (!strace.isEmpty())
        std::printf(
            "(counts are system calls as strace -f -y attributes them to the file behind each\n"
            "descriptor; opens count successful opens of the save itself, not of the temporary file)\n");
    return all;
}

// ---- folder scan ------------------------------------------------------------------------------------

struct ScanFigures {
    int others = 0;
    double micros = 0;
    double readdirMicros = 0; // readdir of the names alone, the same folder, the same run
};

// The scan the main window makes on each activation: the folder's saves, then the slots made of them.
QList<Slot> scan(const QString& folder) {
    return SlotRules::slotsFrom(GameFolder::listSaves(folder));
}

void makeGameFolder(const QString& folder, int others, const QByteArray& save) {
    QDir().mkpath(folder);
    // The five saves, one of them in lower case as the game may write it.
    for (const char* name : {"1.RPG", "2.RPG", "3.rpg", "4.RPG", "5.RPG"})
        writeBytes(folder + QLatin1Char('/') + QLatin1String(name), save);
    static const char* const kinds[] = {"dat", "bmp", "wav", "mid", "RPG.bak", "txt"};
    for (int i = 0; i < others; ++i) {
        QFile file(
            QStringLiteral("%1/file%2.%3").arg(folder).arg(i, 6, 10, QLatin1Char('0')).arg(kinds[i % 6]));
        file.open(QIODevice::WriteOnly);
    }
}

// Yardsticks for the scan: Qt's own filtered listing (what the editor used before), and reading the names
// alone, with no test at all, which is what the system itself costs.
QStringList qdirListing(const QString& folder) {
    QDir dir(folder);
    dir.setNameFilters({GameFolder::savePattern});
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    return dir.entryList();
}

int readNamesOnly(const QString& folder) {
    int names = 0;
    if (DIR* dir = opendir(QFile::encodeName(folder).constData())) {
        while (readdir(dir))
            ++names;
        closedir(dir);
    }
    return names;
}

template <class Job> double medianMicros(int runs, Job job) {
    std::vector<double> times;
    for (int i = -2; i < runs; ++i) { // two runs to warm up
        const auto start = Clock::now();
        job();
        const double micros = microsSince(start);
        if (i >= 0)
            times.push_back(micros);
    }
    return median(times);
}

QList<ScanFigures> benchScan(const Options& options, const QString& base) {
    std::printf("\n== Folder scan: the five saves among other files, median of %d runs ==\n",
                options.scanRuns);
    std::printf("scan = GameFolder::listSaves + SlotRules::slotsFrom, what the main window runs on each\n"
                "activation but the first, which takes start-up's own listing. Beside it: QDir's\n"
                "filtered, sorted entryList of the same folder, and readdir(3) of the names alone, which\n"
                "is the system's own share and the floor for any scan.\n\n");
    std::printf("%11s | %10s %11s %19s | %10s | %10s %10s\n", "other files", "scan us", "ns per file",
                "x previous", "QDir us", "readdir us", "x readdir");
    std::printf("%s\n", QByteArray(96, '-').constData());
    QList<ScanFigures> all;
    const QByteArray save = fixtureSave();
    for (int others : options.scanSizes) {
        const QString folder = base + QStringLiteral("/scan-%1").arg(others);
        makeGameFolder(folder, others, save);
        QList<Slot> found;
        // The scan and its floor, readdir alone, take turns, so both meet the same state of the caches.
        std::vector<double> scanTimes, readdirTimes;
        for (int i = -2; i < options.scanRuns; ++i) {
            auto start = Clock::now();
            found = scan(folder);
            const double scanned = microsSince(start);
            start = Clock::now();
            readNamesOnly(folder);
            const double read = microsSince(start);
            if (i >= 0) {
                scanTimes.push_back(scanned);
                readdirTimes.push_back(read);
            }
        }
        ScanFigures f{others, median(scanTimes), median(readdirTimes)};
        check(found.size() == 5 && found[2].file == QLatin1String("3.rpg"),
              QStringLiteral("the scan of %1 other files did not find the five saves").arg(others));
        QStringList listed;
        const double qdir = medianMicros(options.scanRuns, [&] { listed = qdirListing(folder); });
        check(listed == GameFolder::listSaves(folder),
              QStringLiteral("the scan and QDir list different saves among %1 other files").arg(others));
        const double names = f.readdirMicros;
        QString growth = QStringLiteral("-");
        if (!all.isEmpty()) {
            const ScanFigures& before = all.last();
            growth = QStringLiteral("%1 (files x%2)")
                         .arg(f.micros / before.micros, 0, 'f', 1)
                         .arg(double(others + 5) / (before.others + 5), 0, 'f', 0);
        }
        std::printf("%11d | %10.1f %11.1f %19s | %10.1f | %10.1f %10.2f\n", others, f.micros,
                    f.micros * 1000 / (others + 5), qPrintable(growth), qdir, names, f.micros / names);
        all.append(f);
        QDir(folder).removeRecursively();
    }
    return all;
}

// ---- start-up ---------------------------------------------------------------------------------------

struct StartupRun {
    bool ok = false;
    double toMain = 0, toNotice = 0, toIntro = 0, toFilled = 0; // ms from the start of the process
    long maxRssKb = 0;
    int folderReads = -1; // listings of the game folder before bj2 was filled, as the probe counts them
    QString output;
};

// Start-up of the editor beside a Qt hello-world, each run in turn in the same run of the bench.
struct StartupFigures {
    QList<StartupRun> hello;     // a QApplication showing one label, to its first paint
    QList<StartupRun> fiveSaves; // the editor, the game folder holding the five saves only
    QList<StartupRun> crowded;   // the same among `crowdedOthers` other files
    int crowdedOthers = 0;
    double crowdedReaddirMs = 0; // readdir of the crowded folder's names alone
};

// Starts the probe with posix_spawn, so the time runs from before the process exists, and takes its
// peak resident size from wait4.
// `hello` runs the hello-world probe, which marks "shown" instead of filling a bj2.
StartupRun startOnce(const QString& probe, const QProcessEnvironment& environment, bool hello = false) {
    StartupRun run;
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    QList<QByteArray> envBytes;
    for (const QString& entry : environment.toStringList())
        envBytes.append(entry.toLocal8Bit());
    std::vector<char*> env;
    for (QByteArray& entry : envBytes)
        env.push_back(entry.data());
    env.push_back(nullptr);
    QByteArray path = probe.toLocal8Bit();
    char* argv[] = {path.data(), nullptr};

    pid_t pid = 0;
    const auto start = Clock::now();
    const int spawned = posix_spawn(&pid, path.constData(), &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        run.output = QStringLiteral("cannot start %1").arg(probe);
        return run;
    }
    QByteArray output;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
        pollfd p{pipeFds[0], POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0)
            continue;
        char buffer[4096];
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        output.append(buffer, got);
    }
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    if (Clock::now() >= deadline)
        kill(pid, SIGKILL);
    wait4(pid, &status, 0, &usage);
    run.output = QString::fromLocal8Bit(output);
    run.maxRssKb = usage.ru_maxrss;

    const qint64 startNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
    bool filled = false;
    for (const QString& line : run.output.split(QLatin1Char('\n'))) {
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.size() == 3 && parts[0] == QLatin1String("mark")) {
            const double ms = (parts[2].toLongLong() - startNs) / 1e6;
            if (parts[1] == QLatin1String("main"))
                run.toMain = ms;
            else if (parts[1] == QLatin1String("notice"))
                run.toNotice = ms;
            else if (parts[1] == QLatin1String("fm1"))
                run.toIntro = ms;
            else if (parts[1] == QLatin1String(hello ? "shown" : "bj2"))
                run.toFilled = ms;
        }
        filled = filled || (hello ? line == QLatin1String("hello")
                                  : line.startsWith(QLatin1String("filled tabs=5 save=")));
        if (line.startsWith(QLatin1String("folder reads ")))
            run.folderReads = line.mid(13).toInt();
    }
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && filled && run.toFilled > 0;
    return run;
}

double medianOf(const QList<StartupRun>& runs, double StartupRun::*field) {
    std::vector<double> values;
    for (const StartupRun& run : runs)
        values.push_back(run.*field);
    return values.empty() ? 0 : median(values);
}

StartupFigures benchStartup(const Options& options, const QString& base) {
    StartupFigures figures;
    figures.crowdedOthers = options.smoke ? 1000 : 100000;
    std::printf(
        "\n== Start-up: process start to a painted bj2 showing slot 1's status, median of %d runs ==\n",
        options.startupRuns);
    const QString probe = QCoreApplication::applicationDirPath() + QStringLiteral("/tarvolen-bench-startup");
    const QString helloProbe =
        QCoreApplication::applicationDirPath() + QStringLiteral("/tarvolen-bench-hello");
    // A home of its own, holding the stored folder and the choice to skip the folder window.
    const auto prepare = [&](const QString& name, int others) {
        const QString home = base + QStringLiteral("/home-") + name;
        const QString game = base + QStringLiteral("/game-") + name;
        makeGameFolder(game, others, fixtureSave());
        IniSettingsStore settings(home + QStringLiteral("/.config/tarvolen-editor"));
        settings.write(GameFolder::settingsApp, GameFolder::settingsSection, GameFolder::pathKey, game);
        settings.write(GameFolder::settingsApp, GameFolder::settingsSection, GameFolder::seleKey,
                       QStringLiteral("1"));
        const QString runtime = base + QStringLiteral("/runtime-") + name;
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return std::make_pair(game, environment);
    };
    const auto [fiveGame, fiveEnvironment] = prepare(QStringLiteral("five"), 0);
    const auto [crowdedGame, crowdedEnvironment] = prepare(QStringLiteral("crowded"), figures.crowdedOthers);
    figures.crowdedReaddirMs = medianMicros(options.smoke ? 3 : 21,
                                            [&, &crowdedGame = crowdedGame] { readNamesOnly(crowdedGame); }) /
                               1000;

    std::printf(
        "offscreen platform; the usage notice is answered and a key pressed on the intro as soon as\n"
        "each is shown; stored settings skip the folder window; the game folder holds five %lld-byte\n"
        "saves, alone or among %d other files. The hello-world is a QApplication showing one label,\n"
        "timed to its first paint. The three run in turn, after one run each to warm up.\n\n",
        qint64(fixtureSave().size()), figures.crowdedOthers);
    for (int i = -1; i < options.startupRuns; ++i) {
        const StartupRun hello = startOnce(helloProbe, fiveEnvironment, true);
        const StartupRun five = startOnce(probe, fiveEnvironment);
        const StartupRun crowded = startOnce(probe, crowdedEnvironment);
        for (const StartupRun* run : {&hello, &five, &crowded}) {
            if (!run->ok) {
                check(false, QStringLiteral("a start-up did not reach its window:\n") + run->output);
                return {};
            }
        }
        check(five.output.contains(QDir::toNativeSeparators(fiveGame + QStringLiteral("/1.RPG"))) &&
                  crowded.output.contains(QDir::toNativeSeparators(crowdedGame + QStringLiteral("/1.RPG"))),
              QStringLiteral("bj2 does not show the first save:\n") + five.output + crowded.output);
        if (i >= 0) {
            figures.hello.append(hello);
            figures.fiveSaves.append(five);
            figures.crowded.append(crowded);
        }
    }
    const QList<StartupRun>& runs = figures.fiveSaves;
    const auto mm =
        std::minmax_element(runs.begin(), runs.end(),
                            [](const StartupRun& a, const StartupRun& b) { return a.toFilled < b.toFilled; });
    const auto rss = std::max_element(runs.begin(), runs.end(), [](const StartupRun& a, const StartupRun& b) {
        return a.maxRssKb < b.maxRssKb;
    });
    const double hello = medianOf(figures.hello, &StartupRun::toFilled);
    const double five = medianOf(figures.fiveSaves, &StartupRun::toFilled);
    const double crowded = medianOf(figures.crowded, &StartupRun::toFilled);
    std::printf("%-38s %8.1f ms\n", "main() entered", medianOf(runs, &StartupRun::toMain));
    std::printf("%-38s %8.1f ms\n", "usage notice shown", medianOf(runs, &StartupRun::toNotice));
    std::printf("%-38s %8.1f ms\n", "intro fm1 shown", medianOf(runs, &StartupRun::toIntro));
    std::printf("%-38s %8.1f ms  (min %.1f, max %.1f)\n", "bj2 shown and filled", five, mm.first->toFilled,
                mm.second->toFilled);
    std::vector<double> residents;
    for (const StartupRun& run : runs)
        residents.push_back(run.maxRssKb / 1024.0);
    std::printf("%-38s %8.1f MB  (max %.1f)\n", "peak resident memory (ru_maxrss)", median(residents),
                rss->maxRssKb / 1024.0);
    std::printf("\n%-38s %8s %10s\n", "", "ms", "x hello");
    std::printf("%-38s %8.1f %10s\n", "Qt hello-world to its first paint", hello, "1.00");
    std::printf("%-38s %8.1f %10.2f\n", "editor, 5 saves", five, five / hello);
    std::printf("%-38s %8.1f %10.2f\n",
                qPrintable(QStringLiteral("editor, 5 saves among %1 others").arg(figures.crowdedOthers)),
                crowded, crowded / hello);
    std::printf("%-38s %8.1f %10.2f\n", "readdir of that folder's names alone", figures.crowdedReaddirMs,
                figures.crowdedReaddirMs / hello);
    std::printf("game folder listings before bj2 was filled: %d (5 saves), %d (crowded)\n",
                runs.first().folderReads, figures.crowded.first().folderReads);
    return figures;
}

// ---- targets ----------------------------------------------------------------------------------------

const char* verdict(bool met) {
    return met ? "met" : "NOT met";
}

void printTargets(const QList<JobFigures>& jobs, const QList<ToolFigures>& tool,
                  const QList<ScanFigures>& scans, const StartupFigures& starts) {
    std::printf("\n== Targets ==\n");
    const QList<SaveJob> list = saveJobs();
    if (!jobs.isEmpty() && jobs.first().oursCalls.measured) {
        bool oneEach = true;
        bool twenty = true;
        double lowest = 1e9;
        for (qsizetype i = 0; i < list.size(); ++i) {
            const CallCount& c = jobs[i].oursCalls;
            oneEach = oneEach && c.reads <= 1 && c.writes <= 1;
            if (list[i].overTable) {
                const double r = double(jobs[i].plainCalls.dataCalls()) / c.dataCalls();
                lowest = qMin(lowest, r);
                twenty = twenty && r >= 20;
            }
        }
        std::printf("at most one read and one write per job, read-back and check aside: %s\n",
                    verdict(oneEach));
        std::printf("table jobs at least 20x fewer calls than word by word:            %s (lowest %.1fx)\n",
                    verdict(twenty), lowest);
    } else {
        std::printf("call targets: not judged, calls were not counted\n");
    }
    if (!scans.isEmpty()) {
        const ScanFigures& largest = scans.last();
        // Linear: the cost per file at the largest folder no more than twice that at the one before it.
        bool linear = true;
        for (qsizetype i = 2; i < scans.size(); ++i)
            linear = linear && scans[i].micros / (scans[i].others + 5) <=
                                   2 * scans[i - 1].micros / (scans[i - 1].others + 5);
        std::printf("scan linear in the folder's size:                                 %s\n",
                    scans.size() >= 3 ? verdict(linear) : "not judged (fewer than 3 sizes)");
        std::printf("scan under 50 ms with %d other files:                         %s (%.1f ms)\n",
                    largest.others, verdict(largest.micros < 50000), largest.micros / 1000);
        const double overReaddir = largest.micros / largest.readdirMicros;
        std::printf("scan at most 1.2x a bare readdir with %d other files:        %s (%.2fx)\n",
                    largest.others, verdict(overReaddir <= 1.2), overReaddir);
    }
    if (!starts.fiveSaves.isEmpty()) {
        const double hello = medianOf(starts.hello, &StartupRun::toFilled);
        const double bound = 2 * hello + starts.crowdedReaddirMs;
        for (const auto& [runs, what] :
             {std::pair{&starts.fiveSaves, QStringLiteral("5 saves")},
              std::pair{&starts.crowded, QStringLiteral("%1 others").arg(starts.crowdedOthers)}}) {
            const double ms = medianOf(*runs, &StartupRun::toFilled);
            std::printf("start-up, %-16s at most 2x hello + one readdir:    %s (%.2fx hello; %.1f ms against "
                        "%.1f ms)\n",
                        qPrintable(what), verdict(ms <= bound), ms / hello, ms, bound);
        }
        std::printf("start-up lists the game folder once:                             %s (%d)\n",
                    verdict(starts.crowded.first().folderReads == 1), starts.crowded.first().folderReads);
        std::vector<double> rss;
        for (const StartupRun& run : starts.fiveSaves)
            rss.push_back(run.maxRssKb / 1024.0);
        std::printf("peak resident memory under 60 MB:                                 %s (%.1f MB)\n",
                    verdict(*std::max_element(rss.begin(), rss.end()) < 60),
                    *std::max_element(rss.begin(), rss.end()));
    }
    bool counted = !tool.isEmpty();
    bool oneEach = true;
    int checked = 0;
    int unchecked = 0; // writing commands that replaced the save without looking at it again
    QStringList over;
    for (const ToolFigures& f : tool) {
        const ToolCalls& c = f.calls;
        counted = counted && c.measured;
        if (!c.measured)
            continue;
        // A command that writes: one read, one write and one read-back of the save; the check before the
        // rename is one more read, on purpose, and at most one. A command that only reads: one read.
        const int writes = f.command.changes ? 1 : 0;
        const bool ok = c.reads <= 1 && c.writes <= writes && c.readBacks <= writes && c.checks <= writes &&
                        c.mapped == 0;
        oneEach = oneEach && ok;
        checked += c.checks;
        if (f.command.changes && c.checks == 0)
            unchecked++;
        if (!ok)
            over.append(
                QStringLiteral("%1 (backups %2)")
                    .arg(f.command.name, f.command.backups ? QStringLiteral("on") : QStringLiteral("off")));
    }
    if (!counted) {
        std::printf(
            "reads and writes per tarvolen-save command:                       not judged, calls were "
            "not counted\n");
    } else {
        QString judged = QString::fromLatin1(verdict(oneEach));
        if (oneEach && checked)
            judged += QStringLiteral(", with the check before the rename as one more read");
        else if (!oneEach)
            judged += QStringLiteral(": ") + over.join(QStringLiteral(", "));
        if (unchecked)
            judged +=
                QStringLiteral("; %1 writing command(s) showed no check before the rename").arg(unchecked);
        std::printf("one read and one write of the save per tarvolen-save command,\n"
                    "  plus the read-back:                                             %s\n",
                    qPrintable(judged));
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Times the editor's save jobs, folder scan and start-up."));
    parser.addHelpOption();
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("Runs per save job."),
                                  QStringLiteral("n"));
    const QCommandLineOption smoke(QStringLiteral("smoke"),
                                   QStringLiteral("A short run: few runs, small folders, no call counts."));
    const QCommandLineOption noCount(QStringLiteral("no-count"),
                                     QStringLiteral("Do not count system calls."));
    const QCommandLineOption dir(QStringLiteral("dir"), QStringLiteral("Where the temporary folders go."),
                                 QStringLiteral("folder"));
    const QCommandLineOption one(QStringLiteral("one"), QStringLiteral("Internal: run one job once."),
                                 QStringLiteral("job"));
    const QCommandLineOption way(QStringLiteral("way"), QStringLiteral("Internal: ours or plain."),
                                 QStringLiteral("way"));
    const QCommandLineOption save(QStringLiteral("save"), QStringLiteral("Internal: the save."),
                                  QStringLiteral("path"));
    parser.addOptions({runs, smoke, noCount, dir, one, way, save});
    parser.process(app);
    if (parser.isSet(one))
        return runOne(parser.value(one), parser.value(way), parser.value(save));

    Options options;
    if (parser.isSet(smoke)) {
        options.smoke = true;
        options.jobRuns = 3;
        options.scanRuns = 3;
        options.scanSizes = {10, 1000};
        options.startupRuns = 1;
        options.countCalls = false;
    }
    if (parser.isSet(runs))
        options.jobRuns = qMax(1, parser.value(runs).toInt());
    if (parser.isSet(noCount))
        options.countCalls = false;
    QTemporaryDir base(parser.isSet(dir) ? parser.value(dir) + QStringLiteral("/tarvolen-bench-XXXXXX")
                                         : QDir::tempPath() + QStringLiteral("/tarvolen-bench-XXXXXX"));
    if (!base.isValid()) {
        std::printf("cannot make a temporary folder\n");
        return 1;
    }

    std::printf("tarvolen-bench on %s, %d logical CPUs, %s, Qt %s; temporary files on %s (%s)\n",
                qPrintable(cpuModel()), int(sysconf(_SC_NPROCESSORS_ONLN)),
                qPrintable(QSysInfo::prettyProductName()), qVersion(),
                qPrintable(QDir::toNativeSeparators(base.path())),
                QStorageInfo(base.path()).fileSystemType().constData());
#ifdef NDEBUG
    std::printf("build: optimised (NDEBUG)\n");
#else
    std::printf("build: NOT optimised; figures are not representative\n");
#endif
    const QList<JobFigures> jobs = benchJobs(options, base.path());
    const QList<ToolFigures> tool = benchTool(options, base.path());
    const QList<ScanFigures> scans = benchScan(options, base.path());
    const StartupFigures starts = benchStartup(options, base.path());
    if (!options.smoke)
        printTargets(jobs, tool, scans, starts);
    if (failures) {
        std::printf("\n%d check(s) FAILED\n", failures);
        return 1;
    }
    return 0;
}
