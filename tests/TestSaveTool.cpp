/*
 * Runs the built companion program as a child process against a small save with known contents,
 * and checks its exit code, its two output streams and the bytes left on disk. A fresh temporary
 * folder is made before each test and holds the save, the settings, the backups and the step
 * history, so a test starts with no copies and no steps. run() starts the program and leaves its
 * output in m_out and m_err, which the next run() overwrites, so a test has to look at them first.
 * Exit code 1 stands for a command that was understood but could not be carried out, and 2 for a
 * wrong command line; diff has its own meanings, as cmp does.
 */
#include "FixtureSave.h"
#include "rules/MemberRules.h"
#include "savefile/GameNames.h"
#include "savefile/SavePasses.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Rows and members count from 1. A row is 12 bytes, a word for each member side by side, so row 4
// of member 2 lies at 580 + 36 + 2 = 618. The numbers are written out here rather than taken from
// SaveLayout, so a wrong offset there does not also shift what the tests expect.
qint64 attrOffset(int row, int member) {
    return 580 + 12 * (row - 1) + 2 * (member - 1);
}
// Same shape as the attribute table: a member's slots run down a column, 12 bytes apart. Slot 2 of
// member 2 is at 892 + 12 + 2 = 906, right beside slot 2 of members 1 and 3.
qint64 spellOffset(int slot, int member) {
    return 892 + 12 * (slot - 1) + 2 * (member - 1);
}

// A save with known values in every field the companion reads.
FixtureSave knownSave() {
    // The tests below rely on these exact numbers, in their expected texts as well as their bytes;
    // changing one here means changing those too.
    FixtureSave save;
    // The word at 6 holds the party size less one, so the 2 stored here is printed as 3.
    save.word(0, 12).word(2, 1216).word(4, 1008).word(6, 2).word(8, 279).longAt(40, 123456);
    // A cell's value tells where it came from: 403 is row 4 of member 3. A value read from the
    // wrong row or column therefore shows up as a different number. It also leaves current values
    // above their maxima, such as hp 402 over hp_max 202 for member 2, which the limit checks
    // below make use of.
    for (int row = 1; row <= 16; ++row)
        for (int member = 1; member <= 5; ++member)
            save.word(attrOffset(row, member), qint16(100 * row + member));
    // Slots are cleared first, so the spells written next are the sole ones and the other four
    // members know none.
    for (int slot = 1; slot <= 32; ++slot)
        for (int member = 1; member <= 5; ++member)
            save.word(spellOffset(slot, member), 0);
    // Deliberately out of order, and with one number, 500, that has no name. Sorting, removal and
    // the keeping of such a spell can all be seen on member 2.
    save.word(spellOffset(1, 2), 310).word(spellOffset(2, 2), 296).word(spellOffset(3, 2), 500);
    // Two items, then an empty entry that ends the list.
    save.word(1728, 61).word(1730, 100).word(1732, 0).word(1734, 70).word(1736, 5).word(1738, 0);
    // An entry is three words, six bytes, so the third one starts at 1728 + 2 * 6 = 1740. Its item
    // number of 0 is what ends the list.
    save.word(1740, 0);
    return save;
}

} // namespace

