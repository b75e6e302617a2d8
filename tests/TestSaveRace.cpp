#include "FixtureSave.h"
#include "RunningEditor.h"
#include "editor/MainWindow.h"
#include "files/WholeFile.h"
#include "savefile/SaveLayout.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace SaveLayout;

namespace {

const QString changedText = QStringLiteral("在读出之后被别的程序改过");
const QString busyText = QStringLiteral("正在被另一个程序写入");

void quietLeakChecks(QProcessEnvironment& env);

// The companion in a home of its own, started and waited for.
struct Tool {
    QString home;
    bool backups = true;

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        return env;
    }
    void setBackups(bool on) {
        QDir().mkpath(home + QStringLiteral("/config/tarvolen-editor"));
        QFile ini(home + QStringLiteral("/config/tarvolen-editor/myapp.ini"));
        if (ini.open(QIODevice::WriteOnly))
            ini.write(on ? "[backups]\nenabled=1\n" : "[backups]\nenabled=0\n");
    }
    std::unique_ptr<QProcess> start(const QStringList& arguments, const QStringList& strace = {}) const {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = environment();
        if (!strace.isEmpty())
            quietLeakChecks(env);
        process->setProcessEnvironment(env);
        if (strace.isEmpty())
            process->start(QStringLiteral(SAVE_TOOL), arguments);
        else
            process->start(QStringLiteral("strace"),
                           QStringList{QStringLiteral("-f"), QStringLiteral("-qq")} + strace +
                               QStringList{QStringLiteral(SAVE_TOOL)} + arguments);
        return process;
    }
};

struct Outcome {
    int code = -1;
    QString err;
};

Outcome finish(QProcess& process) {
#ifdef Q_OS_WIN
    // Under Wine on a busy machine a start alone can take many seconds.
    constexpr int finishMs = 300000;
#else
    constexpr int finishMs = 60000;
#endif
    if (!process.waitForFinished(finishMs) || process.exitStatus() != QProcess::NormalExit)
        qFatal("tarvolen-save did not finish: %s, exit status %d, error %s",
               qPrintable(process.arguments().join(u' ')), int(process.exitStatus()),
               qPrintable(process.errorString()));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

// LeakSanitizer cannot run under ptrace; a sanitizer build's children are traced, so it stays off there.
void quietLeakChecks(QProcessEnvironment& env) {
    const QString options = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), options.isEmpty()
                                                   ? QStringLiteral("detect_leaks=0")
                                                   : options + QStringLiteral(":detect_leaks=0"));
}

bool haveStrace() {
    return !QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty();
}

} // namespace

