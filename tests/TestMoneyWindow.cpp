/*
 * Runs the money window on save files in a temporary folder and checks what it shows, what it
 * writes to the bytes at offsets 40 to 43, and when it locks the main window. A typical test
 * writes a fixture with save(), opens the window through the bench's activation object, acts on
 * the text box, slider or buttons, then compares the file with the bytes it had before. Message
 * boxes land in a recording platform, so their number, text and owner can be checked. The bench,
 * the window and the current directory are set up anew for each data row, and a save must exist
 * before open() unless its absence is the case under test.
 */
#include "EditorBench.h"
#include "FixtureSave.h"
#include "RecordingPlatform.h"
#include "editwindows/MoneyWindow.h"
#include "look/WindowPlacer.h"
#include "savefile/SaveLayout.h"
#include "savefile/SavePasses.h"
#include "services/Services.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>

// The money window driven as the player drives it, on fixture saves in a folder that is the current
// directory, with a plain widget standing in for the main window behind it.
class TestMoneyWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Test mode moves the standard settings and data locations to separate test folders, so a run
    // does not touch those of the user.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Qt Test calls this before each test function, and once more for each data row, so no row
    // sees the window or files of another. If a QVERIFY fails here, the test function itself is
    // skipped.
    void init() {
        m_bench = std::make_unique<EditorBench>();
        QVERIFY(m_bench->dir.isValid());
        // The window opens the save by its bare name, in the game folder made the current directory.
        m_previousDir = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_bench->dir.path()));
        // Slots count by position in this list, not by the digit in the name: slot 1 is 1.RPG and
        // slot 2 is 3.RPG. No file is created here; a test that needs one calls save().
        m_bench->useSlots({QStringLiteral("1.RPG"), QStringLiteral("3.RPG")});

        m_window = std::make_unique<MoneyWindow>(m_bench->services, m_bench->places);
        // The controls are looked up by object name, so renaming one in the window makes its
        // pointer null, and the check below stops the row before anything uses it.
        m_text1 = m_window->findChild<QLineEdit*>(QStringLiteral("Text1"));
        m_slider1 = m_window->findChild<QSlider*>(QStringLiteral("Slider1"));
        m_command1 = m_window->findChild<QPushButton*>(QStringLiteral("Command1"));
        m_command2 = m_window->findChild<QPushButton*>(QStringLiteral("Command2"));
        QVERIFY(m_text1 && m_slider1 && m_command1 && m_command2);
    }

    // The window was built on the bench's services and places, so it has to go before the bench.
    // The control pointers dangle from here until the next init() looks them up again.
    void cleanup() {
        m_window.reset();
        m_bench.reset();
        QDir::setCurrent(m_previousDir);
    }

    // The amount shown is the stored one held between 0 and 16000000: 20000000 shows as 16000000,
    // and both -1 and -16000001 show as 0.
    void opensWithTheStoredAmount_data() {
        QTest::addColumn<int>("funds");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ordinary") << 12345 << "12345";
        QTest::newRow("none") << 0 << "0";
        QTest::newRow("top") << 16000000 << "16000000";
        QTest::newRow("above the top") << 20000000 << "16000000";
        QTest::newRow("-1") << -1 << "0";
        QTest::newRow("far below") << -16000001 << "0";
    }

    void opensWithTheStoredAmount() {
        QFETCH(int, funds);
        QFETCH(QString, shown);
        const QByteArray before = save(1, funds);

        open();
        QCOMPARE(m_text1->text(), shown);
        QVERIFY(m_window->isVisible());
        QVERIFY(!m_bench->main.isEnabled());
        QCOMPARE(m_slider1->value(), 0); // reading does not place the slider
        QCOMPARE(m_window->focusWidget(), m_command1);
        QVERIFY(m_bench->platform.messages.isEmpty());
        QCOMPARE(FixtureSave::readFile(file(1)), before); // opening writes nothing, even when it shows less
    }

    // Slot 2 is the second name in the list, so the caption says 进度三 and the funds are the 333 of
    // 3.RPG. Slot 1 holds 111, so a window that ignored the selection would show the wrong amount.
    // The folder in the caption comes from rpgmask with its *.RPG pattern cut off.
    void captionNamesTheSelectedSlot() {
        save(1, 111);
        save(3, 333);
        ProgramState& state = m_bench->services.state();
        state.rpgmask = QStringLiteral("C:\\GAME\\*.RPG"); // the caption shows it; the file is found here
        state.selectSlot(2);

        open();
        QCOMPARE(m_window->windowTitle(), QStringLiteral("修改金钱 -  进度三  C:\\GAME\\3.RPG"));
        QCOMPARE(m_text1->text(), QStringLiteral("333"));
    }

    // The text is read as a decimal number and rounded to a whole one, so blanks and exponents are
    // accepted: 1.5e3 becomes 1500.
    void command1WritesTheAmount_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("written");
        QTest::newRow("typed") << "54321" << 54321;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("top") << "16000000" << 16000000;
        // This row and the next pin rounding of halves to the even neighbour. Rounding up would
        // give 2501 here, and cutting the fraction off would give 2501 instead of 2502 in the next
        // row.
        QTest::newRow("half down to even") << "2500.5" << 2500;
        QTest::newRow("half up to even") << "2501.5" << 2502;
        QTest::newRow("blanks around") << " 77 " << 77;
        QTest::newRow("exponent") << "1.5e3" << 1500;
        QTest::newRow("unchanged") << "12345" << 12345;
    }

    void command1WritesTheAmount() {
        QFETCH(QString, text);
        QFETCH(int, written);
        const QByteArray before = save(1, 12345);
        open();
        m_text1->setText(text);
        m_command1->click();

        const QByteArray after = FixtureSave::readFile(file(1));
        QCOMPARE(FixtureSave::longIn(after, SaveLayout::funds.offset), written);
        // The four bytes of the funds are the only ones that may differ. For the unchanged amount
        // the list is empty and the loop checks nothing, which is right as well.
        for (qint64 offset : FixtureSave::differences(before, after))
            QVERIFY2(offset >= 40 && offset <= 43, qPrintable(QString::number(offset)));
        QVERIFY(!m_window->isVisible());
        QVERIFY(m_bench->main.isEnabled());
        QVERIFY(m_bench->platform.messages.isEmpty());
    }

    // Opening only shows the lower amount; it is 确  定 that stores it, even though the player typed
    // nothing.
    void aStoredAmountAboveTheTopIsWrittenAsTheTop() {
        const QByteArray before = save(1, 20000000);
        open();
        m_command1->click();
        const QByteArray after = FixtureSave::readFile(file(1));
        QByteArray expected = before;
        // 16000000 is 0x00F42400, stored with the low byte first: 00 24 F4 00. Comparing the whole
        // array also proves that the rest of the save is untouched.
        expected.replace(40, 4, QByteArray::fromHex("0024F400"));
        QCOMPARE(after, expected);
    }

    // The same window object is opened twice, so the second half also shows that a cancelled
    // opening does not hinder a later write.
    void enterPressesTheFocusedOrDefaultButton() {
        const QByteArray before = save(1, 12345);
        open();
        m_command2->setFocus();
        QTest::keyClick(m_command2, Qt::Key_Return); // the focused cancel button cancels
        QVERIFY(!m_window->isVisible());
        QCOMPARE(FixtureSave::readFile(file(1)), before);

        open();
        m_text1->setText(QStringLiteral("4000"));
        QTest::keyClick(m_text1, Qt::Key_Return); // anywhere else Enter is 确  定
        QVERIFY(!m_window->isVisible());
        QCOMPARE(FixtureSave::longIn(FixtureSave::readFile(file(1)), SaveLayout::funds.offset), 4000);
    }

    void leavingWithoutWritingKeepsTheSave_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("Command2") << "Command2";
        QTest::newRow("Esc") << "Esc";
        QTest::newRow("close box") << "close";
    }

    // The three ways out must behave alike: the file keeps its bytes, the main window is enabled
    // again, and the edit is forgotten.
    void leavingWithoutWritingKeepsTheSave() {
        QFETCH(QString, way);
        const QByteArray before = save(1, 12345);
        open();
        m_text1->setText(QStringLiteral("999"));
        // Moves the slider off 0 and so changes the amount a second way; without it, the check
        // below for a slider back at 0 would pass even if nothing reset it.
        QTest::keyClick(m_slider1, Qt::Key_Right);
        // Esc is sent to the text box, and focus left there makes the later check on the focused
        // button meaningful.
        m_text1->setFocus();
        if (way == QLatin1String("close"))
            m_window->close();
        else if (way == QLatin1String("Esc"))
            QTest::keyClick(m_text1, Qt::Key_Escape);
        else
            m_command2->click();

        QVERIFY(!m_window->isVisible());
        QVERIFY(m_bench->main.isEnabled());
        QCOMPARE(FixtureSave::readFile(file(1)), before);

        // The next opening is a fresh one: the stored amount, the slider back at the left, 确  定 focused.
        open();
        QCOMPARE(m_text1->text(), QStringLiteral("12345"));
        QCOMPARE(m_slider1->value(), 0);
        QCOMPARE(m_window->focusWidget(), m_command1);
        QVERIFY(!m_bench->main.isEnabled());
        QVERIFY(m_bench->platform.messages.isEmpty());
    }

    // The window object outlives its closing, so an amount kept from the first opening would show
    // up here as 100.
    void everyOpeningReadsTheSaveAfresh() {
        save(1, 100);
        open();
        m_command2->click();
        save(1, 200);
        open();
        QCOMPARE(m_text1->text(), QStringLiteral("200"));
    }

    // Becoming active again must not be taken for a new opening: that would read 555 from the file
    // and lose the typed 777.
    void reactivationKeepsTheEdit() {
        save(1, 12345);
        open();
        m_text1->setText(QStringLiteral("777"));
        save(1, 555); // a second reading would show this

        // Another program window was active in between; then the money window is active again.
        QWidget other;
        // The activation object has to count another window as current first, or the event below
        // would bring no change. The empty function means nothing runs when that window is
        // activated.
        m_bench->places.activation().track(&other, [] {});
        m_bench->places.activation().show(&other);
        // The event is sent by hand, so the test does not depend on the desktop really moving the
        // focus.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(m_window.get(), &activate);

        QCOMPARE(m_bench->places.activation().current(), m_window.get());
        QCOMPARE(m_text1->text(), QStringLiteral("777"));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("修改金钱 -  进度一  ") +
                                              m_bench->services.state().folderPart() +
                                              QStringLiteral("1.RPG"));
        QVERIFY(!m_bench->main.isEnabled());
        // The funds were changed by another program since the window read them: they are not written
        // over, as the spell and special windows do not write over a change; the window stays with the edit.
        const qsizetype shown = m_bench->platform.messages.size();
        // The window read 12345 and the file now holds 555, so the write is refused with one
        // message and 555 stays in the file.
        m_command1->click();
        QCOMPARE(m_bench->platform.messages.size(), shown + 1);
        QVERIFY2(m_bench->platform.lastMessage().text.contains(QStringLiteral("在读出之后被别的程序改过")),
                 qPrintable(m_bench->platform.lastMessage().text));
        QCOMPARE(FixtureSave::longIn(FixtureSave::readFile(file(1)), SaveLayout::funds.offset), 555);
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_text1->text(), QStringLiteral("777"));
    }

    // Unlike setText(), these rows arrive key by key, and the limits act on the text after each
    // key. Text that is not a number stays as typed; it is refused only when 确  定 is pressed.
    void typingIsHeldBetweenTheLimits_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("everything deleted") << ""
                                            << "0";
        QTest::newRow("one over the top") << "16000001"
                                          << "16000000";
        QTest::newRow("negative") << "-3"
                                  << "0";
        QTest::newRow("in range") << "1500000"
                                  << "1500000";
        QTest::newRow("not a number") << "abc"
                                      << "abc";
        // A limit is not selected: the digits typed on keep it instead of replacing it.
        QTest::newRow("far over the top") << "200000000"
                                          << "16000000";
        QTest::newRow("past the 32-bit range") << "2147483648"
                                               << "16000000";
        // After "-1" the box is already held at "0". The digits 2, 3 and 4 that follow must not
        // pile up behind it as "0234".
        QTest::newRow("negative, typed on") << "-1234"
                                            << "0";
        QTest::newRow("over by a fraction, typed on") << "160000001.5"
                                                      << "16000000";
    }

    // Emptying the box leaves a selected "0", which the first typed key replaces; otherwise
    // 1500000 would show up as 01500000.
    void typingIsHeldBetweenTheLimits() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        save(1, 12345);
        open();
        m_text1->selectAll();
        QTest::keyClick(m_text1, Qt::Key_Backspace);
        QTest::keyClicks(m_text1, typed);
        QCOMPARE(m_text1->text(), shown);
        QCOMPARE(m_slider1->value(), 0); // typing does not move the slider
    }

    // The desktop activating the disabled main window (a click on it) brings the editor forward instead,
    // and the editor is a window the desktop keeps above the main window.
    void clickOnTheMainWindowBringsTheEditorForward() {
        save(1, 12345);
        open();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QVERIFY(m_window->windowHandle());
        QCOMPARE(m_window->windowHandle()->transientParent(), m_bench->main.windowHandle());
        m_bench->main.activateWindow();
        // Activation goes through the desktop and takes time, so the check is repeated until it
        // holds or times out.
        QTRY_COMPARE(QApplication::activeWindow(), m_window.get());
        QVERIFY(!m_bench->main.isEnabled());
        QCOMPARE(m_bench->mainRuns, 1);
    }

    // Its message boxes belong to it, so they stand in front of it and return to it.
    void messagesBelongToTheWindow() {
        save(1, 12345);
        open();
        m_text1->setText(QStringLiteral("abc"));
        m_command1->click();
        QCOMPARE(m_bench->platform.messages.size(), 1);
        QCOMPARE(m_bench->platform.lastMessage().owner, m_window.get());
    }

    // A limit leaves the caret at its end, unselected; the "0" put into an emptied box is selected.
    void replacementsAndTheCaret() {
        save(1, 12345);
        open();
        m_text1->selectAll();
        QTest::keyClicks(m_text1, QStringLiteral("20000000"));
        QCOMPARE(m_text1->text(), QStringLiteral("16000000"));
        QVERIFY(!m_text1->hasSelectedText());
        QCOMPARE(m_text1->cursorPosition(), 8);
        QTest::keyClick(m_text1, Qt::Key_Backspace); // an edit of its own: the limit is not followed
        QCOMPARE(m_text1->text(), QStringLiteral("1600000"));
        m_text1->selectAll();
        QTest::keyClick(m_text1, Qt::Key_Backspace);
        QCOMPARE(m_text1->selectedText(), QStringLiteral("0"));
        QTest::keyClicks(m_text1, QStringLiteral("7"));
        QCOMPARE(m_text1->text(), QStringLiteral("7"));
    }

    // The amount is the square of the position times 2000, so low positions give fine steps: 3
    // gives 9 * 2000 = 18000, and the right end, 20, gives 400 * 2000 = 800000. The slider
    // therefore reaches far less than the 16000000 that can be typed.
    void sliderSetsTheAmount_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("amount");
        QTest::newRow("0") << 0 << "0";
        QTest::newRow("1") << 1 << "2000";
        QTest::newRow("3") << 3 << "18000";
        QTest::newRow("10") << 10 << "200000";
        QTest::newRow("20") << 20 << "800000";
    }

    void sliderSetsTheAmount() {
        QFETCH(int, position);
        QFETCH(QString, amount);
        save(1, 12345);
        open();
        // A drag: nothing changes until the slider rests, also when it comes to rest where it began.
        m_slider1->setSliderDown(true);
        m_slider1->setSliderPosition(position);
        QCOMPARE(m_text1->text(), QStringLiteral("12345"));
        // Letting go is what sets the amount. In the row for position 0 the slider's value never
        // changes, so a window listening only for changed values would leave 12345 standing.
        m_slider1->setSliderDown(false);
        QCOMPARE(m_text1->text(), amount);
    }

    // Keys and track clicks take effect at once, as there is no drag to wait for. The positions
    // run 1, 2, 20 and then 15, since a page is 5 steps: 15 * 15 * 2000 = 450000.
    void sliderKeysAndTrackClicks() {
        save(1, 12345);
        open();
        QTest::keyClick(m_slider1, Qt::Key_Right);
        QCOMPARE(m_text1->text(), QStringLiteral("2000"));
        QTest::keyClick(m_slider1, Qt::Key_Right);
        QCOMPARE(m_text1->text(), QStringLiteral("8000"));
        QTest::keyClick(m_slider1, Qt::Key_End);
        QCOMPARE(m_text1->text(), QStringLiteral("800000"));
        m_slider1->triggerAction(QAbstractSlider::SliderPageStepSub); // a click on the track left of the knob
        QCOMPARE(m_text1->text(), QStringLiteral("450000"));
    }

    void clickingTheAmountSelectsIt() {
        save(1, 12345);
        open();
        // Puts the caret inside the text with nothing selected, so the selection checked below can
        // come only from the click.
        m_text1->setCursorPosition(2);
        QTest::mouseClick(m_text1, Qt::LeftButton, {}, QPoint(5, m_text1->height() / 2));
        QCOMPARE(m_text1->selectedText(), QStringLiteral("12345"));
        QCOMPARE(m_window->focusWidget(), m_text1);
    }

    // The focus chain is a ring, so the walk ends where it began. It also passes widgets that Tab
    // does not stop at, which are left out of the list.
    void focusOrder() {
        save(1, 12345);
        open();
        QList<QWidget*> order;
        QWidget* widget = m_command1;
        do {
            if (widget->focusPolicy() & Qt::TabFocus)
                order << widget;
            widget = widget->nextInFocusChain();
        } while (widget != m_command1);
        QCOMPARE(order, (QList<QWidget*>{m_command1, m_command2, m_text1, m_slider1}));
    }

    // The whole text has to be a number: "12abc" is not read as 12, and a blank alone is not read
    // as 0.
    void textThatIsNoNumberIsRefused_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("digits then letters") << "12abc";
        QTest::newRow("letters") << "abc";
        QTest::newRow("blank") << " ";
        QTest::newRow("sign alone") << "-";
    }

    void textThatIsNoNumberIsRefused() {
        QFETCH(QString, text);
        const QByteArray before = save(1, 12345);
        open();
        m_text1->setText(text);
        m_command1->click();

        QCOMPARE(m_bench->platform.messages.size(), 1);
        QVERIFY(m_bench->platform.lastMessage().text.contains(QStringLiteral("金额“") + text +
                                                              QStringLiteral("”")));
        QCOMPARE(FixtureSave::readFile(file(1)), before);
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_text1->text(), text);
        QVERIFY(!m_bench->main.isEnabled());
    }

    // With no slot to edit, the window reports it and closes again, leaving the main window
    // enabled. The folder must stay empty, so no save is created by the attempt.
    void withoutASaveTheWindowDoesNotStay() {
        ProgramState& state = m_bench->services.state();
        state.slotCount = 0;
        state.selectSlot(0);
        open();
        QCOMPARE(m_bench->platform.messages.size(), 1);
        QVERIFY(m_bench->platform.lastMessage().text.contains(QStringLiteral("没有可以修改的进度文件")));
        QVERIFY(!m_window->isVisible());
        QVERIFY(m_bench->main.isEnabled());
        QVERIFY(QDir(m_bench->dir.path()).isEmpty());

        // A save found later opens normally.
        save(1, 42);
        state.slotCount = 2;
        state.selectSlot(1);
        open();
        QCOMPARE(m_text1->text(), QStringLiteral("42"));
    }

    void aFailedReadClosesTheWindow_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("gone") << "gone";
        QTest::newRow("folder") << "folder";
        QTest::newRow("too short") << "short";
    }

    // The faults are in place before the window opens; for "gone" nothing has to be done, as
    // init() creates no save.
    void aFailedReadClosesTheWindow() {
        QFETCH(QString, fault);
        if (fault == QLatin1String("folder"))
            QVERIFY(QDir(m_bench->dir.path()).mkdir(QStringLiteral("1.RPG")));
        else if (fault == QLatin1String("short"))
            FixtureSave(42).writeTo(file(1)); // ends inside the funds
        qint32 unused = 0;
        // The expected text comes from the same reading function, called with the full path, so
        // the test need not repeat the wording for each fault. The amount it would deliver is of
        // no interest here.
        const PassResult expected = readFunds(file(1), unused);
        QVERIFY(!expected.ok());

        open();
        QCOMPARE(m_bench->platform.messages.size(), 1);
        // The message names the save by its full path, though the window opens it by its bare name.
        QVERIFY(m_bench->platform.lastMessage().text.endsWith(QLatin1Char('\r') + expected.message()));
        QVERIFY(!m_window->isVisible());
        QVERIFY(m_bench->main.isEnabled());
        if (fault == QLatin1String("short"))
            QCOMPARE(FixtureSave::readFile(file(1)), FixtureSave(42).bytes());

        // Mended, the save opens: the failed opening left nothing behind.
        QDir(m_bench->dir.path()).rmdir(QStringLiteral("1.RPG"));
        save(1, 9);
        open();
        QCOMPARE(m_text1->text(), QStringLiteral("9"));
    }

    void aFailedWriteKeepsTheWindowOpen_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("read-only") << "readonly";
        QTest::newRow("gone") << "gone";
        QTest::newRow("cut short") << "short";
    }

    // The fault is made after the opening, so the read succeeds and only the write meets it. The
    // player keeps the typed 5000 and can try again, and the main window stays locked until the
    // window is left.
    void aFailedWriteKeepsTheWindowOpen() {
        QFETCH(QString, fault);
        save(1, 12345);
        open();
        m_text1->setText(QStringLiteral("5000"));
        if (fault == QLatin1String("readonly"))
            QVERIFY(QFile::setPermissions(file(1), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        else if (fault == QLatin1String("gone"))
            QVERIFY(QFile::remove(file(1)));
        else
            FixtureSave(42).writeTo(file(1));
        const QByteArray before = FixtureSave::readFile(file(1));

        m_command1->click();
        QCOMPARE(m_bench->platform.messages.size(), 1);
        QVERIFY(m_bench->platform.lastMessage().text.contains(QStringLiteral("进度文件")));
        QVERIFY(m_bench->platform.lastMessage().text.contains(QStringLiteral("1.RPG")));
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_text1->text(), QStringLiteral("5000"));
        QVERIFY(!m_bench->main.isEnabled());
        QCOMPARE(FixtureSave::readFile(file(1)), before);
        // Comparing contents may not tell a missing file from an empty one, so this also makes
        // sure that a failed write does not create the save anew.
        QCOMPARE(QFile::exists(file(1)), fault != QLatin1String("gone"));

        m_command2->click();
        QVERIFY(m_bench->main.isEnabled());
        // Makes the read-only save writable again, so that the temporary folder can be removed
        // with it. Where the file is gone, the call simply fails.
        QFile::setPermissions(file(1), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

private:
    // Goes through the activation object instead of the widget's own show(), so that the window
    // counts as the current one.
    void open() { m_bench->places.activation().show(m_window.get()); }

    // A full path, for the test's own reading and writing; it names the same file as the bare name
    // the window uses, as long as init()'s current directory stands.
    QString file(int digit) const {
        return m_bench->dir.filePath(QString::number(digit) + QStringLiteral(".RPG"));
    }

    // Writes a whole fixture save, replacing any earlier one, and returns its bytes for comparison
    // after the window has acted. Only the funds depend on the arguments.
    QByteArray save(int digit, qint32 funds) const {
        FixtureSave fixture;
        fixture.longAt(SaveLayout::funds.offset, funds);
        fixture.writeTo(file(digit));
        return fixture.bytes();
    }

    // Declared before the window, so that even without cleanup() the window would be destroyed
    // first and not outlive the services it was given.
    std::unique_ptr<EditorBench> m_bench;
    QString m_previousDir;
    std::unique_ptr<MoneyWindow> m_window;
    // These four belong to the window and are not deleted here.
    QLineEdit* m_text1 = nullptr;
    QSlider* m_slider1 = nullptr;
    QPushButton* m_command1 = nullptr;
    QPushButton* m_command2 = nullptr;
};

QTEST_MAIN(TestMoneyWindow)
#include "TestMoneyWindow.moc"
