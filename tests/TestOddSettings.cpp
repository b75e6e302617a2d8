#include "app/IntroWindow.h"
#include "app/Startup.h"
#include "editor/MainWindow.h"
#include "files/PathCase.h"
#include "folder/FolderWindow.h"
#include "look/WindowPlacer.h"
#include "rules/GameFolder.h"
#include "services/Services.h"

#include "FixtureSave.h"
#include "RecordingPlatform.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

// Stored settings that the program never writes itself, through the whole start: the flag counts as 1
// when it reads as the number 1, blanks around it allowed, and as 0 otherwise; a stored folder that is
// not an existing folder gives way to the fallback folder, and stays stored as it was.
class TestOddSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        m_startDir = QDir::currentPath();
        m_home = qgetenv("HOME");
    }
    void cleanup() {
        QDir::setCurrent(m_startDir);
        qputenv("HOME", m_home);
    }

    void oddSettingsStartSensibly_data() {
        QTest::addColumn<QString>("sele");
        QTest::addColumn<QString>("path");           // "game", "file", "empty", "gone"
        QTest::addColumn<bool>("skipsFolderWindow"); // a skip to a folder without a save shows it
        QTest::addColumn<bool>("onGameFolder");
        QTest::newRow("sele abc") << "abc"
                                  << "game" << false << true;
        QTest::newRow("sele blank 1") << " 1"
                                      << "game" << true << true;
        QTest::newRow("sele 1.0") << "1.0"
                                  << "game" << true << true;
        QTest::newRow("sele 1abc") << "1abc"
                                   << "game" << false << true;
        QTest::newRow("sele empty") << ""
                                    << "game" << false << true;
        QTest::newRow("sele 2") << "2"
                                << "game" << false << true;
        QTest::newRow("path a file, skipped") << "1"
                                              << "file" << false << false;
        QTest::newRow("path a file, folder window") << "0"
                                                    << "file" << false << false;
        QTest::newRow("path empty, skipped") << "1"
                                             << "empty" << false << false;
        QTest::newRow("path empty, folder window") << "0"
                                                   << "empty" << false << false;
        QTest::newRow("path gone, skipped") << "1"
                                            << "gone" << false << false;
        QTest::newRow("path gone, folder window") << "abc"
                                                  << "gone" << false << false;
    }

    void oddSettingsStartSensibly() {
        QFETCH(QString, sele);
        QFETCH(QString, path);
        QFETCH(bool, skipsFolderWindow);
        QFETCH(bool, onGameFolder);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Out of the game folder before it is removed: Windows keeps a current directory from deletion.
        const auto leave = qScopeGuard([this] { QDir::setCurrent(m_startDir); });
        // The fallback folder is the home folder: one of our own, without saves.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("home")));
        qputenv("HOME", dir.filePath(QStringLiteral("home")).toLocal8Bit());
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("game")));
        const QString game = QDir::toNativeSeparators(dir.filePath(QStringLiteral("game")));
        const QString save = QDir::toNativeSeparators(dir.filePath(QStringLiteral("game/1.RPG")));
        FixtureSave().writeTo(save);
        const QString stored = path == QLatin1String("game")   ? game
                               : path == QLatin1String("file") ? save
                               : path == QLatin1String("gone")
                                   ? QDir::toNativeSeparators(dir.filePath(QStringLiteral("gone")))
                                   : QString();

        RecordingPlatform platform;
        platform.store.write(GameFolder::settingsApp, GameFolder::settingsSection, GameFolder::pathKey,
                             stored);
        platform.store.write(GameFolder::settingsApp, GameFolder::settingsSection, GameFolder::seleKey, sele);
        Services services(platform);
        WindowPlacer places;
        Startup::Windows windows;
        Startup::Main(services, places, windows);
        QVERIFY(windows.fm1 && windows.bj2 && windows.money); // the start ran to its end
        QTest::keyClick(windows.fm1.get(), Qt::Key_Space);

        QVERIFY(!windows.fm1->isVisible());
        QCOMPARE(windows.bj2->isVisible(), skipsFolderWindow);
        // The folder window is built only to be shown.
        QCOMPARE(bool(windows.bj1), !skipsFolderWindow);
        if (windows.bj1)
            QVERIFY(windows.bj1->isVisible());
        const QString folder = onGameFolder ? game : GameFolder::fallbackFolder();
        QCOMPARE(services.state().rpgmask, GameFolder::rpgmaskFor(folder));
        // Windows spells the fallback "c:\\" as "C:\\"; it names the same folder there.
        QCOMPARE(QDir::toNativeSeparators(QDir::currentPath()).compare(folder, pathCase()), 0);
        if (skipsFolderWindow) {
            auto* label2 = windows.bj2->findChild<QLabel*>(QStringLiteral("Label2"));
            auto* tab1 = windows.bj2->findChild<QTabWidget*>(QStringLiteral("tab1"));
            QCOMPARE(tab1->count(), onGameFolder ? 1 : 0);
            QCOMPARE(label2->text(), onGameFolder ? save : QStringLiteral("此文件夹中没有找到存档"));
            // Without a save the edits are not offered, so nothing can write into the fallback folder.
            QCOMPARE(windows.bj2->findChild<QPushButton*>(QStringLiteral("bcsm"))->isEnabled(), onGameFolder);
        } else {
            QCOMPARE(windows.bj1->findChild<QPushButton*>(QStringLiteral("Command1"))->isEnabled(),
                     onGameFolder);
        }
        // No message but the usage notice, and the odd values stay until the folder window stores its own.
        QCOMPARE(platform.messages.size(), 1);
        QCOMPARE(
            platform.store.read(GameFolder::settingsApp, GameFolder::settingsSection, GameFolder::pathKey),
            stored);
        QCOMPARE(
            platform.store.read(GameFolder::settingsApp, GameFolder::settingsSection, GameFolder::seleKey),
            sele);
    }

    // However the flag is written, a skip to a folder that is gone shows the folder window instead, and the
    // folder window finds the game where it is now.
    void aSkippingFlagLeavesTheFolderAlone_data() {
        QTest::addColumn<QString>("sele");
        QTest::newRow("1") << "1";
        QTest::newRow("blank 1") << " 1";
        QTest::newRow("1 blank") << "1 ";
        QTest::newRow("1.0") << "1.0";
    }
    void aSkippingFlagLeavesTheFolderAlone() {
        QFETCH(QString, sele);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
#ifdef Q_OS_WIN
        // Where the search looks first on Windows: the Games folder of the system drive.
        const QString game =
            QDir::rootPath() + QStringLiteral("Games/TarvolenOdd%1").arg(QCoreApplication::applicationPid());
        const auto removeGame = qScopeGuard([game] { QDir(game).removeRecursively(); });
#else
        const QString game = dir.filePath(QStringLiteral("home/.wine/drive_c/Games/Tarvolen"));
#endif
        QVERIFY(QDir().mkpath(game));
        qputenv("HOME", dir.filePath(QStringLiteral("home")).toLocal8Bit());
        FixtureSave().writeTo(game + QStringLiteral("/1.RPG"));

        RecordingPlatform platform;
        platform.store.write(GameFolder::settingsApp, GameFolder::settingsSection, GameFolder::pathKey,
                             QDir::toNativeSeparators(dir.filePath(QStringLiteral("gone"))));
        platform.store.write(GameFolder::settingsApp, GameFolder::settingsSection, GameFolder::seleKey, sele);
        Services services(platform);
        WindowPlacer places;
        Startup::Windows windows;
        Startup::Main(services, places, windows);
        QTest::keyClick(windows.fm1.get(), Qt::Key_Space);
        QVERIFY(!windows.bj2->isVisible());
        QVERIFY(windows.bj1 && windows.bj1->isVisible());
        QTRY_VERIFY(!windows.bj1->isSearching());
        const QString found = QDir::toNativeSeparators(QFileInfo(game).canonicalFilePath());
        QCOMPARE(services.state().rpgmask, GameFolder::rpgmaskFor(found));
    }

private:
    QString m_startDir;
    QByteArray m_home;
};

QTEST_MAIN(TestOddSettings)
#include "TestOddSettings.moc"
