// How the bench attributes a traced run of the tool: each case is a short strace -f -y log.
#include "ToolCalls.h"

#include <QTest>

namespace {

const QString save = QStringLiteral("/g/1.RPG");
const QString copies = QStringLiteral("/h/share");

// reads, checks, writes, readBacks, saveOpens, copyOpens, copyReads, copyWrites, copyReadBacks
using Figures = QList<int>;

Figures figuresOf(const ToolCalls& c) {
    return {c.reads,     c.checks,    c.writes,     c.readBacks,    c.saveOpens,
            c.copyOpens, c.copyReads, c.copyWrites, c.copyReadBacks};
}

} // namespace

class TestToolCalls : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void attributes_data();
    void attributes();
};

void TestToolCalls::attributes_data() {
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<Figures>("expected");

    // The save opened by a relative name, a settings file beside the data, a folder listing of the copies.
    QTest::newRow("read only") << QStringList{
        R"(7 openat(AT_FDCWD</h/config>, "tarvolen-editor/myapp.ini", O_RDONLY) = 3</h/config/tarvolen-editor/myapp.ini>)",
        R"(7 read(3</h/config/tarvolen-editor/myapp.ini>, ""..., 16384) = 20)",
        R"(7 openat(AT_FDCWD</g>, "1.RPG", O_RDONLY|O_NONBLOCK) = 4</g/1.RPG>)",
        R"(7 pread64(4</g/1.RPG>, ""..., 8193, 0) = 8192)",
        R"(7 openat(AT_FDCWD</w>, "/h/share/b", O_RDONLY|O_DIRECTORY) = 5</h/share/b>)",
        R"(7 getdents64(5</h/share/b>, 0x1 /* 3 entries */, 32768) = 80)",
        R"(7 openat(AT_FDCWD</w>, "/h/share/b/1.RPG.1.bak", O_RDONLY) = 5</h/share/b/1.RPG.1.bak>)",
        R"(7 pread64(5</h/share/b/1.RPG.1.bak>, ""..., 8193, 0) = 8192)",
    } << Figures{1, 0, 0, 0, 1, 1, 1, 0, 0};

    // A copy is written and read back before the save's own write; the save read just before the rename
    // is the check; the temporary file's descriptor carries the save's name after the rename.
    QTest::newRow("replace with backup") << QStringList{
        R"(7 openat(AT_FDCWD</w>, "/g/1.RPG", O_RDONLY) = 4</g/1.RPG>)",
        R"(7 pread64(4</g/1.RPG>, ""..., 8193, 0) = 8192)",
        R"(7 openat(AT_FDCWD</w>, "/h/share/b/1.RPG.2.bak.tmp", O_RDWR|O_CREAT|O_EXCL, 0600) = 4</h/share/b/1.RPG.2.bak.tmp>)",
        R"(7 pwrite64(4</h/share/b/1.RPG.2.bak.tmp>, ""..., 8192, 0) = 8192)",
        R"(7 pread64(4</h/share/b/1.RPG.2.bak.tmp>, ""..., 8193, 0) = 8192)",
        R"(7 rename("/h/share/b/1.RPG.2.bak.tmp", "/h/share/b/1.RPG.2.bak") = 0)",
        R"(7 pread64(4</h/share/b/1.RPG.2.bak>, ""..., 8193, 0) = 8192)",
        R"(7 openat(AT_FDCWD</w>, "/g/1.RPG.tarvolen-editor.tmp", O_RDWR|O_CREAT|O_EXCL, 0600) = 4</g/1.RPG.tarvolen-editor.tmp>)",
        R"(7 pwrite64(4</g/1.RPG.tarvolen-editor.tmp>, ""..., 8192, 0) = 8192)",
        R"(7 pread64(4</g/1.RPG.tarvolen-editor.tmp>, ""..., 8193, 0) = 8192)",
        R"(7 openat(AT_FDCWD</w>, "/g/1.RPG", O_RDONLY) = 5</g/1.RPG>)",
        R"(7 pread64(5</g/1.RPG>, ""..., 8193, 0) = 8192)",
        R"(7 renameat2(AT_FDCWD</w>, "/g/1.RPG.tarvolen-editor.tmp", AT_FDCWD</w>, "/g/1.RPG", 0) = 0)",
        R"(7 pread64(4</g/1.RPG>, ""..., 8193, 0) = 8192)",
    } << Figures{1, 1, 1, 2, 2, 1, 0, 1, 2};

    // Written in place (a save with a second name): a read after the write is a read-back, not a check.
    QTest::newRow("in place") << QStringList{
        R"(7 openat(AT_FDCWD</w>, "/g/1.RPG", O_RDWR) = 4</g/1.RPG>)",
        R"(7 pread64(4</g/1.RPG>, ""..., 8193, 0) = 8192)",
        R"(7 pwrite64(4</g/1.RPG>, ""..., 8192, 0) = 8192)",
        R"(7 pread64(4</g/1.RPG>, ""..., 8193, 0) = 8192)",
    } << Figures{1, 0, 1, 1, 1, 0, 0, 0, 0};

    // A call cut by another thread's still counts; its resumed half and failed opens do not.
    QTest::newRow("threads and failures") << QStringList{
        R"(7 openat(AT_FDCWD</w>, "/g/1.RPG", O_RDONLY) = -1 ENOENT (No such file or directory))",
        R"(7 openat(AT_FDCWD</w>, "/g/1.RPG", O_RDONLY) = 4</g/1.RPG>)",
        R"(7 pread64(4</g/1.RPG>, ""..., 8193, 0 <unfinished ...>)",
        R"(8 read(9</other/file>, ""..., 10) = 10)",
        R"(7 <... pread64 resumed>) = 8192)",
    } << Figures{1, 0, 0, 0, 1, 0, 0, 0, 0};
}

void TestToolCalls::attributes() {
    QFETCH(QStringList, log);
    QFETCH(Figures, expected);
    const ToolCalls calls = attributeToolCalls(log, save, copies);
    QVERIFY(calls.measured);
    QCOMPARE(figuresOf(calls), expected);
}

QTEST_GUILESS_MAIN(TestToolCalls)
#include "TestToolCalls.moc"
