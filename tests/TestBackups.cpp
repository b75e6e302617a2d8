#include "FileSizeLimit.h"
#include "FixtureSave.h"
#include "RecordingPlatform.h"
#include "SyscallFaults.h"
#include "editor/MainWindow.h"
#include "files/ReplaceLock.h"
#include "files/WholeFile.h"
#include "history/Backups.h"
#include "history/History.h"
#include "look/WindowPlacer.h"
#include "rules/GameFolder.h"
#include "savefile/GameNames.h"
#include "savefile/SavePasses.h"
#include "services/Services.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimeZone>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr qint64 fundsOffset = 40;
constexpr qint64 levelOffset = 580; // member 1's level, first word of attr_table

FixtureSave withFunds(qint32 funds) {
    return FixtureSave().longAt(fundsOffset, funds);
}

} // namespace

// Copies of saves made before they are written, kept per save and per game folder, and put back.
class TestBackups : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("game")));
        m_root = m_dir->filePath(QStringLiteral("data/backups"));
    }
    void cleanup() {
        QFile::setPermissions(save(), QFile::ReadOwner | QFile::WriteOwner);
        m_dir.reset();
    }

    void theFirstWriteOfARunIsBackedUpOnce() {
        withFunds(100).writeTo(save());
        const QByteArray original = FixtureSave::readFile(save());
        {
            Backups backups(m_root);
            QVERIFY(writeFunds(save(), 200, backups).ok());
            QVERIFY(writeFunds(save(), 300, backups).ok());
            const QList<Backups::Entry> entries = backups.list(save());
            QCOMPARE(entries.size(), 1);
            QCOMPARE(FixtureSave::readFile(entries[0].path), original);
            QVERIFY(QFileInfo(entries[0].path).fileName().startsWith(QStringLiteral("1.RPG.")));
            // Not in the game folder, whose listing the game and the scan read.
            QCOMPARE(QDir(game()).entryList(QDir::Files), QStringList{QStringLiteral("1.RPG")});
            QVERIFY(!entries[0].path.startsWith(game()));
            const QByteArray note =
                FixtureSave::readFile(QDir(backups.folderFor(save())).filePath("folder.txt"));
            QCOMPARE(QString::fromUtf8(note).trimmed(), QDir::toNativeSeparators(game()));
        }
        // The next run backs up the save as the last one left it.
        Backups nextRun(m_root);
        QVERIFY(writeFunds(save(), 400, nextRun).ok());
        const QList<Backups::Entry> entries = nextRun.list(save());
        QCOMPARE(entries.size(), 2);
        QCOMPARE(FixtureSave::longIn(FixtureSave::readFile(entries[0].path), fundsOffset), 300);
        QCOMPARE(FixtureSave::readFile(entries[1].path), original);
        QVERIFY(entries[0].time > entries[1].time);
        QVERIFY(QFileInfo(entries[0].path).fileName() > QFileInfo(entries[1].path).fileName());
    }

    void aFailedBackupLeavesTheSaveUnwritten() {
        withFunds(100).writeTo(save());
        const QByteArray original = FixtureSave::readFile(save());
        // A file where the backup folder would go: no folder can be made there, also for root.
        FixtureSave(16).writeTo(m_dir->filePath(QStringLiteral("data")));
        Backups backups(m_root);
        const PassResult result = writeFunds(save(), 200, backups);
        QVERIFY(!result.ok());
        QVERIFY2(result.message().contains(QDir::toNativeSeparators(save())), qPrintable(result.message()));
        QVERIFY2(result.message().contains(QStringLiteral("备份没有成功")), qPrintable(result.message()));
        QCOMPARE(FixtureSave::readFile(save()), original);
        QCOMPARE(QDir(game()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("1.RPG")});
        // Refused each time, not only the first.
        QVERIFY(!writeFunds(save(), 200, backups).ok());
        QCOMPARE(FixtureSave::readFile(save()), original);
    }

    void theSettingTurnsBackupsOff_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("missing") << QString() << true;
        QTest::newRow("1") << QStringLiteral("1") << true;
        QTest::newRow("0") << QStringLiteral("0") << false;
    }
    void theSettingTurnsBackupsOff() {
        QFETCH(QString, stored);
        QFETCH(bool, enabled);
        MemorySettingsStore settings;
        if (!stored.isNull())
            settings.write(QStringLiteral("myapp"), QStringLiteral("backups"), QStringLiteral("ENABLED"),
                           stored);
        QCOMPARE(Backups::enabledIn(settings), enabled);

        withFunds(100).writeTo(save());
        Backups backups(m_root, Backups::enabledIn(settings));
        QVERIFY(writeFunds(save(), 200, backups).ok());
        QCOMPARE(backups.list(save()).size(), enabled ? 1 : 0);
        QCOMPARE(QFileInfo::exists(m_root), enabled);
    }

    // The newest twenty rotate; the save as it was before the first edit stays besides them.
    void theNewestTwentyAndTheOriginalAreKept() {
        withFunds(0).writeTo(save());
        for (int run = 1; run <= 25; ++run) {
            Backups backups(m_root);
            QVERIFY(writeFunds(save(), run, backups).ok());
        }
        const QList<Backups::Entry> entries = Backups(m_root).list(save());
        QCOMPARE(entries.size(), Backups::keep + 1);
        // Newest first: the save as run 25 found it (run 24's funds), down to the one run 6 found.
        for (int i = 0; i < Backups::keep; ++i) {
            QCOMPARE(FixtureSave::longIn(FixtureSave::readFile(entries[i].path), fundsOffset), 24 - i);
            QCOMPARE(entries[i].funds, 24 - i);
            QVERIFY(!entries[i].oldest);
        }
        QCOMPARE(FixtureSave::longIn(FixtureSave::readFile(entries.last().path), fundsOffset), 0);
        QVERIFY(entries.last().oldest);
        QVERIFY(Backups::describe(entries.last(), entries).contains(QStringLiteral("最早的备份")));
        QCOMPARE(QDir(Backups(m_root).folderFor(save())).entryList(QDir::Files).size(), Backups::keep + 2);
    }

    void savesOfTwoFoldersStayApart() {
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("other")));
        const QString other = m_dir->filePath(QStringLiteral("other/1.RPG"));
        withFunds(1).writeTo(save());
        withFunds(2).writeTo(other);
        Backups backups(m_root);
        QVERIFY(writeFunds(save(), 10, backups).ok());
        QVERIFY(writeFunds(other, 20, backups).ok());
        QVERIFY(backups.folderFor(save()) != backups.folderFor(other));
        QCOMPARE(backups.list(save()).size(), 1);
        QCOMPARE(backups.list(other).size(), 1);
        QCOMPARE(FixtureSave::longIn(FixtureSave::readFile(backups.list(other)[0].path), fundsOffset), 2);
    }

    void restoreBacksUpTheSaveFirst() {
        withFunds(100).writeTo(save());
        const QByteArray original = FixtureSave::readFile(save());
        Backups backups(m_root);
        QVERIFY(writeFunds(save(), 200, backups).ok());
        const QByteArray changed = FixtureSave::readFile(save());

        QVERIFY(backups.restore(save(), backups.list(save())[0].path).ok());
        QCOMPARE(FixtureSave::readFile(save()), original);
        const QList<Backups::Entry> entries = backups.list(save());
        QCOMPARE(entries.size(), 2);
        QCOMPARE(FixtureSave::readFile(entries[0].path), changed);
        // The restore can itself be undone.
        QVERIFY(backups.restore(save(), entries[0].path).ok());
        QCOMPARE(FixtureSave::readFile(save()), changed);
    }

    void restoreRefusesAReadOnlySave() {
        withFunds(100).writeTo(save());
        Backups backups(m_root);
        QVERIFY(backups.backUp(save()).ok());
        withFunds(200).writeTo(save());
        const QByteArray current = FixtureSave::readFile(save());
        QVERIFY(QFile::setPermissions(save(), QFile::ReadOwner));
        const QString error = backups.restore(save(), backups.list(save())[0].path).message();
        QVERIFY(error.contains(QDir::toNativeSeparators(save())));
        QCOMPARE(FixtureSave::readFile(save()), current);
        QCOMPARE(backups.list(save()).size(), 1);
    }

