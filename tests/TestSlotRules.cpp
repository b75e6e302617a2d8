#include "editor/SlotRules.h"

#include <QTest>

// The slot table the scan makes from the folder's list of saves.
class TestSlotRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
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
};

QTEST_MAIN(TestSlotRules)
#include "TestSlotRules.moc"
