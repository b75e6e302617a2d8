// Figures for the editor's file jobs, its command-line tool and its start-up, each beside its physical
// floor measured in the same run: plain POSIX routines (Floors.c), C programs (FloorTool.c), and a Qt Core
// and a Qt Widgets hello-world. A job and its floor run in turn, pair by pair; the table gives the median
// of the pair ratios with their quartiles, and judges each against its target.
// Run through scripts/bench.sh; `--smoke` makes a short run that checks that both ways of every job leave
// the same save and that start-up reaches a filled main window, and judges no figure.
#include "BenchSupport.h"
#include "CallSections.h"
#include "Floors.h"
#include "Measure.h"
#include "PlainPasses.h"
#include "SaveJobs.h"

#include "files/SettingsStore.h"
#include "history/Backups.h"
#include "history/History.h"
#include "rules/GameFolder.h"
#include "rules/PartyEdits.h"
#include "rules/SlotRules.h"
#include "savefile/SavePasses.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStorageInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimeZone>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

#include <dirent.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Elapsed time as fractional microseconds. The clock is steady_clock, so a change of the system
// time during a run cannot stretch or shrink a figure.
double microsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// ---- targets, each declared here once ---------------------------------------------------------------

struct Target {
    // Key by which addRow finds the target. It is compared as text, so a row's id must be spelt
    // exactly as in the table below.
    const char* id;
    double limit; // the highest median ratio over the floor that meets it
    const char* what;
};

// Rows hold pointers into this array and printTable matches them by address, so it must stay one
// object with static storage and must not be copied for a lookup.
constexpr Target targets[] = {
    {"read", 1.2, "read pass, over open + read + close"},
    {"write", 1.2, "write pass, over the plain safe write, in a folder of any size"},
    {"backup", 1.3, "first write of a run, over the plain safe write plus one durable copy"},
    {"tool", 1.2, "dump and set, over a Qt Core hello-world"},
    {"listing", 1.5, "listing a save's copies, over readdir + each copy's first 44 bytes in C"},
    {"startup", 1.5, "start-up to the filled main window, over a Qt Widgets hello-world"},
    {"memory", 1.3, "peak memory, over the Qt Widgets hello-world"},
    {"scan", 1.2, "the main window's folder scan, over readdir of the names alone"},
    {"history", 1.5, "listing a save's 100 steps, and undoing or redoing one, over its floor"},
};

// Returns the table's own entry, which is why the loop binds by reference: the address of a loop
// copy would dangle. An unknown id gives nullptr, and printTable reads row.target->limit without a
// test, so each id given to addRow has to be in the table.
const Target* target(const char* id) {
    for (const Target& t : targets)
        if (qstrcmp(t.id, id) == 0)
            return &t;
    return nullptr;
}

// ---- the table ----------------------------------------------------------------------------------------

struct Row {
    QString measure;
    // Only the pointer is kept, so it must outlive the row; the callers pass string literals.
    const char* unit; // of both figures
    // The full set of pairs is kept, not just its median, because printTable still needs the
    // quartiles and whether the measurement succeeded.
    Pairs pairs;
    QString floor; // what the floor is
    const Target* target;
    QString second; // a second yardstick, as printed, or empty
};

// Filled by addRow in the order the jobs run and read by printTable at the end, so the table keeps
// that order.
QList<Row> rows;

void addRow(const QString& measure, const char* unit, const Pairs& pairs, const QString& floor,
            const char* targetId, const QString& second = QString()) {
    // A job with no usable pairs counts as a failed check, which makes the program exit with 1.
    // Its row is added all the same and shows as n/a in the table, so the gap stays visible.
    check(pairs.ok && !pairs.ratios.empty(), measure + QStringLiteral(": ") + pairs.error);
    rows.append({measure, unit, pairs, floor, target(targetId), second});
    std::printf("  %-48s %10.2f %s  floor %10.2f %s  ratio %.2f\n", qPrintable(measure), pairs.oursMedian(),
                unit, pairs.floorMedian(), unit, pairs.ratio());
    // Output sent to a pipe or file is buffered in blocks; without the flush, the progress of a
    // long run would appear in bursts or only at its end.
    std::fflush(stdout);
}

QString figure(double value, const char* unit) {
    return QStringLiteral("%1 %2").arg(value, 0, 'f', value < 10 ? 2 : 1).arg(QLatin1String(unit));
}

// With judge false, as in a smoke run, the figures are still printed, but the verdict column stays
// empty and the summary of targets is left out.
void printTable(bool judge) {
    std::printf("\n== Every figure beside its floor: medians of pair-by-pair ratios, [quartiles] ==\n\n");
    std::printf("%-44s | %11s | %11s | %-18s | %-6s | %-7s | %s\n", "measure", "editor", "floor",
                "ratio [quartiles]", "target", "", "floor is; second yardstick");
    std::printf("%s\n", QByteArray(158, '-').constData());
    for (const Row& row : rows) {
        // Quartiles and ratio are only asked for when there are pairs to take them from; this same
        // condition keeps a failed row from getting a verdict.
        const bool measured = row.pairs.ok && !row.pairs.ratios.empty();
        const QString ratio = measured ? QStringLiteral("%1 [%2-%3]")
                                             .arg(row.pairs.ratio(), 0, 'f', 2)
                                             .arg(row.pairs.lowQuartile(), 0, 'f', 2)
                                             .arg(row.pairs.highQuartile(), 0, 'f', 2)
                                       : QStringLiteral("n/a");
        // An empty verdict means not judged or not measured. A ratio equal to the limit still
        // meets it, here and in the summary below.
        const char* verdict = !judge || !measured                      ? ""
                              : row.pairs.ratio() <= row.target->limit ? "met"
                                                                       : "NOT met";
        QString about = row.floor;
        if (!row.second.isEmpty())
            about += QStringLiteral("; ") + row.second;
        std::printf("%-44s | %11s | %11s | %-18s | %5.1fx | %-7s | %s\n", qPrintable(row.measure),
                    qPrintable(figure(row.pairs.oursMedian(), row.unit)),
                    qPrintable(figure(row.pairs.floorMedian(), row.unit)), qPrintable(ratio),
                    row.target->limit, verdict, qPrintable(about));
    }
    if (!judge)
        return;
    std::printf("\nTargets (a target is met when every row under it is):\n");
    // By reference again, since the row test below compares the addresses of table entries.
    for (const Target& t : targets) {
        int met = 0, counted = 0;
        for (const Row& row : rows) {
            // Rows that failed to measure count neither for nor against a target, so a target
            // whose rows all failed reads "not measured" and not "met".
            if (row.target != &t || !row.pairs.ok || row.pairs.ratios.empty())
                continue;
            ++counted;
            // Adds 1 or 0 from the comparison. The summary then prints the misses: with two backup
            // rows of which one is within 1.3, met is 1 and counted is 2, giving "NOT met (1 of 2
            // rows)".
            met += row.pairs.ratio() <= t.limit;
        }
        std::printf(
            "  %-7s <= %.1fx  %-74s %s\n", t.id, t.limit, t.what,
            counted == 0 ? "not measured"
            : met == counted
                ? "met"
                : qPrintable(QStringLiteral("NOT met (%1 of %2 rows)").arg(counted - met).arg(counted)));
    }
}

