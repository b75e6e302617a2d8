/*
 * Performs the editor's writing actions through its real windows on a fixture save, then checks
 * the recorded step, the tip in the main window and the bytes on disk after undo and redo. A table
 * of callable actions feeds one common test; separate tests cover an undo that is refused, an undo
 * while the game runs, and the history window. The recording platform outlives the single tests,
 * with its messages and answers emptied before each, while folder, services, history and windows
 * are made anew. An answer to a question has to be queued before the click or key that raises it.
 */
#include "FixtureSave.h"
#include "RecordingPlatform.h"
#include "editor/MainWindow.h"
#include "editwindows/MoneyWindow.h"
#include "history/Backups.h"
#include "history/History.h"
#include "look/WindowPlacer.h"
#include "rules/GameFolder.h"
#include "savefile/GameNames.h"
#include "savefile/SavePasses.h"
#include "services/Services.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <functional>

namespace {

// Rows and members count from 1. A row is 12 bytes, six 16-bit words, of which the fixture fills
// five. Row 1, member 1 lies at 580; row 2, member 3 at 580 + 12 + 4 = 596; row 16, member 5 at
// 580 + 180 + 8 = 768.
qint64 attrOffset(int row, int member) {
    return 580 + 12 * (row - 1) + 2 * (member - 1);
}

// Attribute words 100 * row + member, no spells, the funds and the save counter known.
FixtureSave party() {
    FixtureSave save;
    // The rows below rely on both numbers: the counter reads 12 → 40 in the special change, and
    // the funds 777 → 5000.
    save.word(0, 12).longAt(40, 777);
    // Each cell gets a value of its own, so a write to the wrong row or member shows up. Row 1,
    // member 1 holds 101, the old level in the expected texts; the largest, 1605, fits a 16-bit
    // word.
    for (int row = 1; row <= 16; ++row)
        for (int member = 1; member <= 5; ++member)
            save.word(attrOffset(row, member), qint16(100 * row + member));
    // 32 slots of six words from 892 on, the last at 892 + 372 + 10 = 1274. With all of them zero,
    // ticking a spell can only add it.
    for (int slot = 1; slot <= 32; ++slot)
        for (int member = 1; member <= 6; ++member)
            save.word(892 + 12 * (slot - 1) + 2 * (member - 1), 0);
    return save;
}

// A byte no window writes, which the game changes between a write and its undo.
constexpr qint64 gameByte = 20;

} // namespace

// Declared ahead because Action takes a reference to the class, while the class itself uses
// Action.
class TestStepActions;
using Action = std::function<void(TestStepActions&)>;
// Lets a test data column carry the callable; without it neither addColumn nor QFETCH would accept
// the type.
Q_DECLARE_METATYPE(Action)

