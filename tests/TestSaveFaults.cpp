#include "EditedFields.h"
#include "FileSizeLimit.h"
#include "FixtureSave.h"
#include "PlatformFiles.h"
#include "RunningEditor.h"
#include "editor/MainWindow.h"
#include "editwindows/MoneyWindow.h"
#include "files/WholeFile.h"
#include "history/Backups.h"
#include "savefile/SaveLayout.h"
#include "savefile/SavePasses.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <map>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace SaveLayout;
using EditedFields::Edit;

namespace {

// Every job of the editor that reads or writes a save, run through the window that does it.
enum class Job {
    AttrRead,
    Boost,
    FullInventory,
    SpellRead,
    SpellWrite,
    MoneyRead,
    MoneyWrite,
    HeaderRead,
    HeaderWrite
};
const QList<Job> jobs{Job::AttrRead,  Job::Boost,      Job::FullInventory, Job::SpellRead,  Job::SpellWrite,
                      Job::MoneyRead, Job::MoneyWrite, Job::HeaderRead,    Job::HeaderWrite};

struct JobSpec {
    const char* name;
    qint64 fieldsEnd; // the end of the job's last field
    Edit edit;        // what a write may change; None for a read
    // The shortest save the job takes: its fields, and never shorter than every save.
    qint64 needed() const { return qMax(fieldsEnd, smallestSave); }
};

JobSpec specOf(Job job) {
    switch (job) {
    case Job::AttrRead:
        return {"attribute read", attr_table.end(), Edit::None};
    case Job::Boost:
        return {"boost", attr_table.end(), Edit::Boost};
    case Job::FullInventory:
        return {"full inventory", item_list.end(), Edit::FullInventory};
    case Job::SpellRead:
        return {"spell read", spell_table.end(), Edit::None};
    case Job::SpellWrite:
        return {"spell write", spell_table.end(), Edit::Spells};
    case Job::MoneyRead:
        return {"money read", funds.end(), Edit::None};
    case Job::MoneyWrite:
        return {"money write", funds.end(), Edit::Money};
    case Job::HeaderRead:
        return {"header read", header.end(), Edit::None};
    case Job::HeaderWrite:
        return {"header write", header.end(), Edit::Header};
    }
    return {};
}

bool writes(Job job) {
    return specOf(job).edit != Edit::None;
}

// Write jobs of the editor windows: the window reads the save when it opens, the fault comes before OK.
bool editsInAWindow(Job job) {
    return job == Job::SpellWrite || job == Job::MoneyWrite || job == Job::HeaderWrite;
}

enum class Fault {
    Empty,
    OneShort,
    Exact,
    Missing,
    Folder,
    ReadOnly,
    Removed,
    WriteFails,
    ChineseFolder,
    Fifo,
    ChangedMeanwhile,
    SyncFails,
    ForeignOwner,
    HardLink,
    Truncated,
    WriteStepFails,
    RenameFails,
    Leftover,
    HugeSwap,
    PlantedCopyLink,
    ForeignLink
};
const QList<Fault> faults{Fault::Empty,          Fault::OneShort,         Fault::Exact,
                          Fault::Missing,        Fault::Folder,           Fault::ReadOnly,
                          Fault::Removed,        Fault::WriteFails,       Fault::ChineseFolder,
                          Fault::Fifo,           Fault::ChangedMeanwhile, Fault::SyncFails,
                          Fault::ForeignOwner,   Fault::HardLink,         Fault::Truncated,
                          Fault::WriteStepFails, Fault::RenameFails,      Fault::Leftover,
                          Fault::HugeSwap,       Fault::PlantedCopyLink,  Fault::ForeignLink};

const char* faultName(Fault fault) {
    switch (fault) {
    case Fault::Empty:
        return "length 0";
    case Fault::OneShort:
        return "one byte short";
    case Fault::Exact:
        return "exactly long enough";
    case Fault::Missing:
        return "moved out of the folder";
    case Fault::Folder:
        return "a folder in its place";
    case Fault::ReadOnly:
        return "read-only";
    case Fault::Removed:
        return "removed after the scan";
    case Fault::WriteFails:
        return "write fails part-way";
    case Fault::ChineseFolder:
        return "Chinese folder name with blanks";
    case Fault::Fifo:
        return "a FIFO in its place";
    case Fault::ChangedMeanwhile:
        return "changed by another program between read and write";
    case Fault::SyncFails:
        return "the sync to the disk fails";
    case Fault::ForeignOwner:
        return "owned by another user";
    case Fault::HardLink:
        return "a second hard link";
    case Fault::Truncated:
        return "cut to 100 bytes";
    case Fault::WriteStepFails:
        return "the disk is full";
    case Fault::RenameFails:
        return "the rename is refused";
    case Fault::Leftover:
        return "a leftover lock that cannot be removed";
    case Fault::HugeSwap:
        return "a 100 GB file moved over it during the write";
    case Fault::PlantedCopyLink:
        return "a link planted among its backup copies";
    case Fault::ForeignLink:
        return "another user's link to a file only root may write";
    }
    return "";
}

// The part of the message that gives the reason; empty when the job must succeed.
QString reasonFor(Job job, Fault fault) {
    switch (fault) {
    case Fault::Empty:
    case Fault::OneShort:
    case Fault::Truncated:
        return QStringLiteral("太短");
    case Fault::Missing:
    case Fault::Removed:
        return QStringLiteral("不存在");
    case Fault::Folder:
        return QStringLiteral("文件夹");
    case Fault::ReadOnly:
        return writes(job) ? QStringLiteral("只读") : QString();
    case Fault::WriteFails:
        return writes(job) ? QStringLiteral("写入失败：文件超过了系统允许的大小") : QString();
    case Fault::Fifo:
        return QStringLiteral("不是普通文件（是命名管道（FIFO））");
    case Fault::ChangedMeanwhile:
        return writes(job) ? QStringLiteral("在读出之后被别的程序改过") : QString();
    case Fault::SyncFails:
        return writes(job) ? QStringLiteral("新内容没能存到磁盘上（磁盘读写出错）") : QString();
    case Fault::WriteStepFails:
        return writes(job) ? QStringLiteral("写入失败：磁盘已满") : QString();
    case Fault::RenameFails:
        return writes(job) ? QStringLiteral("新内容没能替换原来的文件（没有权限）") : QString();
    case Fault::Leftover:
        return writes(job) ? QStringLiteral("请把它") : QString();
    case Fault::HugeSwap:
        return writes(job) ? QStringLiteral("在读出之后被别的程序改过") : QString();
    case Fault::ForeignLink:
        return writes(job) ? QStringLiteral("的符号链接") : QString();
    case Fault::Exact:
    case Fault::ChineseFolder:
    case Fault::ForeignOwner:
    case Fault::HardLink:
    case Fault::PlantedCopyLink:
        return {};
    }
    return {};
}

// What the save that the jobs work on holds, so each read can be checked against the window.
constexpr qint16 subjectLevel = 42;
constexpr qint16 subjectSpell = 296; // box 2
constexpr qint32 subjectFunds = 12345;
const Header subjectHeader{7, 100, 200, 2, 5};

FixtureSave subjectSave() {
    FixtureSave save;
    save.word(attr_table.offsetOf(1, 1), subjectLevel);
    for (int slot = 1; slot <= spellSlots; ++slot)
        save.word(spell_table.offsetOf(slot, 1), slot == 1 ? subjectSpell : 0);
    save.longAt(funds.offset, subjectFunds);
    save.word(save_count.offset, subjectHeader.save_count)
        .word(view_x.offset, subjectHeader.view_x)
        .word(view_y.offset, subjectHeader.view_y)
        .word(party_less_one.offset, subjectHeader.party_less_one)
        .word(scene.offset, subjectHeader.scene);
    return save;
}

// What stands at a path: enough to tell that nothing at all changed there.
struct Snapshot {
    // Files larger than any save are told by their size; they are not read.
    static constexpr qint64 readLimit = 64 * 1024 * 1024;
    bool exists = false;
    qint64 size = 0;
    bool isDir = false;
    bool isRegular = false;
    QByteArray bytes;
    QFileDevice::Permissions permissions;
    uint owner = 0;
    quint64 inode = 0;
    QStringList folderEntries; // everything in the save's folder, temporary files included

