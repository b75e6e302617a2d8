/*
 * Drives the spell window through its real widgets and judges the result by the bytes of a save
 * file in a temporary directory. A typical test fills the member's words with writeSave, shows the
 * window with open, clicks boxes and a button, and then reads the file again. Messages go to a
 * recording platform, so they can be counted and inspected without a user. The lookup helpers work
 * on the window that open stored last, so open has to run before them.
 */
#include "EditorBench.h"
#include "FixtureSave.h"
#include "RecordingPlatform.h"
#include "editwindows/SpellWindow.h"
#include "look/WindowPlacer.h"
#include "savefile/GameNames.h"
#include "savefile/SaveLayout.h"
#include "services/Services.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace SaveLayout;

namespace {

// Compared as a whole with the recorded message, so a change to the window's wording has to be
// made here as well.
const QString limitMessage = QStringLiteral("由于游戏本身程序限制，每人最多只能拥有32种法术！");

QList<qint16> padded(QList<qint16> list) {
    while (list.size() < spellSlots)
        list << 0;
    return list;
}

// Offsets of a member's 32 spell words, two bytes each.
QList<qint64> memberBytes(int member) {
    QList<qint64> offsets;
    for (int slot = 1; slot <= spellSlots; ++slot) {
        const qint64 at = spell_table.offsetOf(slot, member);
        offsets << at << at + 1;
    }
    return offsets;
}

} // namespace