// ---- options -------------------------------------------------------------------------------------------

struct Options {
    // These defaults make the full run. main lowers them for a smoke run first and applies the
    // explicit options after that.
    int passPairs = 301;   // in-process file jobs
    int writePairs = 51;   // synced writes
    int processPairs = 21; // runs of the tool and of start-up
    // Numbers of other files in the game folder around a write. benchPasses puts a folder with 10
    // others before these, whatever the list holds.
    QList<int> crowds{10000, 100000, 1000000};
    QList<int> copies{20, 1000, 10000};
    // Must stay above 0: benchStartup takes 0 others as the mark of the folder that holds just the
    // five saves.
    int startupOthers = 100000;
    bool xvfb = true;
    bool countCalls = true;
    bool smoke = false;
    bool startupOnly = false;
};

// Reads a comma-separated list and drops what is not a positive whole number, since toInt gives 0
// for text it cannot read: "20, x,-5,,7" gives 20 and 7. A list with nothing usable comes back
// empty, and the loop over it then makes no rows.
QList<int> numbers(const QString& text) {
    QList<int> out;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const int n = part.trimmed().toInt(); n > 0)
            out.append(n);
    return out;
}

// ---- the passes, in this process -------------------------------------------------------------------------

// Both ways of every job must read the same values and leave the same save.
void compareWays(const SaveJob& job, const QString& folder, const QByteArray& fixture) {
    const QString ours = folder + QStringLiteral("/ours.RPG");
    const QString plain = folder + QStringLiteral("/plain.RPG");
    // Each way gets a file of its own with the same starting bytes, so neither can see what the
    // other wrote.
    writeBytes(ours, fixture);
    writeBytes(plain, fixture);
    QByteArray oursValues;
    QByteArray plainValues;
    check(job.ours(ours, oursValues), job.name + QStringLiteral(": the editor's pass failed"));
    check(job.plain(plain, plainValues), job.name + QStringLiteral(": the word-by-word pass failed"));
    check(oursValues == plainValues, job.name + QStringLiteral(": the two ways read different values"));
    const QByteArray after = readBytes(ours);
    check(after == readBytes(plain), job.name + QStringLiteral(": the two ways left different saves"));
    // Works in both directions: a job marked as writing must change at least one byte of the
    // fixture, and a job that only reads must leave it byte for byte as it was.
    check(job.writes == (after != fixture), job.name + QStringLiteral(": the save changed unexpectedly"));
}

// The write every row below measures: the party boost, as the main window makes it.
FileResult boost(const QString& save, WriteGuard& guard) {
    // The guard decides what happens beside the write: benchPasses passes none for the bare write,
    // and a Backups or History object for the first write of a run.
    return writeAttrRows(save, PartyEdits::boostRows(), guard);
}

// A write pass on `ours` beside the plain safe write of the same bytes on `plain`, each on the fixture
// put back untimed before each run.
Pairs writePairs(int pairs, const QString& ours, const QString& plain, const QByteArray& fixture,
                 const QByteArray& boosted) {
    return alternate(
        pairs, 3,
        [&] {
            // Must come before the clock starts, for the restoring write is not part of the job.
            // Without it, the second run would start from the boosted save and no longer do the
            // same work as the first.
            writeBytes(ours, fixture);
            const auto start = Clock::now();
            const bool ok = boost(ours, WriteGuard::none()).ok();
            // A failed run returns -1, a value no elapsed time can take. The other measurements in
            // this file mark failure the same way.
            return ok ? microsSince(start) : -1;
        },
        [&] {
            writeBytes(plain, fixture);
            const auto start = Clock::now();
            // The floor writes bytes worked out beforehand, so its time holds the file work and
            // not the cost of finding what to change.
            const int error = floorReplace(QFile::encodeName(plain).constData(), boosted.constData(),
                                           size_t(boosted.size()));
            return error == 0 ? microsSince(start) : -1;
        });
}

