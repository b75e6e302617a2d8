/*
 * Drives the member window through its own widgets and compares the save file byte for byte with
 * an expected image. Before each test, a fixture save is written to a fresh bench and kept in
 * memory as the starting image. A test then opens the window, edits, leaves it, and applies the
 * expected changes to a copy of that image. The widget helpers reach through the shared window
 * pointer, so they work only once it has been set. A test that alters the image itself must write
 * it to disk before opening, since the window reads the file.
 */
#include "EditorBench.h"
#include "FixtureSave.h"
#include "RecordingPlatform.h"
#include "editor/MainWindow.h"
#include "editwindows/MemberWindow.h"
#include "look/WindowPlacer.h"
#include "rules/GameFolder.h"
#include "savefile/GameNames.h"
#include "savefile/SaveLayout.h"
#include "services/Services.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using namespace SaveLayout;

namespace {

// Member 3's values in the fixture; the other members keep the fixture's patterned bytes.
struct Row {
    // Doubles as the object name of the line edit that shows this value, so a box can be looked up
    // straight from the table.
    const char* name;
    int row;
    qint16 value;
};
// The ten values all differ, so a box filled from the wrong row fails its comparison. Current hp
// 300 and mp 200 lie below their maxima 500 and 400, which leaves room to test both sides of that
// limit.
const QList<Row> member3{
    {"level", level, 25},         {"hp_max", maxHitPoints, 500}, {"mp_max", maxMagicPoints, 400},
    {"hp", hitPoints, 300},       {"mp", magicPoints, 200},      {"martial", martialArts, 100},
    {"spirit", spiritPower, 110}, {"defence", defence, 120},     {"agility", agility, 130},
    {"luck", luck, 140}};

// Maps a box name back to its row in attr_table, by linear search through member3.
int rowOf(const QString& name) {
    for (const Row& r : member3)
        if (name == QLatin1String(r.name))
            return r.row;
    // Reached only for a name that is not in member3; the data rows use names from that table.
    return 0;
}

} // namespace

