/*
 * Checks SaveDiff by building one known save, changing a copy, and comparing the resulting text or
 * byte ranges with the expected ones. The data rows carry the change itself as a function, so a
 * single test body serves them all. It applies the function to a fresh save and collects the text
 * of the differences in the order SaveDiff gives them. The other tests call the comparison
 * directly, to check how long lists are shortened and where raw ranges begin and end.
 */
#include "FixtureSave.h"
#include "savefile/GameNames.h"
#include "savefile/SaveDiff.h"

#include <QTest>

#include <functional>

namespace {

// Row and member count from 1. A row is six 16-bit words, so member 6 is still inside it: (1, 6)
// gives 590 and (7, 2) gives 654.
qint64 attrOffset(int row, int member) {
    return 580 + 12 * (row - 1) + 2 * (member - 1);
}
qint64 spellOffset(int slot, int member) {
    return 892 + 12 * (slot - 1) + 2 * (member - 1);
}

// A save with a known value in each field the changes below touch.
FixtureSave base() {
    // Each call must build the same bytes, because the tests call this again for the "before" side
    // instead of keeping a copy.
    FixtureSave save;
    save.word(0, 12).word(6, 2).longAt(40, 100);
    // Each cell gets a value of its own, so an expected text shows which cell was read: 401 can
    // only be row 4, member 1. Column 6 keeps what FixtureSave put there.
    for (int row = 1; row <= 16; ++row)
        for (int member = 1; member <= 5; ++member)
            save.word(attrOffset(row, member), qint16(100 * row + member));
    // The slots are emptied first, so member 2's two spells below are the only ones in these five
    // columns.
    for (int slot = 1; slot <= 32; ++slot)
        for (int member = 1; member <= 5; ++member)
            save.word(spellOffset(slot, member), 0);
    save.word(spellOffset(1, 2), 295).word(spellOffset(2, 2), 296);
    save.word(1728, 61).word(1730, 100).word(1732, 0);
    return save;
}

using Edit = std::function<void(FixtureSave&)>;

} // namespace

// Lets a test data column hold an Edit. The macro has to stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Edit)

