/*
 * Checks the spell rules on tables built in memory, without a window or a save file. A data row
 * gives one member's slots, tableWith turns them into a full table, and the results are compared
 * as lists, read back through slotsOf where a table is returned. The expected numbers rest on box
 * = spell - 294, so boxes 1 to 103 stand for spells 295 to 397.
 */
#include "rules/SpellRules.h"

#include <QTest>

using namespace SaveLayout;

namespace {

// A table whose other members and slots hold values that must survive untouched.
SpellTable tableWith(int member, const QList<qint16>& slots) {
    SpellTable table;
    // Slot 2 of member 3 gets 1023, for example. Filler is above 397, so a rule that read the
    // wrong column would report spells without a box.
    for (int slot = 1; slot <= spellSlots; ++slot)
        for (int m = 1; m <= members; ++m)
            table(slot, m) = qint16(1000 + 10 * slot + m);
    // Slots past the end of the list become 0, and list entries past spellSlots are dropped.
    for (int slot = 1; slot <= spellSlots; ++slot)
        table(slot, member) = slot <= slots.size() ? slots[slot - 1] : qint16(0);
    return table;
}

QList<qint16> slotsOf(const SpellTable& table, int member) {
    QList<qint16> list;
    for (int slot = 1; slot <= spellSlots; ++slot)
        list << table(slot, member);
    return list;
}

QList<qint16> padded(QList<qint16> list) {
    while (list.size() < spellSlots)
        list << 0;
    return list;
}

} // namespace

class TestSpellRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void boxesAndKeptSpells_data() {
        QTest::addColumn<QList<qint16>>("slots");
        QTest::addColumn<QList<int>>("boxes");
        QTest::addColumn<QList<qint16>>("unshown");
        QTest::addColumn<int>("limit");
        // The limit is 32 less the number of different spells without a box.
        QTest::newRow("two spells") << QList<qint16>{295, 300} << QList<int>{1, 6} << QList<qint16>{} << 32;
        QTest::newRow("descending") << QList<qint16>{300, 295} << QList<int>{1, 6} << QList<qint16>{} << 32;
        QTest::newRow("twice") << QList<qint16>{296, 296} << QList<int>{2} << QList<qint16>{} << 32;
        QTest::newRow("empty") << QList<qint16>{} << QList<int>{} << QList<qint16>{} << 32;
        // Zero and negative words count as empty slots: they give no box, are not reported as
        // unshown and leave the limit at 32.
        QTest::newRow("negative and zero gaps")
            << QList<qint16>{-1, 0, 397, -32768} << QList<int>{103} << QList<qint16>{} << 32;
        QTest::newRow("edges of the range")
            << QList<qint16>{294, 295, 397, 398} << QList<int>{1, 103} << QList<qint16>{294, 398} << 30;
        // 5000 stands in two slots but is counted once, so with 1 there are two unshown spells and
        // the limit is 30.
        QTest::newRow("unshown kept once, in slot order")
            << QList<qint16>{5000, 1, 296, 5000} << QList<int>{2} << QList<qint16>{5000, 1} << 30;
    }
    void boxesAndKeptSpells() {
        QFETCH(QList<qint16>, slots);
        const SpellTable table = tableWith(3, slots);
        QTEST(SpellRules::boxesOf(table, 3), "boxes");
        QTEST(SpellRules::unshownSpells(table, 3), "unshown");
        QTEST(SpellRules::boxLimit(table, 3), "limit");
    }

    void writtenBack_data() {
        QTest::addColumn<QList<qint16>>("slots");
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<QList<qint16>>("written");
        QTest::newRow("ascending, gap-free")
            << QList<qint16>{300, 0, 295} << QList<int>{6, 1} << QList<qint16>{295, 300};
        QTest::newRow("duplicate ticks once")
            << QList<qint16>{296, 296} << QList<int>{2, 2} << QList<qint16>{296};
        QTest::newRow("none") << QList<qint16>{295} << QList<int>{} << QList<qint16>{};
        QTest::newRow("last and first") << QList<qint16>{} << QList<int>{103, 1} << QList<qint16>{295, 397};
        QTest::newRow("negative slot replaced")
            << QList<qint16>{-7, 296} << QList<int>{2, 3} << QList<qint16>{296, 297};
        // 999 and 400 follow the boxes in their old slot order; they are not sorted.
        QTest::newRow("unshown after the boxes")
            << QList<qint16>{999, 295, 400} << QList<int>{1, 2} << QList<qint16>{295, 296, 999, 400};
    }
    void writtenBack() {
        QFETCH(QList<qint16>, slots);
        QFETCH(QList<int>, ticked);
        QFETCH(QList<qint16>, written);
        const SpellTable before = tableWith(2, slots);
        const SpellTable after = SpellRules::writtenBack(before, 2, ticked);
        QCOMPARE(slotsOf(after, 2), padded(written));
        for (int m : {1, 3, 4, 5})
            QCOMPARE(slotsOf(after, m), slotsOf(before, m));
    }

    // The member never ends up with more than 32 spells, and the spells without a box keep their place.
    void fullListKeepsUnshownSpells() {
        QList<int> all;
        for (int box = 1; box <= SpellRules::boxes; ++box)
            all << box;
        // 103 ticks compete for the 30 slots that 600 and 601 leave. The lowest boxes win, so
        // index 29 holds 295 + 29 = 324.
        const SpellTable after = SpellRules::writtenBack(tableWith(1, {600, 601}), 1, all);
        const QList<qint16> slots = slotsOf(after, 1);
        QCOMPARE(slots.size(), spellSlots);
        QCOMPARE(slots.first(), qint16(295));
        QCOMPARE(slots[29], qint16(324));
        QCOMPARE(slots.mid(30), (QList<qint16>{600, 601}));
    }
};

QTEST_GUILESS_MAIN(TestSpellRules)
#include "TestSpellRules.moc"