// The member window on a fixture save: party member 3 of the only slot, behind it a stand-in main window;
// then the real main window, which opens it and comes back to the same save and member.
class TestMemberWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each data row as well as before each plain test, so no row sees the
    // edits of the one before.
    void init() {
        m_bench = std::make_unique<EditorBench>();
        QVERIFY(m_bench->dir.isValid());
        m_bench->useSlots({QStringLiteral("1.RPG")});
        m_path = m_bench->services.state().currentSave();
        // The same test object serves all rows, so the image has to be rebuilt here; otherwise
        // changes such as the stored -1 would carry over.
        m_save = FixtureSave();
        for (const Row& r : member3)
            m_save.word(attr_table.offsetOf(r.row, m_member), r.value);
        // The two spells are stored in descending order, 300 before 295, with zeros in the slots
        // after them. A spell's stored number is 294 plus its place in the list, so these are
        // boxes 6 and 1.
        for (int slot = 1; slot <= spellSlots; ++slot)
            m_save.word(spell_table.offsetOf(slot, m_member), slot == 1 ? 300 : slot == 2 ? 295 : 0);
        m_save.writeTo(m_path);
    }
    // Runs after failed tests too, when the window may still be open. Both windows were built on
    // the bench's services and places, so the bench has to go last.
    void cleanup() {
        if (m_window)
            delete m_window.data();
        m_main.reset();
        m_bench.reset();
    }

    void opensWithTheMembersValues() {
        open();
        QVERIFY(m_window);
        // The folder part goes through toNativeSeparators, so the expected title has backslashes
        // on Windows and slashes elsewhere.
        QCOMPARE(m_window->windowTitle(),
                 QStringLiteral("修改属性 - %1 -  进度一  ").arg(GameNames::member(m_member)) +
                     QDir::toNativeSeparators(m_bench->dir.path() + QLatin1Char('/')) +
                     QStringLiteral("1.RPG"));
        for (const Row& r : member3)
            QCOMPARE(box(QLatin1String(r.name))->text(), QString::number(r.value));
        QCOMPARE(label(QStringLiteral("Label2")), GameNames::member(m_member));
        // Slots holding 300 and 295 give boxes 300 - 294 = 6 and 295 - 294 = 1; the helper walks
        // the list upwards, hence 1 first.
        QCOMPARE(tickedSpells(), (QList<int>{1, 6}));
        QCOMPARE(label(QStringLiteral("label1")), QStringLiteral("共拥有法术 2 种"));
        QVERIFY(label(QStringLiteral("warning")).isEmpty());
        QVERIFY(!m_bench->main.isEnabled());
        QVERIFY(m_bench->platform.messages.isEmpty());
    }

    // One field typed, then OK: the word as the box's check leaves it is the only change to the save; a
    // refused value writes nothing, says why and keeps the window open.
    void limitsAndWrites_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("written");  // -1: refused
        QTest::addColumn<QString>("said"); // part of the refusal, or of the warning shown while typing
        const QString above = QStringLiteral("游戏可能没有料到");
        // A maximum of 0 stands below its current value, a current value of 32767 above its maximum.
        for (const Row& r : member3) {
            const QString name = QLatin1String(r.name);
            const bool maximum = r.row == maxHitPoints || r.row == maxMagicPoints;
            const bool current = r.row == hitPoints || r.row == magicPoints;
            // With hp at 300, a maximum of 0 is refused, while a current value of 0 is written
            // without any warning.
            QTest::addRow("%s at 0", r.name)
                << name << "0" << (maximum ? -1 : 0) << (maximum ? QStringLiteral("大于最大") : QString());
            // 32767 is the largest qint16. For hp it exceeds the maximum of 500 and is refused;
            // for the maxima and the other fields it is written, with a warning only.
            QTest::addRow("%s at 32767", r.name) << name << "32767" << (current ? -1 : 32767)
                                                 << (current ? QStringLiteral("大于最大") : above);
        }
        QTest::newRow("above the limit is held at it") << "level"
                                                       << "40000" << 32767 << above;
        QTest::newRow("below 0 is held at 0") << "martial"
                                              << "-5" << 0 << "";
        QTest::newRow("emptied") << "luck"
                                 << "" << -1 << QStringLiteral("“吉运”的值“”不是 0 到 32767 之间的整数");
        // This row and the next bracket the limit for level: 99 gives no warning, 100 does. The
        // 100 is still written, because a warning does not block OK.
        QTest::newRow("level at the top") << "level"
                                          << "99" << 99 << "";
        QTest::newRow("level above the top") << "level"
                                             << "100" << 100 << QStringLiteral("修行等级超过 99");
        QTest::newRow("hp_max above the top") << "hp_max"
                                              << "1000" << 1000 << QStringLiteral("最大体力超过 999");
        QTest::newRow("martial at the top") << "martial"
                                            << "5000" << 5000 << "";
        QTest::newRow("agility above the top") << "agility"
                                               << "5001" << 5001 << QStringLiteral("身法超过 5000");
        // Equal to the maximum is allowed; the next row, one higher, is refused.
        QTest::newRow("hp at its maximum") << "hp"
                                           << "500" << 500 << "";
        QTest::newRow("hp above its maximum")
            << "hp"
            << "501" << -1 << QStringLiteral("当前体力（501）大于最大体力（500）");
        QTest::newRow("mp above its maximum")
            << "mp"
            << "401" << -1 << QStringLiteral("当前真气（401）大于最大真气（400）");
        // The same rule from the other side: the typed maximum 299 is compared with the stored hp
        // of 300, and the message quotes both numbers.
        QTest::newRow("hp_max below hp")
            << "hp_max"
            << "299" << -1 << QStringLiteral("当前体力（300）大于最大体力（299）");
        QTest::newRow("mp_max at mp") << "mp_max"
                                      << "200" << 200 << "";
        // 12.5 lies halfway between two integers and goes to the even one, 12; rounding half up
        // would give 13.
        QTest::newRow("a fraction rounds to even") << "defence"
                                                   << "12.5" << 12 << "";
        QTest::newRow("not a number")
            << "spirit"
            << "12abc" << -1 << QStringLiteral("“灵力”的值“12abc”不是 0 到 32767 之间的整数");
    }
    // Types into one box, checks the warning label, presses Return, then follows one of two paths:
    // a refused row ends after checking the untouched file, and a written row compares the file
    // with a copy of the image that has one word changed.
    void limitsAndWrites() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(int, written);
        QFETCH(QString, said);
        open();
        QLineEdit* edit = box(field);
        // Selecting the old value makes the first key replace it; without this the typed digits
        // would be added to the text already there.
        edit->selectAll();
        // keyClicks with an empty string sends no key at all, so the emptied case needs an
        // explicit Delete.
        if (typed.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, typed);
        // Skipped for refused rows, where the expected text belongs to the message after OK and
        // not to the label.
        if (written >= 0 && !said.isEmpty())
            QVERIFY2(label(QStringLiteral("warning")).contains(said),
                     qPrintable(label(QStringLiteral("warning"))));
        if (said.isEmpty())
            QVERIFY(label(QStringLiteral("warning")).isEmpty());
        QTest::keyClick(edit, Qt::Key_Return); // the window's default button

        const QByteArray after = FixtureSave::readFile(m_path);
        if (written < 0) {
            QCOMPARE(after, m_save.bytes());
            QCOMPARE(m_bench->platform.messages.size(), 1);
            QVERIFY2(m_bench->platform.lastMessage().text.contains(said),
                     qPrintable(m_bench->platform.lastMessage().text));
            QVERIFY(m_window && m_window->isVisible());
            return;
        }
        QVERIFY(m_bench->closed(m_window));
        FixtureSave expected = m_save;
        expected.word(attr_table.offsetOf(rowOf(field), m_member), qint16(written));
        QCOMPARE(after, expected.bytes());
        // A warning appears only in the label; a value such as 100 for level is written without a
        // message box.
        QVERIFY(m_bench->platform.messages.isEmpty());
        QVERIFY(m_bench->main.isEnabled());
    }

    // Ticks and unticks in the list: the member's slots hold the ticked spells ascending, then zeros; the
    // attributes and every other word stay.
    void spellsAreWrittenForThisMemberAlone() {
        open();
        // Boxes 1 and 6 start ticked, so these steps leave 1, 2 and 103. Box 103 is ticked before
        // box 2, which shows that the order of ticking does not decide the order of the slots.
        spell(6)->setCheckState(Qt::Unchecked);
        spell(103)->setCheckState(Qt::Checked);
        spell(2)->setCheckState(Qt::Checked);
        QCOMPARE(label(QStringLiteral("label1")), QStringLiteral("共拥有法术 3 种"));
        button(QStringLiteral("Command1"))->click();
        QVERIFY(m_bench->closed(m_window));
        FixtureSave expected = m_save;
        // Boxes 1, 2 and 103 as stored numbers: 294 + 1, 294 + 2 and 294 + 103.
        const QList<qint16> slots{295, 296, 397};
        for (int slot = 1; slot <= spellSlots; ++slot)
            expected.word(spell_table.offsetOf(slot, m_member),
                          slot <= slots.size() ? slots[slot - 1] : qint16(0));
        QCOMPARE(FixtureSave::readFile(m_path), expected.bytes());
    }

    // Fills every slot, with numbers from 295 up to 294 + 32 = 326, so boxes 1 to 32 are ticked
    // and the next tick is one too many.
    void thirtyThirdSpellIsRefused() {
        for (int slot = 1; slot <= spellSlots; ++slot)
            m_save.word(spell_table.offsetOf(slot, m_member), qint16(294 + slot));
        m_save.writeTo(m_path);
        open();
        QCOMPARE(label(QStringLiteral("label1")), QStringLiteral("共拥有法术 32 种"));
        spell(50)->setCheckState(Qt::Checked);
        // The window takes the tick back itself, and the count below stays at 32.
        QCOMPARE(spell(50)->checkState(), Qt::Unchecked);
        QCOMPARE(m_bench->platform.lastMessage().text,
                 QStringLiteral("由于游戏本身程序限制，每人最多只能拥有32种法术！"));
        QCOMPARE(label(QStringLiteral("label1")), QStringLiteral("共拥有法术 32 种"));
    }

    // OK writes only the words the user changed, onto the save as it is then: what another program
    // changed elsewhere stays; a change to this member's shown words or spells is refused.
    void changesMadeMeanwhile_data() {
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<bool>("refused");
        QTest::newRow("another member's level") << attr_table.offsetOf(level, 1) << false;
        QTest::newRow("this member's unshown row") << attr_table.offsetOf(7, m_member) << false;
        QTest::newRow("the funds") << funds.offset << false;
        QTest::newRow("another member's spell") << spell_table.offsetOf(4, 5) << false;
        QTest::newRow("this member's hp") << attr_table.offsetOf(hitPoints, m_member) << true;
        QTest::newRow("this member's luck") << attr_table.offsetOf(luck, m_member) << true;
        // Slot 5 is empty in the fixture, so a change to an empty slot counts as a conflict just
        // like a change to a filled one.
        QTest::newRow("this member's spell") << spell_table.offsetOf(5, m_member) << true;
    }
    void changesMadeMeanwhile() {
        QFETCH(qint64, offset);
        QFETCH(bool, refused);
        open();
        FixtureSave game = m_save;
        // Written after the window has loaded the save, as another program would do it. 33 differs
        // from the stored hp 300, luck 140 and empty slot 5, so the refused rows are real changes.
        game.word(offset, 33);
        game.writeTo(m_path);
        // Level goes from 25 to 40, which gives OK something to write in every row.
        box(QStringLiteral("level"))->setText(QStringLiteral("40"));
        button(QStringLiteral("Command1"))->click();
        const QByteArray after = FixtureSave::readFile(m_path);
        if (refused) {
            // After a refusal the file holds the other program's version, without the level of 40.
            QCOMPARE(after, game.bytes());
            const QString shown = m_bench->platform.lastMessage().text;
            QVERIFY2(shown.contains(QStringLiteral("被别的程序改过")) && shown.contains(m_path),
                     qPrintable(shown));
            QVERIFY(m_window && m_window->isVisible());
            return;
        }
        QVERIFY(m_bench->closed(m_window));
        // Added on top of the changed image, so the expected file holds both the foreign 33 and
        // the new level.
        game.word(attr_table.offsetOf(level, m_member), 40);
        QCOMPARE(after, game.bytes());
    }

    void leavingWithoutOkWritesNothing_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Command2") << "Command2";
        QTest::newRow("Escape") << "Escape";
        QTest::newRow("close box") << "close";
        QTest::newRow("OK without a change") << "Command1";
    }
    // Except for the unchanged OK, each way out is given a pending level and a pending spell tick
    // to discard. The values Command1 and Command2 also serve as the object names of the buttons
    // to click.
    void leavingWithoutOkWritesNothing() {
        QFETCH(QString, how);
        // A stored -1 shows as 0; left alone it is not written as 0.
        m_save.word(attr_table.offsetOf(defence, m_member), -1);
        m_save.writeTo(m_path);
        open();
        QCOMPARE(box(QStringLiteral("defence"))->text(), QStringLiteral("0"));
        if (how != QLatin1String("Command1")) {
            box(QStringLiteral("level"))->setText(QStringLiteral("77"));
            spell(9)->setCheckState(Qt::Checked);
        }
        if (how == QLatin1String("Escape"))
            QTest::keyClick(box(QStringLiteral("level")), Qt::Key_Escape);
        else if (how == QLatin1String("close"))
            m_window->close();
        else
            button(how)->click();
        QVERIFY(m_bench->closed(m_window));
        QCOMPARE(FixtureSave::readFile(m_path), m_save.bytes());
        QVERIFY(m_bench->main.isEnabled());
        QCOMPARE(m_bench->mainRuns, 2);
    }

    // The three ways in from the main window, each on the member it names; after OK the main window shows
    // the same save and member with the new values.
    void mainWindowOpensItAndComesBack_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("F2") << "F2";
        QTest::newRow("double-click on the panel") << "double-click";
        QTest::newRow("member button's menu") << "menu";
    }
    void mainWindowOpensItAndComesBack() {
        QFETCH(QString, way);
        m_save.writeTo(m_bench->path(QStringLiteral("1.RPG")));
        FixtureSave second = m_save;
        // The two saves differ only in member 4's level, so finding 12 in the box later shows that
        // the member was read from the second save.
        second.word(attr_table.offsetOf(level, 4), 12);
        second.writeTo(m_bench->path(QStringLiteral("2.RPG")));
        m_bench->main.hide(); // the real main window in place of the stand-in
        m_main = std::make_unique<MainWindow>(m_bench->services, m_bench->places);
        m_bench->places.activation().show(m_main.get());
        QApplication::setActiveWindow(m_main.get());
        // Waits until the window is really active before any key or mouse event is sent, since
        // activation may arrive late.
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
        auto* tab1 = m_main->findChild<QTabWidget*>(QStringLiteral("tab1"));
        // Tab indexes start at 0, so this selects the second save, 2.RPG.
        tab1->setCurrentIndex(1);
        auto* rw4 = m_main->findChild<QRadioButton*>(QStringLiteral("rw(4)"));
        if (way == QLatin1String("menu")) {
            // Emits the signal directly in place of a right click. Button 4 is not clicked first
            // here, so the menu has to carry its own member.
            Q_EMIT rw4->customContextMenuRequested(QPoint(5, 5));
            auto* menu = m_main->findChild<QMenu*>(QStringLiteral("memberMenu"));
            QVERIFY(menu);
            QCOMPARE(menu->actions().first()->text(), QStringLiteral("编辑属性…"));
            menu->actions().first()->trigger();
        } else {
            // F2 and the double-click name no member themselves, so member 4 must be selected
            // beforehand.
            rw4->click();
            if (way == QLatin1String("F2"))
                QTest::keyClick(m_main.get(), Qt::Key_F2);
            else
                QTest::mouseDClick(m_main->findChild<QLabel*>(QStringLiteral("zt")), Qt::LeftButton);
        }
        // The main window creates the member window, so it is looked up among the top-level
        // widgets. The cast relies on the object name alone. Setting m_window lets the helpers and
        // cleanup work as they do after open().
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("memberf") && w->isVisible())
                m_window = static_cast<MemberWindow*>(w);
        QVERIFY(m_window);
        QVERIFY(m_window->windowTitle().contains(GameNames::member(4)));
        QVERIFY(m_window->windowTitle().contains(QStringLiteral("2.RPG")));
        QCOMPARE(box(QStringLiteral("level"))->text(), QStringLiteral("12"));
        QVERIFY(!m_main->isEnabled());
        box(QStringLiteral("level"))->setText(QStringLiteral("40"));
        button(QStringLiteral("Command1"))->click();
        QVERIFY(m_bench->closed(m_window));
        QVERIFY(m_main->isEnabled());
        QCOMPARE(tab1->currentIndex(), 1);
        QVERIFY(rw4->isChecked());
        // The panel's text is read from the label's dynamic property "caption", not from
        // QLabel::text().
        const QString panel =
            m_main->findChild<QLabel*>(QStringLiteral("zt"))->property("caption").toString();
        // The closing carriage return keeps the match exact: without it, a level of 400 would pass
        // as well.
        QVERIFY2(panel.contains(QStringLiteral("修行等级：  40\r")), qPrintable(panel));
        QVERIFY(panel.startsWith(QStringLiteral("姓名：") + GameNames::member(4)));
        QCOMPARE(FixtureSave::wordIn(FixtureSave::readFile(m_bench->path(QStringLiteral("2.RPG"))),
                                     attr_table.offsetOf(level, 4)),
                 qint16(40));
        QCOMPARE(FixtureSave::readFile(m_bench->path(QStringLiteral("1.RPG"))), m_save.bytes());
    }

