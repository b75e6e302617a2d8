#include "FixtureSave.h"
#include "SyscallFaults.h"
#include "files/FileResult.h"
#include "files/ReplaceLock.h"
#include "files/WholeFile.h"
#include "history/Backups.h"
#include "savefile/SaveLayout.h"
#include "savefile/SavePasses.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <climits>
#include <linux/fs.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#endif

using Failure = FileResult::Failure;

// How a save reaches the disk when the world is not kind: things that are no files, other writers, the
// leftovers of a crash, and system calls that fail.
class TestSafeWrites : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        FixtureSave().longAt(SaveLayout::funds.offset, 500).writeTo(save());
    }

    // The lock's endings: a rollback removes its file, a commit puts it in the target's place, and a
    // rollback after a commit, or by a lock moved from, does nothing.
    void theLockEndsAsItsHeaderSays() {
        const QString target = m_dir->filePath(QStringLiteral("lock target"));
        const QString temp = ReplaceLock::nameFor(target);
        {
            ReplaceLock lock;
            QVERIFY(ReplaceLock::take(target, target, FileResult::Role::Save, lock).ok());
            QVERIFY(lock.isLocked() && QFile::exists(temp));
            WholeFile::setLockWait(50);
            ReplaceLock second;
            QCOMPARE(ReplaceLock::take(target, target, FileResult::Role::Save, second).what(), Failure::Busy);
            WholeFile::setLockWait(3000);
            lock.rollback();
            QVERIFY(!lock.isLocked() && !QFile::exists(temp));
        }
        ReplaceLock lock;
        QVERIFY(ReplaceLock::take(target, target, FileResult::Role::Save, lock).ok());
        QCOMPARE(lock.file().writeAll("new"), 0);
        ReplaceLock moved(std::move(lock));
        lock.rollback();
        QVERIFY(QFile::exists(temp));
        QCOMPARE(moved.commit(), 0);
        moved.rollback();
        QVERIFY(!QFile::exists(temp));
        QCOMPARE(FixtureSave::readFile(target), QByteArray("new"));
    }

