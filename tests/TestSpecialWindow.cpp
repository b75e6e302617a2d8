#include "EditorBench.h"
#include "FixtureSave.h"
#include "RecordingPlatform.h"
#include "editwindows/SpecialWindow.h"
#include "look/WindowPlacer.h"
#include "savefile/SaveLayout.h"
#include "services/Services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

using namespace SaveLayout;

namespace {

using Answer = Platform::Answer;

// Compared as a whole, so a change of the window's wording must be made here too.
const QString confirmText = QStringLiteral("真的要修改？");

// The five header words in the order the tests list them. They are filled by position, so a new
// order here would silently mix up the values in the braces below.
struct Words {
    qint16 saveCount, x, y, partyLessOne, scene;
};
// Values inside the limits of the boxes and spin buttons, so opening changes none of them. The
// party is stored as 2 and shown as 3.
const Words usual{12, 1216, 1008, 2, 279};

} // namespace

// The special edits window on a fixture save of the only slot, with a stand-in main window behind it.
class TestSpecialWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // No save is written here: a test must call writeSave before open unless a missing file is
    // what it is about, as in readFails.
    void init() {
        m_bench = std::make_unique<EditorBench>();
        QVERIFY(m_bench->dir.isValid());
        m_bench->useSlots({QStringLiteral("1.RPG")});
        // The path is kept apart from the state because noCurrentSave deselects the slot while
        // cleanup still needs the path.
        m_path = m_bench->services.state().currentSave();
    }
    // The window goes first, while the services and places it was built with are still there; the
    // next init replaces the bench that holds them.
    void cleanup() {
        if (m_window)
            delete m_window.data();
        // The read-only row of writeFails leaves the save protected, which on some systems would
        // keep the temporary folder from being removed. The result is not checked, since some
        // tests end without a save.
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
    }

    // The stored words show in their boxes, the party as one more; Yes without a change writes the same
    // ten bytes back and beeps.
    void opensAndWritesBackUnchanged() {
        const QByteArray before = writeSave(usual);
        open();
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_window->windowTitle(), QStringLiteral("特殊修改"));
        QVERIFY(!m_bench->main.isEnabled());
        QCOMPARE(text("Text3"), QStringLiteral("12"));
        QCOMPARE(text("Text1"), QStringLiteral("1216"));
        QCOMPARE(text("Text2"), QStringLiteral("1008"));
        QCOMPARE(text("Text4"), QStringLiteral("3"));
        QCOMPARE(text("Text5"), QStringLiteral("279"));
        QCOMPARE(spin("UpDown3")->value(), 12);
        QCOMPARE(spin("UpDown1")->value(), 1216);
        QCOMPARE(spin("UpDown2")->value(), 1008);
        QCOMPARE(spin("UpDown4")->value(), 3);
        QCOMPARE(spin("UpDown5")->value(), 279);
        // The party box takes no typing, so the party can be changed only through UpDown4.
        QVERIFY(!box("Text4")->isEnabled());

        bool behindDisabled = false;
        // Runs while a message is up. It records what it sees for a check after the press, because
        // a failing QVERIFY inside the lambda would return from the lambda only, not from the
        // test.
        m_bench->platform.whileShown = [&](const RecordingPlatform::Message&) {
            behindDisabled = m_window && m_window->isVisible() && !m_bench->main.isEnabled();
        };
        m_bench->platform.answers << Answer::Yes;
        press("Command1");
        QVERIFY(behindDisabled);
        QCOMPARE(m_bench->platform.messages.size(), 1);
        QCOMPARE(m_bench->platform.lastMessage().text, confirmText);
        QCOMPARE(m_bench->platform.lastMessage().title, QString());
        QCOMPARE(m_bench->platform.lastMessage().buttons, Platform::Buttons::YesNoCancel);
        QCOMPARE(m_bench->platform.lastMessage().icon, Platform::Icon::None);
        QCOMPARE(m_bench->platform.beeps, 1);
        QVERIFY(isClosed());
        QVERIFY(m_bench->main.isEnabled());
        QCOMPARE(m_bench->mainRuns, 2); // the main window came back and ran its activation handling
        // The whole file is compared, so this also shows that the party went back as 2 and not as
        // the 3 on display.
        QCOMPARE(FixtureSave::readFile(m_path), before);
    }

    // A closed window is hidden, its native window kept: the desktop may still be handing the focus back
    // through it once its box has closed, and the hand-over must reach the main window. It is discarded
    // once the next editor window opens.
    void aClosedWindowStaysUntilTheNextOpens() {
        writeSave(usual);
        open();
        // The native window is remembered before closing, so that a window hidden, destroyed and
        // created again could not pass for the same one.
        QWindow* native = m_window->windowHandle();
        QVERIFY(native && native->handle());
        m_bench->platform.answers << Answer::No;
        press("Command1");
        QVERIFY(isClosed());
        QVERIFY(m_window);
        QCOMPARE(m_window->windowHandle(), native);
        QVERIFY(native->handle());

        // A second guarded pointer to the old window, since open() points m_window at the new one.
        const QPointer<SpecialWindow> first = m_window;
        open();
        // The old window need not be gone as soon as open() returns, so the check keeps the event
        // loop running until it is.
        QTRY_VERIFY(!first);
        QVERIFY(m_window->isVisible());
        QVERIFY(!m_bench->main.isEnabled());
    }

    // Edits through the boxes and spin buttons, and the words Yes then writes; nothing outside 0-9 changes.
    void editAndWrite_data() {
        // An edit is either a box name, "=" and the text to type, or a seven-letter spin button
        // name, a sign and a number of clicks. "UpDown4-3" clicks the down arrow of UpDown4 three
        // times.
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QList<int>>("written"); // save_count, view_x, view_y, party_less_one, scene
        QTest::newRow("unchanged") << "" << QList<int>{12, 1216, 1008, 2, 279};
        // A fraction passes the box and is rounded only when it is written, with halves going to
        // the even neighbour: 12.5 gives 12 and 13.5 gives 14.
        QTest::newRow("x 12.5 rounds to even") << "Text1=12.5" << QList<int>{12, 12, 1008, 2, 279};
        QTest::newRow("x 13.5 rounds to even") << "Text1=13.5" << QList<int>{12, 14, 1008, 2, 279};
        QTest::newRow("scene 999") << "Text5=999" << QList<int>{12, 1216, 1008, 2, 999};
        // From here to "count 500" the box has replaced the text before Yes is pressed: 2500
        // became 2000, the emptied box 1 and 500 became 400.
        QTest::newRow("x too big") << "Text1=2500" << QList<int>{12, 2000, 1008, 2, 279};
        QTest::newRow("y emptied") << "Text2=" << QList<int>{12, 1216, 1, 2, 279};
        QTest::newRow("count 500") << "Text3=500" << QList<int>{400, 1216, 1008, 2, 279};
        // Three clicks take the party from 3 to 0, stored as 0 - 1 = -1. In the next row 3 + 2 = 5
        // is stored as 4.
        QTest::newRow("no party") << "UpDown4-3" << QList<int>{12, 1216, 1008, -1, 279};
        QTest::newRow("bigger party") << "UpDown4+2" << QList<int>{12, 1216, 1008, 4, 279};
        QTest::newRow("scene up") << "UpDown5+1" << QList<int>{12, 1216, 1008, 2, 280};
        QTest::newRow("count down") << "UpDown3-1" << QList<int>{11, 1216, 1008, 2, 279};
        // One click on the x or y button is worth ten, 1008 to 998, while the count, party and
        // scene buttons go by one.
        QTest::newRow("y down") << "UpDown2-1" << QList<int>{12, 1216, 998, 2, 279};
    }
    void editAndWrite() {
        QFETCH(QString, edit);
        QFETCH(QList<int>, written);
        const QByteArray before = writeSave(usual);
        open();
        // The text after the first "=" may be empty, as in "Text2=", which clears the box. In the
        // other form the name is characters 0 to 6, the sign is character 7 and the count starts
        // at 8.
        if (edit.contains(QLatin1Char('=')))
            type(edit.section(QLatin1Char('='), 0, 0), edit.section(QLatin1Char('='), 1));
        else if (!edit.isEmpty())
            for (int i = 0; i < edit.mid(8).toInt(); ++i)
                arrow(edit.left(7), edit[7] == QLatin1Char('+'));
        m_bench->platform.answers << Answer::Yes;
        press("Command1");
        QVERIFY(isClosed());
        QCOMPARE(m_bench->platform.beeps, 1);
        const QByteArray after = FixtureSave::readFile(m_path);
        QCOMPARE(FixtureSave::wordIn(after, save_count.offset), written[0]);
        QCOMPARE(FixtureSave::wordIn(after, view_x.offset), written[1]);
        QCOMPARE(FixtureSave::wordIn(after, view_y.offset), written[2]);
        QCOMPARE(FixtureSave::wordIn(after, party_less_one.offset), written[3]);
        QCOMPARE(FixtureSave::wordIn(after, scene.offset), written[4]);
        // The words were compared one by one above; this makes sure that the rest of the save,
        // from the end of the header on, is byte for byte as before.
        for (qint64 at : FixtureSave::differences(before, after))
            QVERIFY2(at < header.end(), qPrintable(QStringLiteral("offset %1 changed").arg(at)));
    }

    void noPartyIsWrittenAsMinusOne() {
        writeSave(usual);
        open();
        // Five clicks although three are enough, so the last two also show that the party stops at
        // 0.
        for (int i = 0; i < 5; ++i)
            arrow("UpDown4", false);
        QCOMPARE(text("Text4"), QStringLiteral("0"));
        QCOMPARE(spin("UpDown4")->value(), 0);
        m_bench->platform.answers << Answer::Yes;
        press("Command1");
        const QByteArray after = FixtureSave::readFile(m_path);
        // The raw bytes are compared to show that -1 is stored as a full 16-bit word.
        QCOMPARE(after.mid(party_less_one.offset, 2), QByteArray("\xFF\xFF", 2));
    }

    // Every change of a box runs its check, letter by letter as the user types. A substituted "1" is
    // selected, so the next key types over it; after a limit, keys typed on keep the limit. A sign or a
    // point alone is the start of a number, not a text without one: what is typed on continues it.
    void limitChecksWhileTyping_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // The check steps in at the fourth key: "2", "25" and "250" are within the limit, and 2500
        // becomes 2000.
        QTest::newRow("x 2500") << "Text1"
                                << "2500"
                                << "2000";
        QTest::newRow("x 0") << "Text1"
                             << "0"
                             << "1";
        QTest::newRow("x letters") << "Text1"
                                   << "abc"
                                   << "1"; // each letter replaces the "1" and becomes "1" again
        // The check looks at the number at the start of the text and lets the letters stand. Such
        // a text is refused later, when it is to be written; see refusedText.
        QTest::newRow("x 12abc passes") << "Text1"
                                        << "12abc"
                                        << "12abc";
        QTest::newRow("y emptied") << "Text2"
                                   << ""
                                   << "1";
        QTest::newRow("y minus") << "Text2"
                                 << "-7"
                                 << "1"; // "-" begins a number: its "1" is a limit that the 7 keeps
        QTest::newRow("y plus") << "Text2"
                                << "+7"
                                << "+7";
        QTest::newRow("y point") << "Text2"
                                 << ".5"
                                 << "1";
        QTest::newRow("x 0.5") << "Text1"
                               << "0.5"
                               << "1"; // what was typed is below the limit all along
        // The limit is reached at "2500"; the last 0 comes after the text has become 2000 and must
        // not make it 20000.
        QTest::newRow("x 25000") << "Text1"
                                 << "25000"
                                 << "2000";
        QTest::newRow("count -12") << "Text3"
                                   << "-12"
                                   << "1";
        // The limit is passed at "4000", before the point is typed, and the remaining keys leave
        // 400 as it is.
        QTest::newRow("count 4000.5") << "Text3"
                                      << "4000.5"
                                      << "400";
        QTest::newRow("y 1999") << "Text2"
                                << "1999"
                                << "1999";
        QTest::newRow("count 0") << "Text3"
                                 << "0"
                                 << "1";
        QTest::newRow("count 500") << "Text3"
                                   << "500"
                                   << "400";
        // The limit itself is allowed; only a greater count is replaced.
        QTest::newRow("count 400") << "Text3"
                                   << "400"
                                   << "400";
        // The scene box has no check while typing: a number beyond its spin button's end, a 0 and
        // even letters stay as typed.
        QTest::newRow("scene unchecked") << "Text5"
                                         << "999"
                                         << "999";
        QTest::newRow("scene zero") << "Text5"
                                    << "0"
                                    << "0";
        QTest::newRow("scene letters") << "Text5"
                                       << "abc"
                                       << "abc";
    }
    void limitChecksWhileTyping() {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        writeSave(usual);
        open();
        // The box and its spin button share a number, Text1 with UpDown1. The name is copied first
        // because replace() changes the string it is called on, and the name is needed again
        // below.
        const int spinBefore =
            spin(QString(name).replace(QStringLiteral("Text"), QStringLiteral("UpDown")))->value();
        type(name, typed);
        QCOMPARE(text(name), shown);
        // The limits are applied silently; a message for each key would make typing impossible.
        QVERIFY(m_bench->platform.messages.isEmpty());
        // Typing does not move the spin button beside the box.
        QCOMPARE(spin(QString(name).replace(QStringLiteral("Text"), QStringLiteral("UpDown")))->value(),
                 spinBefore);
    }

    void xAndYSpinSteps() {
        // y starts at 20 so that two clicks of ten reach the bottom of its range.
        writeSave({12, 1216, 20, 2, 279});
        open();
        arrow("UpDown1", true);
        QCOMPARE(text("Text1"), QStringLiteral("1226"));
        arrow("UpDown1", false);
        arrow("UpDown1", false);
        QCOMPARE(text("Text1"), QStringLiteral("1206"));
        // The spin button keeps its own value: a typed value is replaced by the spin button's next step.
        type("Text1", QStringLiteral("500"));
        // The button stands at 1206 after the clicks above and goes to 1216; counting from the
        // typed 500 would give 510.
        arrow("UpDown1", true);
        QCOMPARE(text("Text1"), QStringLiteral("1216"));
        // A text set by the spin button is left selected, so the next key typed replaces it.
        QCOMPARE(box("Text1")->selectedText(), QStringLiteral("1216"));

        arrow("UpDown2", false);
        QCOMPARE(text("Text2"), QStringLiteral("10"));
        arrow("UpDown2", false);
        // The button's range goes down to 0 but the box allows no less than 1, so the two differ
        // here: the button holds 0 while the box shows 1.
        QCOMPARE(spin("UpDown2")->value(), 0);
        QCOMPARE(text("Text2"), QStringLiteral("1"));
        QCOMPARE(box("Text2")->selectedText(), QStringLiteral("1"));
        arrow("UpDown2", false); // stops at 0
        QCOMPARE(spin("UpDown2")->value(), 0);
        arrow("UpDown2", true);
        // The step counts from the button's 0 and gives 10; counting from the 1 on display would
        // give 11.
        QCOMPARE(text("Text2"), QStringLiteral("10"));
    }

    void typedThenUpArrowFromTheSpinValue() {
        writeSave(usual);
        open();
        type("Text1", QStringLiteral("500"));
        // Unlike in xAndYSpinSteps, no arrow has been clicked yet: the button's value comes from
        // the save, and typing 500 has left it alone.
        QCOMPARE(spin("UpDown1")->value(), 1216);
        arrow("UpDown1", true);
        QCOMPARE(text("Text1"), QStringLiteral("1226"));
    }

    void spinsStopAtTheirEnds() {
        // Each button except y's starts at its upper end or less than a step below it. The stored
        // party of 9 shows as 10, which is its end.
        writeSave({400, 1995, 1008, 9, 300});
        open();
        arrow("UpDown1", true);
        // A full step would give 2005; the last one is cut short at 2000 instead of being refused.
        QCOMPARE(text("Text1"), QStringLiteral("2000"));
        type("Text1", QStringLiteral("500"));
        // The box is filled only when the button's value changes, so a click at the end leaves the
        // typed 500.
        arrow("UpDown1", true); // at 2000 nothing changes, not even the typed text
        QCOMPARE(spin("UpDown1")->value(), 2000);
        QCOMPARE(text("Text1"), QStringLiteral("500"));
        arrow("UpDown3", true);
        QCOMPARE(spin("UpDown3")->value(), 400);
        arrow("UpDown4", true);
        QCOMPARE(text("Text4"), QStringLiteral("10"));
        arrow("UpDown4", true);
        QCOMPARE(spin("UpDown4")->value(), 10);
        arrow("UpDown5", true);
        // 300 is the end for the arrows only: the box would accept a greater scene by typing.
        QCOMPARE(spin("UpDown5")->value(), 300);
        QCOMPARE(text("Text5"), QStringLiteral("300"));
    }

    // Stored words outside the spin ranges: the boxes show them as their checks leave them, the spin
    // buttons hold the nearest end of their ranges.
    void storedWordsOutsideTheRanges_data() {
        // The stored words follow the header, with the count first and then x and y, and the other
        // two columns use the same order. That is why Text3 and UpDown3 come before Text1 and
        // UpDown1.
        QTest::addColumn<QList<int>>("words");  // save_count, view_x, view_y, party_less_one, scene
        QTest::addColumn<QStringList>("texts"); // Text3, Text1, Text2, Text4, Text5
        QTest::addColumn<QList<int>>("spins");  // UpDown3, UpDown1, UpDown2, UpDown4, UpDown5
        // A stored x of 0 is within the button's range but below the box's limit, so the box shows
        // 1 and the button 0.
        QTest::newRow("x 0") << QList<int>{12, 0, 1008, 2, 279} << QStringList{"12", "1", "1008", "3", "279"}
                             << QList<int>{12, 0, 1008, 3, 279};
        // The party and scene boxes have no limits: they show 20 + 1 = 21 and 301, while their
        // buttons stop at 10 and 300.
        QTest::newRow("above") << QList<int>{500, 3000, 2001, 20, 301}
                               << QStringList{"400", "2000", "2000", "21", "301"}
                               << QList<int>{400, 2000, 2000, 10, 300};
        // A stored party of -2 shows as -1 and its button holds 0. The scene button begins at 1,
        // so it cannot follow the 0 in its box.
        QTest::newRow("below") << QList<int>{-3, -5, -1, -2, 0} << QStringList{"1", "1", "1", "-1", "0"}
                               << QList<int>{1, 0, 0, 0, 1};
        // 32767 + 1 must show as 32768: the one is added in a wider type, as a 16-bit sum would
        // not fit.
        QTest::newRow("word ends") << QList<int>{32767, -32768, 32767, 32767, -32768}
                                   << QStringList{"400", "1", "2000", "32768", "-32768"}
                                   << QList<int>{400, 0, 2000, 10, 1};
    }
    void storedWordsOutsideTheRanges() {
        QFETCH(QList<int>, words);
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, spins);
        // The casts are required, since braces do not allow an int variable to be narrowed to
        // qint16.
        writeSave({qint16(words[0]), qint16(words[1]), qint16(words[2]), qint16(words[3]), qint16(words[4])});
        open();
        QCOMPARE(text("Text3"), texts[0]);
        QCOMPARE(text("Text1"), texts[1]);
        QCOMPARE(text("Text2"), texts[2]);
        QCOMPARE(text("Text4"), texts[3]);
        QCOMPARE(text("Text5"), texts[4]);
        QCOMPARE(spin("UpDown3")->value(), spins[0]);
        QCOMPARE(spin("UpDown1")->value(), spins[1]);
        QCOMPARE(spin("UpDown2")->value(), spins[2]);
        QCOMPARE(spin("UpDown4")->value(), spins[3]);
        QCOMPARE(spin("UpDown5")->value(), spins[4]);
    }

    void xZeroIsWrittenAsOne() {
        // Opening already turns the 0 into a 1 in the box, so Yes changes this save although the
        // user edited nothing. Only a save within the limits comes back unchanged.
        writeSave({12, 0, 1008, 2, 279});
        open();
        m_bench->platform.answers << Answer::Yes;
        press("Command1");
        QCOMPARE(FixtureSave::wordIn(FixtureSave::readFile(m_path), view_x.offset), qint16(1));
    }

    // No in the confirmation, Command2, Esc (from a box being typed in) and the close box all leave the save
    // as it was.
    void closingWithoutWriting_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("No") << "No";
        QTest::newRow("Command2") << "Command2";
        QTest::newRow("Esc") << "Esc";
        QTest::newRow("close box") << "close";
    }
    void closingWithoutWriting() {
        QFETCH(QString, way);
        const QByteArray before = writeSave(usual);
        open();
        // Both edits are made so that a write by mistake would show: scene 100 in place of 279,
        // and a stored party of 3 in place of 2.
        type("Text5", QStringLiteral("100"));
        arrow("UpDown4", true);
        if (way == QLatin1String("No")) {
            m_bench->platform.answers << Answer::No;
            press("Command1");
        } else if (way == QLatin1String("Command2")) {
            press("Command2");
        } else if (way == QLatin1String("Esc")) {
            box("Text5")->setFocus();
            // The key goes to the box and not to the window, so the box must not keep Esc for
            // itself.
            QTest::keyClick(box("Text5"), Qt::Key_Escape);
        } else {
            m_window->close();
        }
        QVERIFY(isClosed());
        QVERIFY(m_bench->main.isEnabled());
        // However the window is closed, the main window has to be enabled and run its activation
        // handling again, just as after a write.
        QCOMPARE(m_bench->mainRuns, 2);
        QCOMPARE(m_bench->platform.beeps, 0);
        QCOMPARE(FixtureSave::readFile(m_path), before);
    }

    void cancelKeepsTheEdits() {
        const QByteArray before = writeSave(usual);
        open();
        type("Text5", QStringLiteral("100"));
        arrow("UpDown1", true);
        // Cancel differs from No: No closes the window and drops the edits, Cancel returns to it.
        m_bench->platform.answers << Answer::Cancel;
        press("Command1");
        QVERIFY(!isClosed());
        QVERIFY(m_window->isVisible());
        QVERIFY(!m_bench->main.isEnabled());
        QCOMPARE(text("Text5"), QStringLiteral("100"));
        QCOMPARE(text("Text1"), QStringLiteral("1226"));
        QCOMPARE(m_bench->platform.beeps, 0);
        QCOMPARE(FixtureSave::readFile(m_path), before);
        // Confirming afterwards writes the kept edits.
        m_bench->platform.answers << Answer::Yes;
        // A second press asks again and needs its own answer; the first one was used up by the
        // cancelled confirmation.
        press("Command1");
        QVERIFY(isClosed());
        const QByteArray after = FixtureSave::readFile(m_path);
        QCOMPARE(FixtureSave::wordIn(after, scene.offset), qint16(100));
        // The spin button's 1216 + 10 is written along with the typed scene, so both kinds of edit
        // outlive the cancelled confirmation.
        QCOMPARE(FixtureSave::wordIn(after, view_x.offset), qint16(1226));
    }

    // A text that is no 16-bit word is refused by name, and no word of the header is written.
    void refusedText_data() {
        // These texts get past the boxes, which judge the leading number at most, and are stopped
        // when they are turned into words after Yes.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("label");
        QTest::newRow("x 12abc") << "Text1"
                                 << "12abc"
                                 << "横坐标(X轴)";
        // A blank between two digits is refused too, and not read as 9 or as 99.
        QTest::newRow("y 9e") << "Text2"
                              << "9 9"
                              << "纵坐标(Y轴)";
        QTest::newRow("count 12abc") << "Text3"
                                     << "12abc"
                                     << "存盘次数";
        // A signed 16-bit word ends at 32767. Only the scene box lets such a number stand; the x,
        // y and count boxes would already have cut it to their limits.
        QTest::newRow("scene 70000") << "Text5"
                                     << "70000"
                                     << "场景";
        QTest::newRow("scene 12abc") << "Text5"
                                     << "12abc"
                                     << "场景";
    }
    void refusedText() {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, label);
        const QByteArray before = writeSave(usual);
        open();
        arrow("UpDown4", true); // another edit, which must not be written either
        type(name, typed);
        m_bench->platform.answers << Answer::Yes;
        press("Command1");
        // The confirmation comes first and the refusal second, so the texts are examined only
        // after the user has said Yes.
        QCOMPARE(m_bench->platform.messages.size(), 2);
        const QString message = m_bench->platform.lastMessage().text;
        // The message must name the box by its label and quote the text, so that the user can find
        // what to correct.
        QVERIFY2(message.contains(label) && message.contains(typed), qPrintable(message));
        QCOMPARE(m_bench->platform.lastMessage().buttons, Platform::Buttons::Ok);
        QVERIFY(!isClosed());
        QCOMPARE(text(name), typed);
        QCOMPARE(text("Text4"), QStringLiteral("4"));
        QCOMPARE(m_bench->platform.beeps, 0);
        // All texts must be converted before the first word is written; otherwise the party edit,
        // which is valid, could already be in the file.
        QCOMPARE(FixtureSave::readFile(m_path), before);
    }

    // The help text is compared in full, line breaks included. The numbers at its end are those in
    // `usual`, and the box needs no answer and leaves the window open.
    void helpBox() {
        writeSave(usual);
        open();
        press("Command3");
        QCOMPARE(m_bench->platform.messages.size(), 1);
        QCOMPARE(
            m_bench->platform.lastMessage().text,
            QStringLiteral("慎用！\r\rX轴的值越大，主角的位置越靠右。\r\rY轴的值越大，主角的位置越靠下。\r\r"
                           "场景的值不可大于 126h (294),否则游戏可能死机。\r\r\r绝招： 如果您想欣赏结尾动画，"
                           "请把“场景”设为279、“X轴”设为1216、“Y轴”设为1008"));
        QCOMPARE(m_bench->platform.lastMessage().title, QString());
        QCOMPARE(m_bench->platform.lastMessage().buttons, Platform::Buttons::Ok);
        QCOMPARE(m_bench->platform.lastMessage().icon, Platform::Icon::Question);
        QVERIFY(!isClosed());
    }

    // A return to the open window keeps the edits; the next opening reads the save afresh.
    void activationReadsOncePerOpening() {
        writeSave(usual);
        open();
        type("Text5", QStringLiteral("100"));
        // The save is replaced behind the open window with other values in all five words, so a
        // second reading would show at once.
        writeSave({13, 1217, 1009, 3, 280});
        QWidget other; // another window of the program was active in between
        // The other window needs a tracked handler before it can be shown through the activation;
        // it has nothing to do, so the handler is empty.
        m_bench->places.activation().track(&other, [] {});
        m_bench->places.activation().show(&other);
        m_bench->places.activation().show(m_window);
        QCOMPARE(text("Text5"), QStringLiteral("100"));
        QCOMPARE(text("Text3"), QStringLiteral("12"));
        QVERIFY(!m_bench->main.isEnabled());
        // Command2 closes without writing, so the new values are still in the file for the next
        // opening to read.
        press("Command2");
        QVERIFY(isClosed());
        open();
        QCOMPARE(text("Text5"), QStringLiteral("280"));
        QCOMPARE(text("Text3"), QStringLiteral("13"));
    }

    // Text4 has no row because it is disabled and takes no clicks.
    void clickSelectsTheWholeText_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("Text1") << "Text1";
        QTest::newRow("Text2") << "Text2";
        QTest::newRow("Text3") << "Text3";
        QTest::newRow("Text5") << "Text5";
    }
    void clickSelectsTheWholeText() {
        QFETCH(QString, name);
        writeSave(usual);
        open();
        // Focus and mouse selection depend on the window being active, so the test waits for that
        // before it goes on.
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        box("Text4")->setFocus();
        // Any selection left from before is removed, so the one found below must come from the
        // click.
        box(name)->deselect();
        QTest::mouseClick(box(name), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(box(name)->selectedText(), text(name));
        // Without this check an empty box would pass, as an empty selection equals an empty text.
        QVERIFY(!text(name).isEmpty());
        QCOMPARE(QApplication::focusWidget(), box(name));
    }

    void focusOrderAndKeys() {
        writeSave(usual);
        open();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        box("Text1")->setFocus();
        // Twelve presses of Tab after the starting box give thirteen names, and the last must be
        // Text1 again to show that the circle is closed. Text4 is skipped as disabled, but its
        // spin button is a stop.
        QStringList order{QApplication::focusWidget()->objectName()};
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        // The list stands in brackets of its own because the macro would otherwise take the commas
        // in the braces as separators between arguments.
        QCOMPARE(order,
                 (QStringList{"Text1", "UpDown1", "Text2", "UpDown2", "Command1", "Command2", "Command3",
                              "Text3", "UpDown3", "UpDown4", "Text5", "UpDown5", "Text1"}));

        // A focused spin button steps with the arrow keys.
        spin("UpDown3")->setFocus();
        QTest::keyClick(spin("UpDown3"), Qt::Key_Up);
        QCOMPARE(text("Text3"), QStringLiteral("13"));

        // Enter in a box presses no button.
        box("Text1")->setFocus();
        // An empty message list rules out Command1 and Command3, and the window still being open
        // rules out Command2.
        QTest::keyClick(box("Text1"), Qt::Key_Return);
        QVERIFY(m_bench->platform.messages.isEmpty());
        QVERIFY(!isClosed());

        // Enter on a focused button presses that button, as Space does.
        for (const char* name : {"Command3", "Command1"}) {
            // The help comes first as it leaves the window open. No answer is queued for the
            // confirmation, and the window has to survive that as well.
            auto* button = m_window->findChild<QPushButton*>(QLatin1String(name));
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Return);
        }
        QCOMPARE(m_bench->platform.messages.size(), 2);
        QCOMPARE(m_bench->platform.messages[0].icon, Platform::Icon::Question); // the help
        QCOMPARE(m_bench->platform.messages[1].text, confirmText);              // cancelled: stays
        QVERIFY(!isClosed());
    }

    // The spin buttons' arrows take no focus; the spin button itself shows that it has it.
    void spinButtonShowsItsFocus() {
        writeSave(usual);
        open();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        box("Text3")->setFocus(Qt::MouseFocusReason);
        // The two pictures are taken with the same value and size, so a difference can come only
        // from the focus. Both changes of focus are given as made by mouse, since many styles mark
        // the focus only after keyboard use.
        const QImage without = spin("UpDown3")->grab().toImage();
        spin("UpDown3")->setFocus(Qt::MouseFocusReason);
        QVERIFY(spin("UpDown3")->hasFocus());
        QVERIFY(spin("UpDown3")->grab().toImage() != without);
    }

    // Its boxes belong to the window: the confirmation and the help stand in front of it.
    void messagesBelongToTheWindow() {
        writeSave(usual);
        open();
        // The help is pressed before the confirmation; neither closes the window here, so both
        // messages can be compared with the same owner.
        press("Command3");
        press("Command1");
        QCOMPARE(m_bench->platform.messages.size(), 2);
        for (const RecordingPlatform::Message& message : m_bench->platform.messages)
            QCOMPARE(message.owner, m_window.data());
    }

    void noCurrentSave() {
        // Slot 0 means that none is selected, so the window has no path to read. It must say so
        // and close during open() itself.
        m_bench->services.state().selectSlot(0);
        open();
        QCOMPARE(m_bench->platform.messages.size(), 1);
        QVERIFY(m_bench->platform.lastMessage().text.contains(QStringLiteral("没有")));
        QVERIFY(isClosed());
        QVERIFY(m_bench->main.isEnabled());
    }

    // A save that cannot be read: its reason is shown and the window closes again.
    void readFails_data() {
        QTest::addColumn<QString>("kind");
        // This row prepares nothing: init leaves the folder without a save.
        QTest::newRow("gone") << "gone";
        QTest::newRow("too short") << "short";
        QTest::newRow("folder") << "folder";
    }
    void readFails() {
        QFETCH(QString, kind);
        if (kind == QLatin1String("short")) {
            // One byte less than the header needs. A save that ends exactly with the header would
            // be long enough for the five words.
            FixtureSave(header.end() - 1).writeTo(m_path);
        } else if (kind == QLatin1String("folder")) {
            // A folder with the save's name exists but cannot be read as a file; creating it works
            // because init wrote no save.
            QVERIFY(QDir(m_bench->dir.path()).mkdir(QStringLiteral("1.RPG")));
        }
        open();
        QCOMPARE(m_bench->platform.messages.size(), 1);
        QVERIFY2(m_bench->platform.lastMessage().text.contains(QStringLiteral("1.RPG")),
                 qPrintable(m_bench->platform.lastMessage().text));
        QVERIFY(isClosed());
        // The window closes while it is still being opened, and even then the main window must not
        // stay disabled.
        QVERIFY(m_bench->main.isEnabled());
        QCOMPARE(m_bench->platform.beeps, 0);
    }

    // A save that cannot be written: the reason is shown, nothing is written and the edits stay.
    void writeFails_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("read-only") << "read-only";
        QTest::newRow("gone") << "gone";
    }
    void writeFails() {
        QFETCH(QString, kind);
        const QByteArray before = writeSave(usual);
        open();
        type("Text5", QStringLiteral("100"));
        // The save is spoiled only after the window has read it, so the failure belongs to the
        // write and not to the opening.
        if (kind == QLatin1String("read-only"))
            QVERIFY(QFile::setPermissions(m_path, QFile::ReadOwner));
        else
            QVERIFY(QFile::remove(m_path));
        m_bench->platform.answers << Answer::Yes;
        press("Command1");
        // The user's Yes is recorded first, then the message with the reason.
        QCOMPARE(m_bench->platform.messages.size(), 2);
        QVERIFY2(m_bench->platform.lastMessage().text.contains(QStringLiteral("1.RPG")),
                 qPrintable(m_bench->platform.lastMessage().text));
        QVERIFY(!isClosed());
        QCOMPARE(text("Text5"), QStringLiteral("100"));
        QCOMPARE(m_bench->platform.beeps, 0);
        // A removed save must not come back as a new file holding little more than the header.
        if (kind == QLatin1String("read-only"))
            QCOMPARE(FixtureSave::readFile(m_path), before);
        else
            QVERIFY(!QFile::exists(m_path));
    }

    // The game saving while the window is open changes the header it showed: Yes then writes nothing
    // (the five words would put back what the game just replaced) and says why; the edits stay.
    void aHeaderChangedMeanwhileIsNotOverwritten() {
        writeSave(usual);
        open();
        type("Text1", QStringLiteral("500"));
        // The new save differs from the one shown in every word, and its bytes are kept to prove
        // below that not even the edited x was written.
        const QByteArray game = writeSave({13, 1300, 1100, 3, 120});
        m_bench->platform.answers << Answer::Yes;
        press("Command1");
        QCOMPARE(FixtureSave::readFile(m_path), game);
        QCOMPARE(m_bench->platform.messages.size(), 2);
        const QString shown = m_bench->platform.lastMessage().text;
        QVERIFY2(shown.contains(QStringLiteral("被别的程序改过")) && shown.contains(QStringLiteral("1.RPG")),
                 qPrintable(shown));
        QVERIFY(!isClosed());
        QCOMPARE(text("Text1"), QStringLiteral("500"));
        QCOMPARE(m_bench->platform.beeps, 0);
    }

