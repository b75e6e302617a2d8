#include "FixtureSave.h"
#include "files/WholeFile.h"
#include "history/Backups.h"
#include "history/History.h"
#include "history/Sha256.h"
#include "savefile/GameNames.h"
#include "savefile/SavePasses.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr qint64 fundsOffset = 40;
constexpr qint64 levelOffset = 580;

QByteArray bytesWithFunds(QByteArray bytes, qint32 funds) {
    FixtureSave save;
    save.bytes() = bytes;
    save.longAt(fundsOffset, funds);
    return save.bytes();
}

[[maybe_unused]] QString hashOf(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Guards a write through `history`, while another program's history pins step 1 of the same save, just
// before or just after `history` records its step: the index changes under the write.
struct PinnedMeanwhile : WriteGuard {
    enum When { BeforeRecording, AfterRecording };
    History& history;
    History& other;
    QString save;
    When when;
    PinnedMeanwhile(History& h, History& o, QString s, When w)
        : history(h), other(o), save(std::move(s)), when(w) {}
    FileResult beforeWrite(const QString& p, const QByteArray& c) override {
        return history.beforeWrite(p, c);
    }
    FileResult beforeReplace(const QString& p, const QByteArray& c, const QByteArray& n) override {
        const auto pin = [&] {
            return other.setPinned(save, 1, true)
                       ? FileResult{}
                       : FileResult::failed(FileResult::Role::Backup, save, FileResult::Failure::Changed);
        };
        if (when == BeforeRecording) {
            if (FileResult pinned = pin(); !pinned)
                return pinned;
            return history.beforeReplace(p, c, n);
        }
        const FileResult recorded = history.beforeReplace(p, c, n);
        return recorded ? pin() : recorded;
    }
    void afterReplace(const QString& p, const FileResult& r) override { history.afterReplace(p, r); }
};

} // namespace