#ifdef Q_OS_UNIX
    // A restore whose write stops part-way (a full disk, here a file-size limit) is reported, and the save
    // stays as it was: never a cut-short copy of the backup in its place.
    void aRestoreCutShortLeavesTheSave() {
        withFunds(100).writeTo(save());
        Backups backups(m_root);
        QVERIFY(backups.backUp(save()).ok());
        withFunds(200).writeTo(save());
        const QByteArray current = FixtureSave::readFile(save());
        // With backups off, the restore writes the save straight away.
        Backups unguarded(m_root, false);
        QString error;
        {
            FileSizeLimit limit(1024); // the save is 8 KB
            QVERIFY(limit.isSet());
            error = unguarded.restore(save(), backups.list(save())[0].path).message();
        }
        QVERIFY2(error.contains(QDir::toNativeSeparators(save())), qPrintable(error));
        QCOMPARE(FixtureSave::readFile(save()), current);
        QCOMPARE(QDir(game()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("1.RPG")});
    }
#endif

#ifdef Q_OS_LINUX
    // With every place taken, restoring the oldest copy of the rotation backs the save up first, which
    // would push that very copy out. A restore that then fails must leave every copy and the save.
    void aFailedRestoreKeepsEveryCopy() {
        withFunds(0).writeTo(save());
        for (int run = 1; run <= Backups::keep + 1; ++run) {
            Backups backups(m_root);
            QVERIFY(writeFunds(save(), run, backups).ok());
        }
        Backups backups(m_root);
        const QList<Backups::Entry> before = backups.list(save());
        QCOMPARE(before.size(), Backups::keep + 1);
        const QString chosen = before[Backups::keep - 1].path; // the oldest of the rotation
        withFunds(99).writeTo(save());                         // so that a new copy must be made
        FileResult result;
        {
            // The copy of the save is made (its rename goes through); the save's own rename fails.
            SyscallFaults::Scope fault(SyscallFaults::Call::Rename, EIO, 1);
            result = backups.restore(save(), chosen);
            QCOMPARE(fault.failed(), 1);
        }
        QCOMPARE(result.what(), FileResult::Failure::RestoredNot);
        QVERIFY2(result.message().contains(QDir::toNativeSeparators(save())), qPrintable(result.message()));
        QVERIFY(!result.message().contains(u'%'));
        QStringList paths, pathsAfter;
        for (const auto& e : before)
            paths << e.path;
        for (const auto& e : backups.list(save()))
            pathsAfter << e.path;
        QCOMPARE(pathsAfter, paths);
        QVERIFY(QFile::exists(chosen));
        QCOMPARE(FixtureSave::longIn(FixtureSave::readFile(save()), fundsOffset), 99);

        // Once it can be written, the same restore works, and the chosen copy is still kept.
        QVERIFY(backups.restore(save(), chosen).ok());
        QCOMPARE(FixtureSave::readFile(save()), FixtureSave::readFile(chosen));
        QVERIFY(QFile::exists(chosen));
    }
