/*
 * Drives a real folder window by keys, clicks and calls, and checks what follows in the shared
 * state, the current directory and the stored settings. Each test gets a fresh recording platform
 * that counts beeps and quits, keeps messages and holds the settings in memory, plus a temporary
 * folder with one subfolder that has a save and one that has none. Settings that matter at the
 * start must be stored before makeWindow(), since the window reads them while it is built. Beeps
 * are compared with a count taken just before the step under test, because opening the first
 * folder may already have beeped.
 */
#include "files/PathCase.h"
#include "folder/FolderWindow.h"
#include "look/PathLabel.h"
#include "look/WindowPlacer.h"
#include "rules/GameFolder.h"
#include "services/Services.h"

#include "PlatformFiles.h"
#include "RecordingPlatform.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

// The folder window: what a folder makes of `rpgmask`, the buttons and the current directory, and what
// each way out stores.
class TestFolderWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The window changes the directory of the whole process, so the one to return to is noted
    // before the first test.
    void initTestCase() { m_startDir = QDir::currentPath(); }

    // Builds all but the folder window; each test does that itself once it has stored the settings
    // it wants.
    void init() {
        m_platform = std::make_unique<RecordingPlatform>();
        m_services = std::make_unique<Services>(*m_platform);
        m_places = std::make_unique<WindowPlacer>();
        m_bj2 = std::make_unique<QWidget>();
        // A plain widget stands for the main window. It is registered before a folder window
        // exists, so that OK has something to show.
        m_places->setMainWindow(m_bj2.get());
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("withSave")));
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("empty")));
        // The lower-case ending is deliberate: the pattern is written *.RPG, and the save has to
        // count all the same.
        touch(QStringLiteral("withSave/1.rpg"));
    }

    // The folder window goes first, as it was built on the services and the placer. The directory
    // is changed back before the temporary folder is removed, because the window may have made a
    // folder in it current.
    void cleanup() {
        m_bj1.reset();
        m_bj2.reset();
        m_places.reset();
        m_services.reset();
        m_platform.reset();
        QDir::setCurrent(m_startDir);
        m_dir.reset();
    }

    void rpgmaskHasOneSeparatorBeforeThePattern_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("rpgmask");
#ifdef Q_OS_WIN
        QTest::newRow("drive root") << QStringLiteral("C:\\") << QStringLiteral("C:\\*.RPG");
        QTest::newRow("folder") << QStringLiteral("D:\\GAME") << QStringLiteral("D:\\GAME\\*.RPG");
#else
        QTest::newRow("root") << QStringLiteral("/") << QStringLiteral("/*.RPG");
        QTest::newRow("folder") << QStringLiteral("/games/tarvolen")
                                << QStringLiteral("/games/tarvolen/*.RPG");