    static Snapshot of(const QString& path) {
        const QFileInfo info(path);
        Snapshot s;
        s.exists = info.exists();
        s.isDir = info.isDir();
#ifdef Q_OS_UNIX
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
            s.isRegular = S_ISREG(st.st_mode);
            s.owner = st.st_uid;
            s.inode = st.st_ino;
        }
#else
        s.isRegular = info.isFile();
#endif
        s.size = info.size();
        if (s.isRegular && s.size <= readLimit)
            s.bytes = FixtureSave::readFile(path);
        s.permissions = s.exists ? QFile::permissions(path) : QFileDevice::Permissions();
        s.folderEntries =
            info.dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        return s;
    }
};

// Bytes of the player's save that are gone or changed where `edit` does not write.
qint64 bytesLost(const Snapshot& before, const Snapshot& after, Edit edit) {
    if (before.exists != after.exists || before.isDir != after.isDir || before.isRegular != after.isRegular ||
        before.size != after.size)
        return qMax(before.bytes.size(), after.bytes.size()) + 1; // at least one, also for an empty file
    return EditedFields::strayChanges(edit, before.bytes, after.bytes).size();
}

// Another program (the game, say) saving over the save while a job is under way: it writes just as the
// job is about to replace the file.
class Meddler : public WriteGuard {
public:
    FileResult beforeWrite(const QString& path, const QByteArray& current) override {
        written = current;
        written[20] = char(written[20] ^ 0x5a); // a byte no job writes
        QFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(written) == written.size())
            ++times;
        return {};
    }
    QByteArray written;
    int times = 0;
};