// Two writers on one save, a third program saving over it meanwhile, and the system calls that put it
// on the disk made to fail from outside (strace's fault injection), as the user's programs meet them.
class TestSaveRace : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("game")));
        m_tool.home = m_dir->path();
        FixtureSave().writeTo(save());
    }

    // Two `set`s at once on one save, a hundred times: each edit is on the disk, or its run failed and
    // said that the save was changed or being written by another program. None reported done is lost.
    void concurrentSetsNeverLoseAnEdit() {
        int bothDone = 0, oneRefused = 0;
        for (int pair = 1; pair <= 100; ++pair) {
            FixtureSave().longAt(funds.offset, 0).word(save_count.offset, 1).writeTo(save());
            const qint32 money = 1000 + pair;
            const qint16 count = qint16(1 + pair % 399 + 1);
            auto a = m_tool.start(
                {QStringLiteral("set"), save(), QStringLiteral("funds"), QString::number(money)});
            auto b = m_tool.start(
                {QStringLiteral("set"), save(), QStringLiteral("save_count"), QString::number(count)});
            const Outcome ra = finish(*a);
            const Outcome rb = finish(*b);
            const QByteArray after = FixtureSave::readFile(save());
            for (const auto& [outcome, onDisk] :
                 {std::pair{ra, FixtureSave::longIn(after, funds.offset) == money},
                  std::pair{rb, FixtureSave::wordIn(after, save_count.offset) == count}}) {
                if (outcome.code == 0)
                    QVERIFY2(onDisk,
                             qPrintable(QStringLiteral("pair %1: an edit reported done is lost").arg(pair)));
                else
                    QVERIFY2(outcome.code == 1 &&
#ifndef Q_OS_WIN // under Wine the console's code page turns the Chinese into question marks
                                 (outcome.err.contains(changedText) || outcome.err.contains(busyText)) &&
#endif
                                 outcome.err.contains(QDir::toNativeSeparators(save())),
                             qPrintable(outcome.err));
            }
            QVERIFY2(ra.code == 0 || rb.code == 0, "both writers refused");
            (ra.code == 0 && rb.code == 0 ? bothDone : oneRefused)++;
            QCOMPARE(QDir(game()).entryList(QDir::Files | QDir::Hidden),
                     QStringList{QStringLiteral("1.RPG")});
        }
        qInfo("race: 100 pairs, %d with both edits on the disk, %d with one refused and said so, 0 lost",
              bothDone, oneRefused);
    }

    // A crashed writer's lock lies beside the save, and two `set`s start at once, each slowed down where
    // the lock is removed and where the new save is synced (strace delays those calls), so that the one
    // deciding the leftover is stale removes it while the other is taking the name. Every edit reported
    // as done is on the disk, every refused one absent, and no lock is left behind.
    void twoWritersTakingOverALeftoverAtOnce() {
        if (!haveStrace())
            QSKIP("strace is not installed (scripts/deps.sh installs it)");
        m_tool.setBackups(false);
        const QStringList slow{QStringLiteral("-o"), QStringLiteral("/dev/null"),
                               QStringLiteral("-e"), QStringLiteral("inject=unlink:delay_enter=150000"),
                               QStringLiteral("-e"), QStringLiteral("inject=fdatasync:delay_enter=150000")};
        const QString lock = save() + WholeFile::tempSuffix;
        int done = 0, refused = 0;
        for (int pair = 1; pair <= 8; ++pair) {
            FixtureSave().longAt(funds.offset, 0).word(save_count.offset, 1).writeTo(save());
            FixtureSave(100).writeTo(lock);
            QFile old(lock);
            QVERIFY(old.open(QIODevice::ReadWrite) &&
                    old.setFileTime(QDateTime::currentDateTime().addSecs(-600),
                                    QFileDevice::FileModificationTime));
            old.close();
            const qint32 money = 2000 + pair;
            const qint16 count = qint16(10 + pair);
            auto a = m_tool.start(
                {QStringLiteral("set"), save(), QStringLiteral("funds"), QString::number(money)}, slow);
            auto b = m_tool.start(
                {QStringLiteral("set"), save(), QStringLiteral("save_count"), QString::number(count)}, slow);
            const Outcome ra = finish(*a);
            const Outcome rb = finish(*b);
            const QByteArray after = FixtureSave::readFile(save());
            QCOMPARE(after.size(), FixtureSave().bytes().size());
            for (const auto& [outcome, onDisk] :
                 {std::pair{ra, FixtureSave::longIn(after, funds.offset) == money},
                  std::pair{rb, FixtureSave::wordIn(after, save_count.offset) == count}}) {
                if (outcome.code == 0) {
                    QVERIFY2(onDisk,
                             qPrintable(QStringLiteral("pair %1: an edit reported done is lost").arg(pair)));
                    ++done;
                } else {
                    QVERIFY2(!onDisk, qPrintable(QStringLiteral("pair %1: a refused edit is on the disk: %2")
                                                     .arg(pair)
                                                     .arg(outcome.err)));
                    QVERIFY2(outcome.code == 1 && outcome.err.contains(QDir::toNativeSeparators(save())),
                             qPrintable(outcome.err));
                    ++refused;
                }
            }
            QCOMPARE(QDir(game()).entryList(QDir::Files | QDir::Hidden),
                     QStringList{QStringLiteral("1.RPG")});
        }
        qInfo("leftover race: 8 pairs, %d edits done and on the disk, %d refused and absent", done, refused);
    }

    // The game saves over the save while a `set` is under way (its sync held back by strace): the
    // companion writes nothing, says so, and the game's bytes stay.
    void aWriterDuringAJobIsNeverOverwritten() {
        if (!haveStrace())
            QSKIP("strace is not installed (scripts/deps.sh installs it)");
        m_tool.setBackups(false);
        auto job =
            m_tool.start({QStringLiteral("set"), save(), QStringLiteral("funds"), QStringLiteral("77")},
                         {QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-e"),
                          QStringLiteral("inject=fdatasync:delay_enter=700000")});
        // The lock appears once the job has read the save and is writing its new contents.
        const QString lock = save() + WholeFile::tempSuffix;
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(lock) && waited.elapsed() < 20000)
            QThread::msleep(2);
        QVERIFY(QFile::exists(lock));
        const QByteArray saved = FixtureSave().longAt(funds.offset, 31337).bytes();
        QFile out(save());
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(saved) == saved.size());
        out.close();
        const Outcome outcome = finish(*job);
        QCOMPARE(outcome.code, 1);
        QVERIFY2(outcome.err.contains(changedText) && outcome.err.contains(QDir::toNativeSeparators(save())),
                 qPrintable(outcome.err));
        QCOMPARE(FixtureSave::readFile(save()), saved);
        QCOMPARE(QDir(game()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("1.RPG")});
    }

    // System calls made to fail from outside the program: the message, no success, the save whole.
    void injectedFailuresInTheTool_data() {
        QTest::addColumn<QString>("inject");
        QTest::addColumn<bool>("backups");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("fdatasync EIO")
            << "fdatasync:error=EIO" << false << "新内容没能存到磁盘上（磁盘读写出错）" << false;
        QTest::newRow("write ENOSPC") << "pwrite64:error=ENOSPC" << false << "写入失败：磁盘已满" << false;
        QTest::newRow("rename EACCES") << "rename,renameat,renameat2:error=EACCES" << false
                                       << "新内容没能替换原来的文件（没有权限）" << false;
        QTest::newRow("folder fsync EIO")
            << "fsync:error=EIO" << false << "它所在的文件夹没能存到磁盘上（磁盘读写出错）" << true;
        QTest::newRow("fdatasync EIO, backups on")
            << "fdatasync:error=EIO" << true << "修改前要先备份，备份没有成功" << false;
    }
    void injectedFailuresInTheTool() {
        if (!haveStrace())
            QSKIP("strace is not installed (scripts/deps.sh installs it)");
        QFETCH(QString, inject);
        QFETCH(bool, backups);
        QFETCH(QString, shown);
        QFETCH(bool, replaced);
        m_tool.setBackups(backups);
        const QByteArray before = FixtureSave::readFile(save());
        auto job =
            m_tool.start({QStringLiteral("set"), save(), QStringLiteral("funds"), QStringLiteral("77")},
                         {QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-e"),
                          QStringLiteral("inject=") + inject});
        const Outcome outcome = finish(*job);
        QCOMPARE(outcome.code, 1);
        QVERIFY2(outcome.err.contains(shown) && outcome.err.contains(QDir::toNativeSeparators(save())),
                 qPrintable(outcome.err));
        QVERIFY2(!outcome.err.contains(QRegularExpression(QStringLiteral("error|denied|space|Input"),
                                                          QRegularExpression::CaseInsensitiveOption)),
                 qPrintable(outcome.err));
        const QByteArray after = FixtureSave::readFile(save());
        QCOMPARE(FixtureSave::longIn(after, funds.offset),
                 replaced ? 77 : FixtureSave::longIn(before, funds.offset));
        QCOMPARE(QDir(game()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("1.RPG")});
    }

    // `dump` reads the save once; `set` once, and once more just before it replaces it, to be sure
    // nobody changed it meanwhile (the read-back is made on the new file before it takes the name).
    void eachCommandReadsTheSaveOnce() {
        if (!haveStrace())
            QSKIP("strace is not installed (scripts/deps.sh installs it)");
        for (const auto& [arguments, opens] :
             {std::pair{QStringList{QStringLiteral("dump"), save()}, 1},
              std::pair{
                  QStringList{QStringLiteral("set"), save(), QStringLiteral("funds"), QStringLiteral("5")},
                  2}}) {
            const QString log = m_dir->filePath(QStringLiteral("strace.log"));
            auto job = m_tool.start(arguments, {QStringLiteral("-o"), log, QStringLiteral("-e"),
                                                QStringLiteral("trace=open,openat")});
            QCOMPARE(finish(*job).code, 0);
            const QString calls = QString::fromUtf8(FixtureSave::readFile(log));
            QCOMPARE(calls.count(QStringLiteral("\"") + save() + QStringLiteral("\"")), opens);
        }
    }

    // The editor under the same injection: the window says what failed, and never that it worked.
    void injectedFailureInTheEditor() {
        if (!haveStrace())
            QSKIP("strace is not installed (scripts/deps.sh installs it)");
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TARVOLEN_UNDER_INJECTION"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        quietLeakChecks(env);
        child.setProcessEnvironment(env);
        child.start(QStringLiteral("strace"),
                    {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"),
                     QStringLiteral("/dev/null"), QStringLiteral("-e"),
                     QStringLiteral("inject=fdatasync:error=EIO"), QCoreApplication::applicationFilePath(),
                     QStringLiteral("moneyWriteUnderInjection")});
        QVERIFY(child.waitForFinished(60000));
        const QString output =
            QString::fromUtf8(child.readAllStandardOutput() + child.readAllStandardError());
        QVERIFY2(child.exitCode() == 0 &&
                     output.contains(QStringLiteral("PASS   : TestSaveRace::moneyWriteUnderInjection")),
                 qPrintable(output));
    }

    // Run by the test above, under strace; on its own it has nothing to do.
    void moneyWriteUnderInjection() {
        if (qEnvironmentVariableIsEmpty("TARVOLEN_UNDER_INJECTION"))
            QSKIP("runs under strace, from injectedFailureInTheEditor");
        QStandardPaths::setTestModeEnabled(true);
        FixtureSave().longAt(funds.offset, 500).writeTo(save());
        const QByteArray before = FixtureSave::readFile(save());
        RunningEditor editor(game());
        editor.press(editor.bj2(), QStringLiteral("moneyb"));
        QWidget* money = editor.shown(QStringLiteral("money"));
        QVERIFY(money);
        money->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("777"));
        const qsizetype shown = editor.platform.messages.size();
        editor.press(money, QStringLiteral("Command1"));
        QCOMPARE(editor.platform.messages.size(), shown + 1);
        const QString text = editor.platform.lastMessage().text;
        QVERIFY2(text.contains(QDir::toNativeSeparators(save())) &&
                     text.contains(QStringLiteral("磁盘读写出错")),
                 qPrintable(text));
        QCOMPARE(FixtureSave::readFile(save()), before);
        QVERIFY(editor.shown(QStringLiteral("money"))); // still open, with the user's amount
    }

private:
    QString game() const {
        return m_dir->filePath(QStringLiteral("game"));
    }
    QString save() const {
        return QDir(game()).filePath(QStringLiteral("1.RPG"));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    Tool m_tool;
};

QTEST_MAIN(TestSaveRace)
#include "TestSaveRace.moc"
