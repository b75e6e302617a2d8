#include "FixtureSave.h"
#include "RecordingPlatform.h"
#include "editor/MainWindow.h"
#include "editwindows/MemberWindow.h"
#include "editwindows/MoneyWindow.h"
#include "files/FolderWatchAhead.h"
#include "history/Backups.h"
#include "history/History.h"
#include "look/WindowPlacer.h"
#include "rules/GameFolder.h"
#include "savefile/GameNames.h"
#include "savefile/SaveLayout.h"
#include "savefile/SavePasses.h"
#include "services/SaveWatcher.h"
#include "services/Services.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace SaveLayout;

namespace {

FixtureSave withLevel(int member, qint16 level) {
    FixtureSave save;
    for (int m = 1; m <= members; ++m)
        for (int row = 1; row <= attrRows; ++row)
            save.word(attr_table.offsetOf(row, m), qint16(10 * row + m));
    save.word(attr_table.offsetOf(SaveLayout::level, member), level);
    return save;
}

// Another program writes `bytes` as `target` the way named: "rename" writes a file beside it and
// renames it over the save, "in place" writes over the save's own bytes.
void anotherProgramWrites(const QString& target, const QByteArray& bytes, const QString& how) {
    const QString staged = target + QStringLiteral(".new");
    {
        QFile file(staged);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }
#ifdef Q_OS_WIN
    const QString command = how == QLatin1String("rename")
                                ? QStringLiteral("move /y \"%1\" \"%2\"")
                                : QStringLiteral("copy /y \"%1\" \"%2\" && del \"%1\"");
    // cmd parses its command line itself; QProcess's quoting of arguments would garble the paths.
    QProcess cmd;
    cmd.setProgram(QStringLiteral("cmd"));
    cmd.setNativeArguments(QStringLiteral("/c ") +
                           command.arg(QDir::toNativeSeparators(staged), QDir::toNativeSeparators(target)));
    cmd.start();
    QVERIFY(cmd.waitForFinished(-1));
    const int code = cmd.exitStatus() == QProcess::NormalExit ? cmd.exitCode() : -1;
#else
    const QString command = how == QLatin1String("rename")
                                ? QStringLiteral("mv -f \"$0\" \"$1\"")
                                : QStringLiteral("cat \"$0\" > \"$1\" && rm \"$0\"");
    const int code =
        QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command, staged, target});
#endif
    QCOMPARE(code, 0);
    // A shell can fail and still end well: the write itself is what the watcher must see.
    QCOMPARE(FixtureSave::readFile(target), bytes);
    QVERIFY(!QFile::exists(staged));
}

} // namespace

// The inotify instances this process holds.
int inotifyInstances() {
    int count = 0;
    for (const QFileInfo& entry : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System))
        count += QFile::symLinkTarget(entry.filePath()).contains(QLatin1String("inotify"));
    return count;
}