#endif
    }
    void rpgmaskHasOneSeparatorBeforeThePattern() {
        QFETCH(QString, folder);
        QFETCH(QString, rpgmask);
        QCOMPARE(GameFolder::rpgmaskFor(folder), rpgmask);
        const QString part = GameFolder::folderPart(rpgmask);
        QVERIFY(part.endsWith(QDir::separator()));
        // Takes the last separator off and looks for a second one. For the root nothing is left,
        // which passes too.
        QVERIFY(!part.chopped(1).endsWith(QDir::separator()));
    }

    // The label, the mask and the folder part all come from the one setPath call, so they have to
    // agree after it.
    void theWindowTakesTheRootAndAFolder() {
        makeWindow();
        const QString root = QDir::toNativeSeparators(QDir::rootPath());
        QVERIFY(dir1()->setPath(root));
        // Where names are case-blind, the window may keep its own spelling of the same drive ("c:\").
        QCOMPARE(label(QStringLiteral("path"))->text().compare(root, pathCase()), 0);
        QCOMPARE(m_services->state().rpgmask.compare(GameFolder::rpgmaskFor(root), pathCase()), 0);
        QCOMPARE(m_services->state().folderPart().compare(root, pathCase()), 0);

        const QString folder = native(QStringLiteral("empty"));
        QVERIFY(dir1()->setPath(folder + QDir::separator())); // a trailing separator is dropped
        QCOMPARE(label(QStringLiteral("path"))->text(), folder);
        QCOMPARE(label(QStringLiteral("Label5"))->text(),
                 folder + QDir::separator() + QStringLiteral("*.RPG"));
        QCOMPARE(m_services->state().folderPart(), folder + QDir::separator());
        // File access by bare name depends on this: choosing a folder also makes it the current
        // directory of the process.
        QVERIFY(isCurrentDir(folder));
    }

    void aLowerCaseSaveEnablesOkAndBeeps() {
        makeWindow();
        // Counted after the window is built, so a beep for the folder it opened on does not
        // matter.
        const int beeps = m_platform->beeps;
        QVERIFY(dir1()->setPath(native(QStringLiteral("withSave"))));
        QCOMPARE(m_platform->beeps, beeps + 1);
        QVERIFY(button(QStringLiteral("Command1"))->isEnabled());
        QVERIFY(check1()->isEnabled());
        // A folder with a save makes the tick possible but does not set it.
        QVERIFY(!check1()->isChecked());
        auto* file1 = m_bj1->findChild<QListWidget*>(QStringLiteral("File1"));
        QCOMPARE(file1->count(), 1);
        // The name is listed as it is spelled on disk and not changed to the pattern's case.
        QCOMPARE(file1->item(0)->text(), QStringLiteral("1.rpg"));
        // The list of saves is there to look at; its entries cannot be chosen.
        QVERIFY(!file1->isEnabled());
        QVERIFY(isCurrentDir(native(QStringLiteral("withSave"))));
    }

    void aFolderWithoutSavesDisablesOkAndClearsTheTick() {
        // Neither other files, a hidden save nor a folder named like a save count.
        touch(QStringLiteral("empty/notes.txt"));
        touch(QStringLiteral("empty/.2.rpg"));
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("empty/3.rpg")));
        // Starts on a folder with a save, so that the button and the tick are on and there is
        // something to switch off.
        m_platform->store.write(GameFolder::settingsApp, GameFolder::settingsSection, GameFolder::pathKey,
                                native(QStringLiteral("withSave")));
        makeWindow();
        check1()->setChecked(true);
        // Taken after the tick was set, because ticking beeps.
        const int beeps = m_platform->beeps;

        QVERIFY(dir1()->setPath(native(QStringLiteral("empty"))));
        QVERIFY(!button(QStringLiteral("Command1"))->isEnabled());
        QVERIFY(!check1()->isEnabled());
        QVERIFY(!check1()->isChecked());
        QCOMPARE(m_platform->beeps, beeps); // clearing the tick is silent
        QCOMPARE(m_bj1->findChild<QListWidget*>(QStringLiteral("File1"))->count(), 0);
    }

    // The scan tests names before it looks at files; what it lists must be what QDir's own filtered
    // listing gives, links and odd entries included.
    void theSaveListIsQDirsListing() {
        // A folder whose name fits the pattern; it must be left out because it is not a file.
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("mixed/4.RPG")));
        // Three names that fit in different cases, then near misses: hidden ones, a longer ending,
        // no dot and an ending cut short.
        for (const char* name : {"mixed/1.RPG", "mixed/2.rpg", "mixed/B.Rpg", "mixed/.3.RPG",
                                 "mixed/x.RPG.bak", "mixed/RPG", "mixed/.RPG", "mixed/0.RP"})
            touch(QLatin1String(name));
        const QString mixed = m_dir->filePath(QStringLiteral("mixed"));
        // A leading dot hides a file on Unix but not on Windows, so these two are also hidden
        // explicitly.
        for (const char* name : {"/.3.RPG", "/.RPG"})
            QVERIFY(PlatformFiles::hide(mixed + QLatin1String(name)));
        // Three links: 5.RPG leads to a file and counts, 6.RPG leads nowhere and 7.RPG to a
        // folder, so neither of them does. Where links cannot be made the test is skipped, since
        // the expected list contains 5.RPG.
        if (!PlatformFiles::symLink(mixed + QStringLiteral("/1.RPG"), mixed + QStringLiteral("/5.RPG")) ||
            !PlatformFiles::symLink(mixed + QStringLiteral("/gone"), mixed + QStringLiteral("/6.RPG")) ||
            !PlatformFiles::symLink(mixed + QStringLiteral("/4.RPG"), mixed + QStringLiteral("/7.RPG")))
            QSKIP("no symbolic links here");

        // The reference listing. QDir::Files without QDir::Hidden leaves out folders and hidden
        // files, and sorting without regard to case puts 2.rpg before 5.RPG.
        QDir dir(mixed);
        dir.setNameFilters({GameFolder::savePattern});
        dir.setFilter(QDir::Files);
        dir.setSorting(QDir::Name | QDir::IgnoreCase);
        const QStringList expected{QStringLiteral("1.RPG"), QStringLiteral("2.rpg"), QStringLiteral("5.RPG"),
                                   QStringLiteral("B.Rpg")};
        // Checks the reference against the list written by hand first, so a surprise from the file
        // system is told apart from one in listSaves.
        QCOMPARE(dir.entryList(), expected);
        QCOMPARE(GameFolder::listSaves(native(QStringLiteral("mixed"))), expected);
        QCOMPARE(GameFolder::listSaves(native(QStringLiteral("mixed")) + QDir::separator()), expected);
        // A folder that does not exist gives an empty list and not an error.
        QCOMPARE(GameFolder::listSaves(native(QStringLiteral("gone"))), QStringList());
    }

    void tickingBeepsClearingDoesNot() {
        // Without a save in the opened folder the tick would be disabled and the click would do
        // nothing.
        m_platform->store.write(GameFolder::settingsApp, GameFolder::settingsSection, GameFolder::pathKey,
                                native(QStringLiteral("withSave")));
        makeWindow();
        const int beeps = m_platform->beeps;
        // The click lands near the left edge at half height, on the box itself; the middle of a
        // wide check box may lie beyond the part that reacts.
        QTest::mouseClick(check1(), Qt::LeftButton, {}, QPoint(6, check1()->height() / 2));
        QVERIFY(check1()->isChecked());
        QCOMPARE(m_platform->beeps, beeps + 1);
        check1()->setChecked(false);
        QCOMPARE(m_platform->beeps, beeps + 1);
    }

    // Goes down into a folder and up again by keyboard, checking that the list, the label and the
    // button follow.
    void openingAFolderInTheListTakesIt() {
        makeWindow();
        QVERIFY(dir1()->setPath(m_dir->path()));
        QListWidgetItem* sub = itemNamed(QStringLiteral("withSave"));
        QVERIFY(sub);
        dir1()->setCurrentItem(sub);
        const int beeps = m_platform->beeps;
        QTest::keyClick(dir1(), Qt::Key_Return);
        QCOMPARE(dir1()->path(), native(QStringLiteral("withSave")));
        QCOMPARE(label(QStringLiteral("path"))->text(), native(QStringLiteral("withSave")));
        // One beep for the folder with the save, so opening by key must not take the folder twice.
        QCOMPARE(m_platform->beeps, beeps + 1);
        QVERIFY(button(QStringLiteral("Command1"))->isEnabled());

        // Back up to the parent, which is listed above the current folder.
        QListWidgetItem* parent = itemNamed(QDir(m_dir->path()).dirName());
        QVERIFY(parent);
        dir1()->setCurrentItem(parent);
        QTest::keyClick(dir1(), Qt::Key_Return);
        QCOMPARE(dir1()->path(), QDir::toNativeSeparators(m_dir->path()));
        // The temporary folder itself has no save, only subfolders, so the button goes off again.
        QVERIFY(!button(QStringLiteral("Command1"))->isEnabled());
    }

    // OK stores both settings, hides this window and hands over to the main window, without ending
    // the program.
    void okWithTheTickStoresFolderAndSkip() {
        m_platform->store.write(GameFolder::settingsApp, GameFolder::settingsSection, GameFolder::pathKey,
                                native(QStringLiteral("withSave")));
        makeWindow();
        m_bj1->show();
        check1()->setChecked(true);
        QTest::mouseClick(button(QStringLiteral("Command1")), Qt::LeftButton);

        QCOMPARE(stored(GameFolder::pathKey), native(QStringLiteral("withSave")));
        QCOMPARE(stored(GameFolder::seleKey), QStringLiteral("1"));
        QVERIFY(!m_bj1->isVisible());
        QVERIFY(m_bj2->isVisible());
        // Being visible is not enough: the placer must also count the main window as the active
        // one.
        QCOMPARE(m_places->activation().current(), m_bj2.get());
        QCOMPARE(m_platform->quits, 0);
    }

    // The close box and the exit button must do the same, so both rows share all the checks.
    void exitAndCloseStoreTheFolderAndEnd_data() {
        QTest::addColumn<bool>("viaClose");
        QTest::newRow("exit button") << false;
        QTest::newRow("close box") << true;
    }
    void exitAndCloseStoreTheFolderAndEnd() {
        QFETCH(bool, viaClose);
        // Stored as 1 first, so the 0 found later must have been written on the way out.
        m_platform->store.write(GameFolder::settingsApp, GameFolder::settingsSection, GameFolder::seleKey,
                                QStringLiteral("1"));
        makeWindow();
        m_bj1->show();
        // A folder without saves is stored too, although OK is disabled for it.
        QVERIFY(dir1()->setPath(native(QStringLiteral("empty"))));
        if (viaClose)
            m_bj1->close();
        else
            QTest::mouseClick(button(QStringLiteral("exit")), Qt::LeftButton);

        QCOMPARE(stored(GameFolder::pathKey), native(QStringLiteral("empty")));
        QCOMPARE(stored(GameFolder::seleKey), QStringLiteral("0"));
        // Exactly one quit, so closing the window as part of leaving must not ask for a second
        // one.
        QCOMPARE(m_platform->quits, 1);
        QVERIFY(!m_bj2->isVisible());
        QVERIFY(m_platform->messages.isEmpty());
    }

    void aFailedWriteIsSaid() {
        makeWindow();
        // Set after the window is built, so that only the writes on the way out fail.
        m_platform->store.failWrites = true;
        QTest::mouseClick(button(QStringLiteral("exit")), Qt::LeftButton);
        // Leaving stores the folder and the choice, yet one message covers both.
        QCOMPARE(m_platform->messages.size(), 1);
        // Only the start is compared; what follows the line break is left open.
        QVERIFY(m_platform->lastMessage().text.startsWith(
            QStringLiteral("保存设置（游戏文件夹和“下次运行跳过这一屏”的选择）时出错。\r")));
        // A failed write is reported but does not keep the program from ending.
        QCOMPARE(m_platform->quits, 1);
    }

    void loadHandlingOpensTheStoredFolderOrTheFallback_data() {
        QTest::addColumn<QString>("stored"); // relative to the temporary folder; null: nothing stored
        QTest::addColumn<bool>("exists");
        QTest::newRow("stored folder") << QStringLiteral("withSave") << true;
        QTest::newRow("stored folder is gone") << QStringLiteral("gone") << false;
        QTest::newRow("nothing stored") << QString() << false;
    }
    void loadHandlingOpensTheStoredFolderOrTheFallback() {
        QFETCH(QString, stored);
        QFETCH(bool, exists);
        // A null name must stay null: native() would turn it into the temporary folder itself,
        // which exists.
        const QString folder = stored.isNull() ? QString() : native(stored);
        if (!stored.isNull())
            m_platform->store.write(GameFolder::settingsApp, GameFolder::settingsSection, GameFolder::pathKey,
                                    folder);
        makeWindow();

        // The fallback goes through the list's own normalizing, so that both sides are spelled
        // alike.
        const QString expected = exists ? folder : FolderList::normalized(GameFolder::fallbackFolder());
        QCOMPARE(dir1()->path(), expected);
        QCOMPARE(label(QStringLiteral("path"))->text(), expected);
        QCOMPARE(m_services->state().rpgmask, GameFolder::rpgmaskFor(expected));
        QVERIFY(isCurrentDir(expected));
        // Checked just for the temporary folder. The fallback is a real folder of the machine, and
        // whether it holds a save is unknown here.
        if (exists) {
            QVERIFY(button(QStringLiteral("Command1"))->isEnabled());
            QVERIFY(m_platform->beeps >= 1);
        }
        // The stored value is only replaced by the next save.
        QCOMPARE(this->stored(GameFolder::pathKey), folder);
        QVERIFY(!check1()->isChecked());
    }

    // Clicked into rather than tabbed to, the folder list still marks the folder that has the focus.
    void folderListShowsItsFocus() {
        makeWindow();
        m_bj1->show();
        // A widget has the keyboard focus only while its window is active, so the pictures are not
        // taken before that.
        QVERIFY(QTest::qWaitForWindowActive(m_bj1.get()));
        QVERIFY(dir1()->currentItem());
        const QRect current = dir1()->visualItemRect(dir1()->currentItem());
        // Takes the focus away first, to get a picture of the same row without it. The mouse
        // reason matters, as styles may mark focus gained by Tab only.
        button(QStringLiteral("exit"))->setFocus(Qt::MouseFocusReason);
        const QImage without = dir1()->viewport()->grab(current).toImage();
        dir1()->setFocus(Qt::MouseFocusReason);
        QVERIFY(dir1()->hasFocus());
        // The same rectangle is drawn twice and only the focus has changed, so a difference must
        // come from its mark.
        QVERIFY(dir1()->viewport()->grab(current).toImage() != without);
    }

    // A folder deep in a Wine prefix: the labels leave out the middle of its path and the folder list the
    // middle of a long name, so the folder's own name shows; the whole path is each one's tooltip.
    void longPathsKeepTheirEndsInView() {
        const QString relative = QStringLiteral("home/player/.wine/drive_c/Program Files/Tarvolen "
                                                "Software/Tarvolen for Windows 95 (Chinese edition)/SAVE");
        // touch() in this class does not make folders, so the long path has to be made first.
        QVERIFY(QDir(m_dir->path()).mkpath(relative));
        touch(relative + QStringLiteral("/1.RPG"));
        const QString folder = native(relative);
        m_platform->store.write(GameFolder::settingsApp, GameFolder::settingsSection, GameFolder::pathKey,
                                folder);
        makeWindow();

        auto* path = m_bj1->findChild<PathLabel*>(QStringLiteral("path"));
        auto* label5 = m_bj1->findChild<PathLabel*>(QStringLiteral("Label5"));
        // text() keeps the whole path; only shownText(), checked below, is shortened.
        QCOMPARE(path->text(), folder);
        QCOMPARE(path->toolTip(), folder);
        QCOMPARE(label5->toolTip(), GameFolder::rpgmaskFor(folder));
        for (PathLabel* label : {path, label5}) {
            const QString shown = label->shownText();
            // U+2026 is the ellipsis put where the middle was cut. It has to be there, or the path
            // was too short to test the cut.
            QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
            // The cut is in the middle: some of the start stays, however wide the font (a CJK one leaves
            // less).
            const QString kept = shown.section(QChar(0x2026), 0, 0);
            QVERIFY2(!kept.isEmpty() && folder.startsWith(kept), qPrintable(shown));
        }
        const QString sep = QDir::separator();
        // The end must survive whole: the folder's name, and in the second label the pattern after
        // it.
        QVERIFY2(path->shownText().endsWith(sep + QStringLiteral("SAVE")), qPrintable(path->shownText()));
        QVERIFY2(label5->shownText().endsWith(sep + QStringLiteral("SAVE") + sep + GameFolder::savePattern),
                 qPrintable(label5->shownText()));

        QCOMPARE(dir1()->textElideMode(), Qt::ElideMiddle);
        // The parent is found by its full name, because the list shortens names when drawing and
        // not in the item's text.
        QListWidgetItem* parent = itemNamed(QStringLiteral("Tarvolen for Windows 95 (Chinese edition)"));
        QVERIFY(parent);
        QCOMPARE(parent->toolTip(),
                 QDir::toNativeSeparators(QFileInfo(QDir::fromNativeSeparators(folder)).absolutePath()));
        QCOMPARE(dir1()->currentItem()->toolTip(), folder);
    }

    // Hidden folders show when asked for (Ctrl+H), and always inside a hidden one.
    void hiddenFoldersOnRequestAndInsideOne() {
        // .wine is a hidden folder beside withSave, and .hidden is one more inside it, for the
        // second half of the test.
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral(".wine/drive_c/.hidden")));
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral(".wine/drive_c/Games")));
        makeWindow();
        m_bj1->show();
        QVERIFY(QTest::qWaitForWindowActive(m_bj1.get()));
        QVERIFY(dir1()->setPath(m_dir->path()));
        QVERIFY(!itemNamed(QStringLiteral(".wine")));
        QVERIFY(itemNamed(QStringLiteral("withSave")));
        QTest::keyClick(dir1(), Qt::Key_H, Qt::ControlModifier);
        QVERIFY(itemNamed(QStringLiteral(".wine")));
        // The same key switches back, so the request is off again for what follows.
        QTest::keyClick(dir1(), Qt::Key_H, Qt::ControlModifier);
        QVERIFY(!itemNamed(QStringLiteral(".wine")));

        // Nothing was asked for now, yet .hidden is listed, because the path runs through .wine.
        QVERIFY(dir1()->setPath(m_dir->filePath(QStringLiteral(".wine/drive_c"))));
        QVERIFY(itemNamed(QStringLiteral(".hidden")));
        QVERIFY(itemNamed(QStringLiteral("Games")));
    }

    // Ctrl+L takes a path typed or pasted as file managers and terminals give it.
    void aTypedPathOpensItsFolder_data() {
        QTest::addColumn<QString>("typed"); // %1: the temporary folder, which is the home folder here
        QTest::addColumn<QString>("opened");
        QTest::newRow("from the home folder") << "~/withSave"
                                              << "withSave";
        // Blanks outside the quotes and the quotes themselves are taken off before ~ is replaced.
        QTest::newRow("quoted, with blanks") << "  '~/withSave'  "
                                             << "withSave";
        QTest::newRow("file address") << "%url/withSave"
                                      << "withSave";
        // The path of a file opens the folder that holds it.
        QTest::newRow("a save in it") << "%1/withSave/1.rpg"
                                      << "withSave";
        QTest::newRow("the home folder") << "~"
                                         << "";
        // The .. is resolved and the last separator dropped, so the shown path is the plain one.
        QTest::newRow("round about") << "%1/empty/../withSave/"
                                     << "withSave";
        QTest::newRow("hidden") << "~/.wine"
                                << ".wine";
    }
    void aTypedPathOpensItsFolder() {
        QFETCH(QString, typed);
        QFETCH(QString, opened);
#ifdef Q_OS_WIN
        // The home folder is the user's profile there, which no environment variable moves.
        if (typed.trimmed().remove(u'\'').startsWith(u'~'))
            QSKIP("the home folder here cannot be made the temporary one");
#endif
        // The file address is known only at run time, as the temporary folder has a new name each
        // time; %1 is filled in later, when the text is typed.
        typed.replace(QStringLiteral("%url"), QUrl::fromLocalFile(m_dir->path()).toString());
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral(".wine/drive_c")));
        const QByteArray home = qgetenv("HOME");
        // Puts HOME back however the test ends, since a failing check returns in the middle. The
        // value is captured by copy for that moment.
        const auto restore = qScopeGuard([home] { qputenv("HOME", home); });
        qputenv("HOME", m_dir->path().toLocal8Bit());
        makeWindow();
        m_bj1->show();
        QVERIFY(QTest::qWaitForWindowActive(m_bj1.get()));
        QTest::keyClick(dir1(), Qt::Key_L, Qt::ControlModifier);
        auto* edit = m_bj1->findChild<QLineEdit*>(QStringLiteral("pathEdit"));
        QVERIFY(edit->isVisible());
        QVERIFY(edit->hasFocus());
        // The box opens with the current folder in it, ready to be changed; the test clears it
        // before typing.
        QCOMPARE(edit->text(), dir1()->path());
        edit->clear();
        // arg() is called just for the rows with %1, because it warns when there is no place to
        // fill.
        QTest::keyClicks(edit, typed.contains(QLatin1String("%1")) ? typed.arg(m_dir->path()) : typed);
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(!edit->isVisible());
        // For the home row `opened` is empty and this gives the temporary folder itself.
        const QString folder = QDir::toNativeSeparators(QDir::cleanPath(m_dir->filePath(opened)));
        QCOMPARE(dir1()->path(), folder);
        QCOMPARE(label(QStringLiteral("path"))->text(), folder);
        // The home folder and .wine hold no save directly, so the button is on just for withSave.
        QCOMPARE(button(QStringLiteral("Command1"))->isEnabled(), opened == QLatin1String("withSave"));
        if (opened == QLatin1String(".wine")) // inside a hidden folder its hidden folders show
            QVERIFY(itemNamed(QStringLiteral("drive_c")));
        QVERIFY(m_platform->messages.isEmpty());
    }

    // A path that names no folder is said, and the box stays for mending it; Esc leaves it.
    void aTypedPathThatIsNoFolderIsSaid() {
        makeWindow();
        m_bj1->show();
        QVERIFY(QTest::qWaitForWindowActive(m_bj1.get()));
        // Noted so that both the refused path and Esc can be shown to leave the folder alone.
        const QString before = dir1()->path();
        QTest::keyClick(dir1(), Qt::Key_L, Qt::ControlModifier);
        auto* edit = m_bj1->findChild<QLineEdit*>(QStringLiteral("pathEdit"));
        edit->setText(m_dir->filePath(QStringLiteral("nowhere")));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(m_platform->messages.size(), 1);
        // The message names the path with the system's own separators, whatever was typed.
        QCOMPARE(m_platform->lastMessage().text,
                 QStringLiteral("没有找到文件夹 %1。").arg(native(QStringLiteral("nowhere"))));
        // After a path that opens, the box closes; here it has to stay with the text in it.
        QVERIFY(edit->isVisible());
        QCOMPARE(dir1()->path(), before);
        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(!edit->isVisible());
        QCOMPARE(dir1()->path(), before);
    }