// Every write as a step: recorded before the save is replaced, undone and redone one at a time, only
// where the save still holds what the step left, kept within bounds and readable after any crash.
class TestHistory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("game")));
        m_backups = std::make_unique<Backups>(m_dir->filePath(QStringLiteral("data/backups")));
        m_history = std::make_unique<History>(*m_backups, QStringLiteral("editor"));
        FixtureSave save;
        save.bytes() = original();
        save.writeTo(this->save());
    }
    void cleanup() {
        m_history.reset();
        m_backups.reset();
        m_dir.reset();
    }

    void aWriteIsAStepWithItsNameAndChanges() {
        {
            const History::Doing doing(m_history.get(), QStringLiteral("修改金钱"));
            QVERIFY(writeFunds(save(), 200, *m_history).ok());
        }
        const QList<History::Step> steps = m_history->steps(save());
        QCOMPARE(steps.size(), 1);
        QCOMPARE(steps[0].action, QStringLiteral("修改金钱"));
        QCOMPARE(steps[0].source, QStringLiteral("editor"));
        QCOMPARE(steps[0].kind, History::Kind::Edit);
        QCOMPARE(steps[0].changes, QStringList{QStringLiteral("金钱 100 → 200")});
        QVERIFY(!steps[0].pending);
        QByteArray before;
        QVERIFY(m_history->copy(save(), steps[0].before, before));
        QCOMPARE(FixtureSave::longIn(before, fundsOffset), 100);
        // A step made by another program between two of ours is found and named as such.
        FixtureSave changed;
        changed.bytes() = FixtureSave::readFile(save());
        changed.word(0, 77).writeTo(save());
        QVERIFY(writeFunds(save(), 300, *m_history).ok());
        const QList<History::Step> after = m_history->steps(save());
        QCOMPARE(after.size(), 3);
        QCOMPARE(after[1].kind, History::Kind::Found);
        QCOMPARE(after[1].source, QStringLiteral("other"));
        QVERIFY2(after[1].changes.value(0).startsWith(QStringLiteral("存盘次数")),
                 qPrintable(after[1].changes.join(u'|')));
        // Ctrl+Z undoes our change, never the game's.
        QCOMPARE(History::undoable(after), after[2].id);
    }

    // Undo puts back exactly the bytes of its step and keeps what changed elsewhere since; redo gives
    // the step's bytes again.
    void undoAndRedoTouchOnlyTheStepsBytes() {
        QVERIFY(writeAttrRows(save(), rowsOf(1, 99), *m_history).ok());
        const QByteArray beforeUndo = bytesWithFunds(FixtureSave::readFile(save()), 5555);
        FixtureSave game;
        game.bytes() = beforeUndo;
        game.writeTo(save()); // the game saved other bytes meanwhile
        const History::Outcome undone = m_history->undo(save());
        QVERIFY2(undone.ok(), qPrintable(undone.message()));
        const QByteArray afterUndo = FixtureSave::readFile(save());
        QCOMPARE(FixtureSave::wordIn(afterUndo, levelOffset), 25);
        QCOMPARE(FixtureSave::longIn(afterUndo, fundsOffset), 5555);
        // Exactly the level words went back; every other byte is as the game left it.
        QByteArray expected = beforeUndo;
        expected.replace(580, 10, original().mid(580, 10));
        QCOMPARE(afterUndo, expected);
        QCOMPARE(undone.changes.size(), 5);
        const History::Outcome redone = m_history->redo(save());
        QVERIFY2(redone.ok(), qPrintable(redone.message()));
        QCOMPARE(FixtureSave::readFile(save()), beforeUndo);
    }

    void refusesWhereTheSaveChangedSince() {
        QVERIFY(writeFunds(save(), 200, *m_history).ok());
        FixtureSave game;
        game.bytes() = bytesWithFunds(FixtureSave::readFile(save()), 999);
        game.writeTo(save());
        const int before = int(m_history->steps(save()).size());
        const History::Outcome refused = m_history->undo(save());
        QVERIFY(!refused.ok());
        QVERIFY2(refused.refusal.contains(QStringLiteral("金钱 200 → 999")), qPrintable(refused.refusal));
        QCOMPARE(FixtureSave::readFile(save()), game.bytes());
        QCOMPARE(m_history->steps(save()).size(), before);
        // A dry run says what it would do and writes nothing.
        FixtureSave().longAt(fundsOffset, 200).word(levelOffset, 25).writeTo(save());
        const History::Outcome dry = m_history->undo(save(), 0, true);
        QVERIFY(dry.ok());
        QCOMPARE(dry.changes.value(0).text(), QStringLiteral("金钱 200 → 100"));
        QCOMPARE(FixtureSave::longIn(FixtureSave::readFile(save()), fundsOffset), 200);
    }

    // As in any editor: back twice, forward twice, and a new change ends the way forward.
    void undoWalksBackAndRedoForward() {
        QVERIFY(writeFunds(save(), 200, *m_history).ok());
        QVERIFY(writeFunds(save(), 300, *m_history).ok());
        const auto funds = [&] { return FixtureSave::longIn(FixtureSave::readFile(save()), fundsOffset); };
        QVERIFY(m_history->undo(save()).ok());
        QCOMPARE(funds(), 200);
        QVERIFY(m_history->undo(save()).ok());
        QCOMPARE(funds(), 100);
        QVERIFY(!m_history->undo(save()).ok()); // an undo is never undone
        QVERIFY(m_history->redo(save()).ok());
        QCOMPARE(funds(), 200);
        QVERIFY(writeFunds(save(), 400, *m_history).ok());
        const History::Outcome noRedo = m_history->redo(save());
        QVERIFY(!noRedo.ok());
        QCOMPARE(noRedo.refusal, QStringLiteral("没有可以重做的改变。"));
        QCOMPARE(m_history->steps(save()).size(), 6);
    }

    void restoreBeforeAStepIsAStepToo() {
        QVERIFY(writeFunds(save(), 200, *m_history).ok());
        QVERIFY(writeAttrRows(save(), rowsOf(1, 99), *m_history).ok());
        const int first = m_history->steps(save()).first().id;
        const History::Outcome restored = m_history->restoreBefore(save(), first);
        QVERIFY2(restored.ok(), qPrintable(restored.message()));
        QCOMPARE(restored.changes.size(), 6); // the funds and five levels
        QCOMPARE(FixtureSave::longIn(FixtureSave::readFile(save()), fundsOffset), 100);
        QCOMPARE(m_history->steps(save()).last().kind, History::Kind::Restore);
        // and can itself be undone
        QVERIFY(m_history->undo(save()).ok());
        QCOMPARE(FixtureSave::wordIn(FixtureSave::readFile(save()), levelOffset), 99);
    }

    void aTornLastLineAndADamagedCopy() {
        QVERIFY(writeFunds(save(), 200, *m_history).ok());
        QVERIFY(writeFunds(save(), 300, *m_history).ok());
        const QString index = QDir(m_history->folderOf(save())).filePath(QStringLiteral("steps.jsonl"));
        QFile file(index);
        QVERIFY(file.open(QIODevice::Append));
        file.write("{\"step\":9,\"time\":\"2026-");
        file.close();
        QCOMPARE(m_history->steps(save()).size(), 2);
        QVERIFY(writeFunds(save(), 400, *m_history).ok()); // and the next write goes on from there
        QCOMPARE(m_history->steps(save()).size(), 3);

        // A copy whose bytes no longer have their hash is never used.
        const History::Step newest = m_history->steps(save()).last();
        const QString copy =
            QDir(m_history->folderOf(save())).filePath(newest.before + QStringLiteral(".copy"));
        QByteArray spoiled = FixtureSave::readFile(copy);
        spoiled[0] = char(~spoiled[0]);
        FixtureSave damaged;
        damaged.bytes() = spoiled;
        damaged.writeTo(copy);
        QVERIFY(!m_history->intact(save(), newest));
        QVERIFY(m_history->intact(save(), m_history->steps(save()).first()));
        // The copy is also the step before's copy after: both steps are damaged, the first is not.
        const QList<History::Step> all = m_history->steps(save());
        QCOMPARE(all.size(), 3);
        QCOMPARE(m_history->damaged(save(), all), (QSet<int>{all[1].id, all[2].id}));
        const QByteArray now = FixtureSave::readFile(save());
        const History::Outcome refused = m_history->undo(save());
        QVERIFY(!refused.ok());
        QVERIFY2(refused.refusal.contains(QStringLiteral("已损坏")), qPrintable(refused.refusal));
        QCOMPARE(FixtureSave::readFile(save()), now);
        QVERIFY(!m_history->restoreBefore(save(), newest.id).ok());
        QCOMPARE(FixtureSave::readFile(save()), now);
    }

    // A long history's copies are checked a share at a time, by several threads: a damaged copy anywhere
    // in the list, a copy that is a link (even to the right bytes) or a pipe, marks just its steps.
    void damagedCopiesAnywhereInALongHistory() {
        for (int i = 1; i <= 70; ++i)
            QVERIFY(writeFunds(save(), 1000 + i, *m_history).ok());
        const QList<History::Step> all = m_history->steps(save());
        QCOMPARE(all.size(), 70);
        const QDir folder(m_history->folderOf(save()));
        const auto copyOf = [&](const QString& hash) {
            return folder.filePath(hash + QStringLiteral(".copy"));
        };
        const auto spoil = [&](const QString& hash) {
            QByteArray bytes = FixtureSave::readFile(copyOf(hash));
            bytes[100] = char(~bytes[100]);
            FixtureSave spoiled;
            spoiled.bytes() = bytes;
            spoiled.writeTo(copyOf(hash));
        };
        spoil(all[0].before); // the first step's own copy
        spoil(all[35].after); // shared by steps 35 and 36
        spoil(all[69].after); // the newest
        QSet<int> expected{all[0].id, all[35].id, all[36].id, all[69].id};
#ifdef Q_OS_UNIX
        const QString kept = m_dir->filePath(QStringLiteral("kept.copy"));
        QVERIFY(QFile::rename(copyOf(all[50].after), kept));
        QVERIFY(QFile::link(kept, copyOf(all[50].after)));
        QVERIFY(QFile::remove(copyOf(all[20].after)));
        QCOMPARE(::mkfifo(QFile::encodeName(copyOf(all[20].after)).constData(), 0600), 0);
        expected += {all[20].id, all[21].id, all[50].id, all[51].id};
#endif
        QCOMPARE(m_history->damaged(save(), all), expected);
        for (const History::Step& step : all)
            QCOMPARE(m_history->intact(save(), step), !expected.contains(step.id));
    }

    // A long index is read a share of its lines at a time: spoiled lines anywhere in it are passed over
    // alone, and the rest keep the order of their lines (a step written twice comes twice, as it stands).
    void aLongIndexSkipsOnlyItsSpoiledLines() {
        for (int i = 1; i <= 90; ++i)
            QVERIFY(writeFunds(save(), 2000 + i, *m_history).ok());
        const QList<History::Step> all = m_history->steps(save());
        QCOMPARE(all.size(), 90);
        const QString index = QDir(m_history->folderOf(save())).filePath(QStringLiteral("steps.jsonl"));
        QList<QByteArray> lines = FixtureSave::readFile(index).split('\n');
        QCOMPARE(lines.size(), 91);         // the last one empty
        lines[5] = "{\"step\":6,\"time\":"; // cut short
        lines[44] = "not a step at all";
        lines[45] = "[1, 2, 3]";
        lines[80] = QByteArray(); // an empty line
        // The newest step's line again, early on, and once more at the end, pinned.
        QByteArray pinned = lines[89];
        pinned.replace("\"pinned\":false", "\"pinned\":true");
        QVERIFY(pinned != lines[89]);
        lines.insert(30, lines[89]); // an early copy of it
        lines.append("{\"step\":");  // a torn line
        lines.append(pinned);
        FixtureSave rewritten;
        rewritten.bytes() = lines.join('\n');
        rewritten.writeTo(index);
        const QList<History::Step> read = m_history->steps(save());
        QList<int> expected;
        for (const History::Step& step : all)
            if (step.id != all[5].id && step.id != all[44].id && step.id != all[45].id &&
                step.id != all[80].id)
                expected.append(step.id);
        QList<int> ids;
        for (const History::Step& step : read)
            ids.append(step.id);
        // Sorted by id, each line a step of its own: the newest one three times, in the order of its lines.
        expected.append(all[89].id);
        expected.append(all[89].id);
        QCOMPARE(ids, expected);
        QCOMPARE(read[read.size() - 3].changes, all[89].changes);
        QVERIFY(!read[read.size() - 3].pinned);
        QVERIFY(read.last().pinned);
    }

    void keepsTheFirstThePinnedAndTheNewest() {
        QVERIFY(writeFunds(save(), 1, *m_history).ok());
        QVERIFY(writeFunds(save(), 2, *m_history).ok());
        const int pinned = m_history->steps(save())[1].id;
        QVERIFY(m_history->setPinned(save(), pinned, true).ok());
        for (int i = 0; i < History::keepSteps + 5; ++i)
            QVERIFY(writeFunds(save(), 10 + i, *m_history).ok());
        const QList<History::Step> steps = m_history->steps(save());
        QCOMPARE(steps.size(), History::keepSteps + 2);
        QCOMPARE(steps[0].changes, QStringList{QStringLiteral("金钱 100 → 1")});
        QCOMPARE(steps[1].id, pinned);
        QVERIFY(steps[1].pinned);
        // Copies no step names go once they are a minute old (a fresh one may be another writer's).
        const QDir dir(m_history->folderOf(save()));
        for (const QString& name : dir.entryList({QStringLiteral("*.copy")}, QDir::Files)) {
            QFile copy(dir.filePath(name));
            QVERIFY(copy.open(QIODevice::ReadWrite));
            QVERIFY(copy.setFileTime(QDateTime::currentDateTime().addSecs(-120),
                                     QFileDevice::FileModificationTime));
        }
        QVERIFY(writeFunds(save(), 3, *m_history).ok());
        QSet<QString> named;
        for (const History::Step& step : m_history->steps(save()))
            named << step.before + QStringLiteral(".copy") << step.after + QStringLiteral(".copy");
        const QStringList copies = dir.entryList({QStringLiteral("*.copy")}, QDir::Files);
        QCOMPARE(QSet<QString>(copies.begin(), copies.end()), named);
    }

    // A write that did not land leaves no step; the save and its history stay as they were.