// The spell window on a fixture save: party member 3 of the only slot, behind it a stand-in main window.
class TestSpellWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row. The test object itself lives
    // on between them, so the bench, the path and the save image are all set anew here. The path
    // is asked for only after useSlots has set up the slot.
    void init() {
        m_bench = std::make_unique<EditorBench>();
        QVERIFY(m_bench->dir.isValid());
        m_bench->useSlots({QStringLiteral("1.RPG")});
        m_bench->services.state().selectedMember = m_member;
        m_path = m_bench->services.state().currentSave();
        m_save = FixtureSave();
    }
    // A failed check leaves its test early, possibly with the window still open or the file still
    // read-only. The window is deleted here while the bench it was built on still exists, since
    // the next init replaces that bench. After a normal close the pointer is already null.
    void cleanup() {
        if (m_window)
            delete m_window.data();
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
    }

    // Opening ticks the member's boxes; confirming without a change writes them back ascending and gap-free,
    // and only the member's words may change.
    void openAndConfirm_data() {
        QTest::addColumn<QList<qint16>>("slots");
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QList<qint16>>("written");
        QTest::newRow("two spells") << QList<qint16>{295, 300} << QList<int>{1, 6} << "2"
                                    << QList<qint16>{295, 300};
        QTest::newRow("descending") << QList<qint16>{300, 295} << QList<int>{1, 6} << "2"
                                    << QList<qint16>{295, 300};
        QTest::newRow("twice") << QList<qint16>{296, 296} << QList<int>{2} << "1" << QList<qint16>{296};
        QTest::newRow("no spells") << QList<qint16>{} << QList<int>{} << "0" << QList<qint16>{};
        // -3 and 0 are not spells, so the count shows 2 and confirming drops both words.
        QTest::newRow("negative slot")
            << QList<qint16>{-3, 397, 0, 296} << QList<int>{2, 103} << "2" << QList<qint16>{296, 397};
        QList<qint16> full;
        QList<int> fullBoxes;
        // Boxes 103 down to 72 give the spells 397 down to 366, exactly 32 of them. The slots are
        // descending while fullBoxes is built ascending, because tickedBoxes reports in that
        // order. A full list must open without a message and be written back sorted.
        for (int box = 103; box > 71; --box) {
            full << qint16(box + 294);
            fullBoxes.prepend(box);
        }
        QList<qint16> fullAscending(full.rbegin(), full.rend());
        QTest::newRow("32 spells") << full << fullBoxes << "32" << fullAscending;
    }
    void openAndConfirm() {
        QFETCH(QList<qint16>, slots);
        QFETCH(QList<int>, ticked);
        const QByteArray before = writeSave(slots);
        open();
        QVERIFY(m_window);
        QCOMPARE(m_window->windowTitle(),
                 QStringLiteral("修改法术 -  进度一  ") +
                     QDir::toNativeSeparators(m_bench->dir.path() + QLatin1Char('/')) +
                     QStringLiteral("1.RPG"));
        // Checked before the click on OK, so a wrong reading of the file is told apart from a
        // wrong writing.
        QCOMPARE(tickedBoxes(), ticked);
        QTEST(label(QStringLiteral("Label3")), "count");
        QCOMPARE(label(QStringLiteral("Label2")), GameNames::member(m_member));
        QVERIFY(!m_bench->main.isEnabled());
        QVERIFY(m_bench->platform.messages.isEmpty());

        button(QStringLiteral("Command1"))->click();
        QVERIFY(m_bench->closed(m_window));
        const QByteArray after = FixtureSave::readFile(m_path);
        QFETCH(QList<qint16>, written);
        QCOMPARE(memberSlots(after), padded(written));
        // The words can be right while a neighbour's were damaged, so the rest of the file is
        // compared as well.
        checkOnlyMemberChanged(before, after);
        QVERIFY(m_bench->main.isEnabled());
        QCOMPARE(m_bench->mainRuns, 2); // the main window came back with its activation handling
    }

    // Clicks in order (each toggles the box), then OK.
    void editsAreWrittenBack_data() {
        QTest::addColumn<QList<qint16>>("slots");
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QList<qint16>>("written");
        QTest::newRow("untick one of three")
            << QList<qint16>{295, 296, 297} << QList<int>{3} << QList<qint16>{295, 296};
        QTest::newRow("untick the only one") << QList<qint16>{300} << QList<int>{6} << QList<qint16>{};
        QTest::newRow("103 then 1") << QList<qint16>{} << QList<int>{103, 1} << QList<qint16>{295, 397};
        // Box 50 is clicked twice and ends up unticked, so only box 40 remains: 40 + 294 = 334.
        QTest::newRow("tick, untick, tick")
            << QList<qint16>{} << QList<int>{50, 50, 40} << QList<qint16>{334};
        QTest::newRow("negative slot replaced")
            << QList<qint16>{-1, 0, -300} << QList<int>{4} << QList<qint16>{298};
    }
    void editsAreWrittenBack() {
        QFETCH(QList<qint16>, slots);
        QFETCH(QList<int>, clicks);
        const QByteArray before = writeSave(slots);
        open();
        for (int box : clicks)
            magic(box)->click();
        QCOMPARE(FixtureSave::readFile(m_path), before); // nothing is written before OK
        // Enter on a focused box is the window's default button.
        magic(1)->setFocus();
        // The expected lists rely on Return leaving box 1 as it was. If the key also toggled the
        // box, 295 would appear or vanish in the written words.
        QTest::keyClick(magic(1), Qt::Key_Return);
        QVERIFY(m_bench->closed(m_window));
        const QByteArray after = FixtureSave::readFile(m_path);
        QFETCH(QList<qint16>, written);
        QCOMPARE(memberSlots(after), padded(written));
        checkOnlyMemberChanged(before, after);
    }

    void thirtyThirdTickIsRefused() {
        QList<qint16> full;
        // Spells 295 to 326 tick boxes 1 to 32, which leaves no room for another.
        for (int spell = 295; spell < 295 + 32; ++spell)
            full << qint16(spell);
        writeSave(full);
        open();
        // The values are captured while the message is up and compared afterwards, because a
        // failed QCOMPARE inside the lambda would only leave the lambda. boxWhileShown starts as
        // true, so the test also fails if the hook never runs.
        QString labelWhileShown;
        bool boxWhileShown = true;
        m_bench->platform.whileShown = [&](const RecordingPlatform::Message&) {
            labelWhileShown = label(QStringLiteral("Label3"));
            boxWhileShown = magic(90)->isChecked();
        };
        magic(90)->click();
        QCOMPARE(m_bench->platform.messages.size(), 1);
        const RecordingPlatform::Message& shown = m_bench->platform.lastMessage();
        QCOMPARE(shown.text, limitMessage);
        QVERIFY(shown.title.isEmpty());
        QCOMPARE(shown.buttons, Platform::Buttons::Ok);
        QCOMPARE(shown.icon, Platform::Icon::None);
        QCOMPARE(labelWhileShown, QStringLiteral("32"));
        // The refused tick is already taken back when the message appears, not only after it is
        // answered.
        QVERIFY(!boxWhileShown);
        QCOMPARE(label(QStringLiteral("Label3")), QStringLiteral("32"));
        QCOMPARE(tickedBoxes().size(), 32);

        // Making room lets the next tick through.
        magic(32)->click();
        magic(90)->click();
        QCOMPARE(m_bench->platform.messages.size(), 1);
        button(QStringLiteral("Command1"))->click();
        QVERIFY(m_bench->closed(m_window));
        // Box 32 stood for spell 326, the last of the list, so the first 31 stay. Box 90 adds 90 +
        // 294 = 384 behind them.
        QList<qint16> expected = full.mid(0, 31);
        expected << 384;
        QCOMPARE(memberSlots(FixtureSave::readFile(m_path)), expected);
    }

    // Spells without a box are not lost: the user is told, they count against the 32, and they are written
    // back after the ticked ones.
    void spellsWithoutABoxAreKept() {
        QList<qint16> slots{1200, 296};
        for (int spell = 300; spell < 300 + 29; ++spell)
            slots << qint16(spell);
        slots << 400 << 1200; // 29 + 1 boxes and two spells without a box: 32 in all
        const QByteArray before = writeSave(slots);
        open();
        // The notice about the spells without a box comes on opening, before anything is clicked.
        QCOMPARE(m_bench->platform.messages.size(), 1);
        // The notice belongs to the spell window, which is in front again once it is answered.
        QCOMPARE(m_bench->platform.lastMessage().owner, m_window.data());
        const QString note = m_bench->platform.lastMessage().text;
        QVERIFY2(note.contains(QStringLiteral("1200")) && note.contains(QStringLiteral("400")),
                 qPrintable(note));
        QVERIFY(!label(QStringLiteral("label1")).isEmpty());
        QVERIFY(m_window->findChild<QLabel*>(QStringLiteral("Label3"))
                    ->toolTip()
                    .contains(QStringLiteral("1200")));
        QCOMPARE(tickedBoxes().size(), 30);
        // The label counts 30 ticks plus 1200 and 400, so it differs from the number of ticked
        // boxes.
        QCOMPARE(label(QStringLiteral("Label3")), QStringLiteral("32"));

        // With the count at 32 this click is refused, which makes the second message.
        magic(1)->click();
        QCOMPARE(m_bench->platform.lastMessage().text, limitMessage);
        QVERIFY(!magic(1)->isChecked());

        // Unticking comes first: it lowers the count to 31, so the next tick fits and the number
        // of messages stays at 2.
        magic(2)->click(); // untick 296
        magic(1)->click(); // tick 295 instead
        QCOMPARE(m_bench->platform.messages.size(), 2);
        button(QStringLiteral("Command1"))->click();
        QVERIFY(m_bench->closed(m_window));
        QList<qint16> expected{295};
        for (int spell = 300; spell < 300 + 29; ++spell)
            expected << qint16(spell);
        // 1200 stays ahead of 400 as in the file, since only the ticked spells are sorted. One new
        // spell, 29 old ones and these two fill all 32 slots, so no padding is needed.
        expected << 1200 << 400;
        const QByteArray after = FixtureSave::readFile(m_path);
        QCOMPARE(memberSlots(after), expected);
        checkOnlyMemberChanged(before, after);
    }

    // Another program (the game, say) saves while the window is open: OK writes the member's own words
    // onto the save as it is then, and what changed elsewhere stays.
    void okKeepsChangesMadeMeanwhile() {
        writeSave({295});
        open();
        QVERIFY(m_window);
        // A copy of the image plays the other program's version of the file; m_save keeps what the
        // window read on opening.
        FixtureSave changed = m_save;
        changed.word(spell_table.offsetOf(1, 1), 310);  // another member's first spell
        changed.word(spell_table.offsetOf(32, 5), 333); // and the last one's last
        changed.word(header.offset, 77);                // the save counter
        changed.writeTo(m_path);
        // The comparison starts from the other program's bytes, not from those the window opened
        // with. That way checkOnlyMemberChanged also catches a counter that was set back, which no
        // separate check covers.
        const QByteArray before = changed.bytes();

        magic(2)->click();
        button(QStringLiteral("Command1"))->click();
        QVERIFY(m_bench->closed(m_window));
        const QByteArray after = FixtureSave::readFile(m_path);
        QCOMPARE(memberSlots(after), padded({295, 296}));
        QCOMPARE(FixtureSave::wordIn(after, spell_table.offsetOf(1, 1)), qint16(310));
        QCOMPARE(FixtureSave::wordIn(after, spell_table.offsetOf(32, 5)), qint16(333));
        checkOnlyMemberChanged(before, after);
    }

    // The member's own spells changed meanwhile: the ticks stand for what the window read, so OK writes
    // nothing and says why, and the window stays open.
    void okRefusesWhenTheMembersSpellsChangedMeanwhile() {
        writeSave({295});
        open();
        QVERIFY(m_window);
        FixtureSave changed = m_save;
        // Only slot 2 of the edited member differs from what the window read, and that one word is
        // enough for OK to refuse.
        changed.word(spell_table.offsetOf(2, m_member), 310);
        changed.writeTo(m_path);
        const QByteArray game = changed.bytes();

        magic(2)->click();
        button(QStringLiteral("Command1"))->click();
        // The whole file has to match the other program's version, so a partial write would fail
        // too.
        QCOMPARE(FixtureSave::readFile(m_path), game);
        QCOMPARE(m_bench->platform.messages.size(), 1);
        const QString shown = m_bench->platform.lastMessage().text;
        QVERIFY2(shown.contains(QStringLiteral("被别的程序改过")) && shown.contains(m_path),
                 qPrintable(shown));
        QVERIFY(m_window && m_window->isVisible());
        QCOMPARE(tickedBoxes(), (QList<int>{1, 2}));
    }

    void leavingWithoutOkWritesNothing_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Command2") << "Command2";
        QTest::newRow("Escape") << "Escape";
        QTest::newRow("close box") << "close";
    }
    void leavingWithoutOkWritesNothing() {
        QFETCH(QString, how);
        const QByteArray before = writeSave({295, 300});
        open();
        // Box 1 loses its tick and box 7 gains one, so there are real changes to discard whichever
        // way the window is left.
        magic(1)->click();
        magic(7)->click();
        if (how == QLatin1String("Command2"))
            button(how)->click();
        else if (how == QLatin1String("Escape"))
            QTest::keyClick(magic(7), Qt::Key_Escape);
        else
            m_window->close();
        QVERIFY(m_bench->closed(m_window));
        QCOMPARE(FixtureSave::readFile(m_path), before);
        QVERIFY(m_bench->main.isEnabled());
        QCOMPARE(m_bench->mainRuns, 2);
    }

    // Coming back to the open window keeps the user's ticks; a new opening reads the file again.
    void reactivationKeepsTicksAndReopeningReadsAfresh() {
        writeSave({295});
        open();
        magic(10)->click();
        // 350 belongs to box 56. If returning to the window read the file again, the ticks would
        // become 56 instead of 1 and 10.
        writeSave({350}); // the file changes behind the open window

        QWidget other; // another window of the program was active in between
        // Showing another tracked window first makes the event below a return from elsewhere,
        // rather than a repeated activation of the window that was already current.
        m_bench->places.activation().track(&other, [] {});
        m_bench->places.activation().show(&other);
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(m_window.data(), &activate);
        QCOMPARE(tickedBoxes(), (QList<int>{1, 10}));
        QCOMPARE(label(QStringLiteral("Label3")), QStringLiteral("2"));
        QVERIFY(m_window->windowTitle().startsWith(QStringLiteral("修改法术 - ")));
        QVERIFY(!m_bench->main.isEnabled());

        button(QStringLiteral("Command2"))->click();
        QVERIFY(m_bench->closed(m_window));
        // open stores the new window in m_window, so the checks below look at the second one; the
        // first has to be closed by then.
        open();
        QCOMPARE(tickedBoxes(), (QList<int>{56}));
    }

    void noSaveToEdit() {
        // With slot 0 there is no current save: the window has to report this once, close itself
        // and give the main window back.
        m_bench->services.state().selectSlot(0);
        open();
        QVERIFY(m_bench->closed(m_window));
        QCOMPARE(m_bench->platform.messages.size(), 1);
        QVERIFY(m_bench->main.isEnabled());
    }

    void unreadableSaveClosesTheWindow_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("gone") << "gone";
        QTest::newRow("too short") << "short";
    }
    void unreadableSaveClosesTheWindow() {
        QFETCH(QString, kind);
        if (kind == QLatin1String("short")) {
            // One byte less than the end of the spell table cuts off its last word, the smallest
            // shortage that must be refused. The other row writes nothing here and leaves the path
            // as init left it.
            FixtureSave(int(spell_table.end()) - 1).writeTo(m_path);
        }
        const QByteArray before = FixtureSave::readFile(m_path);
        open();
        QVERIFY(m_bench->closed(m_window));
        QCOMPARE(m_bench->platform.messages.size(), 1);
        QVERIFY2(m_bench->platform.lastMessage().text.contains(m_path),
                 qPrintable(m_bench->platform.lastMessage().text));
        QCOMPARE(FixtureSave::readFile(m_path), before);
        QVERIFY(m_bench->main.isEnabled());
    }

    void failedWriteKeepsTheWindowOpen() {
        const QByteArray before = writeSave({295});
        // The test relies on this permission stopping the write. On Unix it does not bind root, so
        // the test needs an ordinary user there.
        QVERIFY(QFile::setPermissions(m_path, QFile::ReadOwner));
        open();
        QVERIFY(m_bench->platform.messages.isEmpty()); // a read-only save can still be looked at
        magic(3)->click();
        button(QStringLiteral("Command1"))->click();
        QCOMPARE(m_bench->platform.messages.size(), 1);
        QVERIFY(m_bench->platform.lastMessage().text.contains(m_path));
        // m_window turns null if the window is deleted, so it is tested before isVisible is called
        // on it.
        QVERIFY(m_window && m_window->isVisible());
        QCOMPARE(tickedBoxes(), (QList<int>{1, 3}));
        QVERIFY(!m_bench->main.isEnabled());
        QCOMPARE(FixtureSave::readFile(m_path), before);

        // Once the file is writable again the same ticks go through.
        QVERIFY(QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner));
        button(QStringLiteral("Command1"))->click();
        QVERIFY(m_bench->closed(m_window));
        QCOMPARE(memberSlots(FixtureSave::readFile(m_path)), padded({295, 297}));
    }

    void layout_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<qreal>("points");
        QTest::addColumn<bool>("bold");
        // Boxes 1 to 102 fill six columns of 17, with 1560 twips between columns and 360 between
        // rows. Box 76 has 75 boxes before it, 4 full columns and 7 more, hence 120 + 1560 * 4 and
        // 600 + 360 * 7. Box 103 stands outside this grid, above the last column.
        QTest::newRow("box 1") << "magic(1)" << QRect(120, 600, 1335, 255) << 10.5 << true;
        QTest::newRow("box 17") << "magic(17)" << QRect(120, 600 + 360 * 16, 1335, 255) << 9.0 << true;
        QTest::newRow("box 18") << "magic(18)" << QRect(1680, 600, 1335, 255) << 9.0 << false;
        QTest::newRow("box 76") << "magic(76)" << QRect(120 + 1560 * 4, 600 + 360 * 7, 1335, 255) << 10.5
                                << true;
        QTest::newRow("box 102") << "magic(102)" << QRect(7920, 600 + 360 * 16, 1335, 255) << 9.0 << false;
        QTest::newRow("box 103") << "magic(103)" << QRect(7920, 240, 1335, 255) << 9.0 << false;
        QTest::newRow("Command1") << "Command1" << QRect(4800, 90, 1095, 375) << 10.5 << false;
        QTest::newRow("Label2") << "Label2" << QRect(120, 105, 1005, 330) << 15.0 << true;
        QTest::newRow("Label3") << "Label3" << QRect(2280, 90, 315, 300) << 12.0 << true;
    }
    void layout() {
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        // Built on the stack and never shown: the layout has to be complete after the constructor.
        // m_window stays null, so cleanup does not try to delete this window.
        SpellWindow window(m_bench->services, m_bench->places);
        QCOMPARE(window.size(), QSize(632, 453));
        auto* widget = window.findChild<QWidget*>(name);
        QVERIFY(widget);
        // Expected sizes are in twips, 15 to a pixel. Adding 7 before the integer division rounds
        // to the nearest pixel; a width of 1335 becomes 89 and a height of 255 becomes 17.
        QCOMPARE(widget->geometry(), QRect((twips.x() + 7) / 15, (twips.y() + 7) / 15,
                                           (twips.width() + 7) / 15, (twips.height() + 7) / 15));
        QTEST(widget->font().pointSizeF(), "points");
        QTEST(widget->font().bold(), "bold");
        if (name.startsWith(QLatin1String("magic(")))
            QCOMPARE(qobject_cast<QCheckBox*>(widget)->text(),
                     GameNames::spellName(name.mid(6, name.size() - 7).toInt()));
    }

    void focusRunsThroughTheBoxesThenTheButtons() {
        SpellWindow window(m_bench->services, m_bench->places);
        QWidget* at = window.findChild<QWidget*>(QStringLiteral("magic(1)"));
        QStringList order;
        // 103 boxes and two buttons make 105 stops. order[i] is box i + 1 as long as the chain
        // runs in box order.
        for (int i = 0; i < 105; ++i) {
            order << at->objectName();
            at = at->nextInFocusChain();
            // The focus chain also links widgets that cannot take the focus, such as plain labels,
            // and those must not count as stops.
            while (at->focusPolicy() == Qt::NoFocus)
                at = at->nextInFocusChain();
        }
        QCOMPARE(order.mid(100),
                 (QStringList{"magic(101)", "magic(102)", "magic(103)", "Command1", "Command2"}));
        QCOMPARE(order[1], QStringLiteral("magic(2)"));
        // Box 18 heads the second column, so the focus runs down a column before it moves to the
        // next.
        QCOMPARE(order[17], QStringLiteral("magic(18)"));
    }

