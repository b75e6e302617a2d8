/*
 * Runs the program's start routine against a recording desktop and checks what it leaves: message
 * boxes, shown and hidden windows, beeps, stored settings and folder listings. Each test gets a
 * new temporary folder with an empty home and a game folder holding one save, then a platform,
 * services, window placer and window set. A test that needs a remembered game folder writes it to
 * the recorded settings before calling Startup::Main, which acts on it during the start. It then
 * leaves the intro by key or click and looks at the windows. The current directory and HOME belong
 * to the whole process, so both are put back afterwards.
 */
#include "app/IntroWindow.h"
#include "app/Startup.h"
#include "editor/MainWindow.h"
#include "editwindows/MoneyWindow.h"
#include "files/DirectoryLoop.h"
#include "files/SettingsStore.h"
#include "folder/FolderWindow.h"
#include "look/WindowPlacer.h"
#include "rules/GameFolder.h"
#include "services/Services.h"

#include "RecordingPlatform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

// The start routine on a recording desktop: the order of the start, the windows it leaves, and the two
// ways on from the intro.
class TestStartup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Taken once, before the first init() changes HOME and before a start changes the current
    // directory.
    void initTestCase() {
        m_startDir = QDir::currentPath();
        m_home = qgetenv("HOME");
    }

    // The services are built from the platform, so the platform comes first; the window set starts
    // empty and Startup::Main fills it.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // The fallback folder is the home folder: keep it away from the real one.
        qputenv("HOME", m_dir->filePath(QStringLiteral("home")).toLocal8Bit());
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("home")));
        // The game folder is made but not stored, so a start knows nothing of it until a test
        // calls storePath().
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("game")));
        QFile save(m_dir->filePath(QStringLiteral("game/1.RPG")));
        QVERIFY(save.open(QIODevice::WriteOnly));
        // The content is all zeros, yet the file counts as a save: the skipped start shows one tab
        // for it.
        save.write(QByteArray(8192, '\0'));
        // Closing flushes the buffered bytes, so the start finds the file at its full length.
        save.close();
        m_platform = std::make_unique<RecordingPlatform>();
        m_services = std::make_unique<Services>(*m_platform);
        m_places = std::make_unique<WindowPlacer>();
        m_windows = std::make_unique<Startup::Windows>();
    }

    // Takes things down in the reverse order of init(), windows first and the platform they report
    // to last.
    void cleanup() {
        m_windows.reset();
        m_places.reset();
        m_services.reset();
        m_platform.reset();
        // A start may have made the game folder current, and some systems refuse to remove a
        // directory that is in use, so the test steps out before the temporary folder goes.
        QDir::setCurrent(m_startDir);
        qputenv("HOME", m_home);
        m_dir.reset();
    }

    void theUsageNoticeComesBeforeTheIntroShows() {
        bool introHidden = false;
        bool othersNotMade = false;
        // The hook runs while a message is up, the one moment at which the state behind the notice
        // can be seen. Both flags begin false, so the test also fails if no notice appears.
        m_platform->whileShown = [&](const RecordingPlatform::Message&) {
            // Looks at the first message alone; a later one would find the other windows made and
            // overwrite the flags.
            if (m_platform->messages.size() != 1)
                return;
            // The intro must already exist at this point, merely unshown; a missing intro fails as
            // well.
            introHidden = m_windows->fm1 && !m_windows->fm1->isVisible();
            othersNotMade = !m_windows->bj1 && !m_windows->bj2 && !m_windows->money;
        };
        Startup::Main(*m_services, *m_places, *m_windows);

        QVERIFY(!m_platform->messages.isEmpty());
        const auto& notice = m_platform->messages.first();
        QCOMPARE(notice.text, QStringLiteral("本程序仅供学习交流,切务用于商业!"));
        QCOMPARE(notice.title, QStringLiteral("使用提示"));
        QCOMPARE(notice.buttons, Platform::Buttons::Ok);
        QCOMPARE(notice.icon, Platform::Icon::Information);
        QVERIFY(introHidden);
        QVERIFY(othersNotMade);
        QVERIFY(m_windows->fm1->isVisible());
    }

    void startLeavesTheOthersHiddenWithTheirTitles() {
        // Stored before the start, because Startup::Main takes the folder while it runs.
        storePath(native(QStringLiteral("game")));
        Startup::Main(*m_services, *m_places, *m_windows);

        QVERIFY(m_windows->bj2 && m_windows->money);
        QVERIFY(!m_windows->bj2->isVisible());
        QVERIFY(!m_windows->money->isVisible());
        // The placer knows the main window from the start, although it is still hidden.
        QCOMPARE(m_places->mainWindow(), m_windows->bj2.get());
        const QString title = QStringLiteral("Tarvolen修改器 for Windows 95 beta 2");
        QCOMPARE(m_windows->fm1->windowTitle(), title);
        QCOMPARE(m_windows->bj2->windowTitle(), title);

        // The folder window's load handling has taken the stored folder, and beeped for its save, although
        // the window is not even built until it is shown.
        QVERIFY(!m_windows->bj1);
        QCOMPARE(m_services->state().rpgmask, GameFolder::rpgmaskFor(native(QStringLiteral("game"))));
        // Canonical paths are compared because the temporary folder may lie behind a symbolic
        // link, which the current directory shows resolved.
        QCOMPARE(QFileInfo(QDir::currentPath()).canonicalFilePath(),
                 QFileInfo(m_dir->filePath(QStringLiteral("game"))).canonicalFilePath());
        QCOMPARE(m_platform->beeps, 2); // the stored folder is not the one the program started in

        // Nothing is stored under seleKey here, so a key on the intro leads to the folder window,
        // which is built at this moment.
        QTest::keyClick(m_windows->fm1.get(), Qt::Key_Space);
        QVERIFY(m_windows->bj1 && m_windows->bj1->isVisible());
        QCOMPARE(m_windows->bj1->windowTitle(), title);
        QCOMPARE(m_windows->bj1->findChild<QLabel*>(QStringLiteral("path"))->text(),
                 native(QStringLiteral("game")));
        QVERIFY(m_windows->bj1->findChild<QPushButton*>(QStringLiteral("Command1"))->isEnabled());
        QCOMPARE(m_platform->beeps, 2); // shown without taking the folder again
    }

    // Skipping the folder window, start-up lists the game folder once, and the main window's first scan
    // takes that listing; each later scan reads the folder afresh.
    void theSkippedStartReadsTheFolderOnce() {
        storePath(native(QStringLiteral("game")));
        // A stored "1" makes the start skip the folder window and go from the intro straight to
        // the main window.
        m_platform->store.write(GameFolder::settingsApp, GameFolder::settingsSection, GameFolder::seleKey,
                                QStringLiteral("1"));
        // The listing count runs on for the whole process, so only the difference from here means
        // anything.
        const int before = DirectoryLoop::listings();
        Startup::Main(*m_services, *m_places, *m_windows);
        QTest::keyClick(m_windows->fm1.get(), Qt::Key_Space);
        QVERIFY(m_windows->bj2->isVisible());
        QVERIFY(!m_windows->bj1);
        // One tab stands for one save, here 1.RPG.
        QCOMPARE(m_windows->bj2->findChild<QTabWidget*>(QStringLiteral("tab1"))->count(), 1);
        QCOMPARE(DirectoryLoop::listings() - before, 1);
        QVERIFY(!m_services->state().takeListing()); // used up: the next scan reads the folder
    }

    // What the program begins before its application object serves the start when the folder it read
    // is still the stored one; a folder stored since is listed anew.
    void theEarlyStartServesTheStoredFolder_data() {
        QTest::addColumn<bool>("storedSince");
        // Expects one tab and one listing: the early listing of the game folder is used as it is.
        QTest::newRow("the same folder") << false;
        // Expects two tabs and two listings: the early one of the game folder, then a new one of
        // the other folder.
        QTest::newRow("another folder stored since") << true;
    }
    void theEarlyStartServesTheStoredFolder() {
#ifdef Q_OS_WIN
        QSKIP("the early start reads the registry there");
#else
        QFETCH(bool, storedSince);
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("other")));
        // Two saves here against one in the game folder, so the tab count tells which folder was
        // opened.
        for (const char* name : {"1.RPG", "2.RPG"})
            QVERIFY(QFile::copy(m_dir->filePath(QStringLiteral("game/1.RPG")),
                                m_dir->filePath(QStringLiteral("other/")) + QLatin1String(name)));
        const QByteArray config = qgetenv("XDG_CONFIG_HOME");
        // The early start has no platform object to ask and reads the settings from the ini
        // folder, so that folder is moved into the temporary one first.
        qputenv("XDG_CONFIG_HOME", m_dir->filePath(QStringLiteral("config")).toLocal8Bit());
        // This local hides the method of the same name, hence the this->native() calls below.
        IniSettingsStore native(IniSettingsStore::defaultFolder());
        QVERIFY(native
                    .write(GameFolder::settingsApp, GameFolder::settingsSection, GameFolder::pathKey,
                           this->native(QStringLiteral("game")))
                    .ok());
        // Counted from before beginEarly(), so that its own listing is included in the total.
        const int before = DirectoryLoop::listings();
        Startup::beginEarly();
        qputenv("XDG_CONFIG_HOME", config);

        // The recorded store is the one Startup::Main compares with; it either agrees with the ini
        // file or names the other folder.
        storePath(this->native(storedSince ? QStringLiteral("other") : QStringLiteral("game")));
        m_platform->store.write(GameFolder::settingsApp, GameFolder::settingsSection, GameFolder::seleKey,
                                QStringLiteral("1"));
        Startup::Main(*m_services, *m_places, *m_windows);
        QTest::keyClick(m_windows->fm1.get(), Qt::Key_Space);
        QVERIFY(m_windows->bj2->isVisible());
        QCOMPARE(m_windows->bj2->findChild<QTabWidget*>(QStringLiteral("tab1"))->count(),
                 storedSince ? 2 : 1);
        QCOMPARE(DirectoryLoop::listings() - before, storedSince ? 2 : 1);
