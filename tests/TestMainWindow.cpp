/*
 * Tests the save editor's main window by building real save files in a temporary folder, clicking
 * and typing on the window, and comparing what it shows, what it keeps in memory and what it
 * writes to disk. Save contents are computed from a row and member formula, so an expected panel
 * or file can be worked out rather than recorded. The window is built in init() but reads the
 * folder when it is first shown, so a test puts its saves in place before calling show(). A
 * recording platform stands in for message boxes, started programs, stored settings and quitting.
 * The editor helpers imitate an editor opening and closing, which is what makes the window scan
 * the folder again.
 */
#include "FixtureSave.h"
#include "RecordingPlatform.h"
#include "editor/MainWindow.h"
#include "editwindows/MoneyWindow.h"
#include "look/PathLabel.h"
#include "look/WindowPlacer.h"
#include "rules/GameFolder.h"
#include "savefile/GameNames.h"
#include "services/CommonActions.h"
#include "services/Services.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// attr_table word of `row` and `member`, and of column 6.
qint64 attrOffset(int row, int member) {
    // Rows and members count from 1. A row is six 16-bit words, 12 bytes, of which members 1 to 5
    // use the first five. Row 12, member 1 lies at 580 + 132 = 712; row 16, column 6 lies at 770,
    // so the table ends at 772.
    return 580 + 12 * (row - 1) + 2 * (member - 1);
}

// A save whose attribute words tell row and member apart: base + 100 * row + member.
FixtureSave party(int base, int size = FixtureSave::defaultSize) {
    // The bounds check in the loop lets a save end inside the table: words that do not fit are
    // left out. With a size of 600, row 2 member 4 (bytes 598 and 599) is the last word written.
    FixtureSave save(size);
    for (int row = 1; row <= 16; ++row)
        for (int member = 1; member <= 5; ++member)
            if (attrOffset(row, member) + 2 <= size)
                save.word(attrOffset(row, member), qint16(base + 100 * row + member));
    // Column 6 is not filled here, so it keeps whatever a new FixtureSave holds. Base 1000, row
    // 12, member 3 gives 2203; the largest base used, 5000, reaches 6605 and still fits a qint16.
    return save;
}

// Formats a number as the panel does: a number from zero up has a blank where a negative one has
// its minus sign, so 25 becomes " 25" and -1 stays "-1". The labels' own trailing blanks come on
// top of this.
QString N(int v) {
    return v >= 0 ? QStringLiteral(" %1").arg(v) : QString::number(v);
}

// The nine lines of the panel for `member` of a save made by party(base).
QStringList expectedPanel(int base, int member) {
    // The current value stands in a later row than its maximum: row 4 over row 2 for the first
    // pair, row 5 over row 3 for the second. Rows 6 to 11 do not appear. The empty last string is
    // what splitting leaves after the ninth line's closing carriage return.
    const auto a = [&](int row) { return N(base + 100 * row + member); };
    return {QStringLiteral("姓名：") + GameNames::member(member),
            QStringLiteral("修行等级： ") + a(1),
            QStringLiteral("体力 当前/最大：       ") + a(4) + "/" + a(2),
            QStringLiteral("真气 当前/最大：       ") + a(5) + "/" + a(3),
            QStringLiteral("武术： ") + a(12),
            QStringLiteral("灵力： ") + a(13),
            QStringLiteral("防御： ") + a(14),
            QStringLiteral("身法： ") + a(15),
            QStringLiteral("吉运： ") + a(16),
            QString()};
}

// Delivers the activation event directly and synchronously, so a test can act out a return to the
// window without depending on the desktop's window manager.
void activate(QWidget* window) {
    QEvent event(QEvent::WindowActivate);
    QApplication::sendEvent(window, &event);
}

} // namespace