private:
    // Builds the window on the objects from init(); a test must store the settings it needs before
    // calling this.
    void makeWindow() {
        m_bj1 = std::make_unique<FolderWindow>(*m_services, *m_places);
    }
    // The folder must exist already, as opening a file for writing makes no folders. On failure
    // the check returns from here only, not from the test.
    void touch(const QString& relative) {
        QFile file(m_dir->filePath(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(64, 'x'));
    }
    // getcwd gives the path with links resolved.
    static bool isCurrentDir(const QString& folder) {
        // Both sides are resolved, so a temporary folder reached through a link still compares
        // equal.
        return QFileInfo(QDir::currentPath()).canonicalFilePath() == QFileInfo(folder).canonicalFilePath();
    }
    QString native(const QString& relative) const {
        return QDir::toNativeSeparators(m_dir->filePath(relative));
    }
    // Reads straight from the recorded store and not through the window, so it shows what was
    // really written.
    QString stored(const QString& key) const {
        return m_platform->store.read(GameFolder::settingsApp, GameFolder::settingsSection, key);
    }
    FolderList* dir1() const {
        return m_bj1->findChild<FolderList*>(QStringLiteral("Dir1"));
    }
    QCheckBox* check1() const {
        return m_bj1->findChild<QCheckBox*>(QStringLiteral("Check1"));
    }
    QPushButton* button(const QString& name) const {
        return m_bj1->findChild<QPushButton*>(name);
    }
    // Also finds the path labels, which are QLabels; text() is the whole path even where a
    // shortened one is drawn.
    QLabel* label(const QString& name) const {
        return m_bj1->findChild<QLabel*>(name);
    }
    // Compares the whole text of an item, so a part of a name does not match. Gives null when
    // there is none, which the tests use to show that a folder is not listed.
    QListWidgetItem* itemNamed(const QString& text) const {
        const auto found = dir1()->findItems(text, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }

    QString m_startDir;
    std::unique_ptr<RecordingPlatform> m_platform;
    std::unique_ptr<Services> m_services;
    std::unique_ptr<WindowPlacer> m_places;
    // Stands for the main window; a test sees from it whether the way out leads on or ends the
    // program.
    std::unique_ptr<QWidget> m_bj2;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared last and so destroyed first, ahead of the services and the placer it was built on.
    std::unique_ptr<FolderWindow> m_bj1;
};

// Gives the test a QApplication, without which no widget could be made.
QTEST_MAIN(TestFolderWindow)
#include "TestFolderWindow.moc"