private:
    // Replaces the save on disk and returns the bytes it was built from, so that a test can
    // compare the file later without having read it first.
    QByteArray writeSave(Words words) {
        FixtureSave save;
        save.word(save_count.offset, words.saveCount)
            .word(view_x.offset, words.x)
            .word(view_y.offset, words.y)
            .word(party_less_one.offset, words.partyLessOne)
            .word(scene.offset, words.scene);
        save.writeTo(m_path);
        return save.bytes();
    }
    // Opens a new window for the selected save. The pointer is set before show(), because showing
    // reads the save and may put up a message or close the window at once, and code running then
    // looks at m_window. An earlier window is not deleted here.
    void open() {
        m_window = new SpecialWindow(m_bench->services, m_bench->places);
        m_bench->places.activation().show(m_window);
    }
    // A null pointer would be the wrong test, since a closed window lives on hidden until the next
    // one opens.
    bool isClosed() { return m_bench->closed(m_window); }
    // A wrong name ends the run with a message that gives it. QVERIFY is of no use here, as it
    // returns without a value and this method has to return a box.
    QLineEdit* box(const QString& name) {
        auto* found = m_window->findChild<QLineEdit*>(name);
        if (!found)
            qFatal("no box %s", qPrintable(name));
        return found;
    }
    QString text(const QString& name) { return box(name)->text(); }
    UpDownButton* spin(const QString& name) {
        auto* found = m_window->findChild<UpDownButton*>(name);
        if (!found)
            qFatal("no spin button %s", qPrintable(name));
        return found;
    }
    // Clicks the arrow with the mouse instead of setting the value, so that the path from the
    // button to its box is tested too. One call is one step.
    void arrow(const QString& name, bool up) {
        UpDownButton* button = spin(name);
        QTest::mouseClick(up ? button->upArrow() : button->downArrow(), Qt::LeftButton);
    }
    // Replaces the box's text by typing, key by key.
    void type(const QString& name, const QString& typed) {
        // Setting the text in one go would run the box's check once; real keys run it after every
        // letter, which the limit tests depend on. The first key replaces the selected text.
        QLineEdit* target = box(name);
        target->selectAll();
        // An empty text sends no keys at all, so the selection has to be deleted with Backspace.
        if (typed.isEmpty())
            QTest::keyClick(target, Qt::Key_Backspace);
        else
            QTest::keyClicks(target, typed);
    }
    // click() returns only when the button's work is done, messages included, so the results can
    // be checked on the next line.
    void press(const char* name) { m_window->findChild<QPushButton*>(QLatin1String(name))->click(); }

    // Replaced by init for every test, so messages, beeps, answers and the folder do not carry
    // over to the next one.
    std::unique_ptr<EditorBench> m_bench;
    QString m_path;
    // Guarded, because the window can be deleted by others once it is closed; the pointer then
    // turns null and cleanup has nothing to delete.
    QPointer<SpecialWindow> m_window;
};

// Widgets need a full QApplication, which this macro creates before the tests run.
QTEST_MAIN(TestSpecialWindow)
#include "TestSpecialWindow.moc"