void benchPasses(const Options& options, const QString& base) {
    const QByteArray fixture = fixtureSave();
    std::printf("\n-- the passes: a %lld-byte save, in this process --\n", qint64(fixture.size()));
    const QString work = base + QStringLiteral("/jobs");
    QDir().mkpath(work);
    // Agreement is checked before anything is timed: a ratio between two ways that do different
    // things would mean nothing.
    for (const SaveJob& job : saveJobs())
        compareWays(job, work, fixture);

    // The read pass: the attributes, as each activation of the main window reads them.
    const QString save = work + QStringLiteral("/1.RPG");
    writeBytes(save, fixture);
    // Encoded once, outside the timed part, so that the read floor is charged for the system calls
    // and not for converting the path.
    const QByteArray saveName = QFile::encodeName(save);
    // 65536 bytes, which the fixture has to fit in: a run counts only if it reads as many bytes as
    // the fixture has. Static, so it takes no stack and the lambdas use it without a capture.
    static char buffer[1 << 16];
    const Pairs read = alternate(
        options.passPairs, 10,
        [&] {
            // Built before the clock starts, so setting up the table is not counted in the pass.
            AttrTable attrs;
            const auto start = Clock::now();
            // The condition is evaluated before the chosen branch, so the clock is read after the
            // pass has returned and a failed pass never yields a time.
            return readAttrs(save, attrs).ok() ? microsSince(start) : -1;
        },
        [&] {
            size_t got = 0;
            const auto start = Clock::now();
            const int error = floorRead(saveName.constData(), buffer, sizeof buffer, &got);
            // A short read would look faster than the floor really is, so it is treated as a
            // failure.
            return error == 0 && got == size_t(fixture.size()) ? microsSince(start) : -1;
        });
    // This and the checked read below are yardsticks for the row's last column. They run by
    // themselves after the pairs and do not enter the ratio that is judged.
    const double wordRead = medianOf(options.passPairs, 10, [&] {
        AttrTable attrs;
        const auto start = Clock::now();
        return PlainPasses::readAttrs(save, attrs) ? microsSince(start) : -1;
    });
    const double checkedRead = medianOf(options.passPairs, 10, [&] {
        size_t got = 0;
        const auto start = Clock::now();
        const int error = floorReadChecked(saveName.constData(), buffer, sizeof buffer, &got);
        return error == 0 && got == size_t(fixture.size()) ? microsSince(start) : -1;
    });
    addRow(QStringLiteral("read pass"), "us", read, QStringLiteral("open + read + close"), "read",
           QStringLiteral("with fstat's type check %1; word by word %2")
               .arg(figure(checkedRead, "us"), figure(wordRead, "us")));

    // What the write makes of the fixture, so that the plain write writes the same bytes; both ways must
    // leave the same save.
    const QString ours = work + QStringLiteral("/2.RPG");
    const QString plain = work + QStringLiteral("/3.RPG");
    writeBytes(ours, fixture);
    check(boost(ours, WriteGuard::none()).ok(), QStringLiteral("the write pass failed"));
    // These bytes become the input of the plain write in every crowd below, and all but their last
    // two bytes serve the first-write floor too.
    const QByteArray boosted = readBytes(ours);
    writeBytes(plain, fixture);
    // The operands run from left to right: the file is read back only once floorReplace has
    // reported success. The last condition rules out a boost that changed nothing, which would
    // make both ways agree for no reason.
    check(floorReplace(QFile::encodeName(plain).constData(), boosted.constData(), size_t(boosted.size())) ==
                  0 &&
              readBytes(plain) == boosted && boosted != fixture,
          QStringLiteral("the plain safe write and the write pass left different saves"));

    // The write pass among other files: the floor in the same folder.
    QList<int> crowds{10};
    // The folder with 10 others comes first; its row is the one named "no backup" and the one that
    // carries the word-by-word yardstick.
    crowds.append(options.crowds);
    for (int others : crowds) {
        const QString folder = base + QStringLiteral("/crowd-%1").arg(others);
        // Each crowd gets a folder of its own, with the editor's save and the floor's save side by
        // side in it, so both pay the same price for the folder's size.
        makeGameFolder(folder, others, fixture);
        const QString a = folder + QStringLiteral("/1.RPG");
        const QString b = folder + QStringLiteral("/2.RPG");
        // The largest folder gets fewer pairs. With the defaults, 100,000 others still get 51
        // pairs, since the test is strictly greater, while 1,000,000 get 21. A smaller writePairs,
        // such as the 3 of a smoke run, is left as it is.
        const Pairs pairs = writePairs(others > 100000 ? qMin(options.writePairs, 21) : options.writePairs, a,
                                       b, fixture, boosted);
        QString second;
        if (others == 10) {
            // Uses the floor's file, which is free to use because the pairs have finished by now.
            const double word = medianOf(options.writePairs, 3, [&] {
                writeBytes(b, fixture);
                const auto start = Clock::now();
                return PlainPasses::writeAttrRows(b, PartyEdits::boostRows()) ? microsSince(start) : -1;
            });
            second = QStringLiteral("word by word in place, unsynced %1").arg(figure(word, "us"));
        }
        addRow(others == 10 ? QStringLiteral("write pass, no backup (10 others)")
                            : QStringLiteral("write pass among %L1 other files").arg(others),
               "us", pairs,
               QStringLiteral("read, temp + write + fdatasync + read-back, check, rename, folder fsync"),
               "write", second);
        // Removed before the next folder is made, so the disk holds one crowd at a time and a
        // count given twice starts from a new folder.
        QDir(folder).removeRecursively();
    }

    // The first write of a run: a new backup guard each time, so each write makes its copy; the save
    // differs in a byte no job owns each time, as a save the game wrote since would.
    const QString folder = base + QStringLiteral("/first-write");
    makeGameFolder(folder, 10, fixture);
    const QString root = base + QStringLiteral("/first-write-copies");
    const QString plainCopies = base + QStringLiteral("/first-write-plain-copies");
    QDir().mkpath(plainCopies);
    const QString a = folder + QStringLiteral("/1.RPG");
    const QString b = folder + QStringLiteral("/2.RPG");
    // One counter for both sides, both kinds of guard and the check after them. It goes up with
    // each save made, so no two runs share their bytes or the name of a plain copy.
    int run = 0;
    // Puts the low byte of i in the last byte of the save and the next one before it: i = 258
    // gives 2 in the last byte and 1 in the one before. Two runs get the same bytes only when
    // their numbers are a multiple of 65536 apart.
    const auto variant = [&](int i) {
        QByteArray bytes = fixture;
        bytes[bytes.size() - 1] = char(i);
        bytes[bytes.size() - 2] = char(i >> 8);
        return bytes;
    };
    QByteArray boostedVariant;
    for (const bool withHistory : {false, true}) {
        // Each kind of guard on a save of its own, so that the history's steps are of one save only.
        const QString guarded = withHistory ? folder + QStringLiteral("/4.RPG") : a;
        const Pairs first = alternate(
            options.writePairs, 3,
            [&] {
                // The save is changed first and the guards are built after it, all before the
                // clock starts; only the write with its copy, and its history step where there is
                // one, is timed.
                writeBytes(guarded, variant(++run));
                // Declared before the history that refers to it, so it is also destroyed after it.
                // A guard kept across runs would no longer measure the first write of a run.
                Backups backups(root);
                History history(backups, QStringLiteral("bench"));
                // Both branches must have one type, and Backups and History share only their base.
                // The cast gives the first branch that type and the second converts to it.
                WriteGuard& guard = withHistory ? static_cast<WriteGuard&>(history) : backups;
                const auto start = Clock::now();
                const bool ok = boost(guarded, guard).ok();
                return ok ? microsSince(start) : -1;
            },
            [&] {
                const QByteArray before = variant(++run);
                writeBytes(b, before);
                QByteArray after = before;
                // The boosted bytes replace everything but the last two, which keep this run's
                // number. The result is what the boost makes of this variant, without running the
                // editor's code on the floor's side.
                after.replace(0, boosted.size() - 2, boosted.left(boosted.size() - 2));
                const QByteArray copy =
                    QFile::encodeName(plainCopies + QStringLiteral("/2.RPG.%1.bak").arg(run));
                const auto start = Clock::now();
                // The copy comes first, as a backup has to exist before the save is replaced. If
                // it fails, the replacement is skipped and the run is marked as failed.
                const int error =
                    floorCopy(copy.constData(), before.constData(), size_t(before.size())) ||
                    floorReplace(QFile::encodeName(b).constData(), after.constData(), size_t(after.size()));
                return error == 0 ? microsSince(start) : -1;
            });
        // The copies are kept and pruned as the program's own: the newest holds the save the last write
        // found, and the history has a step for it.
        writeBytes(guarded, variant(++run));
        Backups backups(root);
        History history(backups, QStringLiteral("bench"));
        check(boost(guarded, withHistory ? static_cast<WriteGuard&>(history) : backups).ok(),
              QStringLiteral("the first write with a backup failed"));
        const QList<Backups::Entry> made = Backups(root).list(guarded);
        // The first entry has to hold the save as it was before the last write, not after it. The
        // count may reach keep + 1 and no more, which shows that the many runs above were pruned.
        check(!made.isEmpty() && made.size() <= Backups::keep + 1 &&
                  readBytes(made.first().path) == variant(run),
              QStringLiteral("the first writes did not keep their copies"));
        if (withHistory)
            check(!history.steps(guarded).isEmpty() &&
                      history.steps(guarded).last().after != history.steps(guarded).last().before,
                  QStringLiteral("the first writes left no history step"));
        addRow(withHistory ? QStringLiteral("first write of a run (copy + history step)")
                           : QStringLiteral("first write of a run (a backup copy)"),
               "us", first,
               QStringLiteral(
                   "the plain safe write + one durable copy (write, fdatasync, read-back, folder fsync)"),
               "backup");
    }
}