// Two versions of a save compared field by field, in the names the player knows.
class TestSaveDiff : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void namesEachKindOfChange_data() {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QStringList>("expected");
        const QString m1 = GameNames::member(1);
        const QString m2 = GameNames::member(2);
        const QString m3 = GameNames::member(3);
        QTest::newRow("same") << Edit([](FixtureSave&) {}) << QStringList{};
        QTest::newRow("funds") << Edit([](FixtureSave& s) { s.longAt(40, 16000000); })
                               << QStringList{QStringLiteral("金钱 100 → 16000000")};
        QTest::newRow("party size shown as the window shows it")
            << Edit([](FixtureSave& s) { s.word(6, 4); }) << QStringList{QStringLiteral("人数 3 → 5")};
        // The counter is a little-endian word, so setting its high byte adds 256: 12 becomes 268.
        QTest::newRow("one byte of the save counter") << Edit([](FixtureSave& s) { s.bytes()[1] = 1; })
                                                      << QStringList{QStringLiteral("存盘次数 12 → 268")};
        QTest::newRow("level and current hit points of two members")
            << Edit([](FixtureSave& s) { s.word(attrOffset(1, 3), 99).word(attrOffset(4, 1), 7); })
            << QStringList{m3 + QStringLiteral(" 修行等级 103 → 99"),
                           m1 + QStringLiteral(" 当前体力 401 → 7")};
        // The edits are made in the opposite order to the expected lines, which follow the file
        // offsets. The old value 702 is 0x02BE, stored as BE 02.
        QTest::newRow("an unshown row and column 6 by offset")
            << Edit([](FixtureSave& s) { s.word(attrOffset(7, 2), -1).word(attrOffset(1, 6), 0); })
            << QStringList{QStringLiteral("偏移 590–591 %1 → 00 00")
                               .arg(QString::fromLatin1(base().bytes().mid(590, 2).toHex(' ').toUpper())),
                           QStringLiteral("偏移 654–655 BE 02 → FF FF")};
        // Stored spell numbers are 294 above the index given to spellName: 295 is spell 1 and 397
        // is spell 103.
        QTest::newRow("spells gained and lost by name")
            << Edit([](FixtureSave& s) { s.word(spellOffset(1, 2), 0).word(spellOffset(9, 2), 397); })
            << QStringList{
                   m2 +
                   QStringLiteral(" 仙术 +%1 −%2").arg(GameNames::spellName(103), GameNames::spellName(1))};
        // The member knows the same two spells before and after, so no gain or loss may be
        // reported.
        QTest::newRow("spells moved between slots")
            << Edit([](FixtureSave& s) { s.word(spellOffset(1, 2), 296).word(spellOffset(2, 2), 295); })
            << QStringList{m2 + QStringLiteral(" 仙术 次序改变")};
        // The third word is shown only when it is not zero, so the old second entry has it and the
        // new one does not.
        QTest::newRow("item entries")
            << Edit([](FixtureSave& s) { s.word(1730, 5).word(1734, 62).word(1736, 100).word(1738, 0); })
            << QStringList{
                   QStringLiteral("物品栏 第1项 61号×100 → 61号×5"),
                   QStringLiteral("物品栏 第2项 %1 → 62号×100")
                       .arg(
                           QStringLiteral("%1号×%2")
                               .arg(FixtureSave::wordIn(base().bytes(), 1734))
                               .arg(FixtureSave::wordIn(base().bytes(), 1736)) +
                           QStringLiteral("（第三个字 %1）").arg(FixtureSave::wordIn(base().bytes(), 1738)))};
        QTest::newRow("untouched bytes as one range") << Edit([](FixtureSave& s) {
            s.bytes()[10] = 0;
            s.bytes()[11] = 0;
            s.bytes()[12] = 0;
        }) << QStringList{QStringLiteral("偏移 10–12 49 50 57 → 00 00 00")};
        QTest::newRow("a longer file")
            << Edit([](FixtureSave& s) { s.bytes().append(QByteArray(2, '\x01')); })
            << QStringList{QStringLiteral("偏移 8192–8193 无 → 01 01"),
                           QStringLiteral("文件长度 8192 → 8194")};
    }
    void namesEachKindOfChange() {
        QFETCH(Edit, edit);
        QFETCH(QStringList, expected);
        FixtureSave after = base();
        edit(after);
        QStringList texts;
        for (const SaveDiff::Change& change : SaveDiff::compare(base().bytes(), after.bytes()))
            texts.append(change.text());
        QCOMPARE(texts, expected);
    }

    void fullInventoryAndLongListsAreCutAtADozen() {
        FixtureSave after = base();
        for (int entry = 0; entry < 234; ++entry)
            after.word(1728 + 6 * entry, qint16(61 + entry))
                .word(1730 + 6 * entry, 100)
                .word(1732 + 6 * entry, 0);
        const QList<SaveDiff::Change> changes = SaveDiff::compare(base().bytes(), after.bytes());
        // The first entry held 61 x 100 already.
        QCOMPARE(changes.size(), 233);
        QCOMPARE(changes.first().key, QStringLiteral("items.2"));
        QCOMPARE(changes.last().text().section(u' ', 0, 1), QStringLiteral("物品栏 第234项"));
        const QStringList lines = SaveDiff::lines(changes);
        // Twelve changes plus the closing line, which counts the rest: 233 − 12 = 221. The summary
        // names three, leaving 230.
        QCOMPARE(lines.size(), 13);
        QCOMPARE(lines.last(), QStringLiteral("……还有 221 处改变"));
        QVERIFY(SaveDiff::summary(changes).endsWith(QStringLiteral("……还有 230 处")));
    }

    void rangesCoverEveryDifferingByte() {
        QByteArray a = base().bytes();
        QByteArray b = a;
        // Inverting a byte guarantees that it differs, whatever the fixture holds there.
        b[5] = char(~b[5]);
        b[6] = char(~b[6]);
        b[100] = char(~b[100]);
        b.chop(3);
        const QList<SaveDiff::Range> ranges = SaveDiff::differingRanges(a, b);
        // The end is exclusive: bytes 5 and 6 join into 5 to 7, and the three bytes missing from
        // the shorter side form the last range.
        QCOMPARE(ranges.size(), 3);
        QCOMPARE(ranges[0].start, 5);
        QCOMPARE(ranges[0].end, 7);
        QCOMPARE(ranges[1].start, 100);
        QCOMPARE(ranges[2].start, a.size() - 3);
        QCOMPARE(ranges[2].end, a.size());
    }
};

QTEST_GUILESS_MAIN(TestSaveDiff)
#include "TestSaveDiff.moc"
