/*
 * Checks the rules that carry header values between the editor's text boxes and the save file's
 * header words. The tests follow a value both ways: header to shown numbers, typed text through
 * the limit check, then text to header or a refusal naming the box. Limits and conversion are
 * separate steps, and the limit check is the more lenient about form: it leaves "12abc" as typed,
 * while the conversion refuses it. The tests share no state, so they can run in any order; the
 * table-driven ones take their rows from the matching _data slot.
 */
#include "rules/HeaderRules.h"

#include <QTest>

using EditorRules::BoxCheck;
using Change = BoxCheck::Change;
// QTest columns hold their values as meta-types, so addColumn and QFETCH need this for the enum,
// as they do for Limits below.
Q_DECLARE_METATYPE(Change)

namespace QTest {
// What a failed comparison prints.
template <> inline char* toString(const BoxCheck& checked) {
    // Indexed by the enumerator's numeric value, so the order here must follow the declaration of
    // Change; a new enumerator needs an entry too, or the lookup runs past the end.
    static const char* const names[] = {"None", "Substituted", "Limited"};
    return toString(
        QStringLiteral("\"%1\" (%2)").arg(checked.text, QLatin1String(names[int(checked.change)])));
}
} // namespace QTest

using namespace HeaderRules;

Q_DECLARE_METATYPE(HeaderRules::Limits)

class TestHeaderRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the typed text, the text expected after the check and the kind of change.
    // Text that passes must come back exactly as typed, not rewritten as a number.
    void limitCheck_data() {
        QTest::addColumn<Limits>("limits");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<Change>("change");
        const Limits xy = positionLimits;
        const Limits count = saveCountLimits;
        QTest::newRow("within") << xy << "1216"
                                << "1216" << Change::None;
        QTest::newRow("upper limit") << xy << "2000"
                                     << "2000" << Change::None;
        QTest::newRow("above") << xy << "2500"
                               << "2000" << Change::Limited;
        // The limit is compared before any rounding: 2000.5 is already above 2000, although
        // rounding half to even would bring it back to 2000.
        QTest::newRow("just above, fraction") << xy << "2000.5"
                                              << "2000" << Change::Limited;
        QTest::newRow("lower limit") << xy << "1"
                                     << "1" << Change::None;
        QTest::newRow("zero") << xy << "0"
                              << "1" << Change::Limited;
        QTest::newRow("fraction below one") << xy << "0.9"
                                            << "1" << Change::Limited;
        QTest::newRow("negative") << xy << "-5"
                                  << "1" << Change::Limited;
        // Text that doesn't begin like a number is Substituted rather than Limited, though both
        // end at the lower limit, 1.
        QTest::newRow("empty") << xy << ""
                               << "1" << Change::Substituted;
        QTest::newRow("not a number") << xy << "abc"
                                      << "1" << Change::Substituted;
        // A lone sign or point gives the same result as a typed 0: below the lower limit, so
        // Limited to 1. A letter after the point, as in ".a" below, makes it Substituted instead.
        QTest::newRow("sign only") << xy << "-"
                                   << "1" << Change::Limited;
        QTest::newRow("plus and point") << xy << " +."
                                        << "1" << Change::Limited;
        QTest::newRow("point and letter") << xy << ".a"
                                          << "1" << Change::Substituted;
        // Only the leading number, 12, is judged against the limits; the letters stay in the box,
        // and toHeader refuses them later.
        QTest::newRow("trailing letters kept") << xy << "12abc"
                                               << "12abc" << Change::None;
        QTest::newRow("fraction kept") << xy << "12.5"
                                       << "12.5" << Change::None;
        QTest::newRow("leading blanks kept") << xy << "  7"
                                             << "  7" << Change::None;
        // Exponents are read, so this is 3000 and falls to 2000, while "1e3" is 1000 and keeps its
        // spelling.
        QTest::newRow("exponent above") << xy << "3e3"
                                        << "2000" << Change::Limited;
        QTest::newRow("exponent within") << xy << "1e3"
                                         << "1e3" << Change::None;
        // Too large for a double, yet it must still count as above the upper limit and not as text
        // that is no number.
        QTest::newRow("huge") << xy << "1e400"
                              << "2000" << Change::Limited;
        QTest::newRow("save count above") << count << "500"
                                          << "400" << Change::Limited;
        QTest::newRow("save count limit") << count << "400"
                                          << "400" << Change::None;
        QTest::newRow("save count zero") << count << "0"
                                         << "1" << Change::Limited;
        QTest::newRow("save count within") << count << "12"
                                           << "12" << Change::None;
    }
    void limitCheck() {
        QFETCH(Limits, limits);
        QFETCH(QString, text);
        QFETCH(QString, checked);
        QFETCH(Change, change);
        QCOMPARE(limitChecked(text, limits), (BoxCheck{checked, change}));
        QCOMPARE(limitChecked(checked, limits), BoxCheck{checked}); // the replacement passes its own check
    }

    // The spin ranges differ from the typed limits: a position may be 0 here, while limitChecked
    // raises a typed 0 to 1. The party size may also be 0, but save count and scene start at 1.
    void spinRanges() {
        QCOMPARE(intoRange(0, xSpin), 0);
        QCOMPARE(intoRange(2000, ySpin), 2000);
        QCOMPARE(intoRange(3000, xSpin), 2000);
        QCOMPARE(intoRange(-5, ySpin), 0);
        QCOMPARE(intoRange(500, saveCountSpin), 400);
        QCOMPARE(intoRange(0, saveCountSpin), 1);
        QCOMPARE(intoRange(11, partySizeSpin), 10);
        QCOMPARE(intoRange(0, partySizeSpin), 0);
        QCOMPARE(intoRange(0, sceneSpin), 1);
        QCOMPARE(intoRange(301, sceneSpin), 300);
    }

    void shownValuesAddOneToTheParty() {
        const Shown shown = shownValues(Header{12, 1216, 1008, 2, 279});
        QCOMPARE(shown.saveCount, 12);
        QCOMPARE(shown.x, 1216);
        QCOMPARE(shown.y, 1008);
        QCOMPARE(shown.partySize, 3);
        QCOMPARE(shown.scene, 279);
        // The one is added in a type wider than the 16-bit word, so the largest word shows as
        // 32768 instead of wrapping to a negative number.
        QCOMPARE(shownValues(Header{0, 0, 0, 32767, 0}).partySize, 32768);
        QCOMPARE(shownValues(Header{0, 0, 0, -1, 0}).partySize, 0);
    }

    // The two columns are in different orders: the texts start with x and y, the header with the
    // save count. So "1216", "1008", "12" becomes 12, 1216, 1008.
    void convert_data() {
        QTest::addColumn<QStringList>("texts"); // Text1, Text2, Text3, Text4, Text5
        QTest::addColumn<QList<int>>("header"); // save_count, view_x, view_y, party_less_one, scene
        QTest::newRow("as read") << QStringList{"1216", "1008", "12", "3", "279"}
                                 << QList<int>{12, 1216, 1008, 2, 279};
        // Halves round to the even neighbour: 12.5 gives 12, and in the next row 13.5 gives 14,
        // 2.5 gives 2 and -0.5 gives 0.
        QTest::newRow("half down to even")
            << QStringList{"12.5", "1", "1", "1", "1"} << QList<int>{1, 12, 1, 0, 1};
        QTest::newRow("half up to even")
            << QStringList{"13.5", "2.5", "3.5", "1", "-0.5"} << QList<int>{4, 14, 2, 0, 0};
        // The header stores the party size less one, so an empty party is stored as -1.
        QTest::newRow("no party") << QStringList{"1", "1", "1", "0", "1"} << QList<int>{1, 1, 1, -1, 1};
        // The conversion is bound by the 16-bit word, not by the spin range ending at 300, so 999
        // is stored as it is.
        QTest::newRow("scene past the spin range")
            << QStringList{"1", "1", "1", "1", "999"} << QList<int>{1, 1, 1, 0, 999};
        // The party's range is checked after taking one off: 32768 becomes 32767 and just fits.
        QTest::newRow("word ends") << QStringList{"1", "1", "1", "32768", "-32768"}
                                   << QList<int>{1, 1, 1, 32767, -32768};
        QTest::newRow("blanks around")
            << QStringList{" 7 ", "8", "9", "1", "10"} << QList<int>{9, 7, 8, 0, 10};
    }
    void convert() {
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, header);
        const Converted converted = toHeader({texts[0], texts[1], texts[2], texts[3], texts[4]});
        QVERIFY(converted.header);
        QCOMPARE(converted.header->save_count, header[0]);
        QCOMPARE(converted.header->view_x, header[1]);
        QCOMPARE(converted.header->view_y, header[2]);
        QCOMPARE(converted.header->party_less_one, header[3]);
        QCOMPARE(converted.header->scene, header[4]);
    }

    void refuse_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::newRow("letters in x") << QStringList{"12abc", "1", "1", "1", "1"} << "横坐标(X轴)"
                                      << "12abc";
        QTest::newRow("letters in y") << QStringList{"1", "9x", "1", "1", "1"} << "纵坐标(Y轴)"
                                      << "9x";
        QTest::newRow("letters in count") << QStringList{"1", "1", "5 5", "1", "1"} << "存盘次数"
                                          << "5 5";
        QTest::newRow("scene too big") << QStringList{"1", "1", "1", "1", "32768"} << "场景"
                                       << "32768";
        QTest::newRow("scene too small") << QStringList{"1", "1", "1", "1", "-32769"} << "场景"
                                         << "-32769";
        QTest::newRow("scene empty") << QStringList{"1", "1", "1", "1", ""} << "场景"
                                     << "";
        // Rounding comes before the range check: 32767.5 goes to the even 32768, one past the
        // largest word.
        QTest::newRow("scene rounds past the end") << QStringList{"1", "1", "1", "1", "32767.5"} << "场景"
                                                   << "32767.5";
        QTest::newRow("party too big") << QStringList{"1", "1", "1", "32769", "1"} << "人数"
                                       << "32769";
        // -32768 would itself fit a word, but one less is -32769, which does not.
        QTest::newRow("party too small") << QStringList{"1", "1", "1", "-32768", "1"} << "人数"
                                         << "-32768";
        // Boxes are checked in header order, save count first, so the third text, "y", is named
        // although "x" stands before it.
        QTest::newRow("first refused named") << QStringList{"x", "1", "y", "1", "z"} << "存盘次数"
                                             << "y";
    }
    void refuse() {
        QFETCH(QStringList, texts);
        QFETCH(QString, box);
        QFETCH(QString, text);
        const Converted converted = toHeader({texts[0], texts[1], texts[2], texts[3], texts[4]});
        QVERIFY(!converted.header);
        QCOMPARE(converted.refusedBox, box);
        QCOMPARE(converted.refusedText, text);
        const QString message = refusalMessage(converted);
        QVERIFY(message.contains(QStringLiteral("“%1”").arg(box)));
        QVERIFY(message.contains(QStringLiteral("“%1”").arg(text)));
        // The message breaks its lines with a carriage return alone, as the full text in
        // refusalText shows.
        QVERIFY(!message.contains(QLatin1Char('\n')));
    }
    // The word's range in the message comes from the type it is stored in, as it always read.
    void refusalText() {
        QCOMPARE(refusalMessage(toHeader({"1", "1", "1", "2", "12abc"})),
                 QStringLiteral("“场景”的值“12abc”不是 -32768 到 32767 之间的整数，无法写入进度文件。\r"
                                "请改正后再按“确  定”。进度文件没有修改。"));
    }
};

// The rules work on plain values and strings, so a core application without a GUI is enough to run
// them.
QTEST_GUILESS_MAIN(TestHeaderRules)
#include "TestHeaderRules.moc"