// Every writing action of the editor, as the player takes it: each is a step named after it with its
// change by name, the player is told what changed, Ctrl+Z gives back exactly the bytes before where the
// step wrote (and keeps what the game wrote elsewhere since), and Ctrl+Shift+Z the bytes after.
class TestStepActions : public QObject {
    Q_OBJECT

public:
    // The actions, each on the main window shown on 1.RPG.
    void press(const char* name) { QTest::mouseClick(find<QPushButton>(name, m_bj2.get()), Qt::LeftButton); }
    // The money window's way, which leaves its note at the main window.
    void setFunds(const QString& amount) {
        // The main window's button brings up the money window, whose own button then does the
        // write.
        press("moneyb");
        find<QLineEdit>("Text1", m_money.get())->setText(amount);
        QTest::mouseClick(find<QPushButton>("Command1", m_money.get()), Qt::LeftButton);
    }
    // Finds a visible window by object name. A hidden one of that name is passed over, and null
    // comes back when there is none; find() then ends the run if it is given that null.
    QWidget* topLevel(const char* name) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(name) && w->isVisible())
                return w;
        return nullptr;
    }
    // Looks through all descendants of the given widget. A null widget or an unknown name ends the
    // whole run with that name in the message, so callers use the result without checking it.
    template <class T> static T* find(const char* name, QWidget* in) {
        T* found = in ? in->findChild<T*>(QLatin1String(name)) : nullptr;
        if (!found)
            qFatal("no %s", name);
        return found;
    }
    // Opens the menu of the first tab as a right click would and returns it still open; the caller
    // closes it.
    QMenu* tabMenu() {
        QTabBar* bar = find<QTabWidget>("tab1", m_bj2.get())->tabBar();
        const QPoint at = bar->tabRect(0).center();
        // The event carries the point twice, relative to the tab bar and on the screen, because a
        // handler may use either.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
        QApplication::sendEvent(bar, &event);
        // The event is handled before sendEvent returns, so the menu is already up here; one of
        // the same name that is not showing is skipped.
        for (QMenu* menu : m_bj2->findChildren<QMenu*>(QStringLiteral("backupMenu")))
            if (menu->isVisible())
                return menu;
        qFatal("no tab menu");
    }
    QString save() const { return QDir::toNativeSeparators(m_dir->filePath(QStringLiteral("1.RPG"))); }

    // Kept for the whole run. Its beep count is not reset between tests, so a test compares with
    // the count it read beforehand.
    RecordingPlatform m_platform;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Services> m_services;
    std::unique_ptr<WindowPlacer> m_places;
    std::unique_ptr<Backups> m_backups;
    std::unique_ptr<History> m_history;
    std::unique_ptr<MainWindow> m_bj2;
    std::unique_ptr<MoneyWindow> m_money;