// The main window driven as the player drives it, on saves in a temporary game folder.
class TestMainWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Test mode redirects the standard writable locations to separate test folders, so a run does
    // not touch the settings or data of the user who starts it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Runs before each test function and again before each data row, so no test sees another's
    // files, state or messages.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_platform = std::make_unique<RecordingPlatform>();
        m_services = std::make_unique<Services>(*m_platform);
        m_places = std::make_unique<WindowPlacer>();
        // The mask must be set before the window is shown, since the first showing scans the
        // folder. A test may still replace it after init(), as
        // aLongPathKeepsTheSaveAndItsFolderInView() does.
        m_services->state().rpgmask = GameFolder::rpgmaskFor(m_dir->path());
        m_bj2 = std::make_unique<MainWindow>(*m_services, *m_places);
    }

    // Takes things down in the reverse order of init(), so that objects go before the ones they
    // were constructed with. The editor goes first, because a test that failed between
    // openEditor() and closeEditor() leaves one behind.
    void cleanup() {
        m_editor.reset();
        m_bj2.reset();
        m_places.reset();
        m_services.reset();
        m_platform.reset();
        // writeFailures() leaves a read-only file, which some platforms refuse to delete. Write
        // permission is given back while m_dir still exists, since path() needs it and destroying
        // m_dir removes the folder.
        for (const QString& name : QDir(m_dir->path()).entryList(QDir::Files))
            QFile::setPermissions(path(name), QFile::ReadOwner | QFile::WriteOwner);
        m_dir.reset();
    }

    void windowAsDesigned_data() {
        QTest::addColumn<QString>("name");
        // The rectangles are in twips and relative to the parent named in the next column, not to
        // the window. allt at (240, 360) in frame1, for example, lies at (600, 1320) in the
        // window.
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<QString>("parent");
        // True asks for a check of the control's own font; false means the font is not checked,
        // not that it must differ.
        QTest::addColumn<bool>("songti");
        QTest::newRow("Label1") << "Label1" << QRect(600, 120, 1695, 255) << "bj2" << true;
        QTest::newRow("Label2") << "Label2" << QRect(2520, 120, 4095, 255) << "bj2" << true;
        QTest::newRow("tab1") << "tab1" << QRect(240, 480, 6495, 3855) << "bj2" << false;
        QTest::newRow("File1") << "File1" << QRect(1080, 4320, 1695, 1170) << "bj2" << false;
        QTest::newRow("frame1") << "frame1" << QRect(360, 960, 1935, 2295) << "bj2" << false;
        QTest::newRow("allt") << "allt" << QRect(240, 360, 1455, 495) << "frame1" << true;
        QTest::newRow("moneyb") << "moneyb" << QRect(240, 960, 1455, 495) << "frame1" << true;
        QTest::newRow("diy") << "diy" << QRect(240, 1560, 1455, 495) << "frame1" << true;
        QTest::newRow("Command4") << "Command4" << QRect(600, 3480, 1455, 495) << "bj2" << true;
        QTest::newRow("Frame2") << "Frame2" << QRect(2400, 960, 4215, 3015) << "bj2" << false;
        QTest::newRow("rw(1)") << "rw(1)" << QRect(240, 360, 1095, 375) << "Frame2" << false;
        QTest::newRow("rw(2)") << "rw(2)" << QRect(240, 840, 1095, 375) << "Frame2" << false;
        QTest::newRow("rw(3)") << "rw(3)" << QRect(240, 1320, 1095, 375) << "Frame2" << false;
        // Member 5 stands above member 4: its top is at 1800 twips, against 2280 for member 4.
        // Tests that walk or click the member buttons rely on this order.
        QTest::newRow("rw(5)") << "rw(5)" << QRect(240, 1800, 1095, 375) << "Frame2" << false;
        QTest::newRow("rw(4)") << "rw(4)" << QRect(240, 2280, 1095, 375) << "Frame2" << false;
        QTest::newRow("Frame3") << "Frame3" << QRect(1440, 240, 2535, 2655) << "Frame2" << false;
        QTest::newRow("bcsm") << "bcsm" << QRect(240, 240, 2055, 495) << "Frame3" << true;
        QTest::newRow("mksm") << "mksm" << QRect(240, 840, 2055, 495) << "Frame3" << true;
        QTest::newRow("dress") << "dress" << QRect(240, 1440, 2055, 495) << "Frame3" << true;
        QTest::newRow("Command5") << "Command5" << QRect(240, 2040, 2055, 495) << "Frame3" << true;
        QTest::newRow("zt") << "zt" << QRect(6840, 1080, 1695, 2775) << "bj2" << false;
        QTest::newRow("Command3") << "Command3" << QRect(2880, 4440, 1395, 480) << "bj2" << true;
        QTest::newRow("Command6") << "Command6" << QRect(4320, 4440, 1335, 495) << "bj2" << true;
        QTest::newRow("Command1") << "Command1" << QRect(5760, 4440, 1335, 495) << "bj2" << false;
        QTest::newRow("Command2") << "Command2" << QRect(7200, 4440, 1335, 495) << "bj2" << true;
    }
    void windowAsDesigned() {
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        QFETCH(QString, parent);
        QFETCH(bool, songti);
        auto* widget = m_bj2->findChild<QWidget*>(name);
        QVERIFY(widget);
        QCOMPARE(widget->parentWidget()->objectName(), parent);
        // There are 15 twips to a pixel, and adding 7 before the division rounds to the nearest. A
        // width of 1695 gives 1702 / 15 = 113.
        const auto px = [](int t) { return (t + 7) / 15; };
        QCOMPARE(widget->geometry(),
                 QRect(px(twips.x()), px(twips.y()), px(twips.width()), px(twips.height())));
        if (songti) {
            QCOMPARE(widget->font().families().value(0), QStringLiteral("宋体"));
            QCOMPARE(widget->font().pointSizeF(), 10.5);
        }
    }

    void windowFrameFontsAndTips() {
        // This is checked before the window is shown, so it is the size the constructor gives it
        // and no window manager has had a say.
        QCOMPARE(m_bj2->size(), QSize(582, 340));
        const Qt::WindowFlags flags = m_bj2->windowFlags();
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(m_bj2->minimumSize() != m_bj2->maximumSize()); // sizable

        auto* tab1 = find<QTabWidget>("tab1");
        QCOMPARE(tab1->font().families().value(0), QStringLiteral("宋体"));
        QCOMPARE(tab1->font().pointSizeF(), 12.0);
        QVERIFY(tab1->font().bold());
        QCOMPARE(find<QLabel>("Label2")->palette().color(QPalette::WindowText), QColor(Qt::blue));
        QCOMPARE(find<QLabel>("Label2")->text(), QStringLiteral("Label2"));
        QVERIFY(find<QLabel>("zt")->text().isEmpty());

        // The frames and Command4 lie in front of the tab strip.
        for (const char* name : {"frame1", "Frame2", "Command4"}) {
            auto* widget = find<QWidget>(name);
            // Looks just inside the widget's top left corner. The topmost child there must be the
            // widget or something inside it; if the tab strip lay in front, it would be found
            // instead and would swallow the clicks.
            QWidget* hit = m_bj2->childAt(widget->geometry().topLeft() + QPoint(3, 3));
            QVERIFY2(hit == widget || widget->isAncestorOf(hit), name);
        }

        QCOMPARE(find<QPushButton>("moneyb")->toolTip(),
                 QStringLiteral("钱不是万能的，但没钱是万万不能的(") + GameNames::spellName(100) + "? )");
        // The names in the tip come from GameNames, so the test looks for the parts and the
        // closing question mark instead of fixing the whole sentence.
        const QString joke = find<QPushButton>("Command5")->toolTip();
        for (const QString& part :
             {GameNames::member(1), GameNames::spellName(1), GameNames::member(2), GameNames::spellName(76)})
            QVERIFY2(joke.contains(part), qPrintable(joke));
        QVERIFY(joke.endsWith(QStringLiteral("？")));
        QCOMPARE(find<QPushButton>("bcsm")->toolTip(), QStringLiteral("这点小事由小的来办即可！"));
        QCOMPARE(find<QPushButton>("allt")->toolTip(), QStringLiteral("使主角拥有游戏可能出现的所有物品"));
        QCOMPARE(find<QPushButton>("bcsm")->text(), QStringLiteral("  变 成 超 人 ！"));
        QCOMPARE(find<QPushButton>("Command2")->text(), QStringLiteral("退   出"));
        for (int k = 1; k <= 5; ++k)
            QCOMPARE(find<QRadioButton>(QStringLiteral("rw(%1)").arg(k))->text(), GameNames::member(k));

        save("1.RPG", party(0));
        show();
        QVERIFY(!find<QWidget>("File1")->isVisible());
        QVERIFY(m_bj2->isVisible());
        // Nothing moves when the window is resized.
        const QRect before = find<QWidget>("Command2")->geometry();
        // Larger than the designed 582 by 340, so a layout or anchoring would have room to move
        // Command2.
        m_bj2->resize(900, 600);
        QCOMPARE(find<QWidget>("Command2")->geometry(), before);
    }

    // Tab goes top to bottom, left to right. The member buttons are one stop, the picked member, at the
    // same place whichever member is picked.
    void focusOrder() {
        save("1.RPG", party(0));
        show();
        // Qt reports a focus widget only while one of the program's windows is active; without
        // this wait focusWidget() could be null and the key clicks would have no target.
        QVERIFY(QTest::qWaitForWindowActive(m_bj2.get()));
        // Gives the object name of the focused control, or an empty string if there is none.
        // QTabWidget's inner tab bar has Qt's own name, so its parent's name is given in its
        // place.
        const auto focused = [] {
            QWidget* w = QApplication::focusWidget();
            // The tab strip takes focus through its tab bar.
            return w && w->objectName() == QLatin1String("qt_tabwidget_tabbar")
                       ? w->parentWidget()->objectName()
                   : w ? w->objectName()
                       : QString();
        };
        // Members 4 and 5 are included because their places on the window do not follow their
        // numbers; member 1 is the ordinary case.
        for (int member : {1, 4, 5}) {
            const QString picked = QStringLiteral("rw(%1)").arg(member);
            // Fourteen stops, then tab1 again to show that the walk wraps round. The picked member
            // stands for its whole group between Command4 and bcsm.
            const QStringList expected{"tab1",     "allt",     "moneyb",   "diy",      "Command4",
                                       picked,     "bcsm",     "mksm",     "dress",    "Command5",
                                       "Command3", "Command6", "Command1", "Command2", "tab1"};
            find<QRadioButton>(picked)->click();
            // Each round starts from the tab strip, since the click just made may have left the
            // focus on the member button.
            find<QTabWidget>("tab1")->tabBar()->setFocus(Qt::TabFocusReason);
            QStringList walked{focused()};
            for (int i = 1; i < expected.size(); ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                walked << focused();
            }
            // Comparing joined strings makes a failure print both walks in full, so the misplaced
            // stop can be seen at once.
            QCOMPARE(walked.join(QLatin1Char(' ')), expected.join(QLatin1Char(' ')));
        }
        // The arrows move between the members as they stand, picking each: member 5 above member 4.
        find<QRadioButton>("rw(4)")->click();
        find<QRadioButton>("rw(4)")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(focused(), QStringLiteral("rw(5)"));
        QCOMPARE(m_services->state().selectedMember, 5);
        // Labels and frames must not take part in the walk, or Tab would stop where there is
        // nothing to press.
        for (const char* name : {"Label1", "Label2", "zt", "frame1", "Frame2", "Frame3"})
            QVERIFY2(!(find<QWidget>(name)->focusPolicy() & Qt::TabFocus), name);
    }

    void firstShowingScansAndShowsMemberOne() {
        save("1.RPG", party(0));
        save("3.RPG", party(2000));
        // Neither this file nor the hidden one may get a tab, although both hold a well-formed
        // save.
        save("notes.txt", party(0));
        save(".9.RPG", party(0));                       // hidden
        QCOMPARE(find<QTabWidget>("tab1")->count(), 0); // nothing runs before the window is shown

        show();
        // The caption comes from the number in the file name, not from the position among the
        // tabs: the second tab is 三, and its key is JD3, because 2.RPG is absent.
        QCOMPARE(tabs(), (QStringList{" 进度一 ", " 进度三 "}));
        QCOMPARE(keys(), (QStringList{"JD1", "JD3"}));
        QCOMPARE(find<QTabWidget>("tab1")->currentIndex(), 0);
        QCOMPARE(find<QLabel>("Label2")->text(), path("1.RPG"));
        const ProgramState& state = m_services->state();
        QCOMPARE(state.slotCount, 2);
        QCOMPARE(state.selectedSlot(), 1);
        // Slots are numbered from 1 while tab indexes start at 0, so the second tab, index 1, is
        // slot 2.
        QCOMPARE(state.slots[2].file, QStringLiteral("3.RPG"));
        QCOMPARE(state.currentSave(), path("1.RPG"));
        QCOMPARE(state.selectedMember, 1);
        // 1605 is 0 + 100 * 16 + 5, the last member word of the table, which shows that the table
        // was read to its end.
        QCOMPARE(state.attrs(16, 5), qint16(1605));
        QVERIFY(find<QRadioButton>("rw(1)")->isChecked());
        QCOMPARE(panel(), expectedPanel(0, 1));
        // The raw caption separates lines with carriage returns, while the label's visible text
        // uses line feeds. Both forms are checked, since panel() reads only the raw one.
        QVERIFY(!caption().contains(QLatin1Char('\n')));
        QCOMPARE(find<QLabel>("zt")->text(), expectedPanel(0, 1).join(QLatin1Char('\n')));
        QVERIFY(m_platform->messages.isEmpty());
    }

    void statusLines_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("hitPoints");
        QTest::addColumn<QString>("wushu");
        // For 25 the label's own blank and the number's sign blank add up to two; for -1 the minus
        // sign takes the second place. The rows therefore differ in spacing as well as in digits.
        QTest::newRow("25") << 25 << "修行等级：  25"
                            << "体力 当前/最大：        25/ 25"
                            << "武术：  25";
        QTest::newRow("0") << 0 << "修行等级：  0"
                           << "体力 当前/最大：        0/ 0"
                           << "武术：  0";
        QTest::newRow("-1") << -1 << "修行等级： -1"
                            << "体力 当前/最大：       -1/-1"
                            << "武术： -1";
        QTest::newRow("999") << 999 << "修行等级：  999"
                             << "体力 当前/最大：        999/ 999"
                             << "武术：  999";
    }
    void statusLines() {
        QFETCH(int, value);
        QFETCH(QString, level);
        QFETCH(QString, hitPoints);
        QFETCH(QString, wushu);
        FixtureSave save1 = party(0);
        // One value goes into the level (row 1), both halves of the first pair (rows 2 and 4) and
        // the first skill (row 12), so a single data row tests the number format in three lines.
        for (int row : {1, 2, 4, 12})
            save1.word(attrOffset(row, 1), qint16(value));
        // 4321 stands nowhere else in member 1's panel, so finding it would prove that one of the
        // rows left out had been printed.
        for (int row = 6; row <= 11; ++row)
            save1.word(attrOffset(row, 1), 4321);
        save("1.RPG", save1);
        show();
        const QStringList lines = panel();
        QCOMPARE(lines.size(), 10); // nine lines, each ending in a carriage return
        QCOMPARE(lines.last(), QString());
        QCOMPARE(lines[1], level);
        QCOMPARE(lines[2], hitPoints);
        QCOMPARE(lines[4], wushu);
        QVERIFY(!caption().contains(QStringLiteral("4321"))); // rows 6 to 11 are not shown
    }

    void selectingAMemberOnlyRedrawsThePanel() {
        save("1.RPG", party(0));
        show();
        const QByteArray before = FixtureSave::readFile(path("1.RPG"));
        click("rw(3)");
        QCOMPARE(panel(), expectedPanel(0, 3));
        QCOMPARE(m_services->state().selectedMember, 3);

        // The lower of the two last buttons is member 4.
        QVERIFY(find<QWidget>("rw(5)")->y() < find<QWidget>("rw(4)")->y());
        // The file now holds values 5000 higher than those in memory, so a panel that went back to
        // the disk would show 5401 where 401 is expected.
        party(5000).writeTo(path("1.RPG")); // the panel shows what was read, not the file
        click("rw(4)");
        QCOMPARE(panel(), expectedPanel(0, 4));
        QVERIFY(!find<QRadioButton>("rw(3)")->isChecked());
        party(0).writeTo(path("1.RPG"));
        QCOMPARE(FixtureSave::readFile(path("1.RPG")), before);
        QVERIFY(m_platform->messages.isEmpty());
    }

    void tabClickMakesItsSlotCurrent() {
        save("1.RPG", party(0));
        // The lower-case extension must be found like the others, and the label must repeat it as
        // written on disk.
        save("2.rpg", party(1000));
        save("3.RPG", party(2000));
        show();
        QCOMPARE(tabs(), (QStringList{" 进度一 ", " 进度二 ", " 进度三 "}));
        // Picks another member first, so that the return to member 1 after the tab click is a
        // visible change.
        click("rw(4)");

        clickTab(2);
        QCOMPARE(find<QLabel>("Label2")->text(), path("3.RPG"));
        QCOMPARE(m_services->state().selectedSlot(), 3);
        QCOMPARE(m_services->state().currentSave(), path("3.RPG"));
        // Changing the save also resets the member to 1, in the button, in the state and in the
        // panel.
        QVERIFY(find<QRadioButton>("rw(1)")->isChecked());
        QCOMPARE(m_services->state().selectedMember, 1);
        QCOMPARE(panel(), expectedPanel(2000, 1));

        clickTab(1);
        QCOMPARE(find<QLabel>("Label2")->text(), path("2.rpg")); // named as the folder lists it
        QCOMPARE(panel(), expectedPanel(1000, 1));
        QVERIFY(m_platform->messages.isEmpty());
    }

    void returningFromAnEditorRescans() {
        save("1.RPG", party(0));
        save("2.RPG", party(1000));
        save("3.RPG", party(2000));
        show();
        clickTab(2);
        // From here until closeEditor() the main window is disabled, as it would be behind a real
        // editor.
        openEditor();
        QVERIFY(!m_bj2->isEnabled());

        // The folder changes in two ways while the editor is open: one save disappears and another
        // gets new contents. A rescan must pick up both, and the checks before closeEditor() show
        // that it has not yet run.
        QFile::remove(path("1.RPG"));
        party(3000).writeTo(path("2.RPG"));
        activate(m_bj2.get()); // a click on the disabled window behind the editor
        QCOMPARE(tabs().size(), 3);
        QCOMPARE(find<QLabel>("Label2")->text(), path("3.RPG"));

        closeEditor();
        QVERIFY(m_bj2->isEnabled());
        QCOMPARE(tabs(), (QStringList{" 进度二 ", " 进度三 "}));
        // A rescan starts from the first tab and does not keep the earlier choice: slot 3 was
        // selected, and now 2.RPG is, at index 0.
        QCOMPARE(find<QTabWidget>("tab1")->currentIndex(), 0);
        QCOMPARE(find<QLabel>("Label2")->text(), path("2.RPG"));
        QCOMPARE(m_services->state().currentSave(), path("2.RPG"));
        // Member 1 was selected already; the panel still shows the values just read.
        QCOMPARE(panel(), expectedPanel(3000, 1));

        // Coming back from another program rescans nothing.
        save("4.RPG", party(0));
        // 4.RPG is on disk by now, so a rescan would give three tabs. The count of two shows that
        // activation alone, with no editor closed before it, does not read the folder.
        activate(m_bj2.get());
        QCOMPARE(tabs().size(), 2);
    }

    // Closing the window behind an open editor would drop what the editor holds: it is refused, and the
    // editor comes forward instead.
    void closingBehindAnEditorIsRefused() {
        save("1.RPG", party(0));
        show();
        openEditor();
        // close() returns false when the window's close event is ignored, which is how the refusal
        // shows to the caller.
        QVERIFY(!m_bj2->close());
        QVERIFY(m_bj2->isVisible());
        QCOMPARE(m_platform->quits, 0);
        QVERIFY(m_editor->isVisible());
        closeEditor();
        // The same call goes through once the editor is closed, so the refusal depends on the open
        // editor and does not outlast it.
        QVERIFY(m_bj2->close());
        QCOMPARE(m_platform->quits, 1);
    }

    // Enter on a focused button presses it, as Space does; the window has no default button.
    void enterPressesTheFocusedButton() {
        save("1.RPG", party(0));
        show();
        // setFocus() takes effect only in an active window, and this test relies on the button
        // really having the focus.
        QVERIFY(QTest::qWaitForWindowActive(m_bj2.get()));
        auto* about = find<QPushButton>("Command3");
        about->setFocus();
        QTest::keyClick(about, Qt::Key_Return);
        QCOMPARE(m_platform->messages.size(), 1);
        find<QPushButton>("Command6")->setFocus();
        // Key_Enter with the keypad modifier is the numeric keypad's key, which Qt tells apart
        // from Key_Return; both have to press the button.
        QTest::keyClick(find<QPushButton>("Command6"), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(m_platform->started.size(), 2); // the home page and the forum
    }

    void editorWindowsOpenOnTheSelectedSave_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("window");
        QTest::newRow("moneyb") << "moneyb"
                                << "money";
        QTest::newRow("Command5") << "Command5"
                                  << "magicf";
        QTest::newRow("Command4") << "Command4"
                                  << "ts";
    }
    void editorWindowsOpenOnTheSelectedSave() {
        QFETCH(QString, button);
        QFETCH(QString, window);
        MoneyWindow money(*m_services, *m_places);
        m_bj2->setMoneyWindow(&money);
        // The money editor opens the save by its bare name, in the game folder made current at start-up.
        const QString oldCurrent = QDir::currentPath();
        QDir::setCurrent(m_dir->path());
        // Puts the current folder back however the function ends, including an early return from a
        // failed check. It also runs before cleanup() deletes the temporary folder, which could
        // fail on some platforms while that folder is current.
        const auto restore = qScopeGuard([&] { QDir::setCurrent(oldCurrent); });
        save("1.RPG", party(0));
        save("2.RPG", party(1000));
        save("3.RPG", party(2000));
        show();
        // Slot 3 and member 4 are both away from their defaults, so the checks below show that
        // opening an editor keeps the selection.
        clickTab(2);
        click("rw(4)");
        click(button);

        QWidget* editor = nullptr;
        // The editors are windows of their own, so they are sought by object name among the
        // top-level widgets. Visibility matters as well, because the money window exists in all
        // three rows and is open in just one.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == window && w->isVisible())
                editor = w;
        QVERIFY(editor);
        QVERIFY(!m_bj2->isEnabled());
        QCOMPARE(m_services->state().currentSave(), path("3.RPG"));
        QCOMPARE(m_services->state().selectedMember, 4);

        editor->close();
        QVERIFY(m_bj2->isEnabled());
        QCOMPARE(find<QTabWidget>("tab1")->currentIndex(), 0);
        QCOMPARE(find<QLabel>("Label2")->text(), path("1.RPG"));
        QCOMPARE(panel(), expectedPanel(0, 1));
        // `money` is destroyed when this function returns, while the main window lives on until
        // cleanup(), so the pointer is withdrawn first.
        m_bj2->setMoneyWindow(nullptr);
    }

    void folderWithoutSaves() {
        save("1.RPG", party(0));
        show();
        openEditor();
        // The last save goes while the editor is open, so the scan made on closing finds an empty
        // folder after an earlier one had found something. Nothing of the old save may remain in
        // the window.
        QFile::remove(path("1.RPG"));
        closeEditor();

        QCOMPARE(find<QTabWidget>("tab1")->count(), 0);
        QVERIFY(find<QLabel>("Label2")->text().contains(QStringLiteral("没有找到存档")));
        // These five work on the selected save and are disabled without one. The seven checked
        // next do not need a save and stay enabled.
        for (const char* name : {"allt", "moneyb", "bcsm", "Command5", "Command4"})
            QVERIFY2(!find<QWidget>(name)->isEnabled(), name);
        for (const char* name : {"mksm", "dress", "diy", "Command1", "Command2", "Command3", "Command6"})
            QVERIFY2(find<QWidget>(name)->isEnabled(), name);
        const ProgramState& state = m_services->state();
        QCOMPARE(state.slotCount, 0);
        QCOMPARE(state.selectedSlot(), 0);
        QVERIFY(state.currentSave().isEmpty());
        QVERIFY(caption().isEmpty());
        // A member button can still be clicked without a save; the panel must stay empty and not
        // show a table of zeros or old values.
        click("rw(2)");
        QVERIFY(caption().isEmpty());
        QVERIFY(m_platform->messages.isEmpty());
        QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).isEmpty()); // nothing was written

        // Saves that turn up again bring the window back.
        save("2.RPG", party(1000));
        // Opening and closing an editor is the way to trigger a rescan here, as the new file alone
        // would go unnoticed.
        openEditor();
        closeEditor();
        QCOMPARE(tabs(), QStringList{" 进度二 "});
        for (const char* name : {"allt", "moneyb", "bcsm", "Command5", "Command4"})
            QVERIFY2(find<QWidget>(name)->isEnabled(), name);
        QCOMPARE(panel(), expectedPanel(1000, 1));
    }

    void emptyFolderAtFirstShowing() {
        show();
        QCOMPARE(find<QTabWidget>("tab1")->count(), 0);
        QVERIFY(find<QLabel>("Label2")->text().contains(QStringLiteral("没有找到存档")));
        QVERIFY(!find<QWidget>("bcsm")->isEnabled());
        QVERIFY(m_platform->messages.isEmpty());
    }

    void moreSavesThanSlots() {
        // Seven files for five slots: 0.RPG and 6.RPG, whose numbers lie outside 1 to 5, get no
        // tab. Taking the first five files by name would wrongly start with 0.RPG.
        for (const char* name : {"0.RPG", "1.RPG", "2.RPG", "3.RPG", "4.RPG", "5.RPG", "6.RPG"})
            save(name, party(0));
        show();
        QCOMPARE(tabs(), (QStringList{" 进度一 ", " 进度二 ", " 进度三 ", " 进度四 ", " 进度五 "}));
        QCOMPARE(m_services->state().slotCount, 5);
        QCOMPARE(find<QLabel>("Label2")->text(), path("1.RPG"));
        clickTab(4);
        QCOMPARE(find<QLabel>("Label2")->text(), path("5.RPG"));
    }

    void savesBeginningAlike() {
        save("1.RPG", party(0));
        save("1B.RPG", party(1000));
        show();
        QCOMPARE(tabs(), (QStringList{" 进度一 ", " 进度一 "}));
        QCOMPARE(keys().size(), 2);
        // The two captions are equal because both names begin with 1, so the keys have to tell the
        // tabs apart.
        QVERIFY(keys()[0] != keys()[1]);
        clickTab(1);
        QCOMPARE(find<QLabel>("Label2")->text(), path("1B.RPG"));
        QCOMPARE(panel(), expectedPanel(1000, 1));
        click("allt");
        QCOMPARE(FixtureSave::readFile(path("1.RPG")), party(0).bytes()); // the other one is left alone
        // 1728 is where the item list starts and 61 is the first item written, so this word shows
        // that the change went to the save of the clicked tab.
        QCOMPARE(FixtureSave::wordIn(FixtureSave::readFile(path("1B.RPG")), 1728), qint16(61));
    }

    void boostRaisesTheWholeParty() {
        FixtureSave save1 = party(0);
        // The word at offset 6 holds the party size less one. The boost must raise five members
        // even so, which the loop over members 1 to 5 checks.
        save1.word(6, 1); // a party of two
        save("1.RPG", save1);
        show();
        // Picks member 3 so that the panel's return to member 1 after the boost can be seen.
        click("rw(3)");
        const QByteArray before = FixtureSave::readFile(path("1.RPG"));

        QStringList panelWhileShown;
        // The recorder calls this while the message is up, the one moment at which the order of
        // redrawing and telling the player can be observed.
        m_platform->whileShown = [&](const RecordingPlatform::Message&) { panelWhileShown = panel(); };
        click("bcsm");
        const QByteArray after = FixtureSave::readFile(path("1.RPG"));

        QCOMPARE(after.size(), before.size());
        // Words are stored low byte first: 63 00 is 99, member 1's level in row 1, and 88 13 is
        // 0x1388, or 5000, five times over in row 16. These literal bytes check the layout without
        // help from attrOffset().
        QCOMPARE(after.mid(580, 2), QByteArray("\x63\x00", 2));
        QCOMPARE(after.mid(760, 10), QByteArray("\x88\x13\x88\x13\x88\x13\x88\x13\x88\x13", 10));
        // Row 6 starts at 580 + 60 = 640, and six rows of 12 bytes make 72.
        QCOMPARE(after.mid(640, 72), before.mid(640, 72)); // rows 6 to 11
        for (int row = 1; row <= 16; ++row)
            QCOMPARE(after.mid(attrOffset(row, 6), 2), before.mid(attrOffset(row, 6), 2));
        // Target value by row. Index 0 is unused because rows count from 1, and a 0 marks a row
        // that must not change (6 to 11), which is also how the two loops below read it.
        const std::array<int, 17> top{0, 99, 999, 999,  999,  999,  0,    0,   0,
                                      0, 0,  0,   5000, 5000, 5000, 5000, 5000};
        for (int row = 1; row <= 16; ++row)
            for (int member = 1; member <= 5; ++member)
                if (top[row])
                    QCOMPARE(FixtureSave::wordIn(after, attrOffset(row, member)), qint16(top[row]));
        // Turns a changed byte back into its table cell. Byte 713 gives (713 - 580) / 2 = 66,
        // which is row 66 / 6 + 1 = 12 and column 66 % 6 = 0, member 1. A remainder of 5 is column
        // 6, which must stay as it was.
        for (qint64 offset : FixtureSave::differences(before, after)) {
            const qint64 cell = (offset - 580) / 2;
            const int row = int(cell / 6) + 1;
            // The range tests come first on purpose: && stops at the first false one, so top is
            // indexed only with rows 1 to 16, even when a byte outside the table has changed.
            QVERIFY2(offset >= 580 && offset < 772 && cell % 6 != 5 && top[row],
                     qPrintable(QString::number(offset)));
        }

        const QStringList boosted{QStringLiteral("姓名：") + GameNames::member(1),
                                  QStringLiteral("修行等级：  99"),
                                  QStringLiteral("体力 当前/最大：        999/ 999"),
                                  QStringLiteral("真气 当前/最大：        999/ 999"),
                                  QStringLiteral("武术：  5000"),
                                  QStringLiteral("灵力：  5000"),
                                  QStringLiteral("防御：  5000"),
                                  QStringLiteral("身法：  5000"),
                                  QStringLiteral("吉运：  5000"),
                                  QString()};
        QCOMPARE(panel(), boosted);
        QCOMPARE(panelWhileShown, boosted); // the panel is up to date before the message
        QVERIFY(find<QRadioButton>("rw(1)")->isChecked());
        // Member 5 is not on the panel, so the table in memory is checked too: it has to be up to
        // date for the whole party.
        QCOMPARE(m_services->state().attrs(2, 5), qint16(999));
        QCOMPARE(m_platform->messages.size(), 1);
        expectPlainMessage(QStringLiteral("已成功地将主角改造成为超人！"));

        click("bcsm"); // twice in a row is the same as once
        QCOMPARE(FixtureSave::readFile(path("1.RPG")), after);
    }

    void fullInventory() {
        save("1.RPG", party(0));
        save("2.RPG", party(1000));
        show();
        clickTab(1);
        const QByteArray before = FixtureSave::readFile(path("2.RPG"));
        const QStringList panelBefore = panel();
        click("allt");
        const QByteArray after = FixtureSave::readFile(path("2.RPG"));

        QByteArray items;
        // Builds the expected list: 234 entries of 6 bytes, 1404 in all. An entry is the item
        // number low byte first, a count of 100 up to item 262 and 5 from 263 on, then zeros.
        for (int item = 61; item <= 294; ++item) {
            const char count = item <= 262 ? 100 : 5;
            items.append(char(item & 0xFF))
                .append(char(item >> 8))
                .append(count)
                .append('\0')
                .append(2, '\0');
        }
        QCOMPARE(items.size(), 1404);
        QCOMPARE(after.size(), before.size());
        // The list runs from 1728 to 1728 + 1404 = 3132; the bytes before and after it must be
        // those of the old file.
        QCOMPARE(after.left(1728), before.left(1728));
        QCOMPARE(after.mid(1728, 1404), items);
        QCOMPARE(after.mid(3132), before.mid(3132));
        // Literal bytes at both ends and at the change of count guard against a mistake in the
        // loop above. Item 262 (0x0106) lies at 1728 + 6 * 201 = 2934 with count 0x64 = 100, and
        // item 263 follows at 2940 with count 5.
        QCOMPARE(after.mid(1728, 6), QByteArray("\x3D\x00\x64\x00\x00\x00", 6));
        QCOMPARE(after.mid(2934, 6), QByteArray("\x06\x01\x64\x00\x00\x00", 6));
        QCOMPARE(after.mid(2940, 6), QByteArray("\x07\x01\x05\x00\x00\x00", 6));
        QCOMPARE(after.mid(3126, 6), QByteArray("\x26\x01\x05\x00\x00\x00", 6));
        QCOMPARE(FixtureSave::readFile(path("1.RPG")), party(0).bytes());
        QCOMPARE(panel(), panelBefore);
        expectPlainMessage(QStringLiteral("所有物品已装载！"));
    }

    void writeFailures_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // Two buttons times four ways to fail make eight rows. The reason is the word that the
        // message must contain for that failure.
        for (const char* button : {"bcsm", "allt"}) {
            QTest::addRow("%s, gone", button) << button << "gone"
                                              << "不存在";
            QTest::addRow("%s, read-only", button) << button << "readonly"
                                                   << "只读";
            QTest::addRow("%s, too short", button) << button << "short"
                                                   << "太短";
            QTest::addRow("%s, folder", button) << button << "folder"
                                                << "文件夹";
        }
    }
    void writeFailures() {
        QFETCH(QString, button);
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        save("1.RPG", party(0));
        show();
        const QStringList panelBefore = panel();
        const QString file = path("1.RPG");
        // The save is spoilt after the window has read it, so the click meets a file that no
        // longer matches what the scan found.
        if (kind == QLatin1String("gone")) {
            QVERIFY(QFile::remove(file));
        } else if (kind == QLatin1String("readonly")) {
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadUser));
        } else if (kind == QLatin1String("short")) {
            // Long enough to hold part of what would be written, short of the whole.
            party(0, button == QLatin1String("bcsm") ? 700 : 3000).writeTo(file);
        } else {
            QVERIFY(QFile::remove(file));
            QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("1.RPG")));
        }
        // Stays empty when there is no file to read. If the click then created a file with
        // contents, the comparison below would catch it.
        const QByteArray before = QFileInfo(file).isFile() ? FixtureSave::readFile(file) : QByteArray();

        click(button);
        QCOMPARE(m_platform->messages.size(), 1);
        const QString error = m_platform->lastMessage().text;
        QVERIFY2(error.contains(QDir::toNativeSeparators(file)) && error.contains(reason), qPrintable(error));
        if (QFileInfo(file).isFile())
            QCOMPARE(FixtureSave::readFile(file), before);
        // A failed write must leave the panel on the old values and the window usable, so the
        // player can put things right and press the same button again.
        QCOMPARE(panel(), panelBefore);
        QVERIFY(m_bj2->isEnabled());
        QVERIFY(find<QWidget>(button)->isEnabled());
    }

    // A Wine prefix's path is longer than Label2: its middle is left out, so the save and its folder show.
    void aLongPathKeepsTheSaveAndItsFolderInView() {
        const QString folder = m_dir->filePath(QStringLiteral(
            "home/player/.wine/drive_c/Program Files/Tarvolen Software/Tarvolen for Windows 95/SAVE"));
        QVERIFY(QDir().mkpath(folder));
        party(0).writeTo(folder + QStringLiteral("/1.RPG"));
        // Points the scan at the deep folder in place of the one set in init(). This still counts,
        // because the window has not yet been shown.
        m_services->state().rpgmask = GameFolder::rpgmaskFor(folder);
        show();

        auto* label2 = find<PathLabel>("Label2");
        const QString full = QDir::toNativeSeparators(folder + QStringLiteral("/1.RPG"));
        // The label's text and tooltip keep the full path; only shownText(), what is really drawn,
        // is shortened.
        QCOMPARE(label2->text(), full);
        QCOMPARE(label2->toolTip(), full);
        const QString shown = label2->shownText();
        QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown)); // cut, and the cut is marked
        QVERIFY2(shown.endsWith(QDir::toNativeSeparators(QStringLiteral("/SAVE/1.RPG"))), qPrintable(shown));
        QVERIFY2(shown.startsWith(full.left(3)), qPrintable(shown));
        QVERIFY(label2->fontMetrics().horizontalAdvance(shown) <= label2->contentsRect().width());

        // However narrow the label, the save and its folder stay whole while they fit beside the cut mark.
        const QString ending = QDir::toNativeSeparators(QStringLiteral("/SAVE/1.RPG"));
        const QFontMetrics metrics = label2->fontMetrics();
        // Tries widths from 40 to 600 pixels in steps of 7, so that many different cut points come
        // up and not just the designed width.
        for (int width = 40; width <= 600; width += 7) {
            label2->resize(width, label2->height());
            const QString cut = label2->shownText();
            QVERIFY2(metrics.horizontalAdvance(cut) <= label2->contentsRect().width(), qPrintable(cut));
            // The ending is required only where the cut mark and the ending fit with two average
            // characters to spare. Below that width the label merely has to keep its text inside
            // its bounds.
            if (metrics.horizontalAdvance(QChar(0x2026) + ending) + 2 * metrics.averageCharWidth() <
                label2->contentsRect().width())
                QVERIFY2(cut.endsWith(ending), qPrintable(QStringLiteral("%1 at %2 px").arg(cut).arg(width)));
        }

        // A path that fits is shown whole.
        label2->setPath(QStringLiteral("C:\\1.RPG"));
        QCOMPARE(label2->shownText(), QStringLiteral("C:\\1.RPG"));
    }

    // Each tab's tooltip tells its save from the others by its header; a save that cannot be read says so
    // there, and the scan still shows no message.
    void tabTipsTellTheSavesApart() {
        // Offset 0 holds the number of times saved and offset 6 the party size less one, so 4 must
        // be told as 5 and, in the next save, 0 as 1.
        save("1.RPG", party(0).word(0, 31).word(6, 4));
        save("2.RPG", party(0).word(0, 7).word(6, 0));
        // Six bytes end just before the word at offset 6, so the header cannot be read in full.
        save("3.RPG", FixtureSave(6));
        show();
        QCOMPARE(m_platform->messages.size(), 0);
        const QTabBar* bar = find<QTabWidget>("tab1")->tabBar();
        QCOMPARE(bar->count(), 3);
        // The modification time differs from run to run, so the tip is checked up to its label and
        // again from the next line.
        QVERIFY2(bar->tabToolTip(0).startsWith(QStringLiteral("1.RPG\n最后修改：")),
                 qPrintable(bar->tabToolTip(0)));
        QVERIFY(bar->tabToolTip(0).contains(QStringLiteral("\n存盘次数：31　队伍人数：5\n")));
        QVERIFY(bar->tabToolTip(1).contains(QStringLiteral("\n存盘次数：7　队伍人数：1\n")));
        QVERIFY2(bar->tabToolTip(2).startsWith(QStringLiteral("3.RPG\n读不出这个进度文件")),
                 qPrintable(bar->tabToolTip(2)));
        // Every tip ends with what a player must know before changing a save; without backups no menu
        // is offered, so none is told of.
        for (int i = 0; i < bar->count(); ++i) {
            QVERIFY2(
                bar->tabToolTip(i).endsWith(QStringLiteral("\n修改进度前请先退出游戏：游戏运行时读不到改过的"
                                                           "进度，再存档还会把它覆盖。")),
                qPrintable(bar->tabToolTip(i)));
            QVERIFY(!bar->tabToolTip(i).contains(QStringLiteral("右击")));
        }
    }

    void unreadableSaveOnTabClick() {
        save("1.RPG", party(0));
        // 600 bytes hold the first row and part of the second. The first showing selects 1.RPG, so
        // this save's trouble comes out as a message only when its tab is clicked.
        save("2.RPG", party(1000, 600)); // ends inside the attribute table
        show();
        clickTab(1);
        QCOMPARE(m_platform->messages.size(), 1);
        QVERIFY(m_platform->lastMessage().text.contains(path("2.RPG")));
        QVERIFY(m_platform->lastMessage().text.contains(QStringLiteral("太短")));
        QCOMPARE(find<QLabel>("Label2")->text(), path("2.RPG"));
        // Zeros, not the values of the save read before.
        QCOMPARE(m_services->state().attrs, AttrTable{});
        QCOMPARE(panel()[1], QStringLiteral("修行等级：  0"));

        // The boost on a save that could not be read must report a failure and leave the short
        // file byte for byte as it was.
        click("bcsm");
        QCOMPARE(m_platform->messages.size(), 2);
        QVERIFY(!m_platform->lastMessage().text.contains(QStringLiteral("成功")));
        QCOMPARE(FixtureSave::readFile(path("2.RPG")), party(1000, 600).bytes());

        clickTab(0);
        // A failed read does not stick: going back to the good save shows its values again, and
        // the message count stays at two.
        QCOMPARE(panel(), expectedPanel(0, 1));
        QCOMPARE(m_platform->messages.size(), 2);
    }

    void fixedMessages_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("mksm") << "mksm"
                              << QStringLiteral("武术5000点还不满足？？\r\r该功能将在正式版中提供。");
        QTest::newRow("dress") << "dress"
                               << QStringLiteral("请在游戏中用“ 物品 装备 ”指令\r\r该功能将在正式版中提供。");
        QTest::newRow("diy")
            << "diy"
            << QStringLiteral("怎么，拥有所有的物品还不满足？\r\r开个玩笑罢了，该功能将在正式版中提供，\r\r"
                              "免得主角带着一吨道具闯荡江湖。\r\r不过本软件无法制造出愿游戏中没有物品。");
    }
    void fixedMessages() {
        QFETCH(QString, button);
        QFETCH(QString, text);
        save("1.RPG", party(0));
        show();
        // Picks member 2 so that a button which redrew the panel from scratch, and so went back to
        // member 1, would be noticed.
        click("rw(2)");
        const QStringList panelBefore = panel();
        click(button);
        QCOMPARE(m_platform->messages.size(), 1);
        expectPlainMessage(text);
        QCOMPARE(panel(), panelBefore);
        QCOMPARE(FixtureSave::readFile(path("1.RPG")), party(0).bytes());
        QCOMPARE(m_platform->quits, 0);
    }

    void sharedCommands() {
        show();
        // The shared actions run directly on a second recorder, and its records serve as the
        // expected ones. The test therefore keeps holding when their wording or targets change, as
        // long as the window uses the same actions.
        RecordingPlatform reference;
        CommonActions::aboutBox(reference);
        CommonActions::forumCommand(reference);

        click("Command3");
        QCOMPARE(m_platform->messages.size(), 1);
        QCOMPARE(m_platform->lastMessage().text, reference.messages.value(0).text);
        QCOMPARE(m_platform->lastMessage().title, reference.messages.value(0).title);
        click("Command6");
        QCOMPARE(m_platform->started, reference.started);

        // Both values are put in the store first, so finding them empty afterwards shows that
        // Command1 removed them. It does so without a message and without ending the program, as
        // the last two checks tell.
        m_platform->store.write("MyApp", "Tarvolen", "path", m_dir->path());
        m_platform->store.write("MyApp", "Tarvolen", "sele", "1");
        click("Command1");
        QVERIFY(m_platform->store.read("MyApp", "Tarvolen", "path").isEmpty());
        QVERIFY(m_platform->store.read("MyApp", "Tarvolen", "sele").isEmpty());
        QCOMPARE(m_platform->messages.size(), 1);
        QCOMPARE(m_platform->quits, 0);
    }

    void closingEndsTheProgram_data() {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Command2") << false;
        QTest::newRow("close box") << true;
    }
    void closingEndsTheProgram() {
        QFETCH(bool, closeBox);
        show();
        if (closeBox)
            m_bj2->close();
        else
            click("Command2");
        // Exactly one quit for either way out: a button that both closed the window and quit by
        // itself would count two.
        QCOMPARE(m_platform->quits, 1);
        QVERIFY(m_platform->messages.isEmpty());
    }

