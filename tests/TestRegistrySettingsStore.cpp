// The Windows settings store: the registry key the older Windows programs use, names compared without
// regard to case, whole sections deleted. The registry exists only on Windows.
#include <QTest>

#ifdef Q_OS_WIN
#include "files/RegistrySettingsStore.h"

#include <QSettings>
#include <QUuid>
#endif

// Each test works below a key with a random name, created by init() and removed by cleanup(), so
// runs cannot see each other's values. Plain QSettings objects write or read the same keys beside
// the store, which shows that other programs would find the values too, not just that the store
// agrees with itself. Elsewhere a single skipped test takes their place.
class TestRegistrySettingsStore : public QObject {
    Q_OBJECT

#ifdef Q_OS_WIN
private Q_SLOTS:
    void init() {
        // A key of its own below the real root, so nothing a player stored is touched.
        m_app = QStringLiteral("TarvolenTest-") + QUuid::createUuid().toString(QUuid::Id128);
    }
    void cleanup() {
        // Removes the key with everything below it. Qt Test calls cleanup() after a failed test as
        // well, so no test keys pile up in the registry.
        QSettings(RegistrySettingsStore::defaultFolder(), QSettings::NativeFormat).remove(m_app);
    }

    void storesUnderTheOlderProgramsKey() {
        RegistrySettingsStore store(RegistrySettingsStore::defaultFolder());
        QVERIFY(store.write(m_app, QStringLiteral("Tarvolen"), QStringLiteral("path"),
                            QStringLiteral("C:\\游戏\\Tarvolen")));
        // The key is spelled out instead of taken from defaultFolder(), so a change to that folder
        // makes this test fail.
        QSettings raw(QStringLiteral("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\") + m_app +
                          QStringLiteral("\\Tarvolen"),
                      QSettings::NativeFormat);
        QCOMPARE(raw.value(QStringLiteral("path")).toString(), QStringLiteral("C:\\游戏\\Tarvolen"));
    }

    void findsWhatAnotherProgramStoredUnderOtherSpellings() {
        {
            // The inner block destroys `other`, and with it writes out anything pending, before
            // the store reads.
            QSettings other(RegistrySettingsStore::defaultFolder() + u'\\' + m_app.toUpper(),
                            QSettings::NativeFormat);
            // QSettings takes the slash as a level: TARVOLEN becomes a key below the program's,
            // and Path a value in it.
            other.setValue(QStringLiteral("TARVOLEN/Path"), QStringLiteral("D:\\GAME"));
            other.setValue(QStringLiteral("TARVOLEN/SELE"), QStringLiteral("1"));
        }
        RegistrySettingsStore store(RegistrySettingsStore::defaultFolder());
        QCOMPARE(store.read(m_app.toLower(), QStringLiteral("tarvolen"), QStringLiteral("path")),
                 QStringLiteral("D:\\GAME"));
        // The default differs from the stored value, so a lookup that missed the other spelling
        // would return "0" and be noticed.
        QCOMPARE(store.read(m_app, QStringLiteral("Tarvolen"), QStringLiteral("sele"), QStringLiteral("0")),
                 QStringLiteral("1"));
        // Writing under a third spelling replaces the value instead of adding a second one.
        QVERIFY(
            store.write(m_app, QStringLiteral("TarVolen"), QStringLiteral("PATH"), QStringLiteral("C:\\")));
        QCOMPARE(store.read(m_app, QStringLiteral("Tarvolen"), QStringLiteral("Path")),
                 QStringLiteral("C:\\"));
        QSettings raw(RegistrySettingsStore::defaultFolder() + u'\\' + m_app + QStringLiteral("\\Tarvolen"),
                      QSettings::NativeFormat);
        // Just path and sele: had "PATH" been added beside "Path", there would be three.
        QCOMPARE(raw.childKeys().size(), 2);
    }

    void missingValuesYieldTheDefaultAndResetDeletesTheSection() {
        RegistrySettingsStore store(RegistrySettingsStore::defaultFolder());
        const QString section = QStringLiteral("Tarvolen");
        QCOMPARE(store.read(m_app, section, QStringLiteral("sele"), QStringLiteral("0")),
                 QStringLiteral("0"));
        QVERIFY(store.write(m_app, section, QStringLiteral("path"), QStringLiteral("C:\\GAME")));
        QVERIFY(store.write(m_app, section, QStringLiteral("sele"), QStringLiteral("1")));
        // A neighbouring section that has to survive both deletions below.
        QVERIFY(store.write(m_app, QStringLiteral("Other"), QStringLiteral("keep"), QStringLiteral("yes")));

        store.deleteSection(m_app.toLower(), QStringLiteral("tarvolen"));
        QVERIFY(store.read(m_app, section, QStringLiteral("path")).isEmpty());
        // The default "0" comes back instead of the stored "1", so the value is really gone.
        QCOMPARE(store.read(m_app, section, QStringLiteral("sele"), QStringLiteral("0")),
                 QStringLiteral("0"));
        QCOMPARE(store.read(m_app, QStringLiteral("Other"), QStringLiteral("keep")), QStringLiteral("yes"));
        store.deleteSection(m_app, section); // gone already: no error
        QCOMPARE(store.read(m_app, QStringLiteral("Other"), QStringLiteral("keep")), QStringLiteral("yes"));
    }

private:
    QString m_app;
#else
private Q_SLOTS:
    // Reports a skip, so a run on another system does not look as if the store had been tested.
    void registryOnlyOnWindows() {
        QSKIP("the registry exists only on Windows");
    }
#endif
};

QTEST_GUILESS_MAIN(TestRegistrySettingsStore)
#include "TestRegistrySettingsStore.moc"
