/*
 * Checks how a sorted-looking list of save names becomes at most five slots with keys and
 * captions, how the program state derives the current save from those slots, and what a tab's
 * tooltip says. The first three tests feed plain values to the rules and compare the results,
 * while the tooltip test puts a real file, folder or link in a temporary folder. The `_data`
 * method beside a test supplies its rows, and the columns are fetched by name, so a renamed column
 * must be renamed in both places.
 */
#include "rules/SlotRules.h"
#include "savefile/SaveLayout.h"
#include "services/ProgramState.h"

#include "FixtureSave.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The slot table the scan makes from the folder's list of saves.
class TestSlotRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Only the exact texts "1" to "5" have a numbered caption, with a blank on both sides; the
    // other rows fall back to the bare word, which has a blank in front only.
    void tabcap_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("caption");
        QTest::newRow("1") << "1"
                           << " 进度一 ";
        QTest::newRow("2") << "2"
                           << " 进度二 ";
        QTest::newRow("3") << "3"
                           << " 进度三 ";
        QTest::newRow("4") << "4"
                           << " 进度四 ";
        QTest::newRow("5") << "5"
                           << " 进度五 ";
        QTest::newRow("0") << "0"
                           << " 进度";
        QTest::newRow("6") << "6"
                           << " 进度";
        QTest::newRow("letter") << "X"
                                << " 进度";
        QTest::newRow("empty") << ""
                               << " 进度";
        // The whole text is matched, not its first character: "12" gets the bare caption although
        // it begins with 1.
        QTest::newRow("two characters") << "12"
                                        << " 进度";
    }
    void tabcap() {
        QFETCH(QString, first);
        QFETCH(QString, caption);
        QCOMPARE(SlotRules::tabcap(first), caption);
    }

    void slotsFrom_data() {
        QTest::addColumn<QStringList>("files");
        // The three result columns run in parallel, one entry per slot: for "3.RPG" the name is
        // kept as it is, the key is "JD" plus the first character, "JD3", and the caption comes
        // from that same character.
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("captions");

        QTest::newRow("none") << QStringList{} << QStringList{} << QStringList{} << QStringList{};
        QTest::newRow("1 and 3") << QStringList{"1.RPG", "3.RPG"} << QStringList{"1.RPG", "3.RPG"}
                                 << QStringList{"JD1", "JD3"} << QStringList{" 进度一 ", " 进度三 "};
        QTest::newRow("0 to 5: the first is passed over")
            << QStringList{"0.RPG", "1.RPG", "2.RPG", "3.RPG", "4.RPG", "5.RPG"}
            << QStringList{"1.RPG", "2.RPG", "3.RPG", "4.RPG", "5.RPG"}
            << QStringList{"JD1", "JD2", "JD3", "JD4", "JD5"}
            << QStringList{" 进度一 ", " 进度二 ", " 进度三 ", " 进度四 ", " 进度五 "};
        // The first name is passed over because there are six, not because it is "0.RPG": here
        // "1.RPG" is dropped and "X.RPG" takes the fifth slot. With five names or fewer the first
        // one stays.
        QTest::newRow("1 to 5 and X") << QStringList{"1.RPG", "2.RPG", "3.RPG", "4.RPG", "5.RPG", "X.RPG"}
                                      << QStringList{"2.RPG", "3.RPG", "4.RPG", "5.RPG", "X.RPG"}
                                      << QStringList{"JD2", "JD3", "JD4", "JD5", "JDX"}
                                      << QStringList{" 进度二 ", " 进度三 ", " 进度四 ", " 进度五 ", " 进度"};
        QTest::newRow("A only") << QStringList{"A.RPG"} << QStringList{"A.RPG"} << QStringList{"JDA"}
                                << QStringList{" 进度"};
        QTest::newRow("lower case") << QStringList{"2.rpg"} << QStringList{"2.rpg"} << QStringList{"JD2"}
                                    << QStringList{" 进度二 "};
        QTest::newRow("five") << QStringList{"1.RPG", "2.RPG", "3.RPG", "4.RPG", "5.RPG"}
                              << QStringList{"1.RPG", "2.RPG", "3.RPG", "4.RPG", "5.RPG"}
                              << QStringList{"JD1", "JD2", "JD3", "JD4", "JD5"}
                              << QStringList{" 进度一 ", " 进度二 ", " 进度三 ", " 进度四 ", " 进度五 "};
        QTest::newRow("seven: the first passed over, cut at five")
            << QStringList{"0.RPG", "1.RPG", "2.RPG", "3.RPG", "4.RPG", "5.RPG", "6.RPG"}
            << QStringList{"1.RPG", "2.RPG", "3.RPG", "4.RPG", "5.RPG"}
            << QStringList{"JD1", "JD2", "JD3", "JD4", "JD5"}
            << QStringList{" 进度一 ", " 进度二 ", " 进度三 ", " 进度四 ", " 进度五 "};
        // Keys must differ even where first characters do not, so the second and third repeats get
        // "(2)" and "(3)"; the captions may be equal.
        QTest::newRow("same first character")
            << QStringList{"1.RPG", "1B.RPG", "1C.RPG"} << QStringList{"1.RPG", "1B.RPG", "1C.RPG"}
            << QStringList{"JD1", "JD1(2)", "JD1(3)"} << QStringList{" 进度一 ", " 进度一 ", " 进度一 "};
    }
    void slotsFrom() {
        QFETCH(QStringList, files);
        QFETCH(QStringList, names);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, captions);
        const QList<Slot> slots = SlotRules::slotsFrom(files);
        // The slots are taken apart into three lists so that a failure shows which property is
        // wrong, and a wrong number of slots fails the first comparison.
        QStringList gotNames, gotKeys, gotCaptions;
        for (const Slot& slot : slots) {
            gotNames << slot.file;
            gotKeys << slot.key;
            gotCaptions << slot.caption;
        }
        QCOMPARE(gotNames, names);
        QCOMPARE(gotKeys, keys);
        QCOMPARE(gotCaptions, captions);
    }

    // The current save is always the selected slot's file in the folder of `rpgmask`: it cannot name one
    // slot while another is selected, and a slot that no tab leads to is no save.
    void theCurrentSaveFollowsTheSelectedSlot_data() {
        QTest::addColumn<QString>("rpgmask");
        QTest::addColumn<int>("select");
        QTest::addColumn<QString>("current");
        // The star pattern gives the folder and the slot gives the name, so "C:\*.RPG" with slot 2
        // becomes "C:\3.RPG", without a doubled backslash at the root.
        QTest::newRow("root") << "C:\\*.RPG" << 2 << "C:\\3.RPG";
        QTest::newRow("folder") << "D:\\GAME\\*.RPG" << 1 << "D:\\GAME\\1.RPG";
        QTest::newRow("lower case") << "D:\\GAME\\*.RPG" << 3 << "D:\\GAME\\5.rpg";
        QTest::newRow("past the tabs") << "D:\\GAME\\*.RPG" << 4 << "";
        QTest::newRow("none") << "D:\\GAME\\*.RPG" << 0 << "";
    }
    void theCurrentSaveFollowsTheSelectedSlot() {
        QFETCH(QString, rpgmask);
        QFETCH(int, select);
        QFETCH(QString, current);
        ProgramState state;
        state.rpgmask = rpgmask;
        // A scan of five saves, then one of three: slots 4 and 5 keep their old names but lead nowhere.
        state.setSlots(SlotRules::slotsFrom({"1.RPG", "2.RPG", "3.RPG", "4.RPG", "5.RPG"}));
        // The second scan moves "3.RPG" from slot 3 to slot 2 and puts "5.rpg" in slot 3, so a
        // file name left over from the first scan would show up in the rows for 2 and 3.
        state.setSlots(SlotRules::slotsFrom({"1.RPG", "3.RPG", "5.rpg"}));
        QCOMPARE(state.selectedSlot(), 1); // a scan selects slot 1
        state.selectSlot(select);
        QCOMPARE(state.currentSave(), current);
        QCOMPARE(state.hasCurrentSave(), !current.isEmpty());
        // Selecting a slot without a tab is turned into selecting none: asking for 4 leaves 0
        // selected, not 4.
        QCOMPARE(state.selectedSlot(), current.isEmpty() ? 0 : select);
        if (!current.isEmpty()) {
            QCOMPARE(state.savePath(select), current);
            QVERIFY(current.endsWith(state.selected().file));
        }
    }

    // A tab's tooltip tells its save from the others by a read of the header alone.
    void tabTip_data() {
        QTest::addColumn<int>(
            "size"); // bytes of the save; -1 for no file, -2 for a folder, -3 for a link loop
        QTest::addColumn<QString>("says");
        QTest::newRow("a save") << 4096 << "存盘次数：12　队伍人数：3";
        // Ten bytes are just enough for the header, so this row and the 9-byte one mark both sides
        // of the limit.
        QTest::newRow("header only") << 10 << "存盘次数：12　队伍人数：3";
        QTest::newRow("too short") << 9 << "读不出这个进度文件：文件只有 9 个字节";
        QTest::newRow("empty") << 0 << "读不出这个进度文件：文件只有 0 个字节";
        QTest::newRow("gone") << -1 << "读不出这个进度文件：文件不存在";
        QTest::newRow("a folder") << -2 << "读不出这个进度文件：不是普通文件";
#ifndef Q_OS_WIN
        // Told in the player's words, not taken for a missing file.
        QTest::newRow("a link loop") << -3 << "读不出这个进度文件：符号链接绕成了圈";
#endif
    }
    void tabTip() {
        QFETCH(int, size);
        QFETCH(QString, says);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("2.RPG"));
        if (size == -2)
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("2.RPG")));
        // A link that points to itself exists as a directory entry but can never be resolved.
        if (size == -3)
            QVERIFY(QFile::link(path, path));
        if (size >= 0) {
            FixtureSave save;
            // The words go in before the resize, so cutting to 9 bytes takes away the end of a
            // filled header. The stored 2 is one less than the party of 3 that the tooltip shows.
            save.word(SaveLayout::save_count.offset, 12).word(SaveLayout::party_less_one.offset, 2);
            save.bytes().resize(size);
            save.writeTo(path);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // The time is set through an open handle after the content is written, because a later
            // write would replace it with the present time.
            QVERIFY(file.setFileTime(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)),
                                     QFileDevice::FileModificationTime));
        }
        const QStringList lines = SlotRules::tabTip(path).split(QLatin1Char('\n'));
        QCOMPARE(lines.first(), QStringLiteral("2.RPG"));
        QVERIFY2(lines.last().startsWith(says), qPrintable(lines.last()));
        // The second line is checked only for readable saves; in the other rows just the name and
        // the reason at the end are compared.
        if (size >= 10)
            QCOMPARE(lines.at(1), QStringLiteral("最后修改：2026-03-04 05:06:07"));
    }
};

QTEST_GUILESS_MAIN(TestSlotRules)
#include "TestSlotRules.moc"