private:
    // Finds a control by object name and type. A missing one ends the whole run through qFatal(),
    // since QVERIFY returns without a value and so cannot be used in a function that returns one.
    template <class T = QWidget> T* find(const QString& name) const {
        T* widget = m_bj2->findChild<T*>(name);
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }

    // Uses the platform's own separators, the form in which the window shows and stores paths, so
    // results can be compared as plain strings.
    QString path(const QString& name) const { return QDir::toNativeSeparators(m_dir->filePath(name)); }
    void save(const QString& name, const FixtureSave& fixture) const {
        fixture.writeTo(m_dir->filePath(name));
    }
    // Goes through the placer's activation object and not QWidget::show(), the same way
    // openEditor() shows its window, so both are known to the object that follows which window is
    // in front.
    void show() { m_places->activation().show(m_bj2.get()); }

    // Reads the label's "caption" property, which keeps the carriage returns; the label's own text
    // has line feeds in their place.
    QString caption() const { return find<QLabel>("zt")->property("caption").toString(); }
    // An empty caption gives a list with one empty string, not an empty list, so tests for an
    // empty panel look at caption() instead.
    QStringList panel() const { return caption().split(QLatin1Char('\r')); }

    QStringList tabs() const {
        auto* tab1 = find<QTabWidget>("tab1");
        QStringList captions;
        for (int i = 0; i < tab1->count(); ++i)
            captions << tab1->tabText(i);
        return captions;
    }
    QStringList keys() const {
        QTabBar* bar = find<QTabWidget>("tab1")->tabBar();
        QStringList keys;
        for (int i = 0; i < bar->count(); ++i)
            keys << bar->tabData(i).toString();
        return keys;
    }

    void click(const QString& name) const { QTest::mouseClick(find<QWidget>(name), Qt::LeftButton); }
    void clickTab(int index) const {
        QTabBar* bar = find<QTabWidget>("tab1")->tabBar();
        // Clicks the middle of the tab as a player would, so the signals of a real click run.
        // Setting the index by code would also move the tab but would skip the mouse handling.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        // A failed check in this helper returns from the helper alone; the failure is recorded and
        // the calling test goes on.
        QCOMPARE(bar->currentIndex(), index);
    }

    // An editor window standing in front of the main window, as the three editors do.
    void openEditor() {
        m_editor = std::make_unique<QWidget>();
        m_places->activation().track(m_editor.get(), [] {});
        m_places->editorActive(m_editor.get());
        m_places->activation().show(m_editor.get());
    }
    void closeEditor() {
        // The window is hidden and reported closed before it is destroyed, so the placer has let
        // go of it by the time the pointer becomes invalid. Tests expect the rescan to be finished
        // when this returns.
        m_editor->hide();
        m_places->editorClosed();
        m_editor.reset();
    }

    void expectPlainMessage(const QString& text) const {
        // Must come first, since lastMessage() has nothing to give when no message was recorded.
        QVERIFY(!m_platform->messages.isEmpty());
        const RecordingPlatform::Message& message = m_platform->lastMessage();
        QCOMPARE(message.text, text);
        QVERIFY(message.title.isEmpty());
        QCOMPARE(message.buttons, Platform::Buttons::Ok);
        QCOMPARE(message.icon, Platform::Icon::None);
    }

    // Declared in the order in which init() builds them. Members are destroyed in reverse order,
    // so this also holds if cleanup() has not emptied them.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RecordingPlatform> m_platform;
    std::unique_ptr<Services> m_services;
    std::unique_ptr<WindowPlacer> m_places;
    std::unique_ptr<MainWindow> m_bj2;
    std::unique_ptr<QWidget> m_editor;
};

// Supplies main() with a QApplication, which widgets need. The .moc include after it is required
// because a class with Q_OBJECT is defined in this .cpp and not in a header.
QTEST_MAIN(TestMainWindow)
#include "TestMainWindow.moc"
