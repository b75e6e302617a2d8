#include "FixtureSave.h"
#include "RecordingPlatform.h"
#include "editor/MainWindow.h"
#include "look/WindowPlacer.h"
#include "rules/GameFolder.h"
#include "savefile/SaveLayout.h"
#include "services/GameProcesses.h"
#include "services/Services.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <ctime>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#endif

using GameProcesses::Process;

Q_DECLARE_METATYPE(Process)

// Whether the game runs from its folder, judged on made-up processes and seen on a stand-in one.
class TestGameRunning : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void whatCountsAsTheGame_data() {
        QTest::addColumn<Process>("process");
        QTest::addColumn<bool>("counts");
        const qint64 pid = 4242;
#ifdef Q_OS_WIN
        QTest::newRow("the game's executable")
            << Process{pid, "C:/Games/Tarvolen/TARVOLEN.EXE", {}, {}} << true;
        QTest::newRow("in another case")
            << Process{pid, "c:\\games\\tarvolen\\sub\\Tarvolen.exe", {}, {}} << true;
        QTest::newRow("another folder's") << Process{pid, "C:/Games/Tarvolen2/TARVOLEN.EXE", {}, {}} << false;
        QTest::newRow("the editor in the folder")
            << Process{pid, "C:/Games/Tarvolen/tarvolen-editor.exe", {}, {}} << false;
        QTest::newRow("this very process") << Process{1, "C:/Games/Tarvolen/x.exe", {}, {}} << false;
#else
        const QString exe = QStringLiteral("/usr/bin/wine64-preloader");
        QTest::newRow("an executable in the folder")
            << Process{pid, "/games/tarvolen/run", "/", {"run"}} << true;
        QTest::newRow("Wine standing in the folder")
            << Process{pid, exe, "/games/tarvolen", {"C:\\windows\\system32\\start.exe"}} << true;
        QTest::newRow("Wine started on the game's path")
            << Process{pid, exe, "/home/p", {"Z:\\games\\tarvolen\\TARVOLEN.EXE"}} << true;
        QTest::newRow("a command line naming a relative .exe")
            << Process{pid, "/usr/bin/wine", "/games/tarvolen/data", {"wine", "../TARVOLEN.EXE"}} << true;
        QTest::newRow("a command line naming an .exe elsewhere")
            << Process{pid, "/usr/bin/wine", "/home/p", {"wine", "/games/other/TARVOLEN.EXE"}} << false;
        QTest::newRow("Wine elsewhere")
            << Process{pid, exe, "/home/p", {"C:\\windows\\explorer.exe"}} << false;
        QTest::newRow("a shell standing in the folder")
            << Process{pid, "/usr/bin/bash", "/games/tarvolen", {"bash"}} << false;
        QTest::newRow("a file manager there")
            << Process{pid, "/usr/bin/nautilus", "/games/tarvolen/sub", {"nautilus", "/games/tarvolen"}}
            << false;
        QTest::newRow("a folder beginning like it")
            << Process{pid, "/games/tarvolen2/TARVOLEN.EXE", "/games/tarvolen2", {"x"}} << false;
        QTest::newRow("the editor standing in the folder")
            << Process{pid, "/opt/tarvolen/tarvolen-editor", "/games/tarvolen", {"tarvolen-editor"}} << false;
        QTest::newRow("the companion naming the game")
            << Process{pid, "/opt/tarvolen/tarvolen-save", "/games/tarvolen", {"tarvolen-save", "x.exe"}}
            << false;
        QTest::newRow("this very process")
            << Process{1, "/games/tarvolen/run", "/games/tarvolen", {}} << false;
#endif
    }
    void whatCountsAsTheGame() {
        QFETCH(Process, process);
#ifdef Q_OS_WIN
        const QString folder = QStringLiteral("C:\\Games\\Tarvolen\\");
#else
        const QString folder = QStringLiteral("/games/tarvolen/");
#endif
        QTEST(GameProcesses::runsGameFrom(process, folder, 1), "counts");
    }

    // Wine names a game on another of its drives only by its name: the folder's own .exe files decide,
    // in any case, and a file that comes later is seen at the next look.
    void aGameOnAnotherWineDrive() {
#ifdef Q_OS_WIN
        QSKIP("Wine's drives are a Unix matter");
#else
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile game(dir.filePath(QStringLiteral("Tarvolen.exe")));
        QVERIFY(game.open(QIODevice::WriteOnly));
        game.close();
        const QString wine = QStringLiteral("/usr/bin/wine64-preloader");
        const auto runs = [&](const char* argument) {
            return GameProcesses::runsGameFrom(
                Process{4242, wine, "/home/p", {QString::fromLatin1(argument)}}, dir.path(), 1);
        };
        QVERIFY(runs("C:\\Games\\TARVOLEN.EXE"));
        QVERIFY(!runs("C:\\windows\\system32\\services.exe"));
        QVERIFY(!runs("D:\\SETUP.EXE"));
        QFile later(dir.filePath(QStringLiteral("setup.EXE")));
        QVERIFY(later.open(QIODevice::WriteOnly));
        later.close();
        QVERIFY(runs("D:\\SETUP.EXE"));
#endif
    }

    // The start-up's read of the folder, saves and programs at once, stands for the folder's programs while
    // the folder's time is the one it was read at; once the folder changes, it is read again.
    void theStartupsReadOfTheProgramsIsTakenWhileTheFolderStays() {
#ifdef Q_OS_WIN
        QSKIP("Wine's drives are a Unix matter");
#else
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        FixtureSave().writeTo(dir.filePath(QStringLiteral("1.RPG")));
        QFile game(dir.filePath(QStringLiteral("Tarvolen.exe")));
        QVERIFY(game.open(QIODevice::WriteOnly));
        game.close();
        // A folder whose time is long past, as a game folder's is.
        const timespec hourAgo{std::time(nullptr) - 3600, 0};
        const timespec times[2] = {hourAgo, hourAgo};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(dir.path()).constData(), times, 0), 0);
        const auto [saves, programs] = GameFolder::listSavesAndPrograms(dir.path());
        QCOMPARE(saves, QStringList{QStringLiteral("1.RPG")});
        QCOMPARE(programs, QStringList{QStringLiteral("Tarvolen.exe")});

        const QString wine = QStringLiteral("/usr/bin/wine64-preloader");
        const auto runs = [&](const char* argument) {
            return GameProcesses::runsGameFrom(
                Process{4242, wine, "/home/p", {QString::fromLatin1(argument)}}, dir.path(), 1);
        };
        // What the read said, not what the folder holds: a name it did not find is taken as found.
        const QDateTime changed = QFileInfo(dir.path()).lastModified();
        GameProcesses::folderProgramsRead(dir.path() + u'/', changed, {QStringLiteral("Setup.EXE")});
        QVERIFY(runs("D:\\SETUP.EXE"));
        QVERIFY(!runs("C:\\Games\\TARVOLEN.EXE"));
        // The folder changed since: it is read again.
        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("1.RPG"))));
        QVERIFY(!runs("D:\\SETUP.EXE"));
        QVERIFY(runs("C:\\Games\\TARVOLEN.EXE"));