private:
    // Stands the window up without the real main window. The raw pointer is held only through a
    // QPointer, so cleanup deletes the window if a test leaves it open.
    void open() {
        auto* window = new MemberWindow(m_bench->services, m_bench->places, m_member);
        m_window = window;
        m_bench->places.activation().show(window);
    }
    QLineEdit* box(const QString& name) const {
        auto* found = m_window->findChild<QLineEdit*>(name);
        Q_ASSERT(found);
        return found;
    }
    // Boxes count from 1 and list rows from 0, so box 1 is row 0.
    QListWidgetItem* spell(int box) const {
        return m_window->findChild<QListWidget*>(QStringLiteral("magic"))->item(box - 1);
    }
    // Collects the numbers in ascending order, whatever the order of the slots in the save.
    QList<int> tickedSpells() const {
        QList<int> ticked;
        for (int k = 1; k <= GameNames::spellCount; ++k)
            if (spell(k)->checkState() == Qt::Checked)
                ticked << k;
        return ticked;
    }
    QPushButton* button(const QString& name) const { return m_window->findChild<QPushButton*>(name); }
    QString label(const QString& name) const { return m_window->findChild<QLabel*>(name)->text(); }

    const int m_member = 3;
    std::unique_ptr<EditorBench> m_bench;
    std::unique_ptr<MainWindow> m_main;
    QString m_path;
    // Becomes null by itself when the window is deleted, so cleanup cannot delete it a second
    // time.
    QPointer<MemberWindow> m_window;
    // The bytes the save holds when the window opens, and the base from which expected files are
    // built.
    FixtureSave m_save;
};

QTEST_MAIN(TestMemberWindow)
#include "TestMemberWindow.moc"