// The main window on a game folder that other programs write into while it is open.
class TestSaveWatch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        withLevel(1, 11).writeTo(path(QStringLiteral("1.RPG")));
        withLevel(4, 24).writeTo(path(QStringLiteral("2.RPG")));
        m_platform = std::make_unique<RecordingPlatform>();
        m_services = std::make_unique<Services>(*m_platform);
        m_places = std::make_unique<WindowPlacer>();
        m_services->state().rpgmask = GameFolder::rpgmaskFor(m_dir->path());
        m_bj2 = std::make_unique<MainWindow>(*m_services, *m_places);
        m_places->activation().show(m_bj2.get());
        // The second save's fourth member, to see that both are kept.
        tab1()->setCurrentIndex(1);
        m_bj2->findChild<QRadioButton*>(QStringLiteral("rw(4)"))->click();
        QVERIFY(panel().contains(QStringLiteral("修行等级：  24\r")));
    }
    void cleanup() {
        if (m_editor)
            delete m_editor.data();
        m_bj2.reset();
        m_places.reset();
        m_services.reset();
        m_platform.reset();
        // Windows keeps a process's current folder from being removed.
        QDir::setCurrent(QDir::tempPath());
        m_dir.reset();
    }

    void theMainWindowFollows_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("rename") << "rename";
        QTest::newRow("in place") << "in place";
    }
    void theMainWindowFollows() {
        QFETCH(QString, how);
        anotherProgramWrites(path(QStringLiteral("2.RPG")), withLevel(4, 57).bytes(), how);
        QTRY_VERIFY_WITH_TIMEOUT(panel().contains(QStringLiteral("修行等级：  57\r")), 10000);
        QCOMPARE(tab1()->currentIndex(), 1);
        QVERIFY(m_bj2->findChild<QRadioButton*>(QStringLiteral("rw(4)"))->isChecked());
        // Watched still after the rename: a second write is seen too.
        anotherProgramWrites(path(QStringLiteral("2.RPG")), withLevel(4, 58).bytes(), how);
        QTRY_VERIFY_WITH_TIMEOUT(panel().contains(QStringLiteral("修行等级：  58\r")), 10000);
        QVERIFY(m_platform->messages.isEmpty());
    }

    // A save that appears gets its tab; the selected save going leaves the first one selected.
    void savesComeAndGo() {
        withLevel(1, 33).writeTo(path(QStringLiteral("3.RPG.new")));
        QVERIFY(QFile::rename(path(QStringLiteral("3.RPG.new")), path(QStringLiteral("3.RPG"))));
        QTRY_COMPARE_WITH_TIMEOUT(tab1()->count(), 3, 10000);
        QCOMPARE(tab1()->currentIndex(), 1);
        QVERIFY(QFile::remove(path(QStringLiteral("2.RPG"))));
        QTRY_COMPARE_WITH_TIMEOUT(tab1()->count(), 2, 10000);
        QCOMPARE(tab1()->currentIndex(), 0);
        QCOMPARE(tab1()->tabText(1), QStringLiteral(" 进度三 "));
    }

    // An open editor window of the changed save says so in its own bar, writes nothing over the change,
    // and reads the save again when asked; the main window waits behind it.
    void anOpenWindowSaysSo_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("rename") << "rename";
        QTest::newRow("in place") << "in place";
    }
    void anOpenWindowSaysSo() {
        QFETCH(QString, how);
        auto* window = new MemberWindow(*m_services, *m_places, 4);
        m_editor = window;
        m_places->activation().show(window);
        const QSize before = window->size();
        auto* level = window->findChild<QLineEdit*>(QStringLiteral("level"));
        QCOMPARE(level->text(), QStringLiteral("24"));
        level->setText(QStringLiteral("40"));

        const QByteArray game = withLevel(4, 60).bytes();
        anotherProgramWrites(path(QStringLiteral("2.RPG")), game, how);
        QTRY_VERIFY_WITH_TIMEOUT(window->showsChangedNotice(), 10000);
        QVERIFY(m_platform->messages.isEmpty()); // said in the window, not in a box
        QVERIFY(window->findChild<QWidget*>(QStringLiteral("changedNotice"))->isVisible());
        QCOMPARE(window->height(), before.height() + 32);
        QVERIFY(panel().contains(QStringLiteral("修行等级：  24\r"))); // the main window waits

        window->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        QCOMPARE(FixtureSave::readFile(path(QStringLiteral("2.RPG"))), game);
        QVERIFY2(m_platform->lastMessage().text.contains(QStringLiteral("被别的程序改过")),
                 qPrintable(m_platform->lastMessage().text));
        QVERIFY(m_editor);

        window->findChild<QPushButton*>(QStringLiteral("readAgain"))->click();
        QVERIFY(!window->showsChangedNotice());
        QCOMPARE(window->size(), before);
        QCOMPARE(level->text(), QStringLiteral("60"));
        level->setText(QStringLiteral("61"));
        window->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        QVERIFY(!m_editor->isVisible() && !m_places->openEditor() && m_bj2->isEnabled()); // closed
        QCOMPARE(FixtureSave::wordIn(FixtureSave::readFile(path(QStringLiteral("2.RPG"))),
                                     attr_table.offsetOf(SaveLayout::level, 4)),
                 qint16(61));
        QTRY_VERIFY(panel().contains(QStringLiteral("修行等级：  61\r")));
    }

    // With a history, what the game wrote is a step of another program's at once, named by what it changed;
    // the editor's own write is its own step and no other.
    void theHistoryShowsWhatTheGameWrote() {
        QTemporaryDir data;
        Backups backups(data.filePath(QStringLiteral("backups")));
        History history(backups, QStringLiteral("editor"));
        m_services->setBackups(&backups);
        m_services->setHistory(&history);
        const QString save = path(QStringLiteral("2.RPG"));
        AttrRowValues rows{};
        rows[SaveLayout::luck] = 7;
        QVERIFY(writeAttrRows(save, rows, m_services->writeGuard()).ok());
        QTRY_VERIFY(panel().contains(QStringLiteral("吉运：  7\r")));
        QCOMPARE(history.steps(save).size(), 1);

        FixtureSave game(int(FixtureSave::readFile(save).size()));
        game.bytes() = FixtureSave::readFile(save);
        game.word(attr_table.offsetOf(SaveLayout::level, 4), 63);
        anotherProgramWrites(save, game.bytes(), QStringLiteral("rename"));
        QTRY_COMPARE_WITH_TIMEOUT(history.steps(save).size(), 2, 10000);
        const History::Step found = history.steps(save).last();
        QCOMPARE(found.kind, History::Kind::Found);
        QCOMPARE(found.source, QStringLiteral("other"));
        QVERIFY2(found.changes.join(u'\n').contains(QStringLiteral("63")),
                 qPrintable(found.changes.join(u'\n')));
        QVERIFY(panel().contains(QStringLiteral("修行等级：  63\r")));
        m_services->setHistory(nullptr);
        m_services->setBackups(nullptr);
    }

    // The money window lives for the whole run: closed with the notice up, it opens again as it was made.
    void aWindowShownAgainOpensAsMade() {
        QDir::setCurrent(m_dir->path()); // the money window reads the save by its bare name
        MoneyWindow money(*m_services, *m_places);
        m_places->activation().show(&money);
        const QSize made = money.size();
        anotherProgramWrites(path(QStringLiteral("2.RPG")), withLevel(4, 70).bytes(),
                             QStringLiteral("rename"));
        QTRY_VERIFY_WITH_TIMEOUT(money.showsChangedNotice(), 10000);
        QVERIFY(money.size() != made);
        money.close();
        QTRY_VERIFY(m_bj2->isEnabled());
        tab1()->setCurrentIndex(1);
        m_places->activation().show(&money);
        QVERIFY(!money.showsChangedNotice());
        QCOMPARE(money.size(), made);
        money.close();
    }

    // Start-up's watch begun ahead on the game folder ends once the window's own watch is in place, on
    // that folder or on another one, and the window's watch sees what another program writes.
    void aWatchBegunAheadHandsOver_data() {
        QTest::addColumn<bool>("sameFolder");
        QTest::newRow("the folder watched") << true;
        QTest::newRow("another folder") << false;
    }
    void aWatchBegunAheadHandsOver() {
#ifndef Q_OS_LINUX
        QSKIP("only Linux marks a folder's entries on its first watch");
#endif
        QFETCH(bool, sameFolder);
        QTemporaryDir other;
        QVERIFY(other.isValid());
        const QString folder = m_dir->path() + QLatin1Char('/');
        const int before = inotifyInstances();
        FolderWatchAhead::begin(sameFolder ? m_dir->path() : other.path());
        QTRY_COMPARE(inotifyInstances(), before + 1);
        SaveWatcher watcher(&GameFolder::listSaves);
        QSignalSpy changed(&watcher, &SaveWatcher::savesChanged);
        watcher.watch(folder, {QStringLiteral("1.RPG"), QStringLiteral("2.RPG")});
        // The watcher's own instance only.
        QCOMPARE(inotifyInstances(), before + 1);
        anotherProgramWrites(path(QStringLiteral("1.RPG")), withLevel(1, 12).bytes(),
                             QStringLiteral("rename"));
        QTRY_VERIFY_WITH_TIMEOUT(!changed.isEmpty(), 10000);
        QCOMPARE(changed.first().first().toStringList(), QStringList{path(QStringLiteral("1.RPG"))});
    }

private:
    QString path(const QString& name) const {
        return QDir::toNativeSeparators(m_dir->filePath(name));
    }
    QTabWidget* tab1() const {
        return m_bj2->findChild<QTabWidget*>(QStringLiteral("tab1"));
    }
    QString panel() const {
        return m_bj2->findChild<QLabel*>(QStringLiteral("zt"))->property("caption").toString();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RecordingPlatform> m_platform;
    std::unique_ptr<Services> m_services;
    std::unique_ptr<WindowPlacer> m_places;
    std::unique_ptr<MainWindow> m_bj2;
    QPointer<QWidget> m_editor;
};

QTEST_MAIN(TestSaveWatch)
#include "TestSaveWatch.moc"