// Another program moves a huge sparse file over the save just as a job is about to replace it.
class HugeSwapper : public WriteGuard {
public:
    static constexpr qint64 hugeSize = qint64(100) << 30;
    FileResult beforeWrite(const QString& path, const QByteArray&) override {
        const QString huge = path + QStringLiteral(".huge");
        QFile file(huge);
        if (file.open(QIODevice::WriteOnly) && file.resize(hugeSize)) {
            file.close();
            QFile::remove(path);
            if (QFile::rename(huge, path))
                ++times;
        }
        return {};
    }
    int times = 0;
};

} // namespace

// Every job against every fault, through the real windows of a running program: the job succeeds, or it
// shows a message that names the save and the reason; a refused or failed job leaves the save byte for
// byte as it was; and the window goes on working, so that once the fault is cleared the same job works.
class TestSaveFaults : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        WholeFile::setLockWait(200); // a refusal would show as Busy, not as a wait
    }

    void cleanupTestCase() {
        qInfo("fault table: %d cases tried, %d faults explained, %d jobs done as asked, %d retried after "
              "the fault was cleared, %lld bytes lost",
              m_tried, m_explained, m_done, m_retried, m_bytesLost);
        QCOMPARE(m_bytesLost, 0);
    }

    void everyJobAgainstEveryFault_data() {
        QTest::addColumn<Job>("job");
        QTest::addColumn<Fault>("fault");
        for (Job job : jobs)
            for (Fault fault : faults)
                QTest::addRow("%s, %s", specOf(job).name, faultName(fault)) << job << fault;
    }

    void everyJobAgainstEveryFault() {
        QFETCH(Job, job);
        QFETCH(Fault, fault);
#ifndef Q_OS_UNIX
        if (fault == Fault::WriteFails)
            QSKIP("the file-size limit is a POSIX facility");
#endif
        ++m_tried;
        m_meddler.times = 0;
        m_swapper.times = 0;
        const JobSpec spec = specOf(job);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString folder = root.filePath(fault == Fault::ChineseFolder ? QStringLiteral("存档 目录 一")
                                                                           : QStringLiteral("game"));
        QVERIFY(QDir().mkpath(folder));
        m_subject = QDir::toNativeSeparators(folder + QStringLiteral("/2.RPG"));
        const QString bystander = QDir::toNativeSeparators(folder + QStringLiteral("/1.RPG"));
        const FixtureSave original = subjectSave();
        original.writeTo(m_subject);
        FixtureSave(6000).word(attr_table.offsetOf(1, 1), 11).writeTo(bystander);
        const Snapshot bystanderBefore = Snapshot::of(bystander);

        RunningEditor editor(folder);
        m_editor = &editor;
        QVERIFY(editor.bj2()->isVisible());
        QCOMPARE(editor.tabCount(), 2);
        QVERIFY(prepare(job));
        QCOMPARE(editor.platform.messages.size(), 1); // the usage notice only

        const QString aside = root.filePath(QStringLiteral("moved away.RPG"));
        // Decided here: a skip inside the helper would end only the helper, and the case would run unfaulted.
        if (const char* why = cannotStage(fault))
            QSKIP(why);
        injectFault(fault, spec.needed(), aside);
        Snapshot before = Snapshot::of(m_subject);
        const qsizetype shownBefore = editor.platform.messages.size();
        {
#ifdef Q_OS_UNIX
            std::optional<FileSizeLimit> limit;
            if (fault == Fault::WriteFails) {
                limit.emplace(1024); // the save is 8 KB
                QVERIFY(limit->isSet());
            }
#endif
            // A step of the write path made to fail, as the system would fail it, on every system.
            const std::map<Fault, std::pair<WholeFile::Step, int>> failedSteps{
                {Fault::SyncFails, {WholeFile::Step::Sync, EIO}},
                {Fault::WriteStepFails, {WholeFile::Step::Write, ENOSPC}},
                {Fault::RenameFails, {WholeFile::Step::Rename, EACCES}}};
            if (const auto failed = failedSteps.find(fault); failed != failedSteps.end())
                WholeFile::setStepHook([step = failed->second](WholeFile::Step now, const QString&) {
                    return now == step.first ? step.second : 0;
                });
            if (fault == Fault::ChangedMeanwhile)
                editor.services.setWriteGuard(m_meddler);
            if (fault == Fault::HugeSwap)
                editor.services.setWriteGuard(m_swapper);
            if (fault == Fault::PlantedCopyLink)
                editor.services.setBackups(m_backups.get());
            run(job);
            WholeFile::setStepHook({});
            editor.services.setWriteGuard(WriteGuard::none());
            editor.services.setBackups(nullptr);
        }
        if (fault == Fault::ChangedMeanwhile && writes(job)) {
            // What the other program wrote is what must have survived.
            QCOMPARE(m_meddler.times, 1);
            before.bytes = m_meddler.written;
        }
        if (fault == Fault::HugeSwap && writes(job)) {
            QCOMPARE(m_swapper.times, 1);
            before.size = HugeSwapper::hugeSize;
            before.bytes.clear();
        }
        if (fault == Fault::PlantedCopyLink) {
            // Neither listed nor used: the copy made is the save's own, and the link's file is as it was.
            const QList<Backups::Entry> copies = m_backups->list(m_subject);
            QCOMPARE(copies.size(), writes(job) ? 1 : 0);
            if (writes(job))
                QCOMPARE(FixtureSave::readFile(copies[0].path), original.bytes());
            QVERIFY(QFileInfo(m_plantedLink).isSymLink());
            QCOMPARE(FixtureSave::readFile(m_secret), m_secretBytes);
        }
        const Snapshot after = Snapshot::of(m_subject);
        const QStringList shown = errorsSince(shownBefore);
        const QString reason = reasonFor(job, fault);

        m_bytesLost += bytesLost(bystanderBefore, Snapshot::of(bystander), Edit::None);
        if (!reason.isEmpty()) {
            m_bytesLost += bytesLost(before, after, Edit::None);
            QVERIFY2(shown.size() == 1, qPrintable(shown.join(QStringLiteral(" | "))));
            QVERIFY2(shown[0].contains(m_subject) && shown[0].contains(reason), qPrintable(shown[0]));
            ++m_explained;
            QCOMPARE(after.exists, before.exists);
            QCOMPARE(after.isDir, before.isDir);
            QCOMPARE(after.bytes, before.bytes);
            QCOMPARE(after.permissions, before.permissions);
            QCOMPARE(after.folderEntries, before.folderEntries); // no temporary copy left behind
            QVERIFY(stillUsable(job));

            // Once the fault is cleared, the same window does the same job.
            clearFault(fault, original, aside);
            const Snapshot repaired = Snapshot::of(m_subject);
            if (!editsInAWindow(job))
                QVERIFY(prepare(job));
            const qsizetype shownBeforeRetry = editor.platform.messages.size();
            run(job);
            const QStringList retried = errorsSince(shownBeforeRetry);
            QVERIFY2(retried.isEmpty(), qPrintable(retried.join(QStringLiteral(" | "))));
            QVERIFY(jobDone(job));
            m_bytesLost += bytesLost(repaired, Snapshot::of(m_subject), spec.edit);
            QCOMPARE(Snapshot::of(m_subject).permissions, repaired.permissions);
            ++m_retried;
        } else {
            m_bytesLost += bytesLost(before, after, spec.edit);
            QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QStringLiteral(" | "))));
            QCOMPARE(after.bytes.size(), before.bytes.size());
            QCOMPARE(after.permissions, before.permissions);
            QCOMPARE(after.folderEntries, before.folderEntries);
            // The save stays the player's, and one file under all its names.
            QCOMPARE(after.owner, before.owner);
            if (fault == Fault::HardLink) {
                QCOMPARE(after.inode, before.inode);
                QCOMPARE(FixtureSave::readFile(aside), after.bytes);
            }
            QVERIFY(jobDone(job));
            ++m_done;
        }
        QCOMPARE(Snapshot::of(bystander).bytes, bystanderBefore.bytes);
        QVERIFY(editor.bj2()->isEnabled());
        m_editor = nullptr;
    }

    // Every window's write asks the backups the program holds (here they cannot be made, so each write is
    // refused), and every window tells a failed job the same way: the job first, then the file's own
    // message. A read fails on a save cut short.
    void everyFailureSaysItsJobFirst_data() {
        QTest::addColumn<Job>("job");
        QTest::addColumn<QString>("said");
        const QList<std::pair<Job, const char*>> said{
            {Job::AttrRead, "读取队员属性"},         {Job::Boost, "把主角改造成超人"},
            {Job::FullInventory, "装载所有物品"},    {Job::SpellRead, "读取法术"},
            {Job::SpellWrite, "写入法术"},           {Job::MoneyRead, "读取金钱"},
            {Job::MoneyWrite, "写入金钱"},           {Job::HeaderRead, "读取特殊修改的数值"},
            {Job::HeaderWrite, "写入特殊修改的数值"}};
        QCOMPARE(said.size(), jobs.size());
        for (const auto& [job, text] : said)
            QTest::addRow("%s", specOf(job).name) << job << QString::fromUtf8(text);
    }
    void everyFailureSaysItsJobFirst() {
        QFETCH(Job, job);
        QFETCH(QString, said);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString folder = root.filePath(QStringLiteral("game"));
        QVERIFY(QDir().mkpath(folder));
        m_subject = QDir::toNativeSeparators(folder + QStringLiteral("/2.RPG"));
        subjectSave().writeTo(m_subject);
        FixtureSave(6000).writeTo(folder + QStringLiteral("/1.RPG"));
        // A file where the backups' folder would go: no copy can be made.
        FixtureSave(16).writeTo(root.filePath(QStringLiteral("blocked")));
        Backups backups(root.filePath(QStringLiteral("blocked/backups")));

        RunningEditor editor(folder);
        m_editor = &editor;
        editor.services.setBackups(&backups);
        QVERIFY(prepare(job));
        if (!writes(job))
            FixtureSave(2).writeTo(m_subject); // shorter than any field
        const Snapshot before = Snapshot::of(m_subject);
        const qsizetype shownBefore = editor.platform.messages.size();
        run(job);
        const QStringList shown = errorsSince(shownBefore);
        QVERIFY2(shown.size() == 1, qPrintable(shown.join(QStringLiteral(" | "))));
        const QString frame = said + QStringLiteral("时出错。\r");
        QVERIFY2(shown[0].startsWith(frame), qPrintable(shown[0]));
        const QString told = shown[0].mid(frame.size());
        QVERIFY2(told.startsWith(QStringLiteral("进度文件 ") + m_subject), qPrintable(told));
        QVERIFY2(told.contains(writes(job) ? QStringLiteral("备份没有成功") : QStringLiteral("太短")),
                 qPrintable(told));
        QCOMPARE(Snapshot::of(m_subject).bytes, before.bytes);
        editor.services.setBackups(nullptr);
        m_editor = nullptr;
    }

