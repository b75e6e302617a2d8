/*
 * Checks the three TextNumbers readers against one table of texts. Qt Test calls readsText_data
 * first and then runs readsText once per row, so a failure is reported under that row's name. The
 * rows show how the readers differ: leadingNumber takes what number it can from the front and
 * falls back to 0, while toWord and toLong want the whole text, blanks around it aside, to be a
 * number, round it, and give nothing when the result is out of range.
 */
#include "rules/TextNumbers.h"

#include <QTest>

#include <optional>

// How a box's text is read: its leading number for the limit checks, and the whole text as a word or a
// long for writing. An invalid QVariant stands for "does not convert".
class TestTextNumbers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsText_data() {
        // QFETCH finds a column by name and type, so a change here needs the same change in
        // readsText.
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("leading");
        QTest::addColumn<QVariant>("word");
        QTest::addColumn<QVariant>("longValue");

        const QVariant none;
        // Both value columns hold a plain int, wide enough for a word or a long, so readsText can
        // compare through toInt.
        const auto w = [](int v) { return QVariant(v); };
        // clang-format off
        QTest::newRow("whole")             << "12345"         << 12345.0    << w(12345)  << w(12345);
        QTest::newRow("leading blanks")    << "   42"        << 42.0       << w(42)     << w(42);
        QTest::newRow("blanks around")     << "  42  "        << 42.0       << w(42)     << w(42);
        QTest::newRow("tab before")        << "\t7"           << 7.0        << w(7)      << w(7);
        QTest::newRow("minus")             << "-3"            << -3.0       << w(-3)     << w(-3);
        QTest::newRow("plus")              << "+3"            << 3.0        << w(3)      << w(3);
        QTest::newRow("fraction")          << "2.25"          << 2.25       << w(2)      << w(2);
        // Fractions round to the nearest whole number instead of being cut off: .75 gives 1.
        QTest::newRow("bare fraction")     << ".75"           << 0.75       << w(1)      << w(1);
        QTest::newRow("trailing point")    << "5."            << 5.0        << w(5)      << w(5);
        QTest::newRow("exponent")          << "1.5e3"         << 1500.0     << w(1500)   << w(1500);
        QTest::newRow("exponent signed")   << "25E-1"         << 2.5        << w(2)      << w(2);
        // The unfinished exponent stops the leading number at 7 but spoils the text as a whole.
        QTest::newRow("exponent unended")  << "7e"            << 7.0        << none      << none;
        // Too large for a double: the leading number is held at the largest finite value, so a
        // limit check still sees a huge amount.
        QTest::newRow("exponent big")      << "1e400"         << std::numeric_limits<double>::max() << none << none;
        QTest::newRow("digits then text")  << "12abc"         << 12.0       << none      << none;
        QTest::newRow("inner blank")       << "1 2"           << 1.0        << none      << none;
        QTest::newRow("no number")         << "abc"           << 0.0        << none      << none;
        QTest::newRow("empty")             << ""              << 0.0        << none      << none;
        QTest::newRow("blanks only")       << "   "           << 0.0        << none      << none;
        QTest::newRow("sign only")         << "-"             << 0.0        << none      << none;
        QTest::newRow("point only")        << "."             << 0.0        << none      << none;
        // Exact halves go to the even neighbour, so 2500.5 falls to 2500 while 2501.5 rises to
        // 2502; -2.5 likewise gives -2.
        QTest::newRow("half down to even") << "2500.5"        << 2500.5     << w(2500)   << w(2500);
        QTest::newRow("half up to even")   << "2501.5"        << 2501.5     << w(2502)   << w(2502);
        QTest::newRow("12.5")              << "12.5"          << 12.5       << w(12)     << w(12);
        QTest::newRow("13.5")              << "13.5"          << 13.5       << w(14)     << w(14);
        QTest::newRow("-2.5")              << "-2.5"          << -2.5       << w(-2)     << w(-2);
        QTest::newRow("0.5")               << "0.5"           << 0.5        << w(0)      << w(0);
        QTest::newRow("above half")        << "2500.51"       << 2500.51    << w(2501)   << w(2501);
        QTest::newRow("word top")          << "32767"         << 32767.0    << w(32767)  << w(32767);
        QTest::newRow("word over")         << "32768"         << 32768.0    << none      << w(32768);
        QTest::newRow("word bottom")       << "-32768"        << -32768.0   << w(-32768) << w(-32768);
        QTest::newRow("word under")        << "-32769"        << -32769.0   << none      << w(-32769);
        // The range is tested after rounding: 32767.5 becomes 32768, one too many for a word but
        // fine for a long.
        QTest::newRow("word rounds over")  << "32767.5"       << 32767.5    << none      << w(32768);
        QTest::newRow("long top")          << "2147483647"    << 2147483647.0  << none   << w(2147483647);
        QTest::newRow("long over")         << "2147483648"    << 2147483648.0  << none   << none;
        // Written as a subtraction because 2147483648 alone does not fit an int, which would give
        // the literal a wider type.
        QTest::newRow("long bottom")       << "-2147483648"   << -2147483648.0 << none   << QVariant(qint32(-2147483647 - 1));
        QTest::newRow("long under")        << "-2147483649"   << -2147483649.0 << none   << none;
        QTest::newRow("money top")         << "16000000"      << 16000000.0 << none      << w(16000000);
        // clang-format on
    }

    void readsText() {
        QFETCH(QString, text);
        QFETCH(double, leading);
        QFETCH(QVariant, word);
        QFETCH(QVariant, longValue);

        QCOMPARE(TextNumbers::leadingNumber(text), leading);

        const std::optional<qint16> asWord = TextNumbers::toWord(text);
        // Compared before the value, because toInt on an invalid QVariant gives 0, which is also
        // the right answer for "0.5". A mismatch ends the row here, so below this line both sides
        // agree on whether there is a value.
        QCOMPARE(asWord.has_value(), word.isValid());
        if (asWord)
            QCOMPARE(int(*asWord), word.toInt());

        const std::optional<qint32> asLong = TextNumbers::toLong(text);
        QCOMPARE(asLong.has_value(), longValue.isValid());
        if (asLong)
            QCOMPARE(*asLong, longValue.toInt());
    }
};

QTEST_GUILESS_MAIN(TestTextNumbers)
#include "TestTextNumbers.moc"
