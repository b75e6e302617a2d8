#include "savefile/SaveLayout.h"

#include "FixtureSave.h"

#include <QList>
#include <QTest>

#include <algorithm>
#include <cstring>

using namespace SaveLayout;

// The layout declares the whole file: every byte of a save of realistic length lies in exactly one
// declared field row or untouched gap, the rest after item_list included.
class TestSaveLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyByteBelongsToExactlyOneRowOrGap() {
        const qint64 size = FixtureSave::defaultSize;
        QVERIFY(size > untouchedTail);
        QList<int> owners(size, 0);
        QStringList where(size);
        for (const Field& field : walk) {
            QVERIFY2(field.rows > 0 && field.columns > 0 && field.width > 0, field.name);
            for (int r = 1; r <= field.rows; ++r) {
                const qint64 rowStart = field.offsetOf(r, 1);
                for (qint64 at = rowStart; at < rowStart + field.rowBytes(); ++at) {
                    QVERIFY2(at >= 0 && at < size, field.name);
                    ++owners[at];
                    where[at] += QLatin1String(field.name) + QLatin1Char(' ');
                }
            }
        }
        for (qint64 at = untouchedTail; at < size; ++at)
            ++owners[at];
        for (qint64 at = 0; at < size; ++at)
            QVERIFY2(owners[at] == 1, qPrintable(QStringLiteral("offset %1 lies in %2 declared rows: %3")
                                                     .arg(at)
                                                     .arg(owners[at])
                                                     .arg(where[at])));
    }

    // The walk goes through the file in order, and the fields the editor names are in it.
    void theWalkIsInOrderAndHoldsTheNamedFields() {
        qint64 next = 0;
        for (const Field& field : walk) {
            QCOMPARE(field.offset, next);
            next = field.end();
        }
        QCOMPARE(next, untouchedTail);
        for (const Field& named :
             {save_count, view_x, view_y, party_less_one, scene, funds, attr_table, spell_table, item_list}) {
            const bool listed = std::any_of(walk.begin(), walk.end(), [&](const Field& f) {
                return f.offset == named.offset && f.end() == named.end() &&
                       std::strcmp(f.name, named.name) == 0;
            });
            QVERIFY2(listed, named.name);
        }
        QCOMPARE(header.offset, save_count.offset);
        QCOMPARE(header.end(), scene.end());
    }

    // The named attribute rows lie where the status panel's labels are said to read them.
    void theAttributeRowsSitAtTheirOffsets_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("member");
        QTest::addColumn<qint64>("offset");
        QTest::newRow("member 1's level") << int(level) << 1 << qint64(580);
        QTest::newRow("member 5's luck") << int(luck) << 5 << qint64(768);
        QTest::newRow("row 16, column 6") << int(luck) << members + 1 << qint64(770);
        QTest::newRow("member 2's current 体力") << int(hitPoints) << 2 << qint64(580 + 36 + 2);
        QTest::newRow("member 1's 武术") << int(martialArts) << 1 << qint64(580 + 11 * 12);
    }
    void theAttributeRowsSitAtTheirOffsets() {
        QFETCH(int, row);
        QFETCH(int, member);
        QFETCH(qint64, offset);
        QCOMPARE(attr_table.offsetOf(row, member), offset);
    }
};

QTEST_GUILESS_MAIN(TestSaveLayout)
#include "TestSaveLayout.moc"
