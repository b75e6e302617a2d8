/*
 * Drives the real editor windows with choices drawn from one seeded generator and checks the save
 * files byte by byte after each edit. A data row fills temporary saves with random bytes, opens
 * them in one editor, then repeats a round: pick a save, an edit and a member, snapshot all saves,
 * edit, compare. perform() clicks through the edit and reads the save back to see that the values
 * arrived; the round loop then looks for bytes changed where they should not be. The two share the
 * row's editor through m_editor, which has to be set before perform() is called.
 */
#include "EditedFields.h"
#include "FixtureSave.h"
#include "RunningEditor.h"
#include "editor/MainWindow.h"
#include "rules/SpellRules.h"
#include "savefile/SaveLayout.h"
#include "savefile/SavePasses.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace SaveLayout;
using EditedFields::Edit;

namespace {

constexpr int saves = 3;
constexpr int rounds = 30;
// The edits a round can draw. Edit::None is left out because it serves only as the yardstick for
// saves that must not change, and perform() answers it with false.
const QList<Edit> edits{Edit::Boost, Edit::FullInventory, Edit::Spells, Edit::Money, Edit::Header};

} // namespace

// Saves of random contents, random edits through the real windows: every byte that changes lies in the
// fields that the edit writes, and every edit reaches the save. The seeds are printed; another one can be
// given in TARVOLEN_RANDOM_SEED.
class TestRandomEdits : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Test mode moves the standard paths to separate test locations, so the editor's own data
    // there stays out of the user's real folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanupTestCase() {
        qInfo("random edits: %d edits on %d seeds, %lld bytes changed, all inside the edited fields", m_edits,
              m_seeds, m_changed);
    }

    void changesStayInTheEditedFields_data() {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {20240607u, 1u, 2u, 3u, 0xdeadbeefu})
            QTest::addRow("seed %u", seed) << seed;
        bool given = false;
        // toUInt() reads decimal and clears `given` when the variable is unset, not a number or
        // too large for 32 bits, so "0xdeadbeef" adds no row while "3735928559" does.
        const quint32 extra = qEnvironmentVariable("TARVOLEN_RANDOM_SEED").toUInt(&given);
        if (given)
            QTest::addRow("seed %u (given)", extra) << extra;
    }

    void changesStayInTheEditedFields() {
        QFETCH(quint32, seed);
        qInfo("seed %u", seed);
        ++m_seeds;
        // Contents, lengths and choices all come from this generator in a fixed sequence. Adding,
        // dropping or reordering a single draw gives every seed a different run, and a seed noted
        // from an earlier failure no longer repeats it.
        QRandomGenerator random(seed);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QList<QString> paths;
        for (int k = 1; k <= saves; ++k) {
            paths << QDir::toNativeSeparators(dir.filePath(QStringLiteral("%1.RPG").arg(k)));
            // Long enough for the full inventory, some a little longer, some far longer.
            FixtureSave save(int(item_list.end() + random.bounded(8000)));
            for (char& byte : save.bytes())
                byte = char(random.bounded(256));
            save.writeTo(paths.last());
        }
        // Built after the files are written, since the editor is expected to show one tab for each
        // save in the folder.
        RunningEditor editor(dir.path());
        m_editor = &editor;
        QCOMPARE(editor.tabCount(), saves);

        for (int round = 0; round < rounds; ++round) {
            const int slot = int(random.bounded(saves));
            const Edit edit = edits[random.bounded(int(edits.size()))];
            // Members count from 1: bounded(members) yields 0 to members - 1, and the added 1 fits
            // the names "rw(1)" and up as well as the table lookups in perform().
            const int member = 1 + int(random.bounded(members));
            editor.selectTab(slot);
            editor.bj2()->findChild<QRadioButton*>(QStringLiteral("rw(%1)").arg(member))->click();
            QCOMPARE(editor.label2(), paths[slot]);

            // Taken once tab and member are chosen, so the comparison covers the edit alone. All
            // saves are kept, as an edit that lands in the wrong file must show too.
            QList<QByteArray> before;
            for (const QString& path : paths)
                before << FixtureSave::readFile(path);
            const QString what = QStringLiteral("seed %1, round %2, %3 on %4, member %5")
                                     .arg(seed)
                                     .arg(round)
                                     .arg(EditedFields::name(edit), paths[slot])
                                     .arg(member);
            QVERIFY2(perform(edit, member, random, paths[slot]), qPrintable(what));
            // The next round clicks in this window again, so it has to be enabled once the edit's
            // own window is gone.
            QVERIFY2(editor.bj2()->isEnabled(), qPrintable(what));
            ++m_edits;

            for (int k = 0; k < saves; ++k) {
                const QByteArray after = FixtureSave::readFile(paths[k]);
                // With slot 1, saves 0 and 2 are compared under Edit::None, where any difference
                // is stray. Save 1 may differ in the fields of its edit, and for Spells the chosen
                // member is passed along to narrow these down.
                const QList<qint64> stray =
                    k == slot ? EditedFields::strayChanges(edit, before[k], after,
                                                           edit == Edit::Spells ? member : 0)
                              : EditedFields::strayChanges(Edit::None, before[k], after);
                if (!stray.isEmpty())
                    QFAIL(qPrintable(
                        what + QStringLiteral(": %1 changed at offset %2").arg(paths[k]).arg(stray[0])));
                m_changed += FixtureSave::differences(before[k], after).size();
            }
        }
        m_editor = nullptr;
    }

