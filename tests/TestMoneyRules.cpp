#include "windows/MoneyRules.h"

#include <QTest>

class TestMoneyRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void amountCheck_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("checked");
        QTest::newRow("empty") << ""
                               << "0";
        QTest::newRow("zero") << "0"
                              << "0";
        QTest::newRow("ordinary") << "12345"
                                  << "12345";
        QTest::newRow("top") << "16000000"
                             << "16000000";
        QTest::newRow("one over") << "16000001"
                                  << "16000000";
        QTest::newRow("far over") << "99999999999"
                                  << "16000000";
        QTest::newRow("over by a fraction") << "16000000.5"
                                            << "16000000";
        QTest::newRow("over by exponent") << "1.7e7"
                                          << "16000000";
        QTest::newRow("top by exponent") << "1.6e7"
                                         << "1.6e7";
        QTest::newRow("over with text after") << "20000000abc"
                                              << "16000000";
        QTest::newRow("negative") << "-3"
                                  << "0";
        QTest::newRow("negative fraction") << "-0.5"
                                           << "0";
        QTest::newRow("negative after blanks") << "  -1x"
                                               << "0";
        QTest::newRow("text after a number") << "12abc"
                                             << "12abc";
        QTest::newRow("no number") << "abc"
                                   << "abc";
        QTest::newRow("sign alone") << "-"
                                    << "-";
        QTest::newRow("blank") << " "
                               << " ";
        QTest::newRow("fraction") << "2500.5"
                                  << "2500.5";
    }

    void amountCheck() {
        QFETCH(QString, text);
        QFETCH(QString, checked);
        QCOMPARE(MoneyRules::checkedAmount(text), checked);
        // What the check leaves passes it again, so a replacement ends the chain.
        QCOMPARE(MoneyRules::checkedAmount(checked), checked);
    }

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

    void caption() {
        QCOMPARE(MoneyRules::caption(QStringLiteral(" 进度一 "), QStringLiteral("C:\\GAME\\"),
                                     QStringLiteral("1.RPG")),
                 QStringLiteral("修改金钱 -  进度一  C:\\GAME\\1.RPG"));
        QCOMPARE(
            MoneyRules::caption(QStringLiteral(" 进度"), QStringLiteral("C:\\"), QStringLiteral("A.RPG")),
            QStringLiteral("修改金钱 -  进度 C:\\A.RPG"));
    }
};

QTEST_MAIN(TestMoneyRules)
#include "TestMoneyRules.moc"