private:
    // Sets all 32 words of the member, so a second call fully replaces the first list; the rest of
    // the image stays as it was. Entries past spellSlots are not written. The returned bytes are
    // the state that later comparisons start from.
    QByteArray writeSave(const QList<qint16>& slots) {
        for (int slot = 1; slot <= spellSlots; ++slot)
            m_save.word(spell_table.offsetOf(slot, m_member),
                        slot <= slots.size() ? slots[slot - 1] : qint16(0));
        m_save.writeTo(m_path);
        return m_save.bytes();
    }

    void open() {
        auto* window = new SpellWindow(m_bench->services, m_bench->places);
        // Stored before the window is shown, because showing it can already bring up a message or
        // close it again.
        m_window = window;
        m_bench->places.activation().show(window);
    }

    // The box number is part of the object name. The callers use the result at once, so the number
    // must lie between 1 and 103 and the window must still exist.
    QCheckBox* magic(int box) const {
        return m_window->findChild<QCheckBox*>(QStringLiteral("magic(%1)").arg(box));
    }
    QPushButton* button(const QString& name) const { return m_window->findChild<QPushButton*>(name); }
    QString label(const QString& name) const { return m_window->findChild<QLabel*>(name)->text(); }

    // Boxes are visited by rising number, so expected lists must be ascending whatever the order
    // of the clicks.
    QList<int> tickedBoxes() const {
        QList<int> ticked;
        for (int box = 1; box <= 103; ++box)
            if (magic(box)->isChecked())
                ticked << box;
        return ticked;
    }

    QList<qint16> memberSlots(const QByteArray& bytes) const {
        QList<qint16> slots;
        for (int slot = 1; slot <= spellSlots; ++slot)
            slots << FixtureSave::wordIn(bytes, spell_table.offsetOf(slot, m_member));
        return slots;
    }

    // Differences are allowed only in the 64 bytes of the member's words. A failed check in here
    // is recorded but leaves only this helper, so the calling test runs on.
    void checkOnlyMemberChanged(const QByteArray& before, const QByteArray& after) const {
        QCOMPARE(after.size(), before.size());
        const QList<qint64> allowed = memberBytes(m_member);
        for (qint64 offset : FixtureSave::differences(before, after))
            QVERIFY2(allowed.contains(offset), qPrintable(QStringLiteral("byte %1 changed").arg(offset)));
    }

    // init copies this into the program state, and the helpers use it for their offsets, so the
    // window and the checks look at the same member.
    const int m_member = 3;
    std::unique_ptr<EditorBench> m_bench;
    QString m_path;
    // Does not own the window. It becomes null by itself when the window is deleted, and cleanup
    // relies on that to avoid deleting it twice.
    QPointer<SpellWindow> m_window;
    // The save as the test last wrote it. It does not follow what the window writes, so results
    // are read from the file.
    FixtureSave m_save;
};

QTEST_MAIN(TestSpellWindow)
#include "TestSpellWindow.moc"