#ifdef Q_OS_UNIX
    // A step's copies are made durable by the sync of their folder that the index's replace makes. An
    // index with a second name (a hard-linked snapshot of the program's data, say) is written in place:
    // its folder is synced all the same, or a crash could leave the index naming copies that are gone.
    void anIndexWrittenInPlaceStillSyncsTheCopiesFolder() {
        QVERIFY(writeFunds(save(), 200, *m_history).ok());
        const QString folder = QDir::cleanPath(m_history->folderOf(save()));
        const QString index = QDir(folder).filePath(QStringLiteral("steps.jsonl"));
        const QString snapshot = m_dir->filePath(QStringLiteral("steps.jsonl.snapshot"));
        QCOMPARE(::link(QFile::encodeName(index).constData(), QFile::encodeName(snapshot).constData()), 0);
        QStringList synced;
        WholeFile::setStepHook([&synced](WholeFile::Step step, const QString& file) {
            if (step == WholeFile::Step::SyncFolder)
                synced.append(QDir::cleanPath(QFileInfo(file).absolutePath()));
            return 0;
        });
        const auto unhook = qScopeGuard([] { WholeFile::setStepHook({}); });
        QVERIFY(writeFunds(save(), 300, *m_history).ok());
        QVERIFY2(synced.contains(folder), qPrintable(synced.join(u',')));
        // In place indeed: its other name holds the new steps too.
        QCOMPARE(FixtureSave::readFile(snapshot), FixtureSave::readFile(index));
        QCOMPARE(m_history->steps(save()).size(), 2);
    }