// ---- the command-line tool, as processes -----------------------------------------------------------------

QString helper(const char* name) {
    // The helper programs are looked for in the folder of this executable, which needs the
    // QCoreApplication made in main to exist already.
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name);
}

Measurement process(const QStringList& argv, const QProcessEnvironment& environment) {
    // Captured by value, because the returned function runs long after the argument lists built at
    // the call have gone.
    return [argv, environment] {
        // The last argument is true in the calls whose output is read afterwards; here only the
        // time and the success matter.
        const ProcessRun run = runProcess(argv, environment, false);
        return run.ok ? run.ms : -1;
    };
}

// `count` copies of `home`'s save, named as the program names them, a second apart, with the save
// counter of each its number.
void makeCopies(const ToolHome& home, int count, const QByteArray& fixture) {
    const QString folder = Backups(home.backupsRoot()).folderFor(home.save);
    QDir().mkpath(folder);
    const QDateTime first(QDate(2024, 5, 1), QTime(13, 45, 12, 345), QTimeZone::utc());
    for (int i = 0; i < count; ++i) {
        QByteArray bytes = fixture;
        // The number goes in low byte first: copy 300 gets 44 in byte 0 and 1 in byte 1, since 300
        // = 1 * 256 + 44.
        bytes[0] = char(i);
        bytes[1] = char(i >> 8);
        // Fixed-width digits in UTC, so sorting by name is sorting by time. Copy 60 is a minute
        // after the first, so its name has 134612.345Z where the first has 134512.345Z.
        const QString stamp = first.addSecs(i).toString(QStringLiteral("yyyyMMdd'T'HHmmss.zzz'Z'"));
        writeBytes(folder + QStringLiteral("/1.RPG.") + stamp + QStringLiteral(".bak"), bytes);
    }
}

