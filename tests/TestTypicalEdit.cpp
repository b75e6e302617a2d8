/*
 * Runs the program's windows inside the test process, with RecordingPlatform supplying the
 * settings and collecting the messages. Before the test, init writes three saves and the settings
 * that lead past the folder choice, then builds the objects Startup::Main works on. The test
 * steers the widgets by object name and finally compares the files on disk with the bytes kept in
 * m_before. Clicks and keys take effect before the call returns, so the checks follow without
 * waiting.
 */
#include "app/IntroWindow.h"
#include "app/Startup.h"
#include "editor/MainWindow.h"
#include "editwindows/MoneyWindow.h"
#include "look/WindowPlacer.h"
#include "rules/GameFolder.h"
#include "savefile/SaveLayout.h"
#include "services/Services.h"

#include "FixtureSave.h"
#include "RecordingPlatform.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

// A player's whole way through the program on a game folder of three saves: the start, the main window,
// the third tab, the money editor, and back.
class TestTypicalEdit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        m_startDir = QDir::currentPath();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        for (int digit = 1; digit <= 3; ++digit) {
            FixtureSave save;
            // A different amount in each save, 1000, 2000 and 3000, so the money window's first
            // text proves which file it read.
            save.longAt(SaveLayout::funds.offset, 1000 * digit);
            save.writeTo(file(digit));
            m_before.append(save.bytes());
        }
        m_platform = std::make_unique<RecordingPlatform>();
        SettingsStore& settings = m_platform->settings();
        settings.write(GameFolder::settingsApp, GameFolder::settingsSection, GameFolder::pathKey,
                       m_dir->path());
        settings.write(GameFolder::settingsApp, GameFolder::settingsSection, GameFolder::seleKey,
                       QStringLiteral("1"));
        m_services = std::make_unique<Services>(*m_platform);
        m_places = std::make_unique<WindowPlacer>();
        m_windows = std::make_unique<Startup::Windows>();
    }

    // Takes things down in the reverse of the order init made them, so the windows go before the
    // services and places they were started with, and the platform last.
    void cleanup() {
        m_windows.reset();
        m_places.reset();
        m_services.reset();
        m_platform.reset();
        // Steps out of the game folder in case it became the current directory; m_dir deletes that
        // folder later, when the next init replaces it or the test object ends.
        QDir::setCurrent(m_startDir);
        // init appends, so leftovers would keep the indexes 0 to 2 pointing at an earlier test's
        // saves.
        m_before.clear();
    }

    void settingTheMoneyOfTheThirdSave() {
        Startup::Main(*m_services, *m_places, *m_windows);
        QTest::keyClick(m_windows->fm1.get(), Qt::Key_Space); // any key leaves the intro
        MainWindow* bj2 = m_windows->bj2.get();
        QVERIFY(bj2->isVisible());
        QVERIFY(!m_windows->fm1->isVisible());
        auto* tab1 = bj2->findChild<QTabWidget*>(QStringLiteral("tab1"));
        auto* label2 = bj2->findChild<QLabel*>(QStringLiteral("Label2"));
        QCOMPARE(tab1->count(), 3);
        QCOMPARE(label2->text(), file(1));

        tab1->setCurrentIndex(2);
        QCOMPARE(label2->text(), file(3));
        bj2->findChild<QPushButton*>(QStringLiteral("moneyb"))->click();

        MoneyWindow* money = m_windows->money.get();
        QVERIFY(money->isVisible());
        QVERIFY(!bj2->isEnabled());
        QVERIFY(money->windowTitle().endsWith(file(3)));
        auto* text1 = money->findChild<QLineEdit*>(QStringLiteral("Text1"));
        QCOMPARE(text1->text(), QStringLiteral("3000"));
        // setText emits textChanged but not textEdited, so the limit has to work for text that was
        // not typed.
        text1->setText(QStringLiteral("16000001")); // held at the top amount
        QCOMPARE(text1->text(), QStringLiteral("16000000"));
        QTest::keyClick(text1, Qt::Key_Return);

        QVERIFY(!money->isVisible());
        QVERIFY(bj2->isEnabled());
        // Back in the main window: rescanned, slot 1 current again.
        QCOMPARE(tab1->currentIndex(), 0);
        QCOMPARE(label2->text(), file(1));
        const QByteArray after = FixtureSave::readFile(file(3));
        // 16000000 is 0x00F42400, stored with the lowest byte first: 00 24 f4 00.
        QCOMPARE(after.mid(SaveLayout::funds.offset, 4), QByteArray::fromHex("0024f400"));
        // Everything before and after the four bytes of the amount must be as it was, and the
        // other two saves untouched.
        QCOMPARE(after.left(SaveLayout::funds.offset), m_before[2].left(SaveLayout::funds.offset));
        QCOMPARE(after.mid(SaveLayout::funds.end()), m_before[2].mid(SaveLayout::funds.end()));
        QCOMPARE(FixtureSave::readFile(file(1)), m_before[0]);
        QCOMPARE(FixtureSave::readFile(file(2)), m_before[1]);
        // Only the usage notice was shown: no error on the way.
        QCOMPARE(m_platform->messages.size(), 1);
    }

private:
    // Native separators, because the result is compared with paths the windows show.
    QString file(int digit) const {
        return QDir::toNativeSeparators(m_dir->filePath(QStringLiteral("%1.RPG").arg(digit)));
    }

    QString m_startDir;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Counted from 0 while the file names count from 1: m_before[2] is 3.RPG.
    QList<QByteArray> m_before;
    std::unique_ptr<RecordingPlatform> m_platform;
    std::unique_ptr<Services> m_services;
    std::unique_ptr<WindowPlacer> m_places;
    std::unique_ptr<Startup::Windows> m_windows;
};

QTEST_MAIN(TestTypicalEdit)
#include "TestTypicalEdit.moc"