// The command-line companion, run as the user runs it, with its data and settings in a temporary home.
class TestSaveTool : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A skip in initTestCase makes Qt Test skip all the test functions of the class, not just this
    // one.
    void initTestCase() {
#ifdef Q_OS_WIN
        // run() moves the data and settings folders with XDG_DATA_HOME and XDG_CONFIG_HOME. Where
        // those have no effect, the runs would work on the real user's settings and backups.
        QSKIP("the companion's data and settings are moved aside through the XDG variables");
#endif
    }
    // Qt Test calls this before each test function, and again before each data row, so rows cannot
    // see each other's edits, backups or steps.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("game")));
        knownSave().writeTo(save());
    }
    // The write permission goes back on because one test leaves the save read-only. It has to come
    // before the reset, since save() builds its path from m_dir. The result is ignored: some tests
    // leave no save behind.
    void cleanup() {
        QFile::setPermissions(save(), QFile::ReadOwner | QFile::WriteOwner);
        m_dir.reset();
    }

    // Help and version are answers, not errors, so they exit with 0 and go to standard output,
    // with standard error empty after --help.
    void helpAndVersion() {
        QCOMPARE(run({QStringLiteral("--help")}), 0);
        QVERIFY(m_out.contains(QStringLiteral("dump SAVE")));
        QVERIFY(m_out.contains(QStringLiteral("set SAVE FIELD VALUE")));
        QVERIFY(m_out.contains(QStringLiteral("item_list")));
        for (const char* command :
             {"history SAVE [--json]", "undo SAVE [--dry-run]", "redo SAVE [--dry-run]", "diff A B",
              "set SAVE FIELD VALUE [--dry-run]", "restore SAVE COPY [--dry-run]"})
            QVERIFY2(m_out.contains(QLatin1String(command)), command);
        QVERIFY(m_err.isEmpty());
        QCOMPARE(run({QStringLiteral("--version")}), 0);
        // TARVOLEN_VERSION is a string literal from the build, joined to the text before it by the
        // compiler; the line break printed after it is trimmed off.
        QCOMPARE(m_out.trimmed(), QStringLiteral("tarvolen-save " TARVOLEN_VERSION));
    }

    // Qt Test runs a _data function once, before init(), when m_dir holds no folder. Rows
    // therefore cannot call save() and write @ where its path belongs.
    void wrongCommandLines_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing") << QStringList{} << QStringLiteral("没有给出命令");
        QTest::newRow("unknown command") << QStringList{"show", "x"} << QStringLiteral("没有“show”这个命令");
        QTest::newRow("dump without save")
            << QStringList{"dump"} << QStringLiteral("命令 dump 的参数个数不对");
        QTest::newRow("set without value")
            << QStringList{"set", "x", "funds"} << QStringLiteral("命令 set 的参数个数不对");
        QTest::newRow("unknown field")
            << QStringList{"set", "@", "gold", "1"} << QStringLiteral("没有“gold”这个字段");
        // Members go from 1 to 5, and the number is part of the field's name. Member 6 is thus an
        // unknown field, exit 2, and not a refused value, exit 1.
        QTest::newRow("member 6") << QStringList{"set", "@", "spells.6", "300"}
                                  << QStringLiteral("没有“spells.6”这个字段");
    }
    void wrongCommandLines() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        // Puts the real path in place of @ now that init() has made the folder. It replaces the
        // character anywhere in an argument, so a row here cannot use a step name such as @1.
        arguments.replaceInStrings(QStringLiteral("@"), save());
        const QByteArray before = FixtureSave::readFile(save());
        QCOMPARE(run(arguments), 2);
        QVERIFY2(m_err.contains(message), qPrintable(m_err));
        // Complaints go to standard error alone, so a script reading standard output does not take
        // them for data.
        QVERIFY(m_out.isEmpty());
        QCOMPARE(FixtureSave::readFile(save()), before);
    }

    // Follows the numbers of knownSave() through the program's JSON, from the header down to the
    // item list.
    void dumpPrintsTheSaveAsJson() {
        QCOMPARE(run({QStringLiteral("dump"), save()}), 0);
        QJsonParseError error;
        const QJsonObject json = QJsonDocument::fromJson(m_out.toUtf8(), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(json["file"].toString(), QDir::toNativeSeparators(save()));
        const QJsonObject header = json["header"].toObject();
        QCOMPARE(header["save_count"].toInt(), 12);
        QCOMPARE(header["view_x"].toInt(), 1216);
        QCOMPARE(header["view_y"].toInt(), 1008);
        QCOMPARE(header["party_size"].toInt(), 3);
        QCOMPARE(header["scene"].toInt(), 279);
        QCOMPARE(json["funds"].toInt(), 123456);

        const QJsonArray members = json["members"].toArray();
        QCOMPARE(members.size(), 5);
        // JSON arrays count from 0, so index 2 is member 3. Its values end in 3, and the hundreds
        // give the row: level is row 1, hp_max row 2, hp row 4, luck row 16.
        const QJsonObject third = members[2].toObject();
        QCOMPARE(third["name"].toString(), GameNames::member(3));
        QCOMPARE(third["level"].toInt(), 103);
        QCOMPARE(third["hp"].toInt(), 403);
        QCOMPARE(third["hp_max"].toInt(), 203);
        QCOMPARE(third["luck"].toInt(), 1603);
        QCOMPARE(third["attr_rows"].toArray().size(), 16);
        // The raw rows are an array from 0 too: index 7 is row 8, hence 803.
        QCOMPARE(third["attr_rows"].toArray()[7].toInt(), 803);
        QCOMPARE(third["spells"].toArray().size(), 0);

        const QJsonArray spells = members[1].toObject()["spells"].toArray();
        QCOMPARE(spells.size(), 3);
        QCOMPARE(spells[0].toObject()["number"].toInt(), 310);
        // Spell names are numbered from 1 and the numbers in the save from 295, so the difference
        // is 294: 310 is name 16, and 296 below is name 2.
        QCOMPARE(spells[0].toObject()["name"].toString(), GameNames::spellName(310 - 294));
        QCOMPARE(spells[1].toObject()["name"].toString(), GameNames::spellName(2));
        QVERIFY(spells[2].toObject()["name"].isNull()); // 500 has no name
        // spells lists the used slots alone, while spell_slots gives all 32 as stored, zeros
        // included.
        QCOMPARE(members[1].toObject()["spell_slots"].toArray().size(), 32);

        // The entry with item 0 is the end of the list and is not printed as an item.
        const QJsonArray items = json["items"].toArray();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[1].toObject()["item"].toInt(), 70);
        QCOMPARE(items[1].toObject()["count"].toInt(), 5);
    }

    // Fills the list with one entry for each number from 61 to 294, which makes 294 - 61 + 1 =
    // 234. The last one is checked as well as the count, so a list cut short or shifted is
    // noticed.
    void dumpReadsBackAFullInventory() {
        QList<ItemEntry> all;
        for (qint16 item = 61; item <= 294; ++item)
            all.append({item, 100});
        // Written through the savefile code directly, so the test covers what dump reads and does
        // not depend on set.
        QVERIFY(writeItems(save(), all, WriteGuard::none()).ok());
        QCOMPARE(run({QStringLiteral("dump"), save()}), 0);
        const QJsonArray items = QJsonDocument::fromJson(m_out.toUtf8()).object()["items"].toArray();
        QCOMPARE(items.size(), 234);
        QCOMPARE(items.last().toObject()["item"].toInt(), 294);
    }

    void dumpRefusesWhatIsNoSave_data() {
        QTest::addColumn<int>("size");
        // -1 stands for no file at all. The other row's 1000 bytes end inside the spell table,
        // which starts at 892 and takes 32 * 12 bytes, so the item list at 1728 is not there.
        QTest::newRow("missing") << -1;
        QTest::newRow("too short") << 1000;
    }
    void dumpRefusesWhatIsNoSave() {
        QFETCH(int, size);
        QFile::remove(save());
        if (size >= 0)
            FixtureSave(size).writeTo(save());
        QCOMPARE(run({QStringLiteral("dump"), save()}), 1);
        QVERIFY2(m_err.contains(QDir::toNativeSeparators(save())), qPrintable(m_err));
        // Nothing may be printed before the save is known to be readable in full, or a caller
        // would get half a JSON document.
        QVERIFY(m_out.isEmpty());
    }

    // Each field with the checks of its window; a value it would not store leaves every byte alone.
    void setAppliesTheWindowsChecks_data() {
        // Accepted rows come in pairs with refused ones at the edge of each range, such as
        // 16000000 and 16000001. The expected bytes are little-endian: 16000000 is hex F42400 and
        // is stored as 00 24 f4 00.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("offset"); // of the word or long written; -1 when refused
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("funds top") << "funds"
                                   << "16000000" << qint64(40) << QByteArray::fromHex("0024f400");
        // money is a second name for funds and ends up at the same offset, 40. Zero is a valid
        // amount.
        QTest::newRow("money zero") << "money"
                                    << "0" << qint64(40) << QByteArray::fromHex("00000000");
        // A half goes to the even neighbour, so 2.5 becomes 2 and not 3. The 12.5 rows further
        // down become 12 in the same way.
        QTest::newRow("funds rounds half to even") << "funds"
                                                   << "2.5" << qint64(40) << QByteArray::fromHex("02000000");
        QTest::newRow("funds too much") << "funds"
                                        << "16000001" << qint64(-1) << QByteArray();
        QTest::newRow("funds negative") << "funds"
                                        << "-3" << qint64(-1) << QByteArray();
        QTest::newRow("funds not a number") << "funds"
                                            << "12abc" << qint64(-1) << QByteArray();
        QTest::newRow("funds empty") << "funds"
                                     << "" << qint64(-1) << QByteArray();
        QTest::newRow("save_count 400") << "save_count"
                                        << "400" << qint64(0) << QByteArray::fromHex("9001");
        QTest::newRow("save_count 401") << "save_count"
                                        << "401" << qint64(-1) << QByteArray();
        QTest::newRow("save_count 0") << "save_count"
                                      << "0" << qint64(-1) << QByteArray();
        QTest::newRow("view_x 2000") << "view_x"
                                     << "2000" << qint64(2) << QByteArray::fromHex("d007");
        QTest::newRow("view_x 12.5") << "view_x"
                                     << "12.5" << qint64(2) << QByteArray::fromHex("0c00");
        QTest::newRow("view_x 2001") << "view_x"
                                     << "2001" << qint64(-1) << QByteArray();
        QTest::newRow("view_y 1") << "view_y"
                                  << "1" << qint64(4) << QByteArray::fromHex("0100");
        QTest::newRow("view_y 0") << "view_y"
                                  << "0" << qint64(-1) << QByteArray();
        // The user gives the size and the save holds one less, so 0 is stored as -1, the bytes ff
        // ff, and 10 is stored as 9.
        QTest::newRow("party_size 0") << "party_size"
                                      << "0" << qint64(6) << QByteArray::fromHex("ffff");
        QTest::newRow("party_size 10") << "party_size"
                                       << "10" << qint64(6) << QByteArray::fromHex("0900");
        QTest::newRow("party_size 11") << "party_size"
                                       << "11" << qint64(-1) << QByteArray();
        QTest::newRow("scene 999") << "scene"
                                   << "999" << qint64(8) << QByteArray::fromHex("e703");
        // A word is signed and ends at 32767, so 40000 would turn into a negative scene if it were
        // cut to 16 bits.
        QTest::newRow("scene 40000") << "scene"
                                     << "40000" << qint64(-1) << QByteArray();
        // A member's attribute: 0 to 32767, a current value not above its maximum. The fixture's member 2
        // has hp 402 over hp_max 202.
        QTest::newRow("level 40") << "member.2.level"
                                  << "40" << attrOffset(1, 2) << QByteArray::fromHex("2800");
        QTest::newRow("level 32767") << "member.2.level"
                                     << "32767" << attrOffset(1, 2) << QByteArray::fromHex("ff7f");
        QTest::newRow("level 32768") << "member.2.level"
                                     << "32768" << qint64(-1) << QByteArray();
        QTest::newRow("level -1") << "member.2.level"
                                  << "-1" << qint64(-1) << QByteArray();
        // The limit is the maximum in the save, 202, not the current value. Going from 402 down to
        // 202 is accepted although the save broke the rule before; 203 in the next row is one too
        // many.
        QTest::newRow("hp at its maximum") << "member.2.hp"
                                           << "202" << attrOffset(4, 2) << QByteArray::fromHex("ca00");
        QTest::newRow("hp above its maximum") << "member.2.hp"
                                              << "203" << qint64(-1) << QByteArray();
        // The rule is checked from the other side as well: a maximum may not go below the current
        // value, which is 402 for member 2. So 401 is refused and 402 is accepted.
        QTest::newRow("hp_max below hp") << "member.2.hp_max"
                                         << "401" << qint64(-1) << QByteArray();
        QTest::newRow("hp_max at hp") << "member.2.hp_max"
                                      << "402" << attrOffset(2, 2) << QByteArray::fromHex("9201");
        QTest::newRow("mp above its maximum") << "member.1.mp"
                                              << "302" << qint64(-1) << QByteArray();
        QTest::newRow("luck 0") << "member.5.luck"
                                << "0" << attrOffset(16, 5) << QByteArray::fromHex("0000");
        QTest::newRow("martial 12.5") << "member.1.martial"
                                      << "12.5" << attrOffset(12, 1) << QByteArray::fromHex("0c00");
        QTest::newRow("spirit not a number") << "member.3.spirit"
                                             << "abc" << qint64(-1) << QByteArray();
    }
    // One function serves both kinds of row. A negative offset means the value must be refused,
    // any other offset is where the new bytes must appear.
    void setAppliesTheWindowsChecks() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(qint64, offset);
        QFETCH(QByteArray, bytes);
        const QByteArray before = FixtureSave::readFile(save());
        const int code = run({QStringLiteral("set"), save(), field, value});
        const QByteArray after = FixtureSave::readFile(save());
        // A refused value exits with 1, since the command line itself was well formed.
        if (offset < 0) {
            QCOMPARE(code, 1);
            QVERIFY2(m_err.contains(QStringLiteral("进度文件没有改动")), qPrintable(m_err));
            QCOMPARE(after, before);
            // The value is checked before anything is prepared: not even the backup folder exists
            // after a refusal.
            QVERIFY(!QFileInfo::exists(backupRoot()));
            return;
        }
        QCOMPARE(code, 0);
        // A successful run may still print a remark on standard error, marked with this word, so
        // the stream is not required to be empty.
        QVERIFY(m_err.isEmpty() || m_err.contains(QStringLiteral("注意")));
        // The first check is that the new value arrived, the loop after it that nothing else
        // moved. Not every byte of the field needs to differ: going from 102 to 40 leaves the high
        // byte at 0.
        QCOMPARE(after.mid(offset, bytes.size()), bytes);
        for (qint64 at : FixtureSave::differences(before, after))
            QVERIFY2(at >= offset && at < offset + bytes.size(), qPrintable(QString::number(at)));
        // Backed up as the editor backs up: the save as it was, in the user's data folder.
        const QStringList backups = backupFiles();
        // One edit makes one copy, and it holds the bytes from before the edit, so it was taken
        // before the save was replaced.
        QCOMPARE(backups.size(), 1);
        QCOMPARE(FixtureSave::readFile(backups[0]), before);
    }

    // The list replaces the spells that have a box and leaves the others. Member 2 starts with
    // 310, 296 and 500: the first two go because they are not in the list, 500 stays. The value
    // also has a stray space and 300 twice, both of which are accepted.
    void setSpellsAsTheSpellWindowWrites() {
        QCOMPARE(run({QStringLiteral("set"), save(), QStringLiteral("spells.2"),
                      QStringLiteral("397, 300,295,300")}),
                 0);
        const QByteArray after = FixtureSave::readFile(save());
        // Ascending, each once, then the kept spell without a box (500), then empty slots.
        const QList<qint16> expected{295, 300, 397, 500, 0};
        // The 0 at the end of the expected list is checked too, so a leftover from the old,
        // differently filled column would be found.
        for (int slot = 1; slot <= expected.size(); ++slot)
            QCOMPARE(FixtureSave::wordIn(after, spellOffset(slot, 2)), expected[slot - 1]);
        // Member 1's slots lie two bytes before member 2's, so a write one column off would land
        // here.
        QCOMPARE(FixtureSave::wordIn(after, spellOffset(1, 1)), qint16(0));

        // none clears the boxes, not the column: the kept 500 moves up into slot 1, leaving no gap
        // before it.
        QCOMPARE(run({QStringLiteral("set"), save(), QStringLiteral("spells.2"), QStringLiteral("none")}), 0);
        QCOMPARE(FixtureSave::wordIn(FixtureSave::readFile(save()), spellOffset(1, 2)), qint16(500));
    }

    // Every member field dump prints is one set takes, or is said not to be; what set writes, dump reads
    // back under the same name; --help lists the names.
    void memberFieldsRoundTrip() {
        // The field names are taken from what dump prints, not from a list kept here. A field
        // added to dump has to be settable and in the help, or be entered in printedOnly.
        QCOMPARE(run({QStringLiteral("--help")}), 0);
        const QString help = m_out;
        QCOMPARE(run({QStringLiteral("dump"), save()}), 0);
        const QJsonObject before = QJsonDocument::fromJson(m_out.toUtf8())
                                       .object()[QStringLiteral("members")]
                                       .toArray()[3]
                                       .toObject();
        const QStringList printedOnly{"member", "name", "attr_rows", "spell_slots"};
        QStringList settable;
        for (const QString& key : before.keys()) {
            if (printedOnly.contains(key)) {
                // These names are known but cannot be set. That is a mistake in the command line,
                // so exit 2, with a message of its own rather than the one for an unknown field.
                QCOMPARE(run({QStringLiteral("set"), save(), QStringLiteral("member.4.") + key,
                              QStringLiteral("1")}),
                         2);
                QVERIFY2(m_err.contains(QStringLiteral("不能设置")), qPrintable(m_err));
                continue;
            }
            QVERIFY2(help.contains(key), qPrintable(key));
            // spells takes a list rather than a number and is set on its own further down.
            if (key != QLatin1String("spells"))
                settable << key;
        }
        // Guards the loop above: if dump printed fewer fields, the rest of the test would pass
        // while checking less.
        QCOMPARE(settable.size(), 10);
        // Maxima first, so each current value fits under its new maximum.
        std::sort(settable.begin(), settable.end(), [](const QString& a, const QString& b) {
            // Comparing two bools with > puts true first. The order within the two groups does not
            // matter, as the value given to each field is kept in the map.
            return a.endsWith(QLatin1String("_max")) > b.endsWith(QLatin1String("_max"));
        });
        QMap<QString, int> values;
        for (qsizetype i = 0; i < settable.size(); ++i) {
            // A maximum has to be at least the current value, and member 4 still has hp 404 when
            // hp_max is set, so 900 is high enough. The others get 10 plus their index, which
            // stays below 900 and differs from field to field, so swapped fields show.
            const int value = settable[i].endsWith(QLatin1String("_max")) ? 900 : int(i) + 10;
            values[settable[i]] = value;
            QCOMPARE(run({QStringLiteral("set"), save(), QStringLiteral("member.4.") + settable[i],
                          QString::number(value)}),
                     0);
        }
        // Names and numbers can be mixed in one list. Name 103 is number 397 and name 1 is 295,
        // given here in descending order to show that they come back sorted.
        QCOMPARE(run({QStringLiteral("set"), save(), QStringLiteral("member.4.spells"),
                      GameNames::spellName(103) + QStringLiteral(", 296,") + GameNames::spellName(1)}),
                 0);
        QCOMPARE(run({QStringLiteral("dump"), save()}), 0);
        const QJsonArray members =
            QJsonDocument::fromJson(m_out.toUtf8()).object()[QStringLiteral("members")].toArray();
        // Read from a new dump after all the sets, so a later set that damaged an earlier field is
        // caught as well.
        const QJsonObject after = members[3].toObject();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            QCOMPARE(after[it.key()].toInt(), it.value());
        QStringList spells;
        for (const QJsonValue& spell : after[QStringLiteral("spells")].toArray())
            spells << QString::number(spell[QStringLiteral("number")].toInt()) + QLatin1Char(' ') +
                          spell[QStringLiteral("name")].toString();
        QCOMPARE(spells, (QStringList{QStringLiteral("295 ") + GameNames::spellName(1),
                                      QStringLiteral("296 ") + GameNames::spellName(2),
                                      QStringLiteral("397 ") + GameNames::spellName(103)}));
        // The other members are as they were.
        for (int m : {0, 1, 2, 4})
            for (int row = 1; row <= 16; ++row)
                QCOMPARE(members[m].toObject()[QStringLiteral("attr_rows")].toArray()[row - 1].toInt(),
                         100 * row + m + 1);
        // A wrong member number and a wrong attribute name are both unknown fields, exit 2. The
        // unknown spell name at the end is a wrong value for a known field, so exit 1.
        QCOMPARE(run({QStringLiteral("set"), save(), QStringLiteral("member.6.level"), QStringLiteral("1")}),
                 2);
        QCOMPARE(
            run({QStringLiteral("set"), save(), QStringLiteral("member.4.strength"), QStringLiteral("1")}),
            2);
        QCOMPARE(run({QStringLiteral("set"), save(), QStringLiteral("member.4.spells"),
                      QStringLiteral("不存在的法术")}),
                 1);
    }

    void setSpellsRefusesWhatTheWindowRefuses_data() {
        QTest::addColumn<QString>("value");
        QStringList many;
        // Numbers 295 to 326, 32 in all, which is as many as there are slots.
        for (int spell = 295; spell < 295 + 32; ++spell)
            many << QString::number(spell);
        // The extra number must not already be among the 32: a repeated spell counts once and the
        // list would still have 32.
        QStringList thirtyThree = many;
        thirtyThree << QStringLiteral("340");
        // Member 2 keeps spell 500, which has no box: 31 boxes are left.
        QTest::newRow("32 beside a kept spell") << many.join(',');
        // More than the 32 slots by itself, whatever the member keeps.
        QTest::newRow("33") << thirtyThree.join(',');
        // 294 is one below the first spell number, 295. The valid 300 beside it must not be stored
        // on its own.
        QTest::newRow("no such spell") << QStringLiteral("300,294");
        QTest::newRow("not a number") << QStringLiteral("300,x");
    }
    void setSpellsRefusesWhatTheWindowRefuses() {
        QFETCH(QString, value);
        const QByteArray before = FixtureSave::readFile(save());
        QCOMPARE(run({QStringLiteral("set"), save(), QStringLiteral("spells.2"), value}), 1);
        QVERIFY2(m_err.contains(QStringLiteral("进度文件没有改动")), qPrintable(m_err));
        QCOMPARE(FixtureSave::readFile(save()), before);
    }

    // Four different obstacles that lie outside the value given. The value 5 is fine for both
    // fields, so a refusal can come only from the files.
    void setReportsWhatStopsTheWrite_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("missing save") << QStringLiteral("missing");
        QTest::newRow("read-only save") << QStringLiteral("read-only");
        QTest::newRow("no backup can be made") << QStringLiteral("backup");
        QTest::newRow("cut to 100 bytes") << QStringLiteral("short");
    }
    void setReportsWhatStopsTheWrite() {
        QFETCH(QString, fault);
        // The fault is set up before the save is read for comparison, so what is compared is the
        // state the program meets.
        if (fault == QStringLiteral("missing"))
            QFile::remove(save());
        if (fault == QStringLiteral("read-only"))
            QVERIFY(QFile::setPermissions(save(), QFile::ReadOwner));
        if (fault == QStringLiteral("backup")) // a file where the data folder would be
            FixtureSave(16).writeTo(m_dir->filePath(QStringLiteral("data")));
        // Both fields lie within these 100 bytes, funds at 40 and view_x at 2, so the write itself
        // would fit. It has to be refused because of the length of the file.
        if (fault == QStringLiteral("short"))
            FixtureSave(100).writeTo(save());
        const QByteArray before = FixtureSave::readFile(save());
        // One field is a long and the other a word; both must name the save in the message and
        // leave it as it was.
        for (const QString& field : {QStringLiteral("funds"), QStringLiteral("view_x")}) {
            QCOMPARE(run({QStringLiteral("set"), save(), field, QStringLiteral("5")}), 1);
            QVERIFY2(m_err.contains(QDir::toNativeSeparators(save())), qPrintable(m_err));
            QCOMPARE(FixtureSave::readFile(save()), before);
        }
    }

    void backupsCanBeTurnedOff() {
        // The same folder that run() passes on as XDG_CONFIG_HOME; it does not exist until a test
        // makes it.
        QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("config/tarvolen-editor"))));
        QFile ini(m_dir->filePath(QStringLiteral("config/tarvolen-editor/myapp.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[backups]\nenabled=0\n");
        // Closed before the program starts, as the text could otherwise still be in this process's
        // buffer and the settings file look empty.
        ini.close();
        QCOMPARE(run({QStringLiteral("set"), save(), QStringLiteral("funds"), QStringLiteral("5")}), 0);
        QCOMPARE(FixtureSave::longIn(FixtureSave::readFile(save()), 40), 5);
        // The edit above went through, so the missing copy is due to the setting and not to a
        // failed run.
        QVERIFY(backupFiles().isEmpty());
    }

    // `backups` lists a save's copies, newest first, told apart by time, save counter and funds;
    // `restore` puts one back by its number or path, after the same checks and backup as the tab menu.
    void backupsAndRestore() {
        // A save without copies is a normal answer with exit 0, not an error.
        QCOMPARE(run({QStringLiteral("backups"), save()}), 0);
        QVERIFY2(m_out.contains(QStringLiteral(": 0 copies")), qPrintable(m_out));
        // Each set copies the save as it was before. After these two the copies hold funds 123456
        // and 5, while 6 is in the save itself.
        QCOMPARE(run({QStringLiteral("set"), save(), QStringLiteral("funds"), QStringLiteral("5")}), 0);
        QCOMPARE(run({QStringLiteral("set"), save(), QStringLiteral("funds"), QStringLiteral("6")}), 0);
        QCOMPARE(run({QStringLiteral("backups"), save()}), 0);
        const QStringList lines = m_out.split(u'\n', Qt::SkipEmptyParts);
        // A heading and one line for each of the two copies.
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines[0].contains(QStringLiteral("2 copies, newest first")), qPrintable(m_out));
        // Number 1 is the newest copy, made before the second set, hence funds 5. Its save_count
        // is still the 12 of the fixture, as set does not count as a save by the game.
        QVERIFY2(lines[1].startsWith(QStringLiteral("  1  ")) &&
                     lines[1].contains(QStringLiteral("funds 5")) &&
                     lines[1].contains(QStringLiteral("save_count 12")),
                 qPrintable(m_out));
        QVERIFY2(lines[2].startsWith(QStringLiteral("  2  ")) &&
                     lines[2].contains(QStringLiteral("funds 123456")) &&
                     lines[2].contains(QStringLiteral("the oldest")),
                 qPrintable(m_out));

        // Copy 2 is the oldest, from before the first set, so the whole file must equal the
        // fixture again.
        QCOMPARE(run({QStringLiteral("restore"), save(), QStringLiteral("2")}), 0);
        QCOMPARE(FixtureSave::readFile(save()), knownSave().bytes());
        // The save as it was (funds 6) was backed up first.
        QCOMPARE(run({QStringLiteral("backups"), save()}), 0);
        // Numbers shift with each copy made: the new one with funds 6 is now number 1, and what
        // was number 2 has become 3. A number from an earlier listing may name another copy after
        // a restore.
        QVERIFY2(m_out.contains(QStringLiteral("3 copies")) &&
                     m_out.split(u'\n')[1].contains(QStringLiteral("funds 6")),
                 qPrintable(m_out));

        const QByteArray before = FixtureSave::readFile(save());
        // A number beyond the list and a path that is not a copy of this save are refused with 1;
        // leaving the copy out altogether is a wrong command line, 2.
        QCOMPARE(run({QStringLiteral("restore"), save(), QStringLiteral("9")}), 1);
        QVERIFY2(m_err.contains(QStringLiteral("没有第 9 个备份")), qPrintable(m_err));
        QCOMPARE(run({QStringLiteral("restore"), save(), save()}), 1);
        QVERIFY2(m_err.contains(QStringLiteral("不是它的备份")), qPrintable(m_err));
        QCOMPARE(run({QStringLiteral("restore"), save()}), 2);
        QCOMPARE(FixtureSave::readFile(save()), before);
    }

    // Every field `set` writes is a step named by the command, with its change by name; undo gives back
    // the bytes before, redo the bytes after.
    void everySetIsAStepToUndoAndRedo_data() {
        // The third column is the text the history shows for the change, with the old value from
        // knownSave().
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("change");
        QTest::newRow("funds") << "funds"
                               << "5000" << QStringLiteral("金钱 123456 → 5000");
        QTest::newRow("money") << "money"
                               << "0" << QStringLiteral("金钱 123456 → 0");
        QTest::newRow("save_count") << "save_count"
                                    << "400" << QStringLiteral("存盘次数 12 → 400");
        QTest::newRow("view_x") << "view_x"
                                << "7" << QStringLiteral("横坐标 1216 → 7");
        QTest::newRow("view_y") << "view_y"
                                << "8" << QStringLiteral("纵坐标 1008 → 8");
        // Shown as the user counts, 3 to 5, although the save goes from 2 to 4.
        QTest::newRow("party_size") << "party_size"
                                    << "5" << QStringLiteral("人数 3 → 5");
        // A scene may be negative, down from 279 to -2 here.
        QTest::newRow("scene") << "scene"
                               << "-2" << QStringLiteral("场景 279 → -2");
        // Member 3's attributes hold 100 * row + 3; each is set within its limits.
        for (const MemberRules::Attribute& a : MemberRules::attributes()) {
            // Member 3 has hp 403 and hp_max 203. A maximum needs a value above the current one,
            // so 999; the others get 50, which is below the maxima.
            const int value = a.maximumOf ? 999 : 50;
            QTest::addRow("member.3.%s", qPrintable(a.name))
                << QStringLiteral("member.3.") + a.name << QString::number(value)
                << QStringLiteral("%1 %2 %3 → %4")
                       .arg(GameNames::member(3), a.label)
                       .arg(100 * a.row + 3)
                       .arg(value);
        }
        // Member 3 has no spells at first, so the one gained is all there is to show: 297 - 294 =
        // 3 gives its name.
        QTest::newRow("member.3.spells")
            << "member.3.spells"
            << "297" << GameNames::member(3) + QStringLiteral(" 仙术 +") + GameNames::spellName(3);
        // Shows the difference and not the list: 297 is gained and 296 is lost, while 310 is in
        // both and 500 is kept, so neither is mentioned.
        QTest::newRow("spells.2")
            << "spells.2"
            << "297,310"
            << GameNames::member(2) +
                   QStringLiteral(" 仙术 +%1 −%2").arg(GameNames::spellName(3), GameNames::spellName(2));
    }
    // Goes through set, history, undo and redo in that order; the undo needs the step the set
    // recorded, and the redo needs the undo.
    void everySetIsAStepToUndoAndRedo() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, change);
        const QByteArray before = FixtureSave::readFile(save());
        QCOMPARE(run({QStringLiteral("set"), save(), field, value}), 0);
        const QByteArray after = FixtureSave::readFile(save());
        QCOMPARE(run({QStringLiteral("history"), save(), QStringLiteral("--json")}), 0);
        const QJsonArray steps = QJsonDocument::fromJson(m_out.toUtf8()).array();
        // One command is one step, and the fresh folder of each row means no older ones are
        // listed.
        QCOMPARE(steps.size(), 1);
        const QJsonObject step = steps[0].toObject();
        // The action is the command with the field as it was typed, so money stays money and is
        // not turned into funds.
        QCOMPARE(step["action"].toString(), QStringLiteral("set %1 %2").arg(field, value));
        QCOMPARE(step["source"].toString(), QStringLiteral("tool"));
        QCOMPARE(step["changes"].toArray().toVariantList(), QVariantList{change});
        QVERIFY(!step["damaged"].toBool());

        QCOMPARE(run({QStringLiteral("undo"), save()}), 0);
        // The first word of the change, such as 金钱, is enough here, since the undo prints the
        // values the other way round.
        QVERIFY2(m_out.contains(change.section(u' ', 0, 0)), qPrintable(m_out));
        QCOMPARE(FixtureSave::readFile(save()), before);
        QCOMPARE(run({QStringLiteral("redo"), save()}), 0);
        QCOMPARE(FixtureSave::readFile(save()), after);
        // Undo and redo are added to the history as steps instead of removing any: set, undo and
        // redo make three.
        QCOMPARE(run({QStringLiteral("history"), save()}), 0);
        QVERIFY2(m_out.contains(QStringLiteral("3 steps, newest first")), qPrintable(m_out));
    }

    // An undone step stays marked undone when a new change or a restore ends the way forward.
    void anUndoneStepStaysUndone() {
        // Makes one step and undoes it, so there is a way forward that the commands below can end.
        QCOMPARE(run({QStringLiteral("set"), save(), QStringLiteral("funds"), QStringLiteral("5000")}), 0);
        QCOMPARE(run({QStringLiteral("undo"), save()}), 0);
        // Collects the actions of the steps marked undone, newest first as history lists them. It
        // runs the program, so m_out is overwritten.
        const auto undone = [&] {
            run({QStringLiteral("history"), save(), QStringLiteral("--json")});
            QStringList marked;
            for (const QJsonValue& step : QJsonDocument::fromJson(m_out.toUtf8()).array())
                if (step[QStringLiteral("undone")].toBool())
                    marked.append(step[QStringLiteral("action")].toString());
            return marked;
        };
        const QStringList theSet{QStringLiteral("set funds 5000")};
        QCOMPARE(undone(), theSet);
        // From here on the undone set can no longer be redone, but its mark must stay, and the new
        // step must not get one.
        QCOMPARE(run({QStringLiteral("set"), save(), QStringLiteral("save_count"), QStringLiteral("9")}), 0);
        QCOMPARE(undone(), theSet);
        // @1 is the save before the newest step, which is the save_count set. The restore is
        // recorded too and must not change the marks either.
        QCOMPARE(run({QStringLiteral("restore"), save(), QStringLiteral("@1")}), 0);
        QCOMPARE(undone(), theSet);
    }

    // The game saved the money again after the set: the undo leaves the save alone and says what changed.
    void undoRefusesWhatChangedSince() {
        // The step records funds going from 123456 to 5000; undoing it needs the 5000 to be in the
        // save still.
        QCOMPARE(run({QStringLiteral("set"), save(), QStringLiteral("funds"), QStringLiteral("5000")}), 0);
        FixtureSave game = knownSave();
        // Writes the file directly, without the program, as the game would, so no step is recorded
        // for it.
        game.longAt(40, 777).writeTo(save());
        // The game's change is listed first, unnumbered, for what it is.
        QCOMPARE(run({QStringLiteral("history"), save()}), 0);
        QVERIFY2(m_out.section(u'\n', 1, 2).startsWith(QStringLiteral("  *  ")) &&
                     m_out.section(u'\n', 2, 2).trimmed() == QStringLiteral("金钱 5000 → 777"),
                 qPrintable(m_out));
        QCOMPARE(run({QStringLiteral("undo"), save()}), 1);
        QVERIFY2(m_err.contains(QStringLiteral("金钱 5000 → 777")), qPrintable(m_err));
        QCOMPARE(FixtureSave::readFile(save()), game.bytes());
        // A change to other bytes is no obstacle, and survives the undo.
        game = knownSave();
        // Funds are back at what the step wrote, and save_count has gone from 12 to 13. The undo
        // touches the bytes of its step alone, so the result has the old funds and the new count.
        game.longAt(40, 5000).word(0, 13).writeTo(save());
        QCOMPARE(run({QStringLiteral("undo"), save()}), 0);
        QCOMPARE(FixtureSave::readFile(save()), knownSave().word(0, 13).bytes());
    }

    void dryRunsWriteNothing() {
        // One real step first, so that undo and both forms of restore have something they could
        // do.
        QCOMPARE(run({QStringLiteral("set"), save(), QStringLiteral("funds"), QStringLiteral("5000")}), 0);
        const QByteArray now = FixtureSave::readFile(save());
        // Counts the recorded steps, to notice a dry run that leaves the save alone but writes to
        // the history.
        const auto stepCount = [&] {
            run({QStringLiteral("history"), save(), QStringLiteral("--json")});
            return QJsonDocument::fromJson(m_out.toUtf8()).array().size();
        };
        const qsizetype steps = stepCount();
        // The option is accepted right after the command and at the end. Undo, @1 and copy 1 all
        // lead to the save before the same set, which is why they announce the same change.
        const QList<std::pair<QStringList, QString>> runs{
            {{"set", "--dry-run", save(), "save_count", "9"}, QStringLiteral("存盘次数 12 → 9")},
            {{"undo", save(), "--dry-run"}, QStringLiteral("金钱 5000 → 123456")},
            {{"restore", save(), "@1", "--dry-run"}, QStringLiteral("金钱 5000 → 123456")},
            {{"restore", save(), "1", "--dry-run"}, QStringLiteral("金钱 5000 → 123456")},
        };
        for (const auto& [arguments, change] : runs) {
            QCOMPARE(run(arguments), 0);
            QVERIFY2(m_out.contains(change), qPrintable(arguments.join(u' ') + u'\n' + m_out));
            // Checked after each run rather than at the end, where a restore could hide what an
            // earlier one wrote.
            QCOMPARE(FixtureSave::readFile(save()), now);
        }
        QCOMPARE(stepCount(), steps);
        // dump writes nothing in any case, so it does not take the option and the command line is
        // wrong.
        QCOMPARE(run({QStringLiteral("dump"), save(), QStringLiteral("--dry-run")}), 2);
        QCOMPARE(run({QStringLiteral("redo"), save(), QStringLiteral("--dry-run")}), 1); // nothing to redo
        QCOMPARE(FixtureSave::readFile(save()), now);
    }

    // Exit status as cmp's; a step number stands for the save before that step.
    void diffAnswersAsCmp() {
        const QString other = m_dir->filePath(QStringLiteral("game/2.RPG"));
        knownSave().writeTo(other);
        // Equal saves give 0 and no output at all.
        QCOMPARE(run({QStringLiteral("diff"), save(), other}), 0);
        QVERIFY(m_out.isEmpty());
        QCOMPARE(run({QStringLiteral("set"), save(), QStringLiteral("view_x"), QStringLiteral("5")}), 0);
        QCOMPARE(run({QStringLiteral("set"), save(), QStringLiteral("funds"), QStringLiteral("1")}), 0);
        // 1 means that the saves differ and is not a failure; the lines read from the first
        // argument to the second. Failures have to use 2 here.
        QCOMPARE(run({QStringLiteral("diff"), other, save()}), 1);
        QCOMPARE(m_out.split(u'\n', Qt::SkipEmptyParts),
                 (QStringList{QStringLiteral("横坐标 1216 → 5"), QStringLiteral("金钱 123456 → 1")}));
        // A bare number refers to the steps of the save given as the other argument. Step 1 is the
        // newest, the funds set; view_x was already 5 before it, so funds are the one difference.
        QCOMPARE(run({QStringLiteral("diff"), QStringLiteral("1"), save()}), 1);
        QCOMPARE(m_out.trimmed(), QStringLiteral("金钱 123456 → 1"));
        // With @ the save and the step are named together, which allows comparing with another
        // file. Before step 2, the older one, the save was still equal to the copy made above.
        QCOMPARE(run({QStringLiteral("diff"), save() + QStringLiteral("@2"), other}), 0);
        QCOMPARE(run({QStringLiteral("diff"), QStringLiteral("9"), save()}), 2);
        QVERIFY2(m_err.contains(QStringLiteral("没有第 9 步")), qPrintable(m_err));
        QCOMPARE(run({QStringLiteral("diff"), save(), m_dir->filePath(QStringLiteral("none.RPG"))}), 2);
        // Two bare numbers do not say which save's steps are meant.
        QCOMPARE(run({QStringLiteral("diff"), QStringLiteral("1"), QStringLiteral("2")}), 2);
    }

    // A restore is a step, lists what it changed, and can be undone.
    void restoreIsAStep() {
        QCOMPARE(run({QStringLiteral("set"), save(), QStringLiteral("funds"), QStringLiteral("5")}), 0);
        QCOMPARE(run({QStringLiteral("set"), save(), QStringLiteral("scene"), QStringLiteral("3")}), 0);
        // @2 is the save before the older of the two steps, so this one restore takes back both
        // sets and lists both changes.
        QCOMPARE(run({QStringLiteral("restore"), save(), QStringLiteral("@2")}), 0);
        QVERIFY2(m_out.contains(QStringLiteral("金钱 5 → 123456")) &&
                     m_out.contains(QStringLiteral("场景 3 → 279")),
                 qPrintable(m_out));
        QCOMPARE(FixtureSave::readFile(save()), knownSave().bytes());
        // Undoing the restore brings both values back, 5 and 3, not just the last one set.
        QCOMPARE(run({QStringLiteral("undo"), save()}), 0);
        QCOMPARE(FixtureSave::longIn(FixtureSave::readFile(save()), 40), 5);
        QCOMPARE(FixtureSave::wordIn(FixtureSave::readFile(save()), 8), 3);
        // A save that has gone comes back from a copy all the same.
        QVERIFY(QFile::remove(save()));
        QCOMPARE(run({QStringLiteral("restore"), save(), QStringLiteral("1")}), 0);
        QVERIFY(QFile::exists(save()));
    }