private:
    QWidget* spellWindow() const {
        return m_editor->shown(QStringLiteral("magicf"));
    }
    QWidget* moneyWindow() const {
        return m_editor->shown(QStringLiteral("money"));
    }
    QWidget* specialWindow() const {
        return m_editor->shown(QStringLiteral("ts"));
    }

    // Up to the moment before the job: the subject's tab chosen (except for the read that the tab click
    // is), and for a window's write, the window open on the save with one edit made.
    bool prepare(Job job) {
        RunningEditor& e = *m_editor;
        if (job == Job::AttrRead) {
            e.selectTab(0);
            return e.label2() != m_subject;
        }
        // A save that was gone when the main window last scanned has no tab; the scan runs again each
        // time an editor window closes.
        if (e.tabCount() < 2) {
            e.press(e.bj2(), QStringLiteral("moneyb"));
            e.press(moneyWindow(), QStringLiteral("Command2"));
        }
        e.selectTab(1);
        if (e.label2() != m_subject)
            return false;
        switch (job) {
        case Job::SpellWrite:
            e.press(e.bj2(), QStringLiteral("Command5"));
            if (!spellWindow())
                return false;
            spellWindow()->findChild<QCheckBox*>(QStringLiteral("magic(3)"))->setChecked(true);
            return true;
        case Job::MoneyWrite:
            e.press(e.bj2(), QStringLiteral("moneyb"));
            if (!moneyWindow())
                return false;
            moneyWindow()->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("777"));
            return true;
        case Job::HeaderWrite:
            e.press(e.bj2(), QStringLiteral("Command4"));
            if (!specialWindow())
                return false;
            specialWindow()->findChild<QLineEdit*>(QStringLiteral("Text3"))->setText(QStringLiteral("9"));
            return true;
        default:
            return true;
        }
    }

    void run(Job job) {
        RunningEditor& e = *m_editor;
        switch (job) {
        case Job::AttrRead:
            e.selectTab(1);
            break;
        case Job::Boost:
            e.press(e.bj2(), QStringLiteral("bcsm"));
            break;
        case Job::FullInventory:
            e.press(e.bj2(), QStringLiteral("allt"));
            break;
        case Job::SpellRead:
            e.press(e.bj2(), QStringLiteral("Command5"));
            break;
        case Job::MoneyRead:
            e.press(e.bj2(), QStringLiteral("moneyb"));
            break;
        case Job::HeaderRead:
            e.press(e.bj2(), QStringLiteral("Command4"));
            break;
        case Job::SpellWrite:
            e.press(spellWindow(), QStringLiteral("Command1"));
            break;
        case Job::MoneyWrite:
            e.press(moneyWindow(), QStringLiteral("Command1"));
            break;
        case Job::HeaderWrite:
            e.platform.answers << Platform::Answer::Yes; // 真的要修改？
            e.press(specialWindow(), QStringLiteral("Command1"));
            break;
        }
    }

    // Why this system cannot stage `fault`; null when it can.
    static const char* cannotStage(Fault fault) {
        switch (fault) {
        case Fault::PlantedCopyLink:
#ifndef Q_OS_UNIX
            return "no symbolic links for a user here (QFile::link makes a shortcut)";
#endif
            break;
        case Fault::Fifo:
#ifndef Q_OS_UNIX
            return "no FIFOs here";
#endif
            break;
        case Fault::ForeignOwner:
#ifdef Q_OS_UNIX
            if (::geteuid() != 0)
                return "only root can give the save to another user";
#else
            return "owners are a POSIX matter here";
#endif
            break;
        case Fault::ForeignLink:
#ifdef Q_OS_UNIX
            if (::geteuid() != 0)
                return "only root can give a link to another user";
#else
            return "links with owners are a POSIX matter";
#endif
            break;
        default:
            break;
        }
        return nullptr;
    }

    void injectFault(Fault fault, qint64 needed, const QString& aside) {
        QFile file(m_subject);
        switch (fault) {
        case Fault::Empty:
            QVERIFY(file.resize(0));
            break;
        case Fault::OneShort:
            QVERIFY(file.resize(needed - 1));
            break;
        case Fault::Exact:
            QVERIFY(file.resize(needed));
            break;
        case Fault::Missing:
            QVERIFY(file.rename(aside));
            break;
        case Fault::Removed:
            QVERIFY(file.remove());
            break;
        case Fault::Folder:
            QVERIFY(file.remove());
            QVERIFY(QDir().mkdir(m_subject));
            break;
        case Fault::ReadOnly:
            // Refused by its marks even for root, whom the system would let write.
            QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
            break;
        case Fault::Fifo:
#ifdef Q_OS_UNIX
            QVERIFY(file.remove());
            QCOMPARE(::mkfifo(QFile::encodeName(m_subject).constData(), 0644), 0);
#endif
            break;
        case Fault::ForeignOwner:
#ifdef Q_OS_UNIX
            QCOMPARE(::chown(QFile::encodeName(m_subject).constData(), 65534, 65534), 0);
#endif
            break;
        case Fault::HardLink:
            if (!QFile::exists(aside))
                QVERIFY2(PlatformFiles::hardLink(m_subject, aside), "no hard link could be made");
            break;
        case Fault::Truncated:
            QVERIFY(file.resize(100));
            break;
        case Fault::Leftover: {
            // No writer holds it, and it cannot be removed: a link here, a read-only file on Windows.
            const QString lock = m_subject + WholeFile::tempSuffix;
#ifdef Q_OS_UNIX
            QVERIFY(QFile::link(QFileInfo(m_subject).dir().filePath(QStringLiteral("elsewhere")), lock));
#else
            FixtureSave(100).writeTo(lock);
            QFile leftover(lock);
            QVERIFY(leftover.open(QIODevice::ReadWrite) &&
                    leftover.setFileTime(QDateTime::currentDateTime().addSecs(-120),
                                         QFileDevice::FileModificationTime));
            leftover.close();
            QVERIFY(QFile::setPermissions(lock, QFile::ReadOwner));
#endif
            break;
        }
        case Fault::PlantedCopyLink: {
            // Another user's file, linked among the copies under a newer copy's name.
            m_backups =
                std::make_unique<Backups>(QFileInfo(m_subject).dir().filePath(QStringLiteral("../backups")));
            const QString folder = m_backups->folderFor(m_subject);
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            m_secret = QFileInfo(m_subject).dir().filePath(QStringLiteral("../secret"));
            m_secretBytes = FixtureSave().longAt(funds.offset, 31337).bytes();
            FixtureSave().longAt(funds.offset, 31337).writeTo(m_secret);
            m_plantedLink = QDir(folder).filePath(QFileInfo(m_subject).fileName() +
                                                  QStringLiteral(".20991231T235959.999Z.bak"));
            QVERIFY(QFile::link(m_secret, m_plantedLink));
            break;
        }
        case Fault::ForeignLink: {
#ifdef Q_OS_UNIX
            // The save is now another user's link to a file that user may not write.
            const QString victim = QFileInfo(m_subject).dir().filePath(QStringLiteral("../root-only.RPG"));
            QVERIFY(QFile::rename(m_subject, victim));
            QVERIFY(QFile::setPermissions(victim, QFile::ReadOwner | QFile::WriteOwner));
            QVERIFY(QFile::link(victim, m_subject));
            QCOMPARE(::lchown(QFile::encodeName(m_subject).constData(), 65534, 65534), 0);
#endif
            break;
        }
        case Fault::SyncFails:
        case Fault::WriteStepFails:
        case Fault::RenameFails:
        case Fault::HugeSwap:
            break;
        case Fault::WriteFails:
        case Fault::ChineseFolder:
        case Fault::ChangedMeanwhile:
            break;
        }
    }

    void clearFault(Fault fault, const FixtureSave& original, const QString& aside) {
        switch (fault) {
        case Fault::Missing:
            QVERIFY(QFile::rename(aside, m_subject));
            break;
        case Fault::Folder:
            QVERIFY(QDir().rmdir(m_subject));
            original.writeTo(m_subject);
            break;
        case Fault::ReadOnly:
            QVERIFY(
                QFile::setPermissions(m_subject, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
            break;
        case Fault::Empty:
        case Fault::OneShort:
        case Fault::Removed:
        case Fault::Truncated:
            original.writeTo(m_subject);
            break;
        case Fault::Leftover:
            QFile::setPermissions(m_subject + WholeFile::tempSuffix, QFile::ReadOwner | QFile::WriteOwner);
            QVERIFY(QFile::remove(m_subject + WholeFile::tempSuffix));
            break;
        case Fault::HugeSwap:
            QVERIFY(QFile::remove(m_subject));
            original.writeTo(m_subject);
            break;
        case Fault::ForeignLink:
#ifdef Q_OS_UNIX
            // The player's own link to the save keeps working.
            QCOMPARE(::lchown(QFile::encodeName(m_subject).constData(), ::geteuid(), ::getegid()), 0);
#endif
            break;
        case Fault::Fifo:
            QVERIFY(QFile::remove(m_subject));
            original.writeTo(m_subject);
            break;
        default:
            break; // the file-size limit ended with the job
        }
    }

    // Messages since `from` other than the question before the header is written and the notes of success.
    QStringList errorsSince(qsizetype from) const {
        static const QStringList routine{QStringLiteral("真的要修改？"),
                                         QStringLiteral("已成功地将主角改造成为超人！"),
                                         QStringLiteral("所有物品已装载！")};
        QStringList texts;
        const auto& messages = m_editor->platform.messages;
        for (qsizetype i = from; i < messages.size(); ++i)
            if (!routine.contains(messages[i].text))
                texts << messages[i].text;
        return texts;
    }

    // After a refusal: a read's window has closed itself and the main window is back in charge; a
    // write's window is still open, with the edit, in front of the main window.
    bool stillUsable(Job job) const {
        QWidget* open = spellWindow() ? spellWindow() : moneyWindow() ? moneyWindow() : specialWindow();
        if (editsInAWindow(job))
            return open && !m_editor->bj2()->isEnabled();
        return !open && m_editor->bj2()->isVisible() && m_editor->bj2()->isEnabled();
    }

    // The job did what it was for, as the window and the save show; a read's window is then closed.
    bool jobDone(Job job) {
        RunningEditor& e = *m_editor;
        const QByteArray bytes = FixtureSave::readFile(m_subject);
        auto wordAt = [&](qint64 offset) { return FixtureSave::wordIn(bytes, offset); };
        auto closes = [&](QWidget* window) {
            return window && e.press(window, QStringLiteral("Command2")) && !window->isVisible() &&
                   e.bj2()->isEnabled();
        };
        switch (job) {
        case Job::AttrRead:
            return e.services.state().attrs(1, 1) == subjectLevel && e.label2() == m_subject;
        case Job::Boost:
            return e.platform.lastMessage().text == QStringLiteral("已成功地将主角改造成为超人！") &&
                   wordAt(attr_table.offsetOf(1, 1)) == 99 && e.services.state().attrs(1, 1) == 99;
        case Job::FullInventory:
            return e.platform.lastMessage().text == QStringLiteral("所有物品已装载！") &&
                   bytes.mid(item_list.offset, 6) == QByteArray::fromHex("3d0064000000");
        case Job::SpellRead: {
            QWidget* w = spellWindow();
            return w && w->findChild<QCheckBox*>(QStringLiteral("magic(2)"))->isChecked() && closes(w);
        }
        case Job::SpellWrite:
            return !spellWindow() && wordAt(spell_table.offsetOf(1, 1)) == subjectSpell &&
                   wordAt(spell_table.offsetOf(2, 1)) == subjectSpell + 1;
        case Job::MoneyRead: {
            QWidget* w = moneyWindow();
            return w &&
                   w->findChild<QLineEdit*>(QStringLiteral("Text1"))->text() == QStringLiteral("12345") &&
                   closes(w);
        }
        case Job::MoneyWrite:
            return !moneyWindow() && FixtureSave::longIn(bytes, funds.offset) == 777;
        case Job::HeaderRead: {
            QWidget* w = specialWindow();
            return w && w->findChild<QLineEdit*>(QStringLiteral("Text3"))->text() == QStringLiteral("7") &&
                   closes(w);
        }
        case Job::HeaderWrite:
            return !specialWindow() && wordAt(save_count.offset) == 9 &&
                   wordAt(view_x.offset) == subjectHeader.view_x &&
                   wordAt(scene.offset) == subjectHeader.scene;
        }
        return false;
    }

    RunningEditor* m_editor = nullptr;
    Meddler m_meddler;
    HugeSwapper m_swapper;
    std::unique_ptr<Backups> m_backups;
    QString m_plantedLink;
    QString m_secret;
    QByteArray m_secretBytes;
    QString m_subject;
    int m_tried = 0;
    int m_explained = 0;
    int m_done = 0;
    int m_retried = 0;
    qint64 m_bytesLost = 0;
};

QTEST_MAIN(TestSaveFaults)
#include "TestSaveFaults.moc"