#endif

#ifdef Q_OS_UNIX
    // A copy is no more readable than its save.
    void copiesKeepTheSavesPrivacy() {
        withFunds(1).writeTo(save());
        QVERIFY(QFile::setPermissions(save(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        Backups backups(m_root);
        QVERIFY(writeFunds(save(), 2, backups).ok());
        const QList<Backups::Entry> entries = backups.list(save());
        QCOMPARE(entries.size(), 1);
        QCOMPARE(QFile::permissions(entries[0].path) &
                     (QFile::ReadOther | QFile::WriteOther | QFile::WriteGroup),
                 QFileDevice::Permissions());
    }
#endif

#ifdef Q_OS_UNIX
    // Only the user's own regular files, as long as the save, are its copies: a link, a pipe or another
    // user's file planted among them under a newer copy's name is not listed and not restored, so no other
    // file's bytes reach the save, and nothing waits on a pipe for a writer.
    void onlyTheUsersOwnCopiesCount_data() {
        QTest::addColumn<QString>("planted");
        QTest::newRow("a link to another file") << "link";
        QTest::newRow("another user's file") << "foreign";
        QTest::newRow("a file of another size") << "size";
        QTest::newRow("a pipe") << "pipe";
    }
    void onlyTheUsersOwnCopiesCount() {
        QFETCH(QString, planted);
        withFunds(1).writeTo(save());
        Backups backups(m_root);
        QVERIFY(writeFunds(save(), 2, backups).ok());
        const QString real = backups.list(save()).value(0).path;
        QVERIFY(!real.isEmpty());
        const QString secret = m_dir->filePath(QStringLiteral("secret"));
        withFunds(777).writeTo(secret);
        const QString newer =
            QDir(backups.folderFor(save())).filePath(QStringLiteral("1.RPG.20991231T235959.999Z.bak"));
        if (planted == QLatin1String("link")) {
            QVERIFY(QFile::link(secret, newer));
        } else if (planted == QLatin1String("foreign")) {
            if (::geteuid() != 0)
                QSKIP("only root can give a file to another user");
            withFunds(777).writeTo(newer);
            QCOMPARE(::chown(QFile::encodeName(newer).constData(), 65534, 65534), 0);
        } else if (planted == QLatin1String("pipe")) {
            QCOMPARE(::mkfifo(QFile::encodeName(newer).constData(), 0600), 0);
        } else {
            FixtureSave(FixtureSave::defaultSize + 2).longAt(fundsOffset, 777).writeTo(newer);
        }
        const QList<Backups::Entry> entries = backups.list(save());
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].path, real);
        const QByteArray before = FixtureSave::readFile(save());
        const FileResult restored = backups.restore(save(), newer);
        QCOMPARE(restored.what(), FileResult::Failure::NoCopy);
        QCOMPARE(FixtureSave::readFile(save()), before);
    }

    // A copies folder that another user owns, or that others may write into, is not used at all: no copy
    // is listed, made or restored, and the write it would guard is refused with the reason.
    void aFolderOthersCanWriteIntoIsRefused_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("writable by everyone") << "mode";
        QTest::newRow("another user's") << "owner";
    }
    void aFolderOthersCanWriteIntoIsRefused() {
        QFETCH(QString, fault);
        withFunds(1).writeTo(save());
        QString folder;
        {
            Backups first(m_root);
            QVERIFY(writeFunds(save(), 2, first).ok());
            folder = first.folderFor(save());
        }
        const QString copy = Backups(m_root).list(save()).value(0).path;
        if (fault == QLatin1String("mode")) {
            QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
        } else {
            if (::geteuid() != 0)
                QSKIP("only root can give a folder to another user");
            QCOMPARE(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
        }
        Backups backups(m_root);
        QVERIFY(backups.list(save()).isEmpty());
        QCOMPARE(backups.check(save()).what(), FileResult::Failure::UnsafeFolder);
        const QByteArray before = FixtureSave::readFile(save());
        const PassResult written = writeFunds(save(), 3, backups);
        QVERIFY2(written.message().contains(QStringLiteral("备份没有成功")) &&
                     written.message().contains(QDir::toNativeSeparators(folder)) &&
                     written.message().contains(fault == QLatin1String("mode")
                                                    ? QStringLiteral("别的用户也能写入它")
                                                    : QStringLiteral("它属于用户")),
                 qPrintable(written.message()));
        QVERIFY(!backups.restore(save(), copy).ok());
        QCOMPARE(FixtureSave::readFile(save()), before);
    }

#endif

    // A backup copy cut short by a kill leaves its temporary file, which is also its lock, and a copy's
    // name is never written again to take it over. The next run takes over every such file in the
    // program's own folders (the copies', the history's) that no writer holds, and leaves a live
    // writer's alone.
    void aCopyCutShortIsTakenOverByTheNextRun_data() {
        QTest::addColumn<bool>("kill");
        QTest::newRow("a copying process killed") << true;
        QTest::newRow("a lock file no one holds") << false;
    }
    void aCopyCutShortIsTakenOverByTheNextRun() {
        QFETCH(bool, kill);
        withFunds(1).writeTo(save());
        QString folder;
        QVERIFY(Backups(m_root).prepareFolder(save(), folder).ok());
        const QString suffix = QStringLiteral(".bak") + WholeFile::tempSuffix;
        QString cut = QDir(folder).filePath(QStringLiteral("1.RPG.20240501T134512.345Z") + suffix);
        if (kill) {
            // This test program again, copying the save until it is killed mid-copy.
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("TARVOLEN_KILLED_COPY"), m_root + u'\n' + save());
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("copyUntilKilled")});
            QByteArray said;
            QTRY_VERIFY_WITH_TIMEOUT((said += child.readAllStandardOutput()).contains("copying") ||
                                         child.state() == QProcess::NotRunning,
                                     300000);
            QVERIFY2(said.contains("copying"), said + child.readAllStandardError());
            child.kill();
            QVERIFY(child.waitForFinished(300000));
            const QStringList left = QDir(folder).entryList({u'*' + suffix}, QDir::Files | QDir::Hidden);
            QCOMPARE(left.size(), 1);
            cut = QDir(folder).filePath(left.first());
        } else {
            withFunds(1).writeTo(cut);
        }
        Backups nextRun(m_root);
        History history(nextRun, QStringLiteral("editor"));
        const QString steps = history.folderOf(save());
        QCOMPARE(WholeFile::makeFolder(steps, 0700), 0);
        const QString stepCopy =
            QDir(steps).filePath(QString(64, u'a') + QStringLiteral(".copy") + WholeFile::tempSuffix);
        withFunds(1).writeTo(stepCopy);
        ReplaceLock live;
        QVERIFY(ReplaceLock::take(QDir(folder).filePath(QStringLiteral("1.RPG.20240501T134513.000Z.bak")),
                                  save(), FileResult::Role::Backup, live)
                    .ok());
        QVERIFY(QFile::exists(cut) && QFile::exists(stepCopy));

        QVERIFY(writeFunds(save(), 2, history).ok());
        QVERIFY(!QFile::exists(cut));
        QVERIFY(!QFile::exists(stepCopy));
        QVERIFY(QFile::exists(live.path()));
        live.rollback();
        QCOMPARE(FixtureSave::longIn(FixtureSave::readFile(save()), fundsOffset), 2);
        QCOMPARE(QDir(folder).entryList({u'*' + WholeFile::tempSuffix}, QDir::Files | QDir::Hidden),
                 QStringList());
        const QList<Backups::Entry> copies = nextRun.list(save());
        QCOMPARE(copies.size(), 1);
        QCOMPARE(copies.first().funds, 1);
    }

    // Run by the test above, in a process of its own; on its own it has nothing to do.
    void copyUntilKilled() {
        const QStringList given = qEnvironmentVariable("TARVOLEN_KILLED_COPY").split(u'\n');
        if (given.size() != 2)
            QSKIP("runs in a process of its own, from aCopyCutShortIsTakenOverByTheNextRun");
        WholeFile::setStepHook([](WholeFile::Step step, const QString& file) {
            if (step == WholeFile::Step::Sync && file.endsWith(QStringLiteral(".bak"))) {
                std::fputs("copying\n", stdout);
                std::fflush(stdout);
                for (;;)
                    QThread::msleep(100); // until killed
            }
            return 0;
        });
        Backups(given[0]).backUp(given[1]);
        QFAIL("the copy was not cut short");
    }

    // A copy is named by the clock, whatever the names already there say: one dated in the future does
    // not push the next copies after it.
    void copiesAreStampedByTheClock() {
        withFunds(1).writeTo(save());
        Backups backups(m_root);
        QVERIFY(writeFunds(save(), 2, backups).ok());
        const QString future =
            QDir(backups.folderFor(save())).filePath(QStringLiteral("1.RPG.20991231T235959.999Z.bak"));
        withFunds(5).writeTo(future);
        const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
        QString made;
        QVERIFY(backups.backUp(save(), &made).ok());
        const QDateTime after = QDateTime::currentDateTimeUtc().addMSecs(1);
        const auto entries = backups.list(save());
        const auto it = std::find_if(entries.begin(), entries.end(),
                                     [&](const Backups::Entry& e) { return e.path == made; });
        QVERIFY(it != entries.end());
        QVERIFY2(it->time >= before && it->time <= after, qPrintable(it->time.toString(Qt::ISODateWithMs)));
    }

    // Where the file system finds a name whatever its case (FAT, Windows), "1.RPG" and "1.rpg" are one
    // save: one list of copies, however its name was typed, with the true original last.
    void oneSaveWhateverTheCaseOfItsName() {
        withFunds(1).writeTo(save());
        const QString typedOtherwise =
            QDir::toNativeSeparators(QDir(game()).filePath(QStringLiteral("1.rpg")));
        if (!QFileInfo::exists(typedOtherwise))
            QSKIP("this file system tells the cases of a name apart");
        {
            Backups run(m_root);
            QVERIFY(writeFunds(save(), 2, run).ok());
        }
        {
            Backups run(m_root);
            QVERIFY(writeFunds(typedOtherwise, 3, run).ok());
        }
        Backups backups(m_root);
        const QList<Backups::Entry> one = backups.list(save());
        const QList<Backups::Entry> other = backups.list(typedOtherwise);
        QCOMPARE(one.size(), 2);
        QCOMPARE(other.size(), 2);
        QCOMPARE(other.last().funds, 1);
        QCOMPARE(Backups::nameOf(typedOtherwise), QStringLiteral("1.RPG"));
        QVERIFY(backups.restore(typedOtherwise, one.last().path).ok());
        QCOMPARE(FixtureSave::longIn(FixtureSave::readFile(save()), fundsOffset), 1);
    }

    // Copies made within one second are told apart by their milliseconds and what they hold; a save whose
    // name holds a line break or other odd characters has its copies listed and restored like any other.
    void oddNamesAndCopiesOfOneSecond_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral("1.RPG");