void benchTool(const Options& options, const QString& base) {
    const QByteArray fixture = fixtureSave();
    std::printf("\n-- tarvolen-save, as a process from its start to its end --\n");
    // The tool's path comes from a macro that has to be defined as a string literal when this file
    // is built.
    const QString tool = QStringLiteral(TARVOLEN_SAVE_TOOL);
    const QString core = helper("tarvolen-bench-hello-core");
    const QString floorTool = helper("tarvolen-bench-floor");
    const ToolHome home = makeToolHome(base + QStringLiteral("/tool"), fixture);
    // A reference into home, which therefore has to live as long as the measurements made from it.
    const QProcessEnvironment& env = home.environment;
    const Measurement coreHello = process({core}, env);
    const Measurement cHello = process({floorTool, QStringLiteral("hello")}, env);

    const Pairs dump = alternate(options.processPairs, 2,
                                 process({tool, QStringLiteral("dump"), home.save}, env), coreHello);
    // The C hello-world is timed while the arguments are put together, so after the dump pairs and
    // not between them.
    addRow(QStringLiteral("tarvolen-save dump"), "ms", dump, QStringLiteral("Qt Core hello-world"), "tool",
           QStringLiteral("C hello-world %1").arg(figure(medianOf(options.processPairs, 2, cHello), "ms")));

    const QString plainSave = base + QStringLiteral("/tool-plain/1.RPG");
    QDir().mkpath(base + QStringLiteral("/tool-plain/copies"));
    writeBytes(plainSave, fixture);
    // Backups on first, then off, on the same save; each state is its own row under the same
    // target.
    for (bool on : {true, false}) {
        setBackups(home, on);
        // Kept outside the lambda, so each run asks for a number one higher than the last and
        // never for the one the previous run has just stored.
        int value = on ? 1000 : 500000;
        const Pairs set = alternate(
            options.processPairs, 2,
            [&] {
                const ProcessRun run = runProcess({tool, QStringLiteral("set"), home.save,
                                                   QStringLiteral("funds"), QString::number(++value)},
                                                  env, false);
                return run.ok ? run.ms : -1;
            },
            coreHello);
        qint32 funds = 0;
        // value now holds the number the very last run asked for. Finding it in the save shows
        // that the timed processes really wrote and did not merely end without an error.
        check(readFunds(home.save, funds).ok() && funds == value,
              QStringLiteral("tarvolen-save set did not set the funds"));
        int plainValue = 0;
        // The same job in C is only a yardstick beside the row; the row is judged against the Qt
        // Core hello-world.
        const double plainSet = medianOf(options.processPairs, 2, [&] {
            ++plainValue;
            QStringList argv{floorTool, QStringLiteral("set"), plainSave, QString::number(plainValue)};
            // With backups on, the C program is also given a path for a copy. The name follows
            // plainValue, so no run finds its copy's name already taken.
            if (on)
                argv << base + QStringLiteral("/tool-plain/copies/%1.bak").arg(plainValue);
            const ProcessRun run = runProcess(argv, env, false);
            return run.ok ? run.ms : -1;
        });
        addRow(QStringLiteral("tarvolen-save set, backups %1")
                   .arg(on ? QStringLiteral("on") : QStringLiteral("off")),
               "ms", set, QStringLiteral("Qt Core hello-world"), "tool",
               QStringLiteral("the same set in C %1").arg(figure(plainSet, "ms")));
    }

    // A save with a history of 100 steps: listing it beside the Qt Core hello-world, and undoing or
    // redoing one step beside the same set in C (one durable write).
    {
        const int steps = options.smoke ? 5 : 100;
        // A home of its own, so the history begins empty and holds the steps made just below, not
        // those of the set rows above.
        const ToolHome kept = makeToolHome(base + QStringLiteral("/history"), fixture);
        setBackups(kept, true);
        // These runs are preparation and are not timed. Each value differs from the one before, so
        // each run is a change the history can record.
        for (int i = 1; i <= steps; ++i)
            check(runProcess(
                      {tool, QStringLiteral("set"), kept.save, QStringLiteral("funds"), QString::number(i)},
                      kept.environment, false)
                      .ok,
                  QStringLiteral("tarvolen-save set did not make the history's steps"));
        const QStringList listing{tool, QStringLiteral("history"), kept.save};
        // The listing is read once before it is timed, to know that the timed command prints the
        // steps. It may print more lines than there are steps, so the check asks for at least that
        // many.
        const ProcessRun once = runProcess(listing, kept.environment, true);
        check(once.ok && once.output.count('\n') >= steps,
              QStringLiteral("tarvolen-save history did not list the %1 steps").arg(steps));
        const Pairs history = alternate(options.processPairs, 1, process(listing, kept.environment),
                                        process({core}, kept.environment));
        addRow(QStringLiteral("tarvolen-save history, %1 steps").arg(steps), "ms", history,
               QStringLiteral("Qt Core hello-world"), "history");
        // The runs go undo, redo, undo and so on. The save is never more than one step from its
        // newest state, so the history cannot run out however many pairs there are, and the median
        // covers both commands.
        bool undo = true;
        int plainValue = 0;
        const QString plain = base + QStringLiteral("/history-plain.RPG");
        writeBytes(plain, fixture);
        const Pairs undoing = alternate(
            options.processPairs, 1,
            [&] {
                const ProcessRun run =
                    runProcess({tool, undo ? QStringLiteral("undo") : QStringLiteral("redo"), kept.save},
                               kept.environment, false);
                undo = !undo;
                return run.ok ? run.ms : -1;
            },
            [&] {
                // No copy path is given here, so this floor makes its one write and no copy.
                const ProcessRun run =
                    runProcess({floorTool, QStringLiteral("set"), plain, QString::number(++plainValue)},
                               kept.environment, false);
                return run.ok ? run.ms : -1;
            });
        addRow(QStringLiteral("tarvolen-save undo / redo, %1 steps").arg(steps), "ms", undoing,
               QStringLiteral("the same set in C, one durable write"), "history");
        QDir(base + QStringLiteral("/history")).removeRecursively();
    }

    for (int count : options.copies) {
        const ToolHome listed = makeToolHome(base + QStringLiteral("/copies-%1").arg(count), fixture);
        makeCopies(listed, count, fixture);
        const QString folder = Backups(listed.backupsRoot()).folderFor(listed.save);
        const QStringList ours{tool, QStringLiteral("backups"), listed.save};
        const QStringList plain{floorTool, QStringLiteral("list"), folder, QStringLiteral("1.RPG")};
        const ProcessRun once = runProcess(ours, listed.environment, true);
        // The colon and space are part of the text looked for: without them, "120 copies" would
        // pass as "20 copies".
        check(once.ok && once.output.contains(QStringLiteral(": %1 copies").arg(count).toUtf8()),
              QStringLiteral("tarvolen-save backups did not list the %1 copies").arg(count));
        const ProcessRun plainOnce = runProcess(plain, listed.environment, true);
        // The plain listing prints one line more than there are copies: 21 lines for 20.
        check(plainOnce.ok && plainOnce.output.count('\n') == count + 1,
              QStringLiteral("the plain listing did not list the %1 copies").arg(count));
        // Reading the head of every copy makes long lists slow, so 10,000 copies or more get at
        // most 11 pairs where the default is 21.
        const int pairs = count >= 10000 ? qMin(options.processPairs, 11) : options.processPairs;
        const Pairs listing =
            alternate(pairs, 1, process(ours, listed.environment), process(plain, listed.environment));
        addRow(QStringLiteral("listing a save's %L1 copies").arg(count), "ms", listing,
               QStringLiteral("C: readdir, sort, read 44 bytes of each, print"), "listing",
               QStringLiteral("Qt Core hello-world %1").arg(figure(medianOf(pairs, 1, coreHello), "ms")));
        // Each set of copies is deleted before the next is made, so the sets do not add up on the
        // disk.
        QDir(base + QStringLiteral("/copies-%1").arg(count)).removeRecursively();
    }
}

// ---- start-up ------------------------------------------------------------------------------------------

// The scan the main window makes on each activation: the folder's saves, then the slots made of them.
int readNamesOnly(const QString& folder) {
    // Counts each entry, "." and ".." included, so the result is higher than the number of files
    // and callers compare with >=. A folder that cannot be opened gives 0, which fails that
    // comparison.
    int names = 0;
    if (DIR* dir = opendir(QFile::encodeName(folder).constData())) {
        // Nothing is asked about the entries, neither type nor size: this is the least that
        // finding a file by its name in the folder can cost.
        while (readdir(dir))
            ++names;
        closedir(dir);
    }
    return names;
}