#ifdef Q_OS_UNIX
    // A FIFO in place of the settings file hung even --version; a FIFO as the save hung dump and set.
    void nothingBlocksOnAFifo() {
        QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("config/tarvolen-editor"))));
        QCOMPARE(
            ::mkfifo(QFile::encodeName(m_dir->filePath(QStringLiteral("config/tarvolen-editor/myapp.ini")))
                         .constData(),
                     0644),
            0);
        // Opening a FIFO for reading waits until someone opens it for writing, and nobody does
        // here. If the program waited, run() would give up after 30 seconds and end the whole test
        // program.
        QCOMPARE(run({QStringLiteral("--version")}), 0);
        // Settings that cannot be read do not stop an edit.
        QCOMPARE(run({QStringLiteral("set"), save(), QStringLiteral("funds"), QStringLiteral("5")}), 0);
        // mkfifo fails if the name is taken, so the ordinary save has to go first.
        QFile::remove(save());
        QCOMPARE(::mkfifo(QFile::encodeName(save()).constData(), 0644), 0);
        for (const QStringList& arguments :
             {QStringList{QStringLiteral("dump"), save()},
              QStringList{QStringLiteral("set"), save(), QStringLiteral("funds"), QStringLiteral("5")}}) {
            QCOMPARE(run(arguments), 1);
            // The message names the kind of file, which tells the user more than a plain read
            // error.
            QVERIFY2(m_err.contains(QStringLiteral("不是普通文件（是命名管道（FIFO））")), qPrintable(m_err));
        }
    }

    // A name that is not valid UTF-8 cannot be opened through the name Qt makes of it; say so, rather
    // than that the file does not exist.
    void aNameThatIsNotUtf8IsSaidSo() {
        // The name is put together as bytes, since a QString cannot hold the lone byte ff. The
        // escape ends at the dot, which is not a hexadecimal digit.
        const QByteArray raw = QFile::encodeName(m_dir->filePath(QStringLiteral("game/"))) + "\xff.RPG";
        // Created with the system call, which takes the bytes as they are. The file must exist, or
        // the complaint that it does not would be true.
        const int fd = ::open(raw.constData(), O_CREAT | O_WRONLY, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
        // QProcess takes its arguments as QStrings and could not pass the byte on. The shell makes
        // it with printf, where octal 377 is ff; the program's path arrives as $0 and the folder
        // as $1.
        QProcess shell;
        shell.start(QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"), QStringLiteral("exec \"$0\" dump \"$1/$(printf '\\377').RPG\""),
                     QStringLiteral(SAVE_TOOL), m_dir->filePath(QStringLiteral("game"))});
        QVERIFY(shell.waitForFinished(30000));
        const QString err = QString::fromUtf8(shell.readAllStandardError());
        QCOMPARE(shell.exitCode(), 1);
        QVERIFY2(err.contains(QStringLiteral("不是 UTF-8 编码")) && !err.contains(QStringLiteral("不存在")),
                 qPrintable(err));
    }