#ifndef Q_OS_WIN // Windows allows no line break in a name
        QTest::newRow("line break") << QStringLiteral("a\nb.RPG");
#endif
        QTest::newRow("blanks, brackets, percent") << QStringLiteral(" [进度] %1 .RPG");
    }
    void oddNamesAndCopiesOfOneSecond() {
        QFETCH(QString, name);
        const QString path = QDir(game()).filePath(name);
        withFunds(1).writeTo(path);
        for (int funds = 2; funds <= 3; ++funds) {
            Backups run(m_root);
            QVERIFY(writeFunds(path, funds, run).ok());
        }
        Backups backups(m_root);
        const QList<Backups::Entry> entries = backups.list(path);
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0].funds, 2);
        QCOMPARE(entries[1].funds, 1);
        const QString newer = Backups::describe(entries[0], entries);
        const QString older = Backups::describe(entries[1], entries);
        QVERIFY2(newer != older, qPrintable(newer));
        if (Backups::timeText(entries[0].time) == Backups::timeText(entries[1].time))
            QVERIFY2(newer.contains(Backups::timeText(entries[0].time, true)), qPrintable(newer));
        QVERIFY(backups.restore(path, entries[1].path).ok());
        QCOMPARE(FixtureSave::longIn(FixtureSave::readFile(path), fundsOffset), 1);
    }

    // A copy is known by a well-formed stamp, read as the UTC it is, also where it falls into a night the
    // local clocks skipped (Berlin went from 02:00 to 03:00 on 31 March 2024).
    void copyStampsAreReadAsUtc_data() {
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QDateTime>("time"); // invalid: not a copy
        const QTimeZone utc = QTimeZone::utc();
        QTest::newRow("in a skipped hour") << QStringLiteral("20240331T023000.250Z")
                                           << QDateTime(QDate(2024, 3, 31), QTime(2, 30, 0, 250), utc);
        QTest::newRow("last of a year") << QStringLiteral("20231231T235959.999Z")
                                        << QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59, 999), utc);
        QTest::newRow("month 13") << QStringLiteral("20241301T000000.000Z") << QDateTime();
        QTest::newRow("hour 24") << QStringLiteral("20240501T240000.000Z") << QDateTime();
        QTest::newRow("a letter for a digit") << QStringLiteral("2024050xT134512.345Z") << QDateTime();
        QTest::newRow("a sign for a digit") << QStringLiteral("-0240501T134512.345Z") << QDateTime();
        QTest::newRow("no Z") << QStringLiteral("20240501T134512.345X") << QDateTime();
    }
    void copyStampsAreReadAsUtc() {
        QFETCH(QString, stamp);
        QFETCH(QDateTime, time);
#ifndef Q_OS_WIN
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        tzset();
        const auto restoreZone = qScopeGuard([&] {
            zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone);
            tzset();
        });