#endif

    void aWriteThatDidNotLandLeavesNoStep() {
        QVERIFY(writeFunds(save(), 200, *m_history).ok());
        // Another program writes the save between the step and the replace, which then refuses.
        struct Meanwhile : WriteGuard {
            History& history;
            QString save;
            explicit Meanwhile(History& h, QString s) : history(h), save(std::move(s)) {}
            FileResult beforeWrite(const QString& p, const QByteArray& c) override {
                return history.beforeWrite(p, c);
            }
            FileResult beforeReplace(const QString& p, const QByteArray& c, const QByteArray& n) override {
                const FileResult recorded = history.beforeReplace(p, c, n);
                FixtureSave game;
                game.bytes() = bytesWithFunds(c, 4444);
                game.writeTo(save);
                return recorded;
            }
            void afterReplace(const QString& p, const FileResult& r) override { history.afterReplace(p, r); }
        } meanwhile(*m_history, save());
        QCOMPARE(writeFunds(save(), 300, meanwhile).what(), FileResult::Failure::Changed);
        QCOMPARE(m_history->steps(save()).size(), 1);
        QCOMPARE(FixtureSave::longIn(FixtureSave::readFile(save()), fundsOffset), 4444);
    }

    // The copies' hash is SHA-256 on every processor: lengths about each block's end, where the padding
    // takes one block or two, and a save's size.
    void copiesAreNamedBySha256_data() {
        QTest::addColumn<int>("size");
        for (const int size : {0, 1, 3, 55, 56, 63, 64, 65, 119, 120, 127, 128, 1000, 8192, 8250})
            QTest::addRow("%d", size) << size;
    }
    void copiesAreNamedBySha256() {
        QFETCH(int, size);
        QByteArray bytes(size, Qt::Uninitialized);
        QRandomGenerator random{quint32(size)};
        for (char& c : bytes)
            c = char(random.bounded(256));
        QCOMPARE(Sha256::hash(bytes).toHex(),
                 QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        if (size == 3)
            QCOMPARE(Sha256::hash("abc").toHex(),
                     QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    }

    // The step is confirmed in an index another writer changed while the save was being replaced, and
    // that writer's change stays.
    void aConfirmKeepsAnotherWritersChange() {
        QVERIFY(writeFunds(save(), 200, *m_history).ok());
        Backups otherBackups(m_backups->root());
        History other(otherBackups, QStringLiteral("tool"));
        PinnedMeanwhile meanwhile(*m_history, other, save(), PinnedMeanwhile::AfterRecording);
        QVERIFY(writeFunds(save(), 300, meanwhile).ok());
        const QList<History::Step> steps = m_history->steps(save());
        QCOMPARE(steps.size(), 2);
        QVERIFY(steps[0].pinned);
        QVERIFY(!steps[1].pending);
        QCOMPARE(steps[1].changes, QStringList{QStringLiteral("金钱 200 → 300")});
    }

    // An undo is recorded in the index as another writer left it after the undo chose its step.
    void anUndoKeepsAnotherWritersChange() {
        QVERIFY(writeFunds(save(), 200, *m_history).ok());
        QVERIFY(writeFunds(save(), 300, *m_history).ok());
        Backups otherBackups(m_backups->root());
        History other(otherBackups, QStringLiteral("tool"));
        PinnedMeanwhile meanwhile(*m_history, other, save(), PinnedMeanwhile::BeforeRecording);
        m_history->setFront(&meanwhile);
        const History::Outcome undone = m_history->undo(save());
        m_history->setFront(nullptr);
        QVERIFY2(undone.ok(), qPrintable(undone.message()));
        const QList<History::Step> steps = m_history->steps(save());
        QCOMPARE(steps.size(), 3);
        QVERIFY(steps[0].pinned);
        QCOMPARE(steps[2].kind, History::Kind::Undo);
        QVERIFY(!steps[2].pending);
        QCOMPARE(FixtureSave::longIn(FixtureSave::readFile(save()), fundsOffset), 200);
    }

    // Killed at any moment, the companion leaves the save whole, the history readable, and the newest
    // step matching the save.
    void killedAtAnyMoment() {
#if !defined(Q_OS_UNIX) || !defined(SAVE_TOOL)
        QSKIP("needs the companion and kill -9");
#else
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir->filePath(QStringLiteral("xdg")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir->filePath(QStringLiteral("xdg-config")));
        Backups backups(m_dir->filePath(QStringLiteral("xdg/tarvolen-editor/backups")));
        History history(backups, QStringLiteral("test"));
        QSet<QString> written{hashOf(FixtureSave::readFile(save()))};
        QRandomGenerator random(1234);
        for (int round = 0; round < 40; ++round) {
            QProcess tool;
            tool.setProcessEnvironment(env);
            const int funds = 1000 + round;
            written.insert(hashOf(bytesWithFunds(FixtureSave::readFile(save()), funds)));
            tool.start(QStringLiteral(SAVE_TOOL),
                       {QStringLiteral("set"), save(), QStringLiteral("funds"), QString::number(funds)});
            QVERIFY(tool.waitForStarted());
            // A random moment within the run (one takes about 20 ms here), so the kill falls anywhere.
            const qint64 at = random.bounded(30000);
            QElapsedTimer since;
            since.start();
            while (since.nsecsElapsed() / 1000 < at) {
            }
            ::kill(pid_t(tool.processId()), SIGKILL);
            QVERIFY(tool.waitForFinished());

            const QByteArray now = FixtureSave::readFile(save());
            QVERIFY2(written.contains(hashOf(now)), "the save is one of the versions written, whole");
            const QList<History::Step> steps = history.steps(save());
            if (!steps.isEmpty()) {
                QCOMPARE(steps.last().after, hashOf(now));
                QByteArray copy;
                QVERIFY(history.copy(save(), steps.last().after, copy));
            }
            // The killed writer's locks are as a crash leaves them: the next writer takes them over once
            // they are old enough; here they are made old at once.
            for (const QString& folder :
                 {game(), m_history->folderOf(save()).replace(m_backups->root(), backups.root()),
                  backups.folderFor(save())}) {
                QDir dir(folder);
                for (const QString& lock :
                     dir.entryList({QStringLiteral("*.tarvolen-editor.tmp")}, QDir::Files | QDir::Hidden)) {
                    QFile f(dir.filePath(lock));
                    QVERIFY(f.open(QIODevice::ReadWrite));
                    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-600),
                                          QFileDevice::FileModificationTime));
                }
            }
        }
        // The history goes on after all those kills.
        QVERIFY(writeFunds(save(), 7, history).ok());
        QCOMPARE(history.steps(save()).last().changes.size(), 1);
#endif
    }

private:
    static AttrRowValues rowsOf(int row, qint16 value) {
        AttrRowValues rows;
        rows[row] = value;
        return rows;
    }
    static QByteArray original() {
        return FixtureSave().longAt(fundsOffset, 100).word(levelOffset, 25).bytes();
    }
    QString game() const {
        return m_dir->filePath(QStringLiteral("game"));
    }
    QString save() const {
        return m_dir->filePath(QStringLiteral("game/1.RPG"));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Backups> m_backups;
    std::unique_ptr<History> m_history;
};

QTEST_GUILESS_MAIN(TestHistory)
#include "TestHistory.moc"
