#include "RecordingPlatform.h"
#include "SyscallFaults.h"
#include "editor/MainWindow.h"
#include "files/SettingsStore.h"
#include "look/WindowPlacer.h"
#include "rules/GameFolder.h"
#include "services/Services.h"

#include <QPushButton>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The INI store behind the real program: names compared without regard to case, defaults for missing
// values, whole sections deleted, and a failed write reported.
class TestSettingsStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void namesAreFoldedAndValuesLast() {
        IniSettingsStore store(m_dir->path());
        QVERIFY(store.write(QStringLiteral("MyApp"), QStringLiteral("Tarvolen"), QStringLiteral("path"),
                            QStringLiteral("D:\\GAME")));
        QCOMPARE(store.read(QStringLiteral("myapp"), QStringLiteral("tarvolen"), QStringLiteral("PATH")),
                 QStringLiteral("D:\\GAME"));
        // A second store on the same folder, as at the next start, sees the same value.
        IniSettingsStore nextRun(m_dir->path());
        QCOMPARE(nextRun.read(QStringLiteral("MYAPP"), QStringLiteral("TarVolen"), QStringLiteral("Path")),
                 QStringLiteral("D:\\GAME"));
        // Writing under another spelling replaces the value instead of adding a second one.
        QVERIFY(nextRun.write(QStringLiteral("myapp"), QStringLiteral("TARVOLEN"), QStringLiteral("PATH"),
                              QStringLiteral("C:\\")));
        QCOMPARE(store.read(QStringLiteral("MyApp"), QStringLiteral("Tarvolen"), QStringLiteral("path")),
                 QStringLiteral("C:\\"));
    }

    void missingValuesYieldTheDefault() {
        IniSettingsStore store(m_dir->path());
        const QString app = QStringLiteral("MyApp"), section = QStringLiteral("Tarvolen");
        QCOMPARE(store.read(app, section, QStringLiteral("sele"), QStringLiteral("0")), QStringLiteral("0"));
        QVERIFY(store.read(app, section, QStringLiteral("path")).isEmpty());
        QVERIFY(store.write(app, section, QStringLiteral("sele"), QStringLiteral("1")));
        QCOMPARE(store.read(app, section, QStringLiteral("sele"), QStringLiteral("0")), QStringLiteral("1"));
        // The key exists in another section only.
        QCOMPARE(store.read(app, QStringLiteral("Other"), QStringLiteral("sele"), QStringLiteral("0")),
                 QStringLiteral("0"));
    }

    void resetDeletesBothKeysAndNothingElse() {
        IniSettingsStore store(m_dir->path());
        const QString app = QStringLiteral("MyApp"), section = QStringLiteral("Tarvolen");
        QVERIFY(store.write(app, section, QStringLiteral("path"), QStringLiteral("/games/tarvolen")));
        QVERIFY(store.write(app, section, QStringLiteral("sele"), QStringLiteral("1")));
        QVERIFY(store.write(app, QStringLiteral("Other"), QStringLiteral("keep"), QStringLiteral("yes")));

        GameFolder::resetSettings(store); // deletes by the lower-case names
        QVERIFY(store.read(app, section, QStringLiteral("path")).isEmpty());
        QCOMPARE(store.read(app, section, QStringLiteral("sele"), QStringLiteral("0")), QStringLiteral("0"));
        QCOMPARE(store.read(app, QStringLiteral("Other"), QStringLiteral("keep")), QStringLiteral("yes"));

        // A second reset in the same run finds nothing to delete and is no error.
        GameFolder::resetSettings(store);
        QCOMPARE(store.read(app, QStringLiteral("Other"), QStringLiteral("keep")), QStringLiteral("yes"));
    }

    // Whatever QSettings escapes or quotes on the way into the file, the store reads back as it was, as
    // QSettings itself reads it; and a read needs no temporary folder, only the file.
    void valuesReadBackAsWritten_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("backslashes") << QStringLiteral("C:\\Program Files (x86)\\Tarvolen\\");
        QTest::newRow("Chinese and blanks") << QStringLiteral("/games/存档 目录/一");
        QTest::newRow("blanks at both ends") << QStringLiteral("  padded  ");
        QTest::newRow("comma, semicolon, equals") << QStringLiteral("a,b;c=d");
        QTest::newRow("quotes") << QStringLiteral("say \"yes\" 'no'");
        QTest::newRow("at sign first") << QStringLiteral("@home");
        QTest::newRow("control characters") << QStringLiteral("tab\tline\nbell\a");
        QTest::newRow("percent and hex-like text") << QStringLiteral("%41 \\x41 0x41");
        QTest::newRow("empty") << QString();
    }
    void valuesReadBackAsWritten() {
        QFETCH(QString, value);
        IniSettingsStore store(m_dir->path());
        QVERIFY(
            store.write(QStringLiteral("MyApp"), QStringLiteral("Tarvolen"), QStringLiteral("path"), value));
        QVERIFY(store.write(QStringLiteral("MyApp"), QStringLiteral("Tarvolen"), QStringLiteral("sele"),
                            QStringLiteral("1")));
        const QString file = store.fileFor(QStringLiteral("MyApp"));
        QCOMPARE(QSettings(file, QSettings::IniFormat).value(QStringLiteral("tarvolen/path")).toString(),
                 value);
        const QByteArray tmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", m_dir->filePath(QStringLiteral("no such folder")).toUtf8());
        const QString read = IniSettingsStore(m_dir->path())
                                 .read(QStringLiteral("MyApp"), QStringLiteral("Tarvolen"),
                                       QStringLiteral("path"), QStringLiteral("fallback"));
        qputenv("TMPDIR", tmp);
        QCOMPARE(read, value);
    }

    // A file edited by hand, as the README shows it: comments, blanks around the "=", other sections.
    void aFileEditedByHandIsRead() {
        IniSettingsStore store(m_dir->path());
        QVERIFY(QDir().mkpath(m_dir->path()));
        QFile file(store.fileFor(QStringLiteral("MyApp")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("; my settings\r\n[tarvolen]\r\npath = \"D:\\\\Games\\\\Tar volen\"   \r\n\r\n"
                   "[backups]\nenabled = 0 \nenabled=0\n[other]\nsele=1\n");
        file.close();
        QCOMPARE(store.read(QStringLiteral("MyApp"), QStringLiteral("Tarvolen"), QStringLiteral("path")),
                 QStringLiteral("D:\\Games\\Tar volen"));
        QCOMPARE(store.read(QStringLiteral("MyApp"), QStringLiteral("Backups"), QStringLiteral("enabled")),
                 QStringLiteral("0"));
        QCOMPARE(store.read(QStringLiteral("MyApp"), QStringLiteral("Tarvolen"), QStringLiteral("sele"),
                            QStringLiteral("0")),
                 QStringLiteral("0"));
    }

    void aWriteThatCannotBeStoredIsReported() {
        // A file where the store's folder should be: nothing can be written below it.
        const QString blocked = m_dir->filePath(QStringLiteral("blocked"));
        QFile file(blocked);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        IniSettingsStore store(blocked);
        QVERIFY(!store.write(QStringLiteral("MyApp"), QStringLiteral("Tarvolen"), QStringLiteral("sele"),
                             QStringLiteral("1")));
        const QString message = store.failure().message();
        QVERIFY2(message.contains(QDir::toNativeSeparators(store.fileFor(QStringLiteral("MyApp")))) &&
                     message.contains(QStringLiteral("无法新建它所在的文件夹")) &&
                     message.contains(QStringLiteral("路径中有一段不是文件夹")),
                 qPrintable(message));
    }

#ifdef Q_OS_UNIX
    // A FIFO where the settings file should be would hang every start; it is refused by its type: reads
    // give the defaults at once, and writes and the reset fail with a message naming it.
    void aFifoInPlaceOfTheFileIsRefused() {
        IniSettingsStore store(m_dir->path());
        const QString file = store.fileFor(QStringLiteral("MyApp"));
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0644), 0);
        QCOMPARE(store.read(QStringLiteral("MyApp"), QStringLiteral("Tarvolen"), QStringLiteral("sele"),
                            QStringLiteral("0")),
                 QStringLiteral("0"));
        QCOMPARE(store.failure().what(), FileResult::Failure::NotRegular);
        QVERIFY(!store.write(QStringLiteral("MyApp"), QStringLiteral("Tarvolen"), QStringLiteral("sele"),
                             QStringLiteral("1")));
        QVERIFY(!GameFolder::resetSettings(store));
        const QString message = store.failure().message();
        QVERIFY2(message.contains(QDir::toNativeSeparators(file)) &&
                     message.contains(QStringLiteral("命名管道")),
                 qPrintable(message));
    }