#endif

private:
    // Starts the program, waits for it and returns its exit code. Arguments are handed over one by
    // one without a shell, so spaces, quotes and empty values arrive unchanged.
    int run(const QStringList& arguments) {
        QProcess process;
        // Starts from the real environment, so the program finds its libraries, and then redirects
        // the places where it keeps files.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_dir->path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir->filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir->filePath(QStringLiteral("config")));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(SAVE_TOOL), arguments);
        // A hang or a crash ends the whole test program instead of returning a number, so a
        // returned code is one the program chose itself.
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
            qFatal("tarvolen-save did not finish");
        m_out = QString::fromUtf8(process.readAllStandardOutput());
        m_err = QString::fromUtf8(process.readAllStandardError());
        return process.exitCode();
    }

    // Lies below the XDG_DATA_HOME that run() sets, and exists only once the program has made a
    // backup.
    QString backupRoot() const {
        return m_dir->filePath(QStringLiteral("data/tarvolen-editor/backups"));
    }
    // Searches the subfolders too, so the tests do not depend on how the copies are sorted into
    // them. The result is empty if the folder is missing, and its order is not defined.
    QStringList backupFiles() const {
        QStringList files;
        QDirIterator it(backupRoot(), {QStringLiteral("*.bak")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    }
    QString save() const {
        return m_dir->filePath(QStringLiteral("game/1.RPG"));
    }

    // Owns the folder and deletes it with its contents on reset. It is empty between cleanup() and
    // the next init(), so the path helpers may not be called then.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Standard output of the latest run(), including those made inside the lambdas above; m_err is
    // its standard error.
    QString m_out;
    QString m_err;
};

// No window is opened here, so a plain QCoreApplication will do and the tests run without a
// display.
QTEST_GUILESS_MAIN(TestSaveTool)
#include "TestSaveTool.moc"