private Q_SLOTS:
    // Moves the standard locations to test folders, away from the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() {
        m_platform.messages.clear();
        m_platform.answers.clear();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // The save has to be on disk before the main window is shown and looks for it.
        party().writeTo(save());
        m_services = std::make_unique<Services>(m_platform);
        m_places = std::make_unique<WindowPlacer>();
        // The backups live inside the temporary folder and vanish with it, so no test sees the
        // steps of another.
        m_backups = std::make_unique<Backups>(m_dir->filePath(QStringLiteral("data/backups")));
        m_history = std::make_unique<History>(*m_backups, QStringLiteral("editor"));
        // Backups and history are attached before the windows are made, so that every write the
        // windows do is recorded.
        m_services->setBackups(m_backups.get());
        m_services->setHistory(m_history.get());
        m_services->state().rpgmask = GameFolder::rpgmaskFor(m_dir->path());
        m_bj2 = std::make_unique<MainWindow>(*m_services, *m_places);
        m_money = std::make_unique<MoneyWindow>(*m_services, *m_places);
        // The main window gets a plain pointer; this test object stays the owner.
        m_bj2->setMoneyWindow(m_money.get());
        // Remembered before the switch on the next line, for cleanup() to return to.
        m_oldCurrent = QDir::currentPath();
        QDir::setCurrent(m_dir->path()); // the money window opens the save by its bare name
        m_places->activation().show(m_bj2.get());
        m_bj2->activateWindow();
        // Shortcuts such as Ctrl+Z reach an active window only, so the tests wait for it.
        QVERIFY(QTest::qWaitForWindowActive(m_bj2.get()));
    }
    void cleanup() {
        // Windows that a test left open are closed while the services and the history still exist.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("history") || w->objectName() == QLatin1String("magicf") ||
                w->objectName() == QLatin1String("ts"))
                w->close();
        // Windows go first, then what they were built on, and the history before the backups it
        // was given.
        m_money.reset();
        m_bj2.reset();
        m_places.reset();
        m_services.reset();
        m_history.reset();
        m_backups.reset();
        // Leaves the temporary folder before it is removed, since some systems keep a directory
        // that is in use.
        QDir::setCurrent(m_oldCurrent);
        m_dir.reset();
    }

    // A %1 in the name or the change stands for text the row can't know. Of such a name only the
    // part before it is compared, of such a change the parts before and after it.
    void everyWriteIsAStepToUndoAndRedo_data() {
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("name");   // the step's action
        QTest::addColumn<QString>("change"); // its first change
        QTest::addColumn<bool>("told");      // the tip at the button
        QTest::newRow("bcsm") << Action([](TestStepActions& t) {
            t.m_platform.answers.clear();
            t.press("bcsm");
        }) << QStringLiteral("变 成 超 人 ！")
                              << GameNames::member(1) + QStringLiteral(" 修行等级 101 → 99") << true;
        // The fixture sets no items, so the old content of the first place is left open by %1;
        // only the new one is fixed.
        QTest::newRow("allt") << Action([](TestStepActions& t) { t.press("allt"); })
                              << QStringLiteral("拥有所有物品")
                              << QStringLiteral("物品栏 第1项 %1 → 61号×100") << true;
        QTest::newRow("money") << Action([](TestStepActions& t) { t.setFunds(QStringLiteral("5000")); })
                               << QStringLiteral("修改金钱") << QStringLiteral("金钱 777 → 5000") << true;
        // The spell belongs to the first member, who has none in the fixture, so the change reads
        // as an addition.
        QTest::newRow("spells") << Action([](TestStepActions& t) {
            t.press("Command5");
            QWidget* magicf = t.topLevel("magicf");
            // The box starts clear because the spell words are zero, so one click ticks it.
            find<QCheckBox>("magic(1)", magicf)->click();
            QTest::mouseClick(find<QPushButton>("Command1", magicf), Qt::LeftButton);
        }) << QStringLiteral("修改法术")
                                << GameNames::member(1) + QStringLiteral(" 仙术 +") + GameNames::spellName(1)
                                << true;
        QTest::newRow("special") << Action([](TestStepActions& t) {
            t.press("Command4");
            QWidget* ts = t.topLevel("ts");
            find<QLineEdit>("Text3", ts)->setText(QStringLiteral("40"));
            // Queued ahead of the click, which raises the question before it writes.
            t.m_platform.answers.enqueue(Platform::Answer::Yes);
            QTest::mouseClick(find<QPushButton>("Command1", ts), Qt::LeftButton);
        }) << QStringLiteral("特殊修改")
                                 << QStringLiteral("存盘次数 12 → 40") << true;
        QTest::newRow("member window") << Action([](TestStepActions& t) {
            QTest::keyClick(t.m_bj2.get(), Qt::Key_F2);
            QWidget* memberf = t.topLevel("memberf");
            // Inside an action this check returns from the callable only; the test goes on and
            // then fails on the missing step.
            QVERIFY(memberf);
            find<QLineEdit>("level", memberf)->setText(QStringLiteral("50"));
            QTest::mouseClick(find<QPushButton>("Command1", memberf), Qt::LeftButton);
        }) << QStringLiteral("修改属性 - ") + GameNames::member(1)
                                       << GameNames::member(1) + QStringLiteral(" 修行等级 101 → 50") << true;
        // The note tells the restore, not the change the restore has just replaced.
        QTest::newRow("restore a copy") << Action([](TestStepActions& t) {
            // The first write of the run backs the save up; the tab menu puts that copy back.
            t.setFunds(QStringLiteral("1"));
            // The note of the funds change has to be up first, or the later check that the restore
            // replaced it would prove nothing.
            QVERIFY(find<QLabel>("stepNote", t.m_bj2.get())->isVisible());
            QMenu* menu = t.tabMenu();
            t.m_platform.answers.enqueue(Platform::Answer::Yes);
            // The third entry of the menu puts the copy back. The copy was taken before the funds
            // went from 777 to 1, so the restore is recorded as 1 → 777.
            menu->actions()[2]->trigger();
            // Triggering an entry from code does not close the menu, so it is closed by hand.
            menu->close();
        }) << QStringLiteral("恢复 %1 的备份")
                                        << QStringLiteral("金钱 1 → 777") << true;
        QTest::newRow("restore before a step") << Action([](TestStepActions& t) {
            t.setFunds(QStringLiteral("3"));
            {
                // Names the writes made while it lives. The braces end it before the menu opens,
                // so the restore is not recorded under this name.
                const History::Doing doing(t.m_history.get(), QStringLiteral("试一试"));
                // Writes past the windows, taking the funds from 3 to 2; restoring to before this
                // step is therefore 2 → 3.
                QVERIFY(writeFunds(t.save(), 2, t.m_services->writeGuard()).ok());
            }
            QMenu* menu = t.tabMenu();
            find<QAction>("historyAction", menu)->trigger();
            menu->close();
            // What the history window does is listed there; the money's note would be out of date.
            QVERIFY(!find<QLabel>("stepNote", t.m_bj2.get())->isVisible());
            QWidget* window = t.topLevel("history");
            QVERIFY(window);
            // The newest step is on top, so this is the one just made and the one the button acts
            // on.
            QCOMPARE(find<QTreeWidget>("steps", window)->topLevelItem(0)->text(2), QStringLiteral("试一试"));
            t.m_platform.answers.enqueue(Platform::Answer::Yes);
            // The number of messages so far is the index of the next one, which is the question;
            // messages that follow it do not shift it.
            const qsizetype shown = t.m_platform.messages.size();
            QTest::mouseClick(find<QPushButton>("restoreBefore", window), Qt::LeftButton);
            QVERIFY(t.m_platform.messages.size() > shown);
            const QString question = t.m_platform.messages[shown].text;
            QVERIFY2(question.startsWith(QStringLiteral("把进度文件 %1 恢复到“试一试”之前的样子？\r")
                                             .arg(QDir::toNativeSeparators(t.save()))),
                     qPrintable(question));
            // Closed so that the main window can become active again for the undo keys.
            window->close();
        }) << QStringLiteral("恢复到“试一试”之前")
                                               << QStringLiteral("金钱 2 → 3") << false;
    }
    // Runs one action and checks its newest step, then plays undo, redo, undo and redo on the file
    // while a foreign change sits in it.
    void everyWriteIsAStepToUndoAndRedo() {
        QFETCH(Action, action);
        QFETCH(QString, name);
        QFETCH(QString, change);
        QFETCH(bool, told);
        action(*this);
        const QList<History::Step> steps = m_history->steps(save());
        QVERIFY(!steps.isEmpty());
        // The list runs from oldest to newest, the reverse of the history window.
        const History::Step step = steps.last();
        // For the name with %1 in the restore row, section() yields the text in front of the file
        // name, and only that has to match.
        if (name.contains(QStringLiteral("%1")))
            QVERIFY2(step.action.startsWith(name.section(QStringLiteral("%1"), 0, 0)),
                     qPrintable(step.action));
        else
            QCOMPARE(step.action, name);
        QVERIFY(!step.changes.isEmpty());
        const QString first = step.changes.first();
        // Both ends are checked here: for the items the text up to the first place, and the arrow
        // with the new content.
        if (change.contains(QStringLiteral("%1")))
            QVERIFY2(first.startsWith(change.section(QStringLiteral("%1"), 0, 0)) &&
                         first.endsWith(change.section(QStringLiteral("%1"), 1)),
                     qPrintable(first));
        else
            QCOMPARE(first, change);
        // The restore from the history window has no tip, since that window lists the step itself.
        if (told) {
            auto* note = find<QLabel>("stepNote", m_bj2.get());
            QVERIFY(note->isVisible());
            QVERIFY2(note->toolTip().contains(first) && note->text().contains(QStringLiteral("Ctrl+Z")),
                     qPrintable(note->toolTip()));
        }

        QByteArray before;
        // The bytes before the step come from the copy the history keeps, so this also shows that
        // the copy can be read back.
        QVERIFY(m_history->copy(save(), step.before, before));
        const QByteArray after = FixtureSave::readFile(save());
        // Without a real difference the undo checks below would pass on a file nobody changed.
        QVERIFY(after != before);
        // The game writes a byte of its own before the player regrets the step.
        QByteArray game = after;
        // Inverting the bits gives a different value whatever the byte was.
        game[gameByte] = char(~game[gameByte]);
        FixtureSave played;
        played.bytes() = game;
        played.writeTo(save());
        // A window left open by the action could keep the main window disabled, and the keys below
        // would do nothing.
        QVERIFY(m_bj2->isEnabled());
        m_bj2->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_bj2.get()));
        QTest::keyClick(m_bj2.get(), Qt::Key_Z, Qt::ControlModifier);
        // Undo returns the step's own bytes and leaves the game's byte, so the expected file is
        // the old one with that byte carried over.
        QByteArray expected = before;
        expected[gameByte] = game[gameByte];
        // Comparing the list of differing offsets with an empty list makes a failure name the
        // places.
        QCOMPARE(FixtureSave::differences(FixtureSave::readFile(save()), expected), QList<qint64>{});
        QTest::keyClick(m_bj2.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(FixtureSave::differences(FixtureSave::readFile(save()), game), QList<qint64>{});
        // A second round, this time with Ctrl+Y, the other key for redo; it also shows that a
        // redone step can be undone again.
        QTest::keyClick(m_bj2.get(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(m_bj2.get(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(FixtureSave::readFile(save()), game);
    }

    // Where the game saved over what the step wrote, Ctrl+Z writes nothing and says what changed.
    void undoRefusesWhereTheGameWroteSince() {
        press("moneyb");
        find<QLineEdit>("Text1", m_money.get())->setText(QStringLiteral("5000"));
        QTest::mouseClick(find<QPushButton>("Command1", m_money.get()), Qt::LeftButton);
        FixtureSave game = party();
        // The step wrote 5000 and the file now holds 6000 in the same place, so the undo can't
        // tell its own bytes from the game's and has to refuse.
        game.longAt(40, 6000).writeTo(save());
        m_bj2->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_bj2.get()));
        const qsizetype shown = m_platform.messages.size();
        QTest::keyClick(m_bj2.get(), Qt::Key_Z, Qt::ControlModifier);
        // Exactly one box: the refusal, with no question before it.
        QCOMPARE(m_platform.messages.size(), shown + 1);
        QVERIFY2(m_platform.lastMessage().text.contains(QStringLiteral("金钱 5000 → 6000")),
                 qPrintable(m_platform.lastMessage().text));
        // The refused undo left the game's file byte for byte.
        QCOMPARE(FixtureSave::readFile(save()), game.bytes());
        // Nothing left to undo then is a beep, not a box.
        FixtureSave fresh = party();
        fresh.writeTo(save());
        const int beeps = m_platform.beeps;
        // The refused undo left nothing to redo, so this key has no step to act on.
        QTest::keyClick(m_bj2.get(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(m_platform.beeps, beeps + 1);
    }

    // While the game runs, an undo asks first, as every write does; a no writes nothing.
    void undoAsksWhileTheGameRuns() {
        press("allt");
        const QByteArray withItems = FixtureSave::readFile(save());
        // Set after the items were written, so that write went through unasked and the question
        // below belongs to the undo.
        m_services->setGameRunning(true);
        m_platform.answers.enqueue(Platform::Answer::No);
        const qsizetype shown = m_platform.messages.size();
        QTest::keyClick(m_bj2.get(), Qt::Key_Z, Qt::ControlModifier);
        // The question, then the word that nothing was written, as for any write.
        QCOMPARE(m_platform.messages.size(), shown + 2);
        QVERIFY2(m_platform.messages[shown].text.startsWith(QStringLiteral("游戏正在运行")),
                 qPrintable(m_platform.messages[shown].text));
        // The player chose so: no word of an error.
        QVERIFY2(m_platform.messages[shown + 1].text.startsWith(QStringLiteral("游戏正在运行，")),
                 qPrintable(m_platform.messages[shown + 1].text));
        QCOMPARE(FixtureSave::readFile(save()), withItems);
        // The refused undo is not recorded as a step of its own.
        QCOMPARE(m_history->steps(save()).size(), 1);
        m_platform.answers.enqueue(Platform::Answer::Yes);
        QTest::keyClick(m_bj2.get(), Qt::Key_Z, Qt::ControlModifier);
        // After a yes the whole file equals the fixture again, not just the item bytes.
        QCOMPARE(FixtureSave::readFile(save()), party().bytes());
    }

    // The history window lists the steps newest first, pins one, and undoes a chosen one after listing
    // what will change.
    void theHistoryWindow() {
        press("bcsm");
        press("allt");
        QMenu* menu = tabMenu();
        find<QAction>("historyAction", menu)->trigger();
        menu->close();
        QWidget* window = topLevel("history");
        QVERIFY(window);
        auto* steps = find<QTreeWidget>("steps", window);
        // Each button press made one step, however many values it changed.
        QCOMPARE(steps->topLevelItemCount(), 2);
        QCOMPARE(steps->topLevelItem(0)->text(2), QStringLiteral("拥有所有物品"));
        QVERIFY(steps->topLevelItem(0)->text(0).startsWith(QStringLiteral("刚才（")));
        QCOMPARE(steps->topLevelItem(0)->text(1), QStringLiteral("本修改器"));
        // The change column is cut short as well and ends in a count of what it leaves out.
        QVERIFY(steps->topLevelItem(0)->text(3).contains(QStringLiteral("……还有")));

        // Selects the older step, the boost; pin and undo both act on the selected row.
        steps->setCurrentItem(steps->topLevelItem(1));
        QTest::mouseClick(find<QPushButton>("pin", window), Qt::LeftButton);
        QCOMPARE(steps->topLevelItem(1)->text(4), QStringLiteral("保留"));
        // The steps come oldest first here, so first() is the row at index 1 in the window.
        QVERIFY(m_history->steps(save()).first().pinned);

        // Undo the boost alone: the items stay.
        const QByteArray items = FixtureSave::readFile(save()).mid(1728, 1404);
        m_platform.answers.enqueue(Platform::Answer::No);
        QTest::mouseClick(find<QPushButton>("undoStep", window), Qt::LeftButton);
        const QString question = m_platform.lastMessage().text;
        QVERIFY2(question.startsWith(QStringLiteral("撤销“变 成 超 人 ！”？\r会改变：\r")),
                 qPrintable(question));
        QCOMPARE(question.split(u'\r').size(),
                 2 + 12 + 1); // the question, its head, a dozen lines, how many more
        // Twelve changes are listed and 38 only counted, 50 in all.
        QVERIFY(question.endsWith(QStringLiteral("……还有 38 处改变")));
        // The no left the boosted level of 99 in place.
        QCOMPARE(FixtureSave::wordIn(FixtureSave::readFile(save()), attrOffset(1, 1)), 99);
        m_platform.answers.enqueue(Platform::Answer::Yes);
        // The row is still selected after the no, so the same button asks about the same step
        // again.
        QTest::mouseClick(find<QPushButton>("undoStep", window), Qt::LeftButton);
        const QByteArray now = FixtureSave::readFile(save());
        QCOMPARE(FixtureSave::wordIn(now, attrOffset(1, 1)), 101);
        QCOMPARE(now.mid(1728, 1404), items);
        // The undo is recorded as a step too, which makes three rows and pushes the boost down to
        // index 2.
        QCOMPARE(steps->topLevelItemCount(), 3);
        QVERIFY(steps->topLevelItem(2)->text(2).endsWith(QStringLiteral("（已撤销）")));
    }

private:
    // Where the run was before init() moved into the temporary folder.
    QString m_oldCurrent;
};

QTEST_MAIN(TestStepActions)
#include "TestStepActions.moc"