#ifdef Q_OS_UNIX
    // Opening a FIFO for reading waits for a writer, for ever; a socket or a device is no save either.
    // Each is refused by its type, at once, for reads and writes, also behind a link. A FIFO is never even
    // opened: that alone lets a writer waiting on it go on, only to find its reader gone.
    void specialFilesAreRefusedAtOnce_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("write");
        QTest::addColumn<QString>("shown");
        for (bool write : {false, true}) {
            const char* job = write ? "write" : "read";
            QTest::addRow("FIFO, %s", job) << "fifo" << write << "命名管道（FIFO）";
            QTest::addRow("link to a FIFO, %s", job) << "link to fifo" << write << "命名管道（FIFO）";
            QTest::addRow("socket, %s", job) << "socket" << write << "套接字";
            QTest::addRow("link to /dev/zero, %s", job) << "device" << write << "设备文件";
        }
    }
    void specialFilesAreRefusedAtOnce() {
        QFETCH(QString, kind);
        QFETCH(bool, write);
        QFETCH(QString, shown);
        const QString path = m_dir->filePath(QStringLiteral("2.RPG"));
        const QByteArray name = QFile::encodeName(path);
        const QString fifo = m_dir->filePath(QStringLiteral("pipe"));
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(name.constData(), 0644), 0);
        if (kind == QLatin1String("link to fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
            QVERIFY(QFile::link(fifo, path));
        }
        if (kind == QLatin1String("device"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        int listening = -1;
        if (kind == QLatin1String("socket")) {
            listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            if (name.size() >= qsizetype(sizeof address.sun_path))
                QSKIP("the temporary folder's path is too long for a socket");
            qstrcpy(address.sun_path, name.constData());
            QCOMPARE(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        }
#ifdef Q_OS_LINUX
        // The kernel queues an open's event before the open returns, so it is there to read right after.
        const int opens = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(opens >= 0);
        const auto closeOpens = qScopeGuard([opens] { ::close(opens); });
        if (kind.contains(QLatin1String("fifo")))
            QVERIFY(::inotify_add_watch(opens, name.constData(), IN_OPEN) >= 0);
#endif
        qint32 funds = 0;
        const PassResult result = write ? writeFunds(path, 7, WriteGuard::none()) : readFunds(path, funds);
        if (listening >= 0)
            ::close(listening);
        QCOMPARE(result.what(), Failure::NotRegular);
#ifdef Q_OS_LINUX
        char event[sizeof(inotify_event) + NAME_MAX + 1];
        QCOMPARE(::read(opens, event, sizeof event), ssize_t(-1));
        QCOMPARE(errno, EAGAIN);
#endif
        QVERIFY2(result.message().contains(QDir::toNativeSeparators(path)), qPrintable(result.message()));
        QVERIFY2(result.message().contains(QStringLiteral("不是普通文件（是%1）").arg(shown)),
                 qPrintable(result.message()));
        QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden).size(),
                 0);
    }
#endif

    // A crash between the write and the rename leaves our temporary file; its name says whose it is and
    // never matches the saves' pattern. The next write of that save takes it over at once when no writer
    // holds it, however young; one a writer holds is left alone. A write looks only at its own save's
    // name, so it costs the same in a folder of any size, and leaves other saves' leftovers to theirs.
    void aLeftoverNoOneHoldsIsTakenOverAtOnce_data() {
        QTest::addColumn<int>("age");
        QTest::newRow("just left") << 0;
        QTest::newRow("an hour old") << -3600;
    }
    void aLeftoverNoOneHoldsIsTakenOverAtOnce() {
        QFETCH(int, age);
        WholeFile::setLockWait(60000); // a refusal would show as Busy, not as a slow pass
        const QString own = leftover(QStringLiteral("1.RPG"), age);
        const QString other = leftover(QStringLiteral("2.RPG"), -120);
        const QString foreign = m_dir->filePath(QStringLiteral("5.RPG.tmp"));
        FixtureSave(16).writeTo(foreign);
        const PassResult result = writeFunds(save(), 9, WriteGuard::none());
        WholeFile::setLockWait(3000);
        QVERIFY2(result.ok(), qPrintable(result.message()));
        QCOMPARE(FixtureSave::longIn(FixtureSave::readFile(save()), SaveLayout::funds.offset), 9);
        QVERIFY(!QFile::exists(own));
        QVERIFY(QFile::exists(other));
        QVERIFY(QFile::exists(foreign));
        const QRegularExpression savePattern(
            QRegularExpression::wildcardToRegularExpression(QStringLiteral("*.RPG")),
            QRegularExpression::CaseInsensitiveOption);
        QVERIFY(!savePattern.match(QStringLiteral("1.RPG") + WholeFile::tempSuffix).hasMatch());
    }

#ifdef Q_OS_UNIX
    // A leftover that cannot be taken over ends the write within the lock's wait, with a message naming
    // it and why, and nothing written: never a wait for ever, never "another program".
    void aLeftoverThatCannotBeRemovedIsSaid_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a link under the lock's name") << "link"
                                                      << "不是本程序的临时文件（是符号链接）";
        QTest::newRow("an immutable leftover") << "immutable"
                                               << "无法删除（没有权限）";
    }
    void aLeftoverThatCannotBeRemovedIsSaid() {
        QFETCH(QString, kind);
        QFETCH(QString, shown);
        const QString lock = save() + WholeFile::tempSuffix;
        if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("elsewhere")), lock));
        else if (!makeImmutable(leftover(QStringLiteral("1.RPG"), -120), true))
            QSKIP("no immutable files here (needs root and a file system that has them)");
        const QByteArray before = FixtureSave::readFile(save());
        WholeFile::setLockWait(600000); // a refusal that waited for the lock would not end in this test
        const PassResult result = writeFunds(save(), 9, WriteGuard::none());
        WholeFile::setLockWait(3000);
        if (kind == QLatin1String("immutable"))
            makeImmutable(lock, false);
        QCOMPARE(result.what(), Failure::Leftover);
        QVERIFY2(result.message().contains(QDir::toNativeSeparators(lock)) &&
                     result.message().contains(shown) &&
                     !result.message().contains(QStringLiteral("正在被另一个程序写入")),
                 qPrintable(result.message()));
        QCOMPARE(FixtureSave::readFile(save()), before);
        QVERIFY(QFileInfo(lock).isSymLink() || QFile::exists(lock));
    }

    // Another user's leftover in a folder with the sticky bit cannot be removed by this user, whether it
    // can be opened or not: the write, run as that user, ends within the lock's wait and says why.
    void anotherUsersLeftoverInAStickyFolderIsSaid_data() {
        QTest::addColumn<int>("leftoverMode");
        QTest::newRow("unreadable to this user") << 0600;
        QTest::newRow("readable, but not this user's to remove") << 0644;
    }
    void anotherUsersLeftoverInAStickyFolderIsSaid() {
        QFETCH(int, leftoverMode);
        if (::geteuid() != 0)
            QSKIP("only root can stage another user's leftover and become a second user");
        QVERIFY(QFile::setPermissions(m_dir->path(), QFileDevice::Permissions(0x7755)));
        const QString shared = m_dir->filePath(QStringLiteral("shared"));
        QVERIFY(QDir().mkdir(shared));
        QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        const QString save = QDir(shared).filePath(QStringLiteral("1.RPG"));
        FixtureSave().writeTo(save);
        QCOMPARE(::chown(QFile::encodeName(save).constData(), 65534, 65534), 0);
        const QString lock = save + WholeFile::tempSuffix;
        FixtureSave(100).writeTo(lock);
        QCOMPARE(::chmod(QFile::encodeName(lock).constData(), mode_t(leftoverMode)), 0);
        const QByteArray before = FixtureSave::readFile(save);
        // This test program again, as the other user, for the write alone: from a copy in the folder the
        // other user reaches, since the build may sit below a folder only this user can enter.
        const QString program = m_dir->filePath(QStringLiteral("second-user"));
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));
        QVERIFY(QFile::setPermissions(program, QFileDevice::Permissions(0x7555)));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TARVOLEN_SECOND_USER_SAVE"), save);
        child.setProcessEnvironment(env);
        child.setWorkingDirectory(m_dir->path());
        child.setChildProcessModifier([] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(2);
        });
        child.start(program, {QStringLiteral("writeAsASecondUser")});
        QVERIFY(child.waitForFinished(60000));
        const QString output =
            QString::fromUtf8(child.readAllStandardOutput() + child.readAllStandardError());
        QVERIFY2(child.exitCode() == 0 &&
                     output.contains(QStringLiteral("PASS   : TestSafeWrites::writeAsASecondUser")),
                 qPrintable(output));
        QCOMPARE(FixtureSave::readFile(save), before);
        QVERIFY(QFile::exists(lock));
    }

    // Run by the test above, as the other user; on its own it has nothing to do.
    void writeAsASecondUser() {
        const QString save = qEnvironmentVariable("TARVOLEN_SECOND_USER_SAVE");
        if (save.isEmpty())
            QSKIP("runs as a second user, from anotherUsersLeftoverInAStickyFolderIsSaid");
        WholeFile::setLockWait(600000); // a wait for the lock would outlast the test above
        const PassResult result = writeFunds(save, 9, WriteGuard::none());
        QCOMPARE(result.what(), Failure::Leftover);
        QVERIFY2(result.message().contains(QDir::toNativeSeparators(save + WholeFile::tempSuffix)) &&
                     result.message().contains(QStringLiteral("无法删除（没有权限）")),
                 qPrintable(result.message()));
    }

    // Another program moves a huge file (sparse: no room taken) over the save while a write is under way.
    // It is never read whole: its size alone says the save changed, and the write is refused as such.
    void aHugeFileSwappedInIsAChangedSave_data() {
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("replaced by a rename") << false;
        QTest::newRow("written in place (a second name)") << true;
    }
    void aHugeFileSwappedInIsAChangedSave() {
        QFETCH(bool, inPlace);
        struct Swapper : WriteGuard {
            QString huge;
            bool inPlace = false;
            bool swapped = false;
            FileResult beforeWrite(const QString& path, const QByteArray&) override {
                QFile file(huge);
                swapped = file.open(QIODevice::WriteOnly) && file.resize(qint64(100) << 30);
                file.close();
                if (inPlace)
                    swapped =
                        swapped && ::link(QFile::encodeName(huge).constData(),
                                          QFile::encodeName(huge + QStringLiteral(".name")).constData()) == 0;
                swapped = swapped && ::rename(QFile::encodeName(huge).constData(),
                                              QFile::encodeName(path).constData()) == 0;
                return {};
            }
        } swapper;
        swapper.huge = m_dir->filePath(QStringLiteral("huge"));
        swapper.inPlace = inPlace;
        const PassResult result = writeFunds(save(), 9, swapper);
        QVERIFY(swapper.swapped);
        QCOMPARE(result.what(), Failure::Changed);
        QCOMPARE(QFileInfo(save()).size(), qint64(100) << 30);
        QVERIFY(!QFile::exists(save() + WholeFile::tempSuffix));
    }

    // Root is never led by another user's link into a file that user could not write; the link's owner
    // may still have a link to their own file written through, and so may the player to theirs. A write
    // refused so copies nothing into the player's backups either.
    void aLinkIsFollowedOnlyWhereItsOwnerCouldWrite_data() {
        QTest::addColumn<uint>("linkOwner");
        QTest::addColumn<uint>("fileOwner");
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<bool>("written");
        QTest::newRow("another user's link to root's private file") << 65534u << 0u << 0600 << false;
        QTest::newRow("another user's link to root's group-writable file") << 65534u << 0u << 0660 << false;
        QTest::newRow("another user's link to a file of theirs") << 65534u << 65534u << 0644 << true;
        QTest::newRow("another user's link to a file everyone may write") << 65534u << 0u << 0666 << true;
        QTest::newRow("the player's own link") << 0u << 0u << 0600 << true;
    }
    void aLinkIsFollowedOnlyWhereItsOwnerCouldWrite() {
        QFETCH(uint, linkOwner);
        QFETCH(uint, fileOwner);
        QFETCH(int, fileMode);
        QFETCH(bool, written);
        if (::geteuid() != 0)
            QSKIP("only root can give files and links to another user");
        const QString victim = m_dir->filePath(QStringLiteral("private.dat"));
        FixtureSave().longAt(SaveLayout::funds.offset, 500).writeTo(victim);
        QCOMPARE(::chown(QFile::encodeName(victim).constData(), fileOwner, fileOwner), 0);
        QCOMPARE(::chmod(QFile::encodeName(victim).constData(), mode_t(fileMode)), 0);
        const QString link = m_dir->filePath(QStringLiteral("2.RPG"));
        QVERIFY(QFile::link(victim, link));
        QCOMPARE(::lchown(QFile::encodeName(link).constData(), linkOwner, linkOwner), 0);
        const QByteArray before = FixtureSave::readFile(victim);
        Backups backups(m_dir->filePath(QStringLiteral("backups")));
        const PassResult result = writeFunds(link, 9, backups);
        if (written) {
            QVERIFY2(result.ok(), qPrintable(result.message()));
            QCOMPARE(FixtureSave::longIn(FixtureSave::readFile(victim), SaveLayout::funds.offset), 9);
            QCOMPARE(backups.list(link).size(), 1);
            return;
        }
        QVERIFY(!QFileInfo::exists(backups.root()));
        QCOMPARE(result.what(), Failure::ForeignLink);
        QVERIFY2(result.message().contains(QDir::toNativeSeparators(link)) &&
                     result.message().contains(QStringLiteral("nobody")),
                 qPrintable(result.message()));
        QCOMPARE(FixtureSave::readFile(victim), before);
    }

    // Run from a folder whose name is not valid in the system's encoding, a relative save name cannot be
    // told apart from another folder's (the one named by the replacement characters): it is refused,
    // never written or read elsewhere.
    void aRelativeNameFromAFolderThatCannotBeNamedIsRefused() {
        const QByteArray base = QFile::encodeName(m_dir->path());
        const QByteArray gbk = base + "/\xb4\xe6\xb5\xb5"; // 存档 in GBK
        QCOMPARE(::mkdir(gbk.constData(), 0755), 0);
        const QString lookalike = QFile::decodeName(gbk); // the replacement characters' folder
        QVERIFY(QDir().mkpath(lookalike));
        FixtureSave()
            .longAt(SaveLayout::funds.offset, 111)
            .writeTo(QDir(lookalike).filePath(QStringLiteral("1.RPG")));
        const QByteArray decoy = FixtureSave::readFile(QDir(lookalike).filePath(QStringLiteral("1.RPG")));
        const QByteArray real = FixtureSave().longAt(SaveLayout::funds.offset, 222).bytes();
        const int fd = ::open((gbk + "/1.RPG").constData(), O_WRONLY | O_CREAT, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, real.constData(), size_t(real.size())), ssize_t(real.size()));
        ::close(fd);
        const QString home = QDir::currentPath();
        QCOMPARE(::chdir(gbk.constData()), 0);
        qint32 funds = 0;
        const PassResult read = readFunds(QStringLiteral("1.RPG"), funds);
        const PassResult written = writeFunds(QStringLiteral("1.RPG"), 9, WriteGuard::none());
        QVERIFY(QDir::setCurrent(home));
        QCOMPARE(read.what(), Failure::BadName);
        QCOMPARE(written.what(), Failure::BadName);
        QCOMPARE(FixtureSave::readFile(QDir(lookalike).filePath(QStringLiteral("1.RPG"))), decoy);
        const int check = ::open((gbk + "/1.RPG").constData(), O_RDONLY);
        QByteArray after(real.size(), 0);
        QCOMPARE(::read(check, after.data(), size_t(after.size())), ssize_t(after.size()));
        ::close(check);
        QCOMPARE(after, real);
    }

    // While another writer holds the save's lock, a write waits a moment, then gives up without a byte
    // written and says who holds it.
    void aSecondWriterNeverInterleaves() {
        const QString lock = leftover(QStringLiteral("1.RPG"), 0);
        const int holder = ::open(QFile::encodeName(lock).constData(), O_RDONLY);
        QCOMPARE(::flock(holder, LOCK_EX | LOCK_NB), 0);
        const QByteArray before = FixtureSave::readFile(save());
        WholeFile::setLockWait(50);
        const PassResult result = writeFunds(save(), 9, WriteGuard::none());
        WholeFile::setLockWait(3000);
        ::close(holder);
        QCOMPARE(result.what(), Failure::Busy);
        QVERIFY2(result.message().contains(QStringLiteral("正在被另一个程序写入")) &&
                     result.message().contains(QDir::toNativeSeparators(lock)),
                 qPrintable(result.message()));
        QCOMPARE(FixtureSave::readFile(save()), before);
        QVERIFY(QFile::exists(lock)); // not ours to remove
    }
