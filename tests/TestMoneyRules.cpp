/*
 * Checks the text and number rules of the money window as plain functions, without any widget.
 * Most cases are table rows: a data function fills the columns and the test of the same name
 * fetches them and compares the result. The amount check returns a text together with the kind of
 * change made to it, so its rows expect both.
 */
#include "rules/MoneyRules.h"

#include <QTest>

using EditorRules::BoxCheck;
using Change = BoxCheck::Change;
// Needed so that Change can be a column type in addColumn and QFETCH.
Q_DECLARE_METATYPE(Change)

namespace QTest {
// What a failed comparison prints.
template <> inline char* toString(const BoxCheck& checked) {
    // Indexed by the numeric value of the change, so the order must follow the enum, and a new
    // enumerator needs a name here.
    static const char* const names[] = {"None", "Substituted", "Limited"};
    // Passes the text on to Qt's QString overload, which allocates the char array that QCOMPARE
    // frees.
    return toString(
        QStringLiteral("\"%1\" (%2)").arg(checked.text, QLatin1String(names[int(checked.change)])));
}
} // namespace QTest

class TestMoneyRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void amountCheck_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<Change>("change");
        // An empty text counts as replaced, not as limited, although the result is 0 in both
        // cases.
        QTest::newRow("empty") << ""
                               << "0" << Change::Substituted;
        QTest::newRow("zero") << "0"
                              << "0" << Change::None;
        QTest::newRow("ordinary") << "12345"
                                  << "12345" << Change::None;
        QTest::newRow("top") << "16000000"
                             << "16000000" << Change::None;
        QTest::newRow("one over") << "16000001"
                                  << "16000000" << Change::Limited;
        QTest::newRow("far over") << "99999999999"
                                  << "16000000" << Change::Limited;
        // The value is compared before any rounding: half a unit over the top is already too much.
        QTest::newRow("over by a fraction") << "16000000.5"
                                            << "16000000" << Change::Limited;
        QTest::newRow("over by exponent") << "1.7e7"
                                          << "16000000" << Change::Limited;
        // Exactly at the top, so the text stays as typed and is not rewritten as 16000000.
        QTest::newRow("top by exponent") << "1.6e7"
                                         << "1.6e7" << Change::None;
        // The leading number decides: 20000000 is over the limit even with letters after it,
        // whereas 12abc below is in range and stays whole.
        QTest::newRow("over with text after") << "20000000abc"
                                              << "16000000" << Change::Limited;
        QTest::newRow("negative") << "-3"
                                  << "0" << Change::Limited;
        QTest::newRow("negative fraction") << "-0.5"
                                           << "0" << Change::Limited;
        // Leading blanks are skipped and the trailing letter is ignored, which leaves -1, below 0.
        QTest::newRow("negative after blanks") << "  -1x"
                                               << "0" << Change::Limited;
        QTest::newRow("text after a number") << "12abc"
                                             << "12abc" << Change::None;
        // Without a leading number there is nothing to limit, so this text, the lone sign and the
        // blank pass unchanged.
        QTest::newRow("no number") << "abc"
                                   << "abc" << Change::None;
        QTest::newRow("sign alone") << "-"
                                    << "-" << Change::None;
        QTest::newRow("blank") << " "
                               << " " << Change::None;
        QTest::newRow("fraction") << "2500.5"
                                  << "2500.5" << Change::None;
    }

    void amountCheck() {
        QFETCH(QString, text);
        QFETCH(QString, checked);
        QFETCH(Change, change);
        QCOMPARE(MoneyRules::checkedAmount(text), (BoxCheck{checked, change}));
        // What the check leaves passes it again, so a replacement ends the chain.
        QCOMPARE(MoneyRules::checkedAmount(checked), BoxCheck{checked});
    }

    // The amount grows with the square of the position, 2000 for each unit squared: position 3
    // gives 2000 * 9 = 18000 and position 20 gives 2000 * 400 = 800000.
    void sliderAmount_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("amount");
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("1") << 1 << 2000;
        QTest::newRow("3") << 3 << 18000;
        QTest::newRow("10") << 10 << 200000;
        QTest::newRow("20") << 20 << 800000;
    }

    void sliderAmount() {
        QFETCH(int, position);
        QFETCH(int, amount);
        QCOMPARE(MoneyRules::sliderAmount(position), amount);
    }

    // One blank is put between the slot's caption and the folder, and nothing is trimmed. A
    // caption that ends in a blank therefore yields two, as in the first case. The folder already
    // ends in its backslash.
    void caption() {
        const QString title = QStringLiteral("修改金钱 - ");
        QCOMPARE(EditorRules::caption(title, QStringLiteral(" 进度一 "), QStringLiteral("C:\\GAME\\"),
                                      QStringLiteral("1.RPG")),
                 QStringLiteral("修改金钱 -  进度一  C:\\GAME\\1.RPG"));
        QCOMPARE(EditorRules::caption(title, QStringLiteral(" 进度"), QStringLiteral("C:\\"),
                                      QStringLiteral("A.RPG")),
                 QStringLiteral("修改金钱 -  进度 C:\\A.RPG"));
    }

    // The limits in the message come from the constants; a text that looks like a placeholder stays.
    void notANumberMessage() {
        QCOMPARE(MoneyRules::notANumberMessage(QStringLiteral("12abc")),
                 QStringLiteral("金额“12abc”不是数字，进度文件没有修改。\r请输入 0 到 16000000 之间的数。"));
        // If the message were built with chained arg() calls, the inserted %2 could be taken for a
        // placeholder and replaced by a limit.
        QCOMPARE(MoneyRules::notANumberMessage(QStringLiteral("%2x")),
                 QStringLiteral("金额“%2x”不是数字，进度文件没有修改。\r请输入 0 到 16000000 之间的数。"));
    }
};

// Runs with a QCoreApplication only, which is enough because no test here creates a widget.
QTEST_GUILESS_MAIN(TestMoneyRules)
#include "TestMoneyRules.moc"