#endif
    }

    // The look start-up begins ahead serves the next look once: a game started after it is seen by the
    // look after that.
    void aLookAheadServesOnce() {
#ifdef Q_OS_WIN
        QSKIP("the stand-in is a copy of a Unix program");
#else
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString game = dir.filePath(QStringLiteral("TARVOLEN.EXE"));
        QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), game));
        QVERIFY(QFile::setPermissions(game, QFile::permissions(game) | QFile::ExeOwner));
        GameProcesses::lookAhead();
        QProcess run;
        run.start(game, {QStringLiteral("60")});
        QVERIFY(run.waitForStarted());
        const auto seen = [&run] {
            const QList<Process> now = GameProcesses::list();
            return std::any_of(now.cbegin(), now.cend(), [&run](const Process& p) {
                return p.pid == run.processId() && !p.exe.isEmpty();
            });
        };
        QTRY_VERIFY(seen());
        GameProcesses::running(dir.path()); // the look ahead, or a fresh one if it has grown old
        const auto found = GameProcesses::running(dir.path());
        QVERIFY(found);
        QCOMPARE(found->pid, run.processId());
        run.kill();
        run.waitForFinished();
#endif
    }

    // A stand-in for the game started from the folder: the title says so within a moment, the first
    // write of the run asks (no writes nothing, yes writes and is not asked again), and the notice goes
    // when the game ends; the next run asks again. A process merely standing in the folder is no game.
    void theNoticeComesAndGoes() {
#ifdef Q_OS_WIN
        QSKIP("the stand-in is a copy of a Unix program");
#else
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString save = QDir::toNativeSeparators(dir.filePath(QStringLiteral("1.RPG")));
        FixtureSave().writeTo(save);
        const QString game = dir.filePath(QStringLiteral("TARVOLEN.EXE"));
        QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), game));
        QVERIFY(QFile::setPermissions(game, QFile::permissions(game) | QFile::ExeOwner));

        RecordingPlatform platform;
        Services services(platform);
        WindowPlacer places;
        services.state().rpgmask = GameFolder::rpgmaskFor(dir.path());
        MainWindow bj2(services, places);
        bj2.setWindowTitle(QStringLiteral("Tarvolen修改器"));
        places.activation().show(&bj2);
        QCOMPARE(bj2.windowTitle(), QStringLiteral("Tarvolen修改器"));

        QProcess standing; // a program whose working folder is the game folder, and nothing more
        standing.setWorkingDirectory(dir.path());
        standing.start(QStringLiteral("/bin/sleep"), {QStringLiteral("60")});
        QVERIFY(standing.waitForStarted());
        QVERIFY(!GameProcesses::running(services.state().folderPart()));

        QProcess run;
        run.setWorkingDirectory(QDir::tempPath());
        const auto startGame = [&] {
            run.start(game, {QStringLiteral("60")});
            QVERIFY(run.waitForStarted());
            QTRY_COMPARE_WITH_TIMEOUT(bj2.windowTitle(), QStringLiteral("Tarvolen修改器 - 游戏正在运行"),
                                      10000);
        };
        startGame();

        auto* boost = bj2.findChild<QPushButton*>(QStringLiteral("bcsm"));
        const QByteArray before = FixtureSave::readFile(save);
        const qint64 level = SaveLayout::attr_table.offsetOf(SaveLayout::level, 1);
        platform.answers.enqueue(Platform::Answer::No);
        boost->click();
        QCOMPARE(FixtureSave::readFile(save), before);
        QCOMPARE(platform.messages.size(), 2); // the question, then what became of the write
        QVERIFY(platform.messages[0].text.startsWith(QStringLiteral("游戏正在运行。")));
        QCOMPARE(platform.messages[0].buttons, Platform::Buttons::YesNoCancel);
        QVERIFY2(platform.messages[1].text.contains(QStringLiteral("游戏正在运行，")),
                 qPrintable(platform.messages[1].text));

        platform.messages.clear();
        platform.answers.enqueue(Platform::Answer::Yes);
        boost->click();
        QCOMPARE(FixtureSave::wordIn(FixtureSave::readFile(save), level), qint16(99));
        QVERIFY(platform.messages[0].text.startsWith(QStringLiteral("游戏正在运行。")));
        platform.messages.clear();
        FixtureSave().writeTo(save);
        boost->click(); // asked once in this run
        QCOMPARE(FixtureSave::wordIn(FixtureSave::readFile(save), level), qint16(99));
        QCOMPARE(platform.messages.size(), 1);
        QCOMPARE(platform.messages[0].text, QStringLiteral("已成功地将主角改造成为超人！"));

        run.kill();
        QVERIFY(run.waitForFinished());
        QTRY_COMPARE_WITH_TIMEOUT(bj2.windowTitle(), QStringLiteral("Tarvolen修改器"), 10000);
        platform.messages.clear();
        FixtureSave().writeTo(save);
        boost->click(); // the game is gone: no question
        QCOMPARE(platform.messages.size(), 1);

        startGame(); // a new run asks again
        platform.messages.clear();
        platform.answers.enqueue(Platform::Answer::Cancel);
        FixtureSave().writeTo(save);
        boost->click();
        QVERIFY(platform.messages[0].text.startsWith(QStringLiteral("游戏正在运行。")));
        QCOMPARE(FixtureSave::readFile(save), FixtureSave().bytes());

        run.kill();
        run.waitForFinished();
        standing.kill();
        standing.waitForFinished();
#endif
    }
};

QTEST_MAIN(TestGameRunning)
#include "TestGameRunning.moc"