// An X server of our own for the runs under X, on a display it picks.
class XServer {
public:
    // Returns true only once the server has reported its display, so display() must not be used
    // before that.
    bool start() {
        // With -displayfd the server looks for a free display itself and writes the number and a
        // newline to the given descriptor, here its standard output. No fixed number can then
        // clash with a server already running.
        m_server.setProgram(QStringLiteral("Xvfb"));
        m_server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                               QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                               QStringLiteral("1280x1024x24")});
        m_server.start();
        // False when the program is not installed or cannot be run; benchStartup then goes on with
        // the offscreen rows alone.
        if (!m_server.waitForStarted(5000))
            return false;
        QByteArray line;
        const auto deadline = Clock::now() + std::chrono::seconds(15);
        // The number may arrive in pieces, so reading goes on to the newline. The loop also ends
        // after 15 seconds or when the server quits, and each wait blocks for at most half a
        // second.
        while (!line.contains('\n') && Clock::now() < deadline && m_server.state() == QProcess::Running) {
            m_server.waitForReadyRead(500);
            line += m_server.readAllStandardOutput();
        }
        // "99" and a newline become "99", and display() puts the colon before it. If nothing was
        // written the text is empty and the start counts as failed.
        m_display = QString::fromLatin1(line.trimmed());
        return !m_display.isEmpty();
    }
    QString display() const { return QLatin1Char(':') + m_display; }
    ~XServer() {
        // The server is first asked to end, which lets it remove its lock and socket, and is
        // killed only after five seconds. The last wait collects the process after a kill and
        // returns at once if it has already gone.
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(5000))
                m_server.kill();
            m_server.waitForFinished(2000);
        }
    }

private:
    QProcess m_server;
    QString m_display;
};

// Reads lines such as "maps 120 /usr/lib/a.so". The number starts at index 5 and ends at the next
// space; the rest is the name, which may itself hold spaces. A name that occurs several times is
// summed, for a library is usually mapped in several parts.
QMap<QString, qint64> residentByMapping(const ProcessRun& run) {
    QMap<QString, qint64> kb;
    for (const QByteArray& line : run.output.split('\n'))
        if (line.startsWith("maps ")) {
            const qsizetype space = line.indexOf(' ', 5);
            kb[QString::fromLocal8Bit(line.mid(space + 1))] += line.mid(5, space - 5).toLongLong();
        }
    return kb;
}

// Where the editor's peak is beyond the hello-world's: resident kilobytes by mapping, one run of each.
QString memoryBreakdown(const QString& probe, const QString& hello, const QProcessEnvironment& env) {
    const QMap<QString, qint64> ours =
        residentByMapping(runProcess({probe, QStringLiteral("--maps")}, env, true));
    const QMap<QString, qint64> theirs =
        residentByMapping(runProcess({hello, QStringLiteral("--maps")}, env, true));
    QList<std::pair<qint64, QString>> more;
    qint64 oursTotal = 0, theirsTotal = 0;
    for (auto it = ours.cbegin(); it != ours.cend(); ++it) {
        oursTotal += it.value();
        // value() gives 0 for a mapping the hello-world lacks, so its whole size counts as the
        // difference. Mappings only the hello-world has are not listed, but they are in its total.
        more.append({it.value() - theirs.value(it.key()), it.key()});
    }
    for (qint64 kb : theirs)
        theirsTotal += kb;
    // Largest difference first; equal differences fall back on the name, so the order does not
    // depend on chance.
    std::sort(more.begin(), more.end(), std::greater<>());
    QString text =
        QStringLiteral(
            "\n== Where the peak memory goes: resident KB by mapping at the filled window, one run "
            "each ==\neditor %1 KB, hello-world %2 KB; the largest differences:\n")
            .arg(oursTotal)
            .arg(theirsTotal);
    // At most eight lines. The name is filled in last, so that a percent sign in a path is not
    // taken for a place marker by a later arg().
    for (qsizetype i = 0; i < more.size() && i < 8; ++i)
        text += QStringLiteral("  %1 KB  (%2 against %3)  %4\n")
                    .arg(more[i].first, 6)
                    .arg(ours.value(more[i].second))
                    .arg(theirs.value(more[i].second))
                    .arg(more[i].second);
    return text;
}

// Set by benchStartup and printed by main after the table; empty until then.
QString memoryNote;
QString startupNote; // the stages of each start-up, medians from process start

