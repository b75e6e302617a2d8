#include "folder/GameFolder.h"
#include "platform/SettingsStore.h"

#include <QFile>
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

    void aWriteThatCannotBeStoredIsReported() {
        // A file where the store's folder should be: nothing can be written below it.
        const QString blocked = m_dir->filePath(QStringLiteral("blocked"));
        QFile file(blocked);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        IniSettingsStore store(blocked);
        QVERIFY(!store.write(QStringLiteral("MyApp"), QStringLiteral("Tarvolen"), QStringLiteral("sele"),
                             QStringLiteral("1")));
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_MAIN(TestSettingsStore)
#include "TestSettingsStore.moc"