#endif

#ifdef Q_OS_LINUX
    // Each step that puts the new save on the disk can fail; the user is told which, in Chinese, and
    // never that it worked. Up to the rename the old save stays; after it, the new one is there.
    void failedSystemCallsAreReported_data() {
        QTest::addColumn<SyscallFaults::Call>("call");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("write, disk full")
            << SyscallFaults::Call::Pwrite << ENOSPC << "写入失败：磁盘已满" << false;
        QTest::newRow("write, quota") << SyscallFaults::Call::Pwrite << EDQUOT << "磁盘配额已用完" << false;
        QTest::newRow("sync, I/O error")
            << SyscallFaults::Call::Fdatasync << EIO << "新内容没能存到磁盘上（磁盘读写出错）" << false;
        QTest::newRow("rename, no permission")
            << SyscallFaults::Call::Rename << EACCES << "新内容没能替换原来的文件（没有权限）" << false;
        QTest::newRow("folder sync, I/O error")
            << SyscallFaults::Call::Fsync << EIO << "已经写入，但它所在的文件夹没能存到磁盘上（磁盘读写出错）"
            << true;
        QTest::newRow("an error without a known meaning")
            << SyscallFaults::Call::Fdatasync << 133 << "系统错误 133" << false;
    }
    void failedSystemCallsAreReported() {
        QFETCH(SyscallFaults::Call, call);
        QFETCH(int, error);
        QFETCH(QString, shown);
        QFETCH(bool, replaced);
        const QByteArray before = FixtureSave::readFile(save());
        PassResult result;
        {
            SyscallFaults::Scope fault(call, error);
            result = writeFunds(save(), 4242, WriteGuard::none());
            QVERIFY(fault.failed() > 0);
        }
        QVERIFY(!result.ok());
        QVERIFY2(result.message().contains(QDir::toNativeSeparators(save())) &&
                     result.message().contains(shown),
                 qPrintable(result.message()));
        // No system text in English (a path of letters aside).
        QVERIFY2(!result.message()
                      .mid(result.message().indexOf(QStringLiteral(".RPG")) + 4)
                      .contains(QRegularExpression(QStringLiteral("[A-Za-z]{3}"))),
                 qPrintable(result.message()));
        const QByteArray after = FixtureSave::readFile(save());
        QCOMPARE(FixtureSave::longIn(after, SaveLayout::funds.offset), replaced ? 4242 : 500);
        if (!replaced)
            QCOMPARE(after, before);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("1.RPG")});
    }

    // A save written in place (it has a second name) whose write fails gets its old bytes back.
    void aFailedWriteInPlacePutsTheOldBytesBack() {
        const QString other = m_dir->filePath(QStringLiteral("other name"));
        QCOMPARE(::link(QFile::encodeName(save()).constData(), QFile::encodeName(other).constData()), 0);
        const QByteArray before = FixtureSave::readFile(save());
        PassResult result;
        {
            SyscallFaults::Scope fault(SyscallFaults::Call::Fdatasync, EIO, 0, 1);
            result = writeFunds(save(), 4242, WriteGuard::none());
        }
        QCOMPARE(result.what(), Failure::InPlace);
        QVERIFY2(result.message().contains(QStringLiteral("原来的内容已经写回")),
                 qPrintable(result.message()));
        QCOMPARE(FixtureSave::readFile(save()), before);
        QCOMPARE(FixtureSave::readFile(other), before);
    }

    // Where the new file cannot be given the save's mode, the save is written in place and keeps it.
    void aModeThatCannotBeGivenKeepsTheSavesOwn() {
        QVERIFY(QFile::setPermissions(save(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::WriteGroup));
        struct stat before {};
        QCOMPARE(::stat(QFile::encodeName(save()).constData(), &before), 0);
        PassResult result;
        {
            SyscallFaults::Scope fault(SyscallFaults::Call::Fchmod, EPERM);
            result = writeFunds(save(), 4242, WriteGuard::none());
        }
        QVERIFY2(result.ok(), qPrintable(result.message()));
        struct stat after {};
        QCOMPARE(::stat(QFile::encodeName(save()).constData(), &after), 0);
        QCOMPARE(after.st_mode & 07777, before.st_mode & 07777);
        QCOMPARE(after.st_ino, before.st_ino);
        qint32 funds = 0;
        QVERIFY(readFunds(save(), funds).ok());
        QCOMPARE(funds, 4242);
    }
#endif

private:
    // An editor's temporary file for `saveName`, made `age` seconds ago.
    QString leftover(const QString& saveName, int seconds) {
        const QString path = m_dir->filePath(saveName + WholeFile::tempSuffix);
        FixtureSave(100).writeTo(path);
        if (seconds)
            age(path, seconds);
        return path;
    }
    static void age(const QString& path, int seconds) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(seconds),
                                 QFileDevice::FileModificationTime));
    }
#ifdef Q_OS_UNIX
    // Sets or clears the immutable flag; false where the system will not.
    static bool makeImmutable(const QString& path, bool on) {
#ifndef Q_OS_LINUX
        return false;
#else
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
        int flags = 0;
        bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        if (fd >= 0)
            ::close(fd);
        return done;
#endif
    }
#endif
    QString save() const {
        return m_dir->filePath(QStringLiteral("1.RPG"));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(TestSafeWrites)
#include "TestSafeWrites.moc"