void benchStartup(const Options& options, const QString& base) {
    const QByteArray fixture = fixtureSave();
    std::printf("\n-- start-up: process start to a painted bj2 showing slot 1's status --\n");
    const QString probe = helper("tarvolen-bench-startup");
    const QString hello = helper("tarvolen-bench-hello");
    // A home of its own, holding the stored folder and the choice to skip the folder window.
    const auto prepare = [&](const QString& name, int others) {
        const QString home = base + QStringLiteral("/home-") + name;
        const QString game = base + QStringLiteral("/game-") + name;
        makeGameFolder(game, others, fixture);
        // The settings have to lie under the folder that XDG_CONFIG_HOME names below, or the
        // started editor would not find them.
        IniSettingsStore settings(home + QStringLiteral("/.config/tarvolen-editor"));
        // The game folder's path and the choice that goes with it are stored before the first
        // start, so no run has to wait for someone to answer a window.
        settings.write(GameFolder::settingsApp, GameFolder::settingsSection, GameFolder::pathKey, game);
        settings.write(GameFolder::settingsApp, GameFolder::settingsSection, GameFolder::seleKey,
                       QStringLiteral("1"));
        const QString runtime = base + QStringLiteral("/runtime-") + name;
        QDir().mkpath(runtime);
        // Qt warns about a runtime folder that others can enter, so it is open to its owner alone.
        QFile::setPermissions(runtime,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Starts from the present environment, so that things like PATH still work, and replaces
        // only the three folders that would lead to the user's own settings.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        return std::make_pair(game, environment);
    };
    const auto five = prepare(QStringLiteral("five"), 0);
    // The same five saves with the other files around them, so the two homes differ in the size of
    // the game folder alone.
    const auto crowded = prepare(QStringLiteral("crowded"), options.startupOthers);

    // Declared outside the loop because its destructor stops the server, which the runs under X
    // need until the end.
    XServer server;
    // The server is only started when it is wanted. If it was wanted and fails, that is a failed
    // check, but the offscreen rows are still measured.
    const bool underX = options.xvfb && server.start();
    if (options.xvfb && !underX)
        check(false, QStringLiteral("Xvfb could not be started for the runs under X"));
    struct Platform {
        QString name;
        QString qpa;
    };
    QList<Platform> platforms{{QStringLiteral("offscreen"), QStringLiteral("offscreen")}};
    if (underX)
        platforms.append({QStringLiteral("Xvfb"), QStringLiteral("xcb")});

    for (const Platform& platform : platforms) {
        // Both tuples need the same types to form one list. The last member doubles as a flag: 0
        // stands for the folder with only the saves.
        for (const auto& [game, environment, others] :
             {std::tuple{five.first, five.second, 0},
              std::tuple{crowded.first, crowded.second, options.startupOthers}}) {
            // A copy, because the environment in the tuple is const and each platform needs its
            // own settings in it.
            QProcessEnvironment env = environment;
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform.qpa);
            if (platform.qpa == QLatin1String("xcb"))
                env.insert(QStringLiteral("DISPLAY"), server.display());
            // Filled in the order of the runs, the warm-up run included, and only by runs that
            // succeeded.
            std::vector<double> oursRss, helloRss;
            std::vector<double> toMain, toNotice, toIntro, toFilled, helloMain;
            int folderReads = -1;
            // The exact text the probe has to print for slot 1. It names this row's own game
            // folder, so an editor that opened another folder does not pass.
            const QByteArray expected = QDir::toNativeSeparators(game + QStringLiteral("/1.RPG")).toUtf8();
            const Pairs pairs = alternate(
                options.processPairs, 1,
                [&] {
                    const ProcessRun run = runProcess({probe}, env, true);
                    const double ms = markMs(run, "bj2");
                    // The mark alone is not enough: the window also has to report five tabs and
                    // this very save, or the time would be that of an empty window.
                    if (!run.ok || ms < 0 || !run.output.contains("filled tabs=5 save=" + expected)) {
                        // Recorded here with the probe's output, which the measurement's own error
                        // would not show.
                        check(false, QStringLiteral("a start-up did not reach its filled window:\n") +
                                         QString::fromLocal8Bit(run.output));
                        // Written as -1.0 because all returns of a lambda without a declared type
                        // must deduce the same one, here double.
                        return -1.0;
                    }
                    oursRss.push_back(run.maxRssMb);
                    toMain.push_back(markMs(run, "main"));
                    toNotice.push_back(markMs(run, "notice"));
                    toIntro.push_back(markMs(run, "fm1"));
                    toFilled.push_back(ms);
                    const qsizetype at = run.output.indexOf("folder reads ");
                    // Skips the 13 characters of "folder reads " and takes the number up to the
                    // end of the line. Each run overwrites the last, so the row shows the count of
                    // the latest good run.
                    folderReads = run.output.mid(at + 13).split('\n').first().toInt();
                    // The time of the mark, not of the whole process, so closing the window and
                    // ending the program are not counted.
                    return ms;
                },
                [&] {
                    const ProcessRun run = runProcess({hello}, env, true);
                    const double ms = markMs(run, "shown");
                    if (!run.ok || ms < 0)
                        return -1.0;
                    helloRss.push_back(run.maxRssMb);
                    helloMain.push_back(markMs(run, "main"));
                    return ms;
                });
            const QString where =
                others ? QStringLiteral("among %L1 other files").arg(others) : QStringLiteral("5 saves");
            // The crowded folder is named by a word here and by its number of files in the table.
            startupNote +=
                QStringLiteral("  %1, %2: main() %3, usage notice shown %4, fm1 shown %5, bj2 filled %6 ms;"
                               " hello-world: main() %7, painted %8 ms\n")
                    .arg(platform.name, others ? QStringLiteral("crowded") : QStringLiteral("5 saves"))
                    .arg(median(toMain), 0, 'f', 1)
                    .arg(median(toNotice), 0, 'f', 1)
                    .arg(median(toIntro), 0, 'f', 1)
                    .arg(median(toFilled), 0, 'f', 1)
                    .arg(median(helloMain), 0, 'f', 1)
                    .arg(pairs.floorMedian(), 0, 'f', 1);
            QString second = QStringLiteral("the game folder listed %1 time(s)").arg(folderReads);
            if (others) {
                // Finding the saves means reading every name in the folder: the hello-world does not.
                const double names =
                    medianOf(5, 1,
                             [&, folder = game, count = others] {
                                 const auto start = Clock::now();
                                 return readNamesOnly(folder) >= count ? microsSince(start) : -1;
                             }) /
                    1000;
                // A sum of two medians measured apart, not a run of its own: it shows what the
                // hello-world would need if it had to read the folder as well.
                second += QStringLiteral("; hello-world + readdir of the folder %1")
                              .arg(figure(pairs.floorMedian() + names, "ms"));
            }
            addRow(QStringLiteral("start-up, %1, %2").arg(platform.name, where), "ms", pairs,
                   QStringLiteral("Qt Widgets hello-world to its first paint"), "startup", second);
            // Memory is taken from one setting only, the offscreen runs with the small folder, so
            // it is a single row and needs no runs of its own.
            if (platform.qpa == QLatin1String("offscreen") && others == 0) {
                // The same runs' peak resident size, the warm-up pair left out.
                Pairs memory;
                memory.ok = pairs.ok;
                // Starts at 1 because index 0 is the warm-up pair. The ratios are made pair by
                // pair, as for the times, and the loop stops at the shorter of the two lists.
                for (size_t i = 1; i < oursRss.size() && i < helloRss.size(); ++i) {
                    memory.ours.push_back(oursRss[i]);
                    memory.floor.push_back(helloRss[i]);
                    memory.ratios.push_back(oursRss[i] / helloRss[i]);
                }
                addRow(QStringLiteral("peak memory, start-up offscreen"), "MB", memory,
                       QStringLiteral("Qt Widgets hello-world (ru_maxrss)"), "memory");
                memoryNote = memoryBreakdown(probe, hello, env);
            }
        }
    }

    // The scan each later activation makes, in the crowded folder, beside readdir of the names alone.
    const Pairs scan = alternate(
        options.processPairs, 2,
        [&] {
            const auto start = Clock::now();
            const QList<Slot> found = SlotRules::slotsFrom(GameFolder::listSaves(crowded.first));
            // The folder holds five saves among the other files, so any other number of slots
            // means the scan missed one or took a wrong file for a save.
            return found.size() == 5 ? microsSince(start) : -1;
        },
        [&] {
            const auto start = Clock::now();
            return readNamesOnly(crowded.first) >= options.startupOthers ? microsSince(start) : -1;
        });
    addRow(QStringLiteral("folder scan among %L1 other files").arg(options.startupOthers), "us", scan,
           QStringLiteral("readdir of the names alone"), "scan");
}