#endif
    }

    void leavingTheIntroWithNothingStoredShowsTheFolderWindow() {
        Startup::Main(*m_services, *m_places, *m_windows);
        QTest::keyClick(m_windows->fm1.get(), Qt::Key_Space);
        QVERIFY(!m_windows->fm1->isVisible());
        QVERIFY(m_windows->bj1->isVisible());
        // The main window exists but stays hidden until a folder with a save is settled.
        QVERIFY(!m_windows->bj2->isVisible());
        // It opened on the fallback folder.
        QCOMPARE(m_services->state().rpgmask, GameFolder::rpgmaskFor(GameFolder::fallbackFolder()));
    }

    // Skipping the folder window with a stored folder that is gone or holds no save any more leads to the
    // folder window, which looks for the game again.
    void skippingWithoutASaveShowsTheFolderWindow_data() {
        QTest::addColumn<QString>("stored");
        // This folder is never created.
        QTest::newRow("gone") << QStringLiteral("gone");
        QTest::newRow("emptied") << QStringLiteral("emptied");
    }
    void skippingWithoutASaveShowsTheFolderWindow() {
        QFETCH(QString, stored);
        // Made in both rows, though only the second one stores it; it exists but holds no save.
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("emptied")));
        storePath(native(stored));
        m_platform->store.write(GameFolder::settingsApp, GameFolder::settingsSection, GameFolder::seleKey,
                                QStringLiteral("1"));
        Startup::Main(*m_services, *m_places, *m_windows);
        // Leaves the intro by its button, where the other tests use a key.
        QTest::mouseClick(m_windows->fm1->findChild<QPushButton*>(QStringLiteral("Command3")),
                          Qt::LeftButton);

        QVERIFY(!m_windows->bj2->isVisible());
        QVERIFY(m_windows->bj1 && m_windows->bj1->isVisible());
        QVERIFY(!m_windows->fm1->isVisible());
        // The search goes on after the click, so this keeps the event loop running until it ends;
        // the check of the store below then covers the whole search.
        QTRY_VERIFY(!m_windows->bj1->isSearching());
        // Nothing was stored on the way: the folder stays until the folder window saves.
        QCOMPARE(
            m_platform->store.read(GameFolder::settingsApp, GameFolder::settingsSection, GameFolder::pathKey),
            native(stored));
    }

    void theAboutBoxIsTheSameFromIntroAndFolderWindow() {
        Startup::Main(*m_services, *m_places, *m_windows);
        QTest::mouseClick(m_windows->fm1->findChild<QPushButton*>(QStringLiteral("Command2")),
                          Qt::LeftButton);
        QTest::keyClick(m_windows->fm1.get(), Qt::Key_Space);
        QVERIFY(m_windows->bj1);
        QTest::mouseClick(m_windows->bj1->findChild<QPushButton*>(QStringLiteral("Command2")),
                          Qt::LeftButton);
        // At least the usage notice, the intro's about box and the folder window's: 1 + 1 + 1.
        QVERIFY(m_platform->messages.size() >= 3);
        // Counted from the end, so the two about boxes are found however many messages came before
        // them.
        const auto& fromIntro = m_platform->messages.at(m_platform->messages.size() - 2);
        const auto& fromFolder = m_platform->messages.last();
        QCOMPARE(fromIntro.text,
                 QStringLiteral("注意: 本修改器用于编辑 Win95版的Tarvolen(R) 的磁盘进度文件\r"));
        QCOMPARE(fromIntro.title, QStringLiteral("关于 Tarvolen修改器 for Windows95"));
        QCOMPARE(fromFolder.text, fromIntro.text);
        QCOMPARE(fromFolder.title, fromIntro.title);
        QCOMPARE(fromFolder.buttons, fromIntro.buttons);
        QCOMPARE(fromFolder.icon, fromIntro.icon);
    }

    void theEndDestroysWindowsWithoutTheirClosingHandling() {
        storePath(native(QStringLiteral("game")));
        Startup::Main(*m_services, *m_places, *m_windows);
        QTest::keyClick(m_windows->fm1.get(), Qt::Key_Return); // the folder window is up
        QVERIFY(m_windows->bj1->isVisible());
        // A copy, to compare with the store once the windows are gone.
        const auto before = m_platform->store.values;

        m_windows->destroy();
        QVERIFY(!m_windows->fm1 && !m_windows->bj1 && !m_windows->bj2 && !m_windows->money);
        // Destroying the windows must not ask the platform to quit either.
        QCOMPARE(m_platform->quits, 0);
        QCOMPARE(m_platform->store.values, before); // the folder window's save did not run
    }

private:
    // Gives the absolute path in the system's own separators, the form in which the folder window
    // shows it.
    QString native(const QString& relative) const {
        return QDir::toNativeSeparators(m_dir->filePath(relative));
    }
    // Writes straight to the recorded store, past the program's own saving, and so has to run
    // before Startup::Main.
    void storePath(const QString& folder) {
        m_platform->store.write(GameFolder::settingsApp, GameFolder::settingsSection, GameFolder::pathKey,
                                folder);
    }

    QString m_startDir;
    QByteArray m_home;
    // Declared in the order of making, so members still alive when the test object goes are
    // destroyed windows first and folder last.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RecordingPlatform> m_platform;
    std::unique_ptr<Services> m_services;
    std::unique_ptr<WindowPlacer> m_places;
    std::unique_ptr<Startup::Windows> m_windows;
};

// Makes the application object the widgets need before any slot runs; the moc include below is
// there because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestStartup)
#include "TestStartup.moc"