#endif

#ifdef Q_OS_LINUX
    // A settings write that does not reach the disk is not reported as stored, and the old file stays.
    void aFailedSyncIsAFailedWrite() {
        IniSettingsStore store(m_dir->path());
        QVERIFY(store.write(QStringLiteral("MyApp"), QStringLiteral("Tarvolen"), QStringLiteral("sele"),
                            QStringLiteral("0")));
        {
            SyscallFaults::Scope fault(SyscallFaults::Call::Fdatasync, EIO);
            QVERIFY(!store.write(QStringLiteral("MyApp"), QStringLiteral("Tarvolen"), QStringLiteral("sele"),
                                 QStringLiteral("1")));
        }
        QVERIFY2(store.failure().message().contains(QStringLiteral("没能存到磁盘上")),
                 qPrintable(store.failure().message()));
        QCOMPARE(store.read(QStringLiteral("MyApp"), QStringLiteral("Tarvolen"), QStringLiteral("sele")),
                 QStringLiteral("0"));
    }
#endif

    // The reset button says so when the settings could not be deleted.
    void aFailedResetIsSaid() {
        RecordingPlatform platform;
        Services services(platform);
        WindowPlacer places;
        platform.store.write(GameFolder::settingsApp, GameFolder::settingsSection, GameFolder::seleKey,
                             QStringLiteral("1"));
        MainWindow bj2(services, places);
        QPushButton* reset = bj2.findChild<QPushButton*>(QStringLiteral("Command1"));
        QVERIFY(reset);
        reset->click();
        QVERIFY(platform.messages.isEmpty());
        platform.store.failWrites = true;
        reset->click();
        QCOMPARE(platform.messages.size(), 1);
        QVERIFY2(platform.lastMessage().text.startsWith(
                     QStringLiteral("删除保存的设置（游戏文件夹和是否跳过选择路径）时出错。\r")) &&
                     platform.lastMessage().text.contains(QStringLiteral("磁盘已满")),
                 qPrintable(platform.lastMessage().text));
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_MAIN(TestSettingsStore)
#include "TestSettingsStore.moc"