QString cpuModel() {
    QFile info(QStringLiteral("/proc/cpuinfo"));
    // The file reports a size of 0, so it is read to its end in one go. The first "model name"
    // line is enough, as each logical CPU repeats it; some platforms have no such line and get the
    // text below.
    if (info.open(QIODevice::ReadOnly | QIODevice::Text))
        for (const QByteArray& line : info.readAll().split('\n'))
            if (line.startsWith("model name"))
                return QString::fromUtf8(line.mid(line.indexOf(':') + 1)).trimmed();
    return QStringLiteral("unknown CPU");
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Times the editor's file jobs, its command-line tool and its start-up, each beside "
                       "its floor."));
    parser.addHelpOption();
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("Pairs per process figure (21)."),
                                  QStringLiteral("n"));
    const QCommandLineOption crowds(QStringLiteral("crowds"),
                                    QStringLiteral("Other files around a write (10000,100000,1000000)."),
                                    QStringLiteral("n,n"));
    const QCommandLineOption copies(QStringLiteral("copies"),
                                    QStringLiteral("Copies of a save to list (20,1000,10000)."),
                                    QStringLiteral("n,n"));
    const QCommandLineOption others(QStringLiteral("startup-others"),
                                    QStringLiteral("Other files in the crowded game folder (100000)."),
                                    QStringLiteral("n"));
    const QCommandLineOption smoke(
        QStringLiteral("smoke"),
        QStringLiteral("A short run: few pairs, small folders, no Xvfb, no call counts."));
    const QCommandLineOption noCount(QStringLiteral("no-count"),
                                     QStringLiteral("Do not count system calls."));
    const QCommandLineOption noX(QStringLiteral("no-xvfb"), QStringLiteral("Do not start up under Xvfb."));
    const QCommandLineOption startupOnly(QStringLiteral("startup-only"),
                                         QStringLiteral("Only the start-up and peak memory rows."));
    const QCommandLineOption dir(QStringLiteral("dir"), QStringLiteral("Where the temporary folders go."),
                                 QStringLiteral("folder"));
    const QCommandLineOption one(QStringLiteral("one"), QStringLiteral("Internal: run one job once."),
                                 QStringLiteral("job"));
    const QCommandLineOption way(QStringLiteral("way"), QStringLiteral("Internal: ours or plain."),
                                 QStringLiteral("way"));
    const QCommandLineOption save(QStringLiteral("save"), QStringLiteral("Internal: the save."),
                                  QStringLiteral("path"));
    parser.addOptions({runs, crowds, copies, others, smoke, noCount, noX, startupOnly, dir, one, way, save});
    // Ends the program by itself after --help or on an unknown option, so the code below sees only
    // options it knows.
    parser.process(app);
    // Returns before the temporary folder is made or any heading printed, so that a process
    // started with --one runs its single job and none of the benchmark.
    if (parser.isSet(one))
        return runOneJob(parser.value(one), parser.value(way), parser.value(save));

    Options options;
    // Applied before the explicit options, so they win: --smoke --runs 3 gives three pairs per
    // process figure.
    if (parser.isSet(smoke)) {
        options.smoke = true;
        options.passPairs = 5;
        options.writePairs = 3;
        options.processPairs = 1;
        options.crowds = {100};
        options.copies = {3, 30};
        options.startupOthers = 1000;
        options.xvfb = false;
        options.countCalls = false;
    }
    // Text that is not a number reads as 0 and becomes 1, so there is always a pair to measure.
    if (parser.isSet(runs))
        options.processPairs = qMax(1, parser.value(runs).toInt());
    // The given list replaces the default one and does not add to it.
    if (parser.isSet(crowds))
        options.crowds = numbers(parser.value(crowds));
    if (parser.isSet(copies))
        options.copies = numbers(parser.value(copies));
    // At least 1, since 0 would make the crowded folder look like the one with only the saves.
    if (parser.isSet(others))
        options.startupOthers = qMax(1, parser.value(others).toInt());
    if (parser.isSet(noCount))
        options.countCalls = false;
    if (parser.isSet(noX))
        options.xvfb = false;
    if (parser.isSet(startupOnly))
        options.startupOnly = true;
    // The X's are replaced by letters that make the name unique. The folder and all the saves,
    // copies and homes in it are deleted when main returns.
    QTemporaryDir base(parser.isSet(dir) ? parser.value(dir) + QStringLiteral("/tarvolen-bench-XXXXXX")
                                         : QDir::tempPath() + QStringLiteral("/tarvolen-bench-XXXXXX"));
    if (!base.isValid()) {
        std::printf("cannot make a temporary folder\n");
        return 1;
    }

    // The file system is named because the synced writes depend on it: a folder held in memory
    // gives other figures than one on a disk, and --dir chooses between them.
    std::printf("tarvolen-bench, %s UTC, on %s, %d logical CPUs, %s, Qt %s; temporary files on %s (%s)\n",
                qPrintable(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm"))),
                qPrintable(cpuModel()), int(sysconf(_SC_NPROCESSORS_ONLN)),
                qPrintable(QSysInfo::prettyProductName()), qVersion(),
                qPrintable(QDir::toNativeSeparators(base.path())),
                QStorageInfo(base.path()).fileSystemType().constData());
#ifdef NDEBUG
    std::printf("build: optimised (NDEBUG)\n");
#else
    std::printf("build: NOT optimised; figures are not representative\n");
#endif
    std::printf("pairs: %d per pass, %d per synced write, %d per process\n", options.passPairs,
                options.writePairs, options.processPairs);
    // With --startup-only, the targets of the passes and the tool have no rows and are listed as
    // "not measured".
    if (!options.startupOnly) {
        benchPasses(options, base.path());
        benchTool(options, base.path());
    }
    benchStartup(options, base.path());
    // A smoke run has too few pairs to judge, so it prints its figures without verdicts.
    printTable(!options.smoke);
    std::printf("\n== Start-up by stage: medians, ms from process start ==\n%s", qPrintable(startupNote));
    std::printf("%s", qPrintable(memoryNote));
    if (options.countCalls && !options.startupOnly)
        jobCalls(base.path() + QStringLiteral("/calls"));
    // Called even when counting is off, with the choice passed along, unlike jobCalls, which is
    // skipped altogether.
    if (!options.startupOnly)
        toolCommandCalls(options.countCalls, base.path());
    // Only failed checks set the exit status. A target that is not met shows in the table but
    // still ends with 0.
    if (failedChecks()) {
        std::printf("\n%d check(s) FAILED\n", failedChecks());
        return 1;
    }
    return 0;
}