#endif
        withFunds(1).writeTo(save());
        Backups backups(m_root);
        QVERIFY(writeFunds(save(), 2, backups).ok()); // makes the folder and the copy of funds 1
        const QString copy =
            QDir(backups.folderFor(save())).filePath(QStringLiteral("1.RPG.%1.bak").arg(stamp));
        withFunds(7).writeTo(copy);
        const QList<Backups::Entry> entries = backups.list(save());
        const auto found = std::find_if(entries.begin(), entries.end(),
                                        [&](const Backups::Entry& e) { return e.path == copy; });
        QCOMPARE(entries.size(), time.isValid() ? 2 : 1);
        QCOMPARE(found != entries.end(), time.isValid());
        if (time.isValid()) {
            QCOMPARE(found->time, time);
            QCOMPARE(found->time.toMSecsSinceEpoch(), time.toMSecsSinceEpoch());
            QCOMPARE(found->funds, 7);
        }
    }

    // A copy's time is shown in local time as the date formats of Qt write it, to the second or the
    // millisecond, at the ends of the years a stamp can name as in their middle.
    void timesAreShownAsQtWritesThem_data() {
        QTest::addColumn<QDateTime>("time");
        const QTimeZone utc = QTimeZone::utc();
        QTest::newRow("an afternoon") << QDateTime(QDate(2024, 5, 1), QTime(13, 45, 12, 345), utc);
        QTest::newRow("no milliseconds") << QDateTime(QDate(2024, 5, 1), QTime(3, 4, 5), utc);
        QTest::newRow("a year's last millisecond")
            << QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59, 999), utc);
        QTest::newRow("the first year") << QDateTime(QDate(1, 1, 1), QTime(0, 0, 0, 7), utc);
        QTest::newRow("the last year") << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), utc);
    }
    void timesAreShownAsQtWritesThem() {
        QFETCH(QDateTime, time);
        const QDateTime local = time.toTimeZone(QTimeZone::systemTimeZone());
        QCOMPARE(Backups::timeText(time), local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        QCOMPARE(Backups::timeText(time, true), local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
    }

    // The tab's context menu lists the slot's copies, asks, restores and reads the slot again.
    void theMainWindowRestoresFromATabsMenu() {
        RecordingPlatform platform;
        Services services(platform);
        WindowPlacer places;
        Backups backups(m_root);
        services.setBackups(&backups);
        services.state().rpgmask = GameFolder::rpgmaskFor(game());
        FixtureSave().word(levelOffset, 7).writeTo(save());
        FixtureSave().word(levelOffset, 8).writeTo(QDir(game()).filePath(QStringLiteral("2.RPG")));
        const QString second = QDir::toNativeSeparators(QDir(game()).filePath(QStringLiteral("2.RPG")));
        AttrRowValues boost;
        boost[1] = 99;
        QVERIFY(writeAttrRows(second, boost, services.writeGuard()).ok()); // backs 2.RPG up with level 8

        MainWindow bj2(services, places);
        places.activation().show(&bj2);
        QTabBar* bar = bj2.findChild<QTabWidget*>(QStringLiteral("tab1"))->tabBar();
        QCOMPARE(bar->currentIndex(), 0);

        // Slot 1 has no copy. The menu's head names the slot and the file its entries restore.
        QMenu* menu = openMenu(bar, 0);
        QCOMPARE(menu->actions().size(), 3);
        QCOMPARE(menu->actions()[0]->text(), QStringLiteral("%1：%2").arg(bar->tabText(0).trimmed(), save()));
        QVERIFY(!menu->actions()[0]->isEnabled());
        QVERIFY(menu->actions()[1]->isSeparator());
        QCOMPARE(menu->actions()[2]->text(), QStringLiteral("没有备份"));
        QVERIFY(!menu->actions()[2]->isEnabled());
        menu->close();

        const QString when = Backups::describe(backups.list(second)[0], backups.list(second));
        // The save counter by the name the special-edits window and the history give it.
        QVERIFY2(when.contains(QStringLiteral("存盘次数")) && when.contains(QStringLiteral("金钱")),
                 qPrintable(when));
        menu = openMenu(bar, 1);
        QCOMPARE(menu->actions().size(), 3);
        QCOMPARE(menu->actions()[0]->text(), QStringLiteral("%1：%2").arg(bar->tabText(1).trimmed(), second));
        QCOMPARE(menu->actions()[2]->text(), QStringLiteral("恢复 %1 的备份").arg(when));

        // The question names what the restore changes: the five levels the boost raised.
        QStringList levelsBack{GameNames::member(1) + QStringLiteral(" 修行等级 99 → 8")};
        for (int member = 2; member <= 5; ++member)
            levelsBack.append(
                QStringLiteral("%1 修行等级 99 → %2")
                    .arg(GameNames::member(member))
                    .arg(FixtureSave::wordIn(FixtureSave().bytes(), levelOffset + 2 * (member - 1))));
        platform.answers.enqueue(Platform::Answer::No);
        menu->actions()[2]->trigger();
        QCOMPARE(platform.lastMessage().text,
                 QStringLiteral("把进度文件 %1 恢复成 %2 的备份？\r会改变：\r%3\r\r现在的进度文件会先备份。")
                     .arg(second, when, levelsBack.join(u'\r')));
        QCOMPARE(platform.lastMessage().buttons, Platform::Buttons::YesNoCancel);
        QCOMPARE(FixtureSave::wordIn(FixtureSave::readFile(second), levelOffset), 99);
        QCOMPARE(bar->currentIndex(), 0);

        platform.answers.enqueue(Platform::Answer::Yes);
        menu->actions()[2]->trigger();
        menu->close();
        QCOMPARE(FixtureSave::wordIn(FixtureSave::readFile(second), levelOffset), 8);
        QCOMPARE(platform.lastMessage().text,
                 QStringLiteral("进度文件 %1 已恢复成 %2 的备份。").arg(second, when));
        // As a click on the tab: slot 2 current, its attributes read again, member 1 shown.
        QCOMPARE(bar->currentIndex(), 1);
        QCOMPARE(services.state().currentSave(), second);
        QCOMPARE(services.state().attrs(1, 1), qint16(8));
        QCOMPARE(services.state().selectedMember, 1);
        // The level-99 save was backed up before it was replaced.
        QCOMPARE(backups.list(second).size(), 2);
        QCOMPARE(FixtureSave::wordIn(FixtureSave::readFile(backups.list(second)[0].path), levelOffset), 99);
    }

    // The menu key and Shift+F10 open the selected tab's menu, whichever control has the focus.
    void theKeyboardOpensTheSelectedTabsMenu() {
        RecordingPlatform platform;
        Services services(platform);
        WindowPlacer places;
        Backups backups(m_root);
        services.setBackups(&backups);
        services.state().rpgmask = GameFolder::rpgmaskFor(game());
        const QStringList saves{save(),
                                QDir::toNativeSeparators(QDir(game()).filePath(QStringLiteral("2.RPG"))),
                                QDir::toNativeSeparators(QDir(game()).filePath(QStringLiteral("3.RPG")))};
        for (const QString& path : saves)
            FixtureSave().writeTo(path);
        MainWindow bj2(services, places);
        places.activation().show(&bj2);
        QVERIFY(QTest::qWaitForWindowActive(&bj2));
        QTabBar* bar = bj2.findChild<QTabWidget*>(QStringLiteral("tab1"))->tabBar();
        QCOMPARE(bar->count(), 3);
        // The tabs' tips tell of the menu and its keys.
        for (int i = 0; i < bar->count(); ++i)
            QVERIFY2(bar->tabToolTip(i).contains(
                         QStringLiteral("\n右击标签（或按菜单键、Shift+F10）：列出这个进度的备份")),
                     qPrintable(bar->tabToolTip(i)));

        for (int index : {1, 0, 2}) {
            bar->setCurrentIndex(index);
            for (const QKeySequence& keys :
                 {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
                for (const char* focus : {"qt_tabwidget_tabbar", "allt"}) {
                    QWidget* control = bj2.findChild<QWidget*>(QLatin1String(focus));
                    control->setFocus();
                    QTest::keySequence(control, keys);
                    const QList<QMenu*> menus = bj2.findChildren<QMenu*>(QStringLiteral("backupMenu"));
                    QMenu* shown = nullptr;
                    for (QMenu* menu : menus)
                        if (menu->isVisible())
                            shown = menu;
                    QVERIFY2(shown, qPrintable(keys.toString() + QLatin1Char(' ') + QLatin1String(focus)));
                    QCOMPARE(shown->actions()[0]->text(),
                             QStringLiteral("%1：%2").arg(bar->tabText(index).trimmed(), saves[index]));
                    shown->close();
                    QTRY_VERIFY(!shown->isVisible());
                }
            }
        }
    }

private:
    QMenu* openMenu(QTabBar* bar, int index) {
        const QPoint at = bar->tabRect(index).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
        QApplication::sendEvent(bar, &event);
        QMenu* menu = nullptr;
        for (QMenu* candidate : bar->window()->findChildren<QMenu*>(QStringLiteral("backupMenu")))
            if (candidate->isVisible())
                menu = candidate;
        if (!menu)
            qFatal("no backup menu");
        return menu;
    }

    QString game() const {
        return m_dir->filePath(QStringLiteral("game"));
    }
    QString save() const {
        return QDir::toNativeSeparators(QDir(game()).filePath(QStringLiteral("1.RPG")));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_root;
};

QTEST_MAIN(TestBackups)
#include "TestBackups.moc"