private:
    // One edit through its window, with random values; true when the save holds what the window showed.
    bool perform(Edit edit, int member, QRandomGenerator& random, const QString& path) {
        RunningEditor& e = *m_editor;
        switch (edit) {
        case Edit::Boost: {
            e.press(e.bj2(), QStringLiteral("bcsm"));
            AttrTable attrs;
            return readAttrs(path, attrs).ok() && attrs(1, member) == 99 && attrs(16, member) == 5000;
        }
        case Edit::FullInventory:
            e.press(e.bj2(), QStringLiteral("allt"));
            // The file is at least item_list.end() bytes long, so these six bytes exist. The rest
            // of the list is not compared here.
            return FixtureSave::readFile(path).mid(item_list.offset, 6) ==
                   QByteArray::fromHex("3d0064000000");
        case Edit::Spells: {
            e.press(e.bj2(), QStringLiteral("Command5"));
            QWidget* window = e.shown(QStringLiteral("magicf"));
            if (!window)
                return false;
            // Between 0 and 7 clicks, and the same box may come up twice, which toggles it back.
            // The ticks are therefore read from the boxes afterwards, not worked out from the
            // clicks.
            for (int clicks = int(random.bounded(8)); clicks > 0; --clicks)
                window
                    ->findChild<QCheckBox*>(
                        QStringLiteral("magic(%1)").arg(1 + random.bounded(SpellRules::boxes)))
                    ->click();
            // Collected before Command1 closes the window, and in ascending order, because
            // comparing two lists with == also compares their order.
            QList<int> ticked;
            for (int k = 1; k <= SpellRules::boxes; ++k)
                if (window->findChild<QCheckBox*>(QStringLiteral("magic(%1)").arg(k))->isChecked())
                    ticked << k;
            e.press(window, QStringLiteral("Command1"));
            SpellTable spells;
            return !e.shown(QStringLiteral("magicf")) && readSpells(path, spells).ok() &&
                   SpellRules::boxesOf(spells, member) == ticked;
        }
        case Edit::Money: {
            e.press(e.bj2(), QStringLiteral("moneyb"));
            QWidget* window = e.shown(QStringLiteral("money"));
            if (!window)
                return false;
            auto* text1 = window->findChild<QLineEdit*>(QStringLiteral("Text1"));
            // The bound is exclusive, so amounts run from 0 to 16000000. What counts is the text
            // the box then holds, not the number drawn.
            text1->setText(QString::number(random.bounded(16000001)));
            const qint32 amount = text1->text().toInt();
            e.press(window, QStringLiteral("Command1"));
            // No amount drawn is negative, so a read that leaves -1 in place cannot pass for a
            // match.
            qint32 stored = -1;
            return !e.shown(QStringLiteral("money")) && readFunds(path, stored).ok() && stored == amount;
        }
        case Edit::Header: {
            e.press(e.bj2(), QStringLiteral("Command4"));
            QWidget* window = e.shown(QStringLiteral("ts"));
            if (!window)
                return false;
            auto box = [&](const char* name) { return window->findChild<QLineEdit*>(QLatin1String(name)); };
            box("Text1")->setText(QString::number(1 + random.bounded(2000)));
            box("Text2")->setText(QString::number(1 + random.bounded(2000)));
            box("Text3")->setText(QString::number(1 + random.bounded(400)));
            box("Text5")->setText(QString::number(1 + random.bounded(300)));
            auto* upDown4 = window->findChild<QWidget*>(QStringLiteral("UpDown4"));
            const QString arrow = random.bounded(2) ? QStringLiteral("up") : QStringLiteral("down");
            // Text4 is changed only through its arrows, 0 to 3 clicks in one direction, so its
            // value depends on what the window showed at first.
            for (int clicks = int(random.bounded(4)); clicks > 0; --clicks)
                upDown4->findChild<QToolButton*>(arrow)->click();
            // The values follow the order of Header's fields, not the numbers of the boxes. Text4
            // shows one more than is stored: a 5 in the box must come back as 4.
            const Header meant{qint16(box("Text3")->text().toInt()), qint16(box("Text1")->text().toInt()),
                               qint16(box("Text2")->text().toInt()), qint16(box("Text4")->text().toInt() - 1),
                               qint16(box("Text5")->text().toInt())};
            // Queued before the press, so the reply is already waiting if Command1 asks for
            // confirmation.
            e.platform.answers << Platform::Answer::Yes;
            e.press(window, QStringLiteral("Command1"));
            Header stored;
            return !e.shown(QStringLiteral("ts")) && readHeader(path, stored).ok() && stored == meant;
        }
        case Edit::None:
            break;
        }
        return false;
    }

    RunningEditor* m_editor = nullptr;
    // Qt Test runs all rows on one object, so these totals add up over the seeds until
    // cleanupTestCase() prints them.
    int m_edits = 0;
    int m_seeds = 0;
    qint64 m_changed = 0;
};

QTEST_MAIN(TestRandomEdits)
#include "TestRandomEdits.moc"
