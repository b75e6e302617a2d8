/*
 * Drives the intro window through clicks, keys, direct calls and closing, then checks which window
 * is visible and what the recording platform noted. A fresh set of objects is built before each
 * test and torn down after it, so stored settings, started pages, messages and quit counts begin
 * anew. Two plain widgets stand for the places the intro can lead to: the folder window, given to
 * the intro itself, and the main window, known to the placer. Data functions feed the rows of the
 * test that shares their name.
 */
#include "app/IntroWindow.h"
#include "look/WindowPlacer.h"
#include "rules/GameFolder.h"
#include "services/CommonActions.h"
#include "services/Services.h"

#include "RecordingPlatform.h"

#include <QPushButton>
#include <QTest>

// The intro window: every way of leaving it, its pictures and commands, and closing it.
class TestIntro : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The order matters: the services are built on the platform, and the intro on the services and
    // the placer. Both destination widgets start hidden, as a QWidget does until shown, so finding
    // one visible later means that leaving the intro showed it.
    void init() {
        m_platform = std::make_unique<RecordingPlatform>();
        m_services = std::make_unique<Services>(*m_platform);
        m_places = std::make_unique<WindowPlacer>();
        m_bj1 = std::make_unique<QWidget>();
        m_bj2 = std::make_unique<QWidget>();
        m_places->setMainWindow(m_bj2.get());
        m_fm1 = std::make_unique<IntroWindow>(*m_services, *m_places);
        m_fm1->setFolderWindow(m_bj1.get());
        m_fm1->show();
    }

    // Takes the intro down first, since it was built on the services and the placer, and the
    // platform last. Resetting a pointer a test has already emptied does no harm.
    void cleanup() {
        m_fm1.reset();
        m_bj1.reset();
        m_bj2.reset();
        m_places.reset();
        m_services.reset();
        m_platform.reset();
    }

    // Only a text that reads as the number 1 as a whole leads to the main window. Blanks around it
    // are accepted, so " 1 " counts, while "1abc" and "2" lead to the folder window, just as
    // having nothing stored does.
    void jrFollowsTheStoredChoice_data() {
        QTest::addColumn<QString>("sele"); // a null text: nothing stored
        QTest::addColumn<bool>("toEditor");
        QTest::newRow("nothing stored") << QString() << false;
        QTest::newRow("0") << QStringLiteral("0") << false;
        QTest::newRow("1") << QStringLiteral("1") << true;
        QTest::newRow("not a number") << QStringLiteral("abc") << false;
        QTest::newRow("number then text") << QStringLiteral("1abc") << false;
        QTest::newRow("2") << QStringLiteral("2") << false;
        QTest::newRow("1 with blanks") << QStringLiteral(" 1 ") << true;
    }
    void jrFollowsTheStoredChoice() {
        QFETCH(QString, sele);
        QFETCH(bool, toEditor);
        // A null text skips the write, so that row tests a missing key and not an empty value.
        if (!sele.isNull())
            m_platform->store.write(GameFolder::settingsApp, GameFolder::settingsSection, GameFolder::seleKey,
                                    sele);

        m_fm1->jr();

        QWidget* shown = toEditor ? m_bj2.get() : m_bj1.get();
        QWidget* kept = toEditor ? m_bj1.get() : m_bj2.get();
        QVERIFY(shown->isVisible());
        QVERIFY(!kept->isVisible());
        QVERIFY(!m_fm1->isVisible());
        // Being visible is not enough: the placer must also name the same window as the current
        // one.
        QCOMPARE(m_places->activation().current(), shown);
        // Leaving hides the intro but must not count as closing it, which would record a quit.
        QCOMPARE(m_platform->quits, 0);
        QVERIFY(m_platform->messages.isEmpty());
    }

    void clicksLeave_data() {
        QTest::addColumn<QString>("control"); // empty: the window's empty area
        for (const char* name : {"Command3", "Label1", "Label2", "Label3", "Label4", ""})
            QTest::newRow(*name ? name : "empty area") << QString::fromLatin1(name);
    }
    void clicksLeave() {
        QFETCH(QString, control);
        if (control.isEmpty()) {
            // With the fixed size of 498 by 304 this is the point (488, 299), near the bottom
            // right corner. The childAt check fails the test if a control ever covers it, as the
            // click would then no longer stand for the bare window.
            const QPoint empty(m_fm1->width() - 10, m_fm1->height() - 5);
            QVERIFY(!m_fm1->childAt(empty));
            QTest::mouseClick(m_fm1.get(), Qt::LeftButton, {}, empty);
        } else {
            auto* widget = m_fm1->findChild<QWidget*>(control);
            QVERIFY(widget);
            QTest::mouseClick(widget, Qt::LeftButton);
        }
        QVERIFY(!m_fm1->isVisible());
        QVERIFY(m_bj1->isVisible());
    }

    void anyKeyLeavesWhateverHasTheFocus_data() {
        QTest::addColumn<QString>("focus"); // empty: the window itself
        QTest::addColumn<int>("key");
        // Space and Return would press a focused button: the intro must see them first.
        QTest::newRow("space on 交流论坛") << QStringLiteral("Command1") << int(Qt::Key_Space);
        QTest::newRow("return on 关于我们") << QStringLiteral("Command2") << int(Qt::Key_Return);
        QTest::newRow("letter on 进入修改") << QStringLiteral("Command3") << int(Qt::Key_A);
        QTest::newRow("escape on the window") << QString() << int(Qt::Key_Escape);
        // A modifier pressed by itself counts as a key too.
        QTest::newRow("shift alone") << QString() << int(Qt::Key_Shift);
    }
    void anyKeyLeavesWhateverHasTheFocus() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QWidget* target = focus.isEmpty() ? m_fm1.get() : m_fm1->findChild<QWidget*>(focus);
        QVERIFY(target);
        target->setFocus();
        // keyClick sends a press and a release, and a push button fires on the release of Space,
        // so the checks below also cover a click that comes late.
        QTest::keyClick(target, Qt::Key(key));
        QVERIFY(!m_fm1->isVisible());
        QVERIFY(m_bj1->isVisible());
        QVERIFY(m_platform->started.isEmpty());  // the forum command did not run
        QVERIFY(m_platform->messages.isEmpty()); // nor the about box
    }

    // The other window is no child of the intro, so its keys must not be taken as a wish to leave.
    void keysToOtherWindowsDoNotLeave() {
        QWidget other;
        other.show();
        QTest::keyClick(&other, Qt::Key_Space);
        QVERIFY(m_fm1->isVisible());
        QVERIFY(!m_bj1->isVisible());
    }

    void picturesOpenTheirPagesAndStay_data() {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("address");
        QTest::newRow("Picture1: forum") << QStringLiteral("Picture1") << CommonActions::forumPage;
        QTest::newRow("Picture2: thread") << QStringLiteral("Picture2") << CommonActions::threadPage;
        QTest::newRow("Picture3: home") << QStringLiteral("Picture3") << CommonActions::homePage;
    }
    void picturesOpenTheirPagesAndStay() {
        QFETCH(QString, picture);
        QFETCH(QString, address);
        auto* box = m_fm1->findChild<QWidget*>(picture);
        QVERIFY(box);
        QTest::mouseClick(box, Qt::LeftButton);
        // The size is compared first because a failed QCOMPARE returns from the test, so first()
        // is not reached on an empty list.
        QCOMPARE(m_platform->started.size(), 1);
        QCOMPARE(m_platform->started.first().last(), address);
        QVERIFY(m_fm1->isVisible());
        QVERIFY(!m_bj1->isVisible());
    }

    // One click starts two pages, and their order is part of what is checked.
    void forumCommandOpensHomeThenForum() {
        QTest::mouseClick(m_fm1->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
        QCOMPARE(m_platform->started.size(), 2);
        QCOMPARE(m_platform->started.at(0).last(), CommonActions::homePage);
        QCOMPARE(m_platform->started.at(1).last(), CommonActions::forumPage);
        QVERIFY(m_fm1->isVisible());
    }

    void aboutBoxLeavesTheIntroUp() {
        QTest::mouseClick(m_fm1->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
        QCOMPARE(m_platform->messages.size(), 1);
        QCOMPARE(m_platform->lastMessage().title, QStringLiteral("关于 Tarvolen修改器 for Windows95"));
        QCOMPARE(m_platform->lastMessage().icon, Platform::Icon::Information);
        QVERIFY(m_fm1->isVisible());
        QVERIFY(!m_bj1->isVisible());
    }

    // Nothing is written to the store beforehand, so a value found there would have come from the
    // intro. Closing also must not fall through to either destination, unlike a click or a key.
    void closingEndsAndStoresNothing() {
        m_fm1->close();
        QCOMPARE(m_platform->quits, 1);
        QVERIFY(m_platform->store.values.isEmpty());
        QVERIFY(!m_bj1->isVisible());
        QVERIFY(!m_bj2->isVisible());
    }

    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    void fixedSizeWithACloseBoxOnly() {
        QCOMPARE(m_fm1->minimumSize(), m_fm1->maximumSize());
        QCOMPARE(m_fm1->size(), QSize(498, 304));
        const Qt::WindowFlags flags = m_fm1->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    }

    void withoutAWindowToGoToTheIntroStays() {
        // When start-up stopped before the folder window was made, the intro must stay closable.
        m_bj1.reset();
        // Nothing is stored, so the way leads to the folder window, which has just been destroyed.
        // The intro must notice that and neither use the old pointer nor hide itself.
        m_fm1->jr();
        QVERIFY(m_fm1->isVisible());
    }

private:
    // Members are destroyed in reverse order of declaration, so even without cleanup the intro
    // would go before everything it was built on.
    std::unique_ptr<RecordingPlatform> m_platform;
    std::unique_ptr<Services> m_services;
    std::unique_ptr<WindowPlacer> m_places;
    std::unique_ptr<QWidget> m_bj1;
    std::unique_ptr<QWidget> m_bj2;
    std::unique_ptr<IntroWindow> m_fm1;
};

// QTEST_MAIN creates the QApplication that widgets need; the guiless variant would not do here.
QTEST_MAIN(TestIntro)
#include "TestIntro.moc"
