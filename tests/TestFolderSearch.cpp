/*
 * Runs the search for saves, and the folder window that starts it, against small trees of dummy
 * files in a temporary home. Before each test HOME is pointed at that tree and WINEPREFIX is
 * cleared; afterwards the window and what it was built on go first, then the environment is put
 * back and the tree deleted. Tests of the search alone make files and ask FolderSearch directly.
 * Tests of the window store settings, build it on a recording platform, let the event loop run
 * where a search must end, and compare the folder shown. Paths are mostly compared in canonical
 * form, because the temporary folder may itself be reached through a link.
 */
#include "RecordingPlatform.h"
#include "folder/FolderWindow.h"
#include "look/WindowPlacer.h"
#include "rules/FolderSearch.h"
#include "rules/GameFolder.h"
#include "services/Services.h"

#include <QApplication>
#include <QDirIterator>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using FolderSearch::Place;

// Finding the game folder in made-up Wine and Proton prefixes under a temporary home, and opening a
// folder dropped onto the folder window.
class TestFolderSearch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Taken once, before a test changes them; cleanup() puts these values back after each test.
    void initTestCase() {
        m_startDir = QDir::currentPath();
        m_home = qgetenv("HOME");
        m_prefix = qgetenv("WINEPREFIX");
    }

    // Runs before each test and each data row, so no row sees the files or the environment of
    // another.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("home")));
        // Set before a test starts a search or builds a window, so that both take the made-up tree
        // for the home folder.
        qputenv("HOME", home().toLocal8Bit());
        qunsetenv("WINEPREFIX");
    }

    // The window goes first because it was built on the services and the placer, and the services
    // on the platform; turning the order round would leave the window with dead references.
    void cleanup() {
        m_bj1.reset();
        m_places.reset();
        m_services.reset();
        m_platform.reset();
        // Opening a folder in the window makes it the current directory, and Windows refuses to
        // delete a current directory, so the process steps out before the tree goes.
        QDir::setCurrent(m_startDir);
        qputenv("HOME", m_home);
        // qgetenv gives an empty array for an unset variable, so empty is put back as unset and
        // not as a variable with an empty value.
        if (m_prefix.isEmpty())
            qunsetenv("WINEPREFIX");
        else
            qputenv("WINEPREFIX", m_prefix);
        m_dir.reset();
    }

    // Checks which places come out, in which order and with which depth; nothing is searched for
    // saves here.
    void thePlacesAreThePrefixesThatExist() {
#ifdef Q_OS_WIN
        QSKIP("Wine and Proton prefixes are looked for elsewhere than on Windows");
#endif
        touch(QStringLiteral("prefix/drive_c/keep"));
        touch(QStringLiteral("home/.wine/drive_c/keep"));
        touch(QStringLiteral("home/.local/share/Steam/steamapps/compatdata/1234/pfx/drive_c/keep"));
        // This makes compatdata/99 with a plain file in it and no pfx folder, so it must not add a
        // place.
        touch(QStringLiteral("home/.local/share/Steam/steamapps/compatdata/99/no-pfx"));
        // The usual link from ~/.steam/steam to the Steam folder: its prefixes are searched once.
        QVERIFY(QDir(home()).mkpath(QStringLiteral(".steam")));
        QVERIFY(QFile::link(home() + QStringLiteral("/.local/share/Steam"),
                            home() + QStringLiteral("/.steam/steam")));
        // The variable names the prefix itself; the place expected from it is the drive_c inside.
        qputenv("WINEPREFIX", (m_dir->path() + QStringLiteral("/prefix")).toLocal8Bit());

        QStringList folders;
        for (const Place& place : FolderSearch::usualPlaces({})) {
            folders << QDir::fromNativeSeparators(place.folder);
            QCOMPARE(place.depth, FolderSearch::prefixDepth);
        }
        // The places come back with links resolved, so the expected paths have to start from the
        // resolved temporary folder too.
        const QString root = QFileInfo(m_dir->path()).canonicalFilePath();
        // Comparing lists also fixes the order: the prefix from the environment, then the home
        // folder's own, then Steam's.
        QCOMPARE(folders,
                 (QStringList{root + "/prefix/drive_c", root + "/home/.wine/drive_c",
                              root + "/home/.local/share/Steam/steamapps/compatdata/1234/pfx/drive_c"}));

        // With the variable gone its prefix drops out and two of the three places stay, which
        // shows that it was found through the variable alone.
        qunsetenv("WINEPREFIX");
        QCOMPARE(FolderSearch::usualPlaces({}).size(), 2);
    }

    // Each kind of place a game lives in on Linux, with its save in a folder such a place makes; the
    // search finds it, and the folder window of a first start opens there. `mounts` stand for /media and
    // /mnt.
    void everyKindOfPlaceIsReached_data() {
        // `game` is the folder that gets the save, relative to the temporary folder. `mounts` is
        // null where the place lies under the home folder.
        QTest::addColumn<QString>("game");
        QTest::addColumn<QString>("mounts");
        const QString home = QStringLiteral("home/");
        QTest::newRow("Wine") << home + ".wine/drive_c/Program Files/Maker/Tarvolen" << QString();
        QTest::newRow("winetricks") << home + ".local/share/wineprefixes/tarvolen/drive_c/Games/Tarvolen"
                                    << QString();
        QTest::newRow("Bottles") << home + ".local/share/bottles/bottles/Games/drive_c/Program Files/Tarvolen"
                                 << QString();
        QTest::newRow("Bottles from Flathub")
            << home + ".var/app/com.usebottles.bottles/data/bottles/bottles/Old/drive_c/Tarvolen"
            << QString();
        QTest::newRow("Lutris") << home + "Games/tarvolen/drive_c/Program Files (x86)/Tarvolen" << QString();
        QTest::newRow("Lutris, outside a prefix") << home + "Games/tarvolen/Tarvolen" << QString();
        QTest::newRow("Heroic") << home + "Games/Heroic/Prefixes/default/Tarvolen/drive_c/Tarvolen"
                                << QString();
        QTest::newRow("Heroic, before 2.9")
            << home + "Games/Heroic/Prefixes/Tarvolen/drive_c/GOG Games/Tarvolen" << QString();
        QTest::newRow("PlayOnLinux") << home +
                                            ".PlayOnLinux/wineprefix/Tarvolen/drive_c/Program Files/Tarvolen"
                                     << QString();
        QTest::newRow("CrossOver") << home + ".cxoffice/Tarvolen/drive_c/Program Files/Tarvolen" << QString();
        QTest::newRow("Proton") << home + ".local/share/Steam/steamapps/compatdata/1234/pfx/drive_c/Tarvolen"
                                << QString();
        // Here mnt stands for the mount folder and c for the drive in it, so the save lies three
        // folders below the drive.
        QTest::newRow("drive under /mnt") << "mnt/c/Program Files/Maker/Tarvolen"
                                          << "mnt";
        QTest::newRow("drive under /media/USER") << "media/player/WINDOWS/Games/Tarvolen"
                                                 << "media";
        // The save sits directly in a top folder of the drive, with no Games or Program Files on
        // the way.
        QTest::newRow("top folder of a drive under /run/media/USER") << "run/media/player/DATA/TARVOLEN"
                                                                     << "run/media";
    }
    // Each row goes through the search directly, and the rows under the home folder go through the
    // window as well.
    void everyKindOfPlaceIsReached() {
#ifdef Q_OS_WIN
        QSKIP("Wine prefixes and mounted drives are looked for elsewhere than on Windows");
#endif
        QFETCH(QString, game);
        QFETCH(QString, mounts);
        touch(game + QStringLiteral("/1.RPG"));
        // A drive of Windows shows itself by its folders.
        if (game.startsWith(QLatin1String("run/")))
            QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("run/media/player/DATA/Windows")));
        // Places searched before it stay empty of saves; a decoy with no save sits in each kind.
        touch(QStringLiteral("home/.wine/drive_c/Program Files/Empty/readme.txt"));
        // The list is passed even when it is empty, so the search is given the row's own mount
        // folders and no others.
        const QStringList mountFolders =
            mounts.isEmpty() ? QStringList() : QStringList{m_dir->filePath(mounts)};
        const QString found = FolderSearch::find(FolderSearch::usualPlaces(mountFolders));
        // If nothing is found the left side is empty, while the right side names a folder that
        // exists, so a failed search cannot pass.
        QCOMPARE(QFileInfo(found).canonicalFilePath(), canonical(game));
        // The window is not told of the made-up mount folders, so rows that need them stop at the
        // direct search.
        if (mounts.isEmpty()) {
            makeWindow();
            // The search ends while the window's events are handled; QTRY_VERIFY keeps the event
            // loop running until then or until its timeout.
            QTRY_VERIFY(!m_bj1->isSearching());
            QCOMPARE(shown(), canonical(game));
        }
    }

    void theSearchFindsTheShallowestSaveAndWritesNothing() {
#ifdef Q_OS_WIN
        QSKIP("Wine and Proton prefixes are looked for elsewhere than on Windows");
#endif
        // The deeper save is made first, so finding the upper folder does not come from the order
        // in which the files were made.
        touch(QStringLiteral("home/.wine/drive_c/Program Files/Maker/Tarvolen/Data/3.rpg"));
        touch(QStringLiteral("home/.wine/drive_c/Program Files/Maker/Tarvolen/1.RPG"));
        touch(QStringLiteral("home/.wine/drive_c/Program Files/Other/readme.txt"));
        // Taken after the last file is made. A new entry would add a string, and a changed size or
        // time would alter one.
        const QStringList before = tree();
        const QString found = FolderSearch::find(FolderSearch::usualPlaces());
        QCOMPARE(QFileInfo(found).canonicalFilePath(),
                 QFileInfo(home() + QStringLiteral("/.wine/drive_c/Program Files/Maker/Tarvolen"))
                     .canonicalFilePath());
        QCOMPARE(tree(), before);
    }

    // A game copied where a player keeps things, or installed by a launcher, is found there; each copy is
    // the only save the search can meet, in a folder no test shares.
    void thePlayersOwnAndTheLaunchersFoldersAreSearched_data() {
        // `base` is a folder of the user or of a launcher; `below` is the way from there to the
        // save's folder, with %1 for the game's name.
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("below");
#ifdef Q_OS_WIN
        const auto place = [](QStandardPaths::StandardLocation location) {
            return QStandardPaths::writableLocation(location);
        };
        const QString drive = QDir::rootPath();
        QTest::newRow("desktop") << place(QStandardPaths::DesktopLocation) << QStringLiteral("%1");
        QTest::newRow("downloads") << place(QStandardPaths::DownloadLocation) << QStringLiteral("%1");
        QTest::newRow("documents") << place(QStandardPaths::DocumentsLocation)
                                   << QStringLiteral("My Games/%1/Save");
        QTest::newRow("saved games") << place(QStandardPaths::HomeLocation) + QStringLiteral("/Saved Games")
                                     << QStringLiteral("%1");
        QTest::newRow("GOG") << drive + QStringLiteral("GOG Games") << QStringLiteral("%1");
        QTest::newRow("Epic") << drive + QStringLiteral("Epic Games") << QStringLiteral("%1");
        QTest::newRow("Steam library")
            << drive + QStringLiteral("SteamLibrary/steamapps/common") << QStringLiteral("%1");
#else
        // Keeps the table from having no rows on other systems; the test skips itself before it
        // reads this one.
        QTest::newRow("Windows only") << QString() << QString();
#endif
    }
    void thePlayersOwnAndTheLaunchersFoldersAreSearched() {
#ifndef Q_OS_WIN
        QSKIP("a Windows user's folders and launchers");
#endif
        QFETCH(QString, base);
        QFETCH(QString, below);
        // writableLocation gives an empty string when it knows no such folder, and the path built
        // from it would then start at the root.
        QVERIFY(!base.isEmpty());
        // The game's folder named for this run; afterwards the first folder of the way that this run made
        // goes again, with everything in it.
        const QString folder =
            QDir::cleanPath(base + QLatin1Char('/') +
                            below.arg(QStringLiteral("Tarvolen%1").arg(QCoreApplication::applicationPid())));
        // Climbs while the parent is missing and ends at the topmost folder that mkpath will have
        // to make. If C:/GOG Games is missing, C:/GOG Games/Tarvolen42 climbs to C:/GOG Games; if
        // it is there, only Tarvolen42 is removed later.
        QString made = folder;
        while (QFileInfo::exists(QFileInfo(made).absolutePath()) == false)
            made = QFileInfo(made).absolutePath();
        QVERIFY(QDir().mkpath(folder));
        QFile save(folder + QStringLiteral("/1.RPG"));
        QVERIFY(save.open(QIODevice::WriteOnly));
        // Closed before the search and the removal, since Windows does not delete a file that is
        // held open.
        save.close();
        // Wide bounds: this is about where the search looks, not how fast (a benchmark's matter).
        const QString found = FolderSearch::find(FolderSearch::usualPlaces(), {120000, 1000000});
        // The folder may be found under another of its names (Wine links Desktop, Documents and Downloads
        // to one Linux folder), so it is told by its own name and the save in it.
        const bool isOurs = QFileInfo(found).fileName() == QFileInfo(folder).fileName() &&
                            QFileInfo(found + QStringLiteral("/1.RPG")).isFile();
        // Removed before the verdict, because a failing QVERIFY2 returns at once and would leave
        // the folder among the user's own. For the same reason isOurs is worked out beforehand,
        // while the save still exists.
        QDir(made).removeRecursively();
        QVERIFY2(isOurs, qPrintable(QStringLiteral("found \"%1\", not %2").arg(found, folder)));
    }

    // Parses a list given as text, so no Steam folder is needed and the test runs on each system.
    void steamListsItsLibraries() {
        const QByteArray vdf = R"("libraryfolders"
{
	"0"
	{
		"path"		"C:\\Program Files (x86)\\Steam"
		"label"		""
		"apps"
		{
			"228980"		"314248345"
		}
	}
	"1"
	{
		"path"		"D:\\SteamLibrary"
	}
	"2"
	{
		"Path"		"E:\\Games \"old\"\\Steam"
	}
})";
        // The values come back unescaped and in the order of the list, whatever the case of the
        // key.
        QCOMPARE(
            FolderSearch::steamLibraries(vdf),
            (QStringList{QStringLiteral("C:\\Program Files (x86)\\Steam"), QStringLiteral("D:\\SteamLibrary"),
                         QStringLiteral("E:\\Games \"old\"\\Steam")}));
        // Text without the expected structure gives an empty list and not an error.
        QVERIFY(FolderSearch::steamLibraries("not a list").isEmpty());
    }

    // The saves are relative to the folder c, where the search starts.
    void theSearchKeepsToItsBounds_data() {
        QTest::addColumn<QString>("save");
        QTest::addColumn<bool>("found");
        // Folder e lies five levels below the start and is still listed; f in the next row lies
        // six below and is not. The two rows pin prefixDepth from both sides.
        QTest::newRow("depth 5") << QStringLiteral("a/b/c/d/e/1.RPG") << true;
        QTest::newRow("depth 6") << QStringLiteral("a/b/c/d/e/f/1.RPG") << false;
        QTest::newRow("system folder") << QStringLiteral("windows/1.RPG") << false;
        // The name would match the pattern but for its leading dot, and such a file does not make
        // its folder a game folder.
        QTest::newRow("hidden save") << QStringLiteral("game/.1.RPG") << false;
        QTest::newRow("lower case") << QStringLiteral("game/2.rpg") << true;
    }
    // find() answers with an empty string when it meets no save, so the test compares whether
    // there was an answer, not which folder it was.
    void theSearchKeepsToItsBounds() {
        QFETCH(QString, save);
        QFETCH(bool, found);
        touch(QStringLiteral("c/") + save);
        const QList<Place> places{{m_dir->filePath(QStringLiteral("c")), FolderSearch::prefixDepth}};
        QCOMPARE(!FolderSearch::find(places).isEmpty(), found);
    }

    // The same tree is searched three times, and the first search proves that the save is within
    // reach before the other two are stopped.
    void theSearchStopsWhenTold() {
        touch(QStringLiteral("c/a/1.RPG"));
        const QList<Place> places{{m_dir->filePath(QStringLiteral("c")), 2}};
        // Listing c, then a: a cap of one folder stops before a.
        QVERIFY(!FolderSearch::find(places, {2000, 2}).isEmpty());
        QVERIFY(FolderSearch::find(places, {2000, 1}).isEmpty());
        // Set before the search starts, so it has to be looked at before the save is reached and
        // not just between long steps.
        const std::atomic_bool stop = true;
        QVERIFY(FolderSearch::find(places, {}, &stop).isEmpty());
    }

    // The link is one level below the start and the depth is 3, so depth cannot be why the save
    // behind it stays unfound.
    void theSearchFollowsNoLinks() {
        touch(QStringLiteral("elsewhere/1.RPG"));
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("c")));
        QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("elsewhere")),
                            m_dir->filePath(QStringLiteral("c/link"))));
        QVERIFY(FolderSearch::find({{m_dir->filePath(QStringLiteral("c")), 3}}).isEmpty());
    }

    // No stored folder and no save at home: the window opens where the search found saves.
    void theFolderWindowOpensOnTheFoundFolder() {
#ifdef Q_OS_WIN
        QSKIP("Wine and Proton prefixes are looked for elsewhere than on Windows");
#endif
        touch(QStringLiteral("home/.wine/drive_c/Games/Tarvolen/1.RPG"));
        makeWindow();
        QTRY_VERIFY(!m_bj1->isSearching());
        QCOMPARE(shown(), canonical(QStringLiteral("home/.wine/drive_c/Games/Tarvolen")));
        // The button follows the folder that the search opened, not the one the window started on.
        QVERIFY(m_bj1->findChild<QPushButton*>(QStringLiteral("Command1"))->isEnabled());
        // Just one beep: the home folder shown first has no save and stays silent, and the found
        // folder beeps once.
        QCOMPARE(m_platform->beeps, 1);
    }

    // A folder chosen while the search runs must stay, even though it holds no save and the search
    // has one to offer.
    void theSearchGivesWayToTheUser() {
#ifdef Q_OS_WIN
        QSKIP("Wine and Proton prefixes are looked for elsewhere than on Windows");
#endif
        touch(QStringLiteral("home/.wine/drive_c/Games/Tarvolen/1.RPG"));
        touch(QStringLiteral("mine/keep"));
        makeWindow();
        // The search's result is taken on the window's thread, so this comes first.
        QVERIFY(dir1()->setPath(m_dir->filePath(QStringLiteral("mine"))));
        // Waiting for the end gives the late result its chance to be taken; comparing at once
        // would prove nothing.
        QTRY_VERIFY(!m_bj1->isSearching());
        QCOMPARE(shown(), canonical(QStringLiteral("mine")));
    }

    // The game moved: its stored folder is there but holds no save. Skipping the folder window or not, the
    // window looks for the game again and opens where it is now.
    void aMovedGameIsLookedForAgain_data() {
        // The stored choice about skipping the window, written by makeWindow as text.
        QTest::addColumn<QString>("sele");
        QTest::newRow("folder window shown") << QStringLiteral("0");
        QTest::newRow("folder window skipped") << QStringLiteral("1");
    }
    void aMovedGameIsLookedForAgain() {
#ifdef Q_OS_WIN
        QSKIP("Wine prefixes are looked for elsewhere than on Windows");
#endif
        QFETCH(QString, sele);
        // Makes the stored folder exist without a save, which sets this apart from a stored folder
        // that is gone.
        touch(QStringLiteral("old/notes.txt"));
        touch(QStringLiteral("home/.local/share/wineprefixes/new/drive_c/Tarvolen/1.RPG"));
        makeWindow(m_dir->filePath(QStringLiteral("old")), sele);
        QTRY_VERIFY(!m_bj1->isSearching());
        QCOMPARE(shown(), canonical(QStringLiteral("home/.local/share/wineprefixes/new/drive_c/Tarvolen")));
    }

    // Either a save in the stored folder or one in the home folder, where the window opens with
    // nothing stored, is enough to spare the search.
    void noSearchWhenItIsNotNeeded_data() {
        QTest::addColumn<bool>("storedFolder");
        QTest::addColumn<bool>("saveAtHome");
        QTest::addColumn<QString>("sele");
        QTest::newRow("stored folder holds a save") << true << false << QStringLiteral("0");
        QTest::newRow("a save at home") << false << true << QStringLiteral("0");
    }
    void noSearchWhenItIsNotNeeded() {
#ifdef Q_OS_WIN
        QSKIP("Wine and Proton prefixes are looked for elsewhere than on Windows");
#endif
        QFETCH(bool, storedFolder);
        QFETCH(bool, saveAtHome);
        QFETCH(QString, sele);
        // A save that a search would find. If one ran after all, it could lead the window away
        // from the expected folder.
        touch(QStringLiteral("home/.wine/drive_c/Games/Tarvolen/1.RPG"));
        touch(QStringLiteral("stored/2.RPG"));
        if (saveAtHome)
            touch(QStringLiteral("home/5.RPG"));
        makeWindow(storedFolder ? m_dir->filePath(QStringLiteral("stored")) : QString(), sele);
        // Asked right after construction with no event loop between, so it tells that no search
        // was started, not that one has ended.
        QVERIFY(!m_bj1->isSearching());
        QCOMPARE(shown(), canonical(storedFolder ? QStringLiteral("stored") : QStringLiteral("home")));
    }

    // The folder is only read: a drop is a link or a copy, so the file manager never deletes the source.
    void aDropIsALinkOrACopyNeverAMove_data() {
        // The actions are kept as int in the table and cast back to Qt's types when the drag is
        // sent.
        QTest::addColumn<int>("possible");
        QTest::addColumn<int>("proposed");
        QTest::addColumn<int>("taken");
        QTest::newRow("copy") << int(Qt::CopyAction) << int(Qt::CopyAction) << int(Qt::CopyAction);
        // The drag proposes a move; the window must answer with the copy that is also possible.
        QTest::newRow("copy or move possible")
            << int(Qt::MoveAction | Qt::CopyAction) << int(Qt::MoveAction) << int(Qt::CopyAction);
        // With all three possible the link is preferred to the copy.
        QTest::newRow("link possible") << int(Qt::MoveAction | Qt::CopyAction | Qt::LinkAction)
                                       << int(Qt::MoveAction) << int(Qt::LinkAction);
        // Nothing but a move is offered, so the window has to refuse, and the folder shown must
        // not change.
        QTest::newRow("move only") << int(Qt::MoveAction) << int(Qt::MoveAction) << int(Qt::IgnoreAction);
    }
    void aDropIsALinkOrACopyNeverAMove() {
        QFETCH(int, possible);
        QFETCH(int, proposed);
        QFETCH(int, taken);
        touch(QStringLiteral("game/1.RPG"));
        // The stored folder does not exist, so the window starts on the fallback folder and the
        // change to `game` can be seen.
        makeWindow(m_dir->filePath(QStringLiteral("stored-but-gone")), QStringLiteral("1"));
        const QString before = shown();
        QMimeData folder;
        folder.setUrls({QUrl::fromLocalFile(m_dir->filePath(QStringLiteral("game")))});
        QCOMPARE(int(dropAs(folder, Qt::DropActions(possible), Qt::DropAction(proposed))), taken);
        QCOMPARE(shown(), taken == Qt::IgnoreAction ? before : canonical(QStringLiteral("game")));
    }

    void aDroppedFolderOrFileOpensThere() {
        touch(QStringLiteral("game/1.RPG"));
        touch(QStringLiteral("other/2.RPG"));
        makeWindow(m_dir->filePath(QStringLiteral("stored-but-gone")), QStringLiteral("1"));

        QMimeData folder;
        // The web address comes first on purpose: an entry that is no local file is passed over
        // and the next one is used.
        folder.setUrls({QUrl(QStringLiteral("https://example.org/x")),
                        QUrl::fromLocalFile(m_dir->filePath(QStringLiteral("game")))});
        QVERIFY(drop(folder));
        QCOMPARE(shown(), canonical(QStringLiteral("game")));
        // Besides the list, the drop has to reach the shared state, as a folder chosen in the list
        // does.
        QVERIFY(m_services->state().rpgmask.startsWith(dir1()->path()));

        QMimeData file;
        // A dropped file opens the folder it lies in.
        file.setUrls({QUrl::fromLocalFile(m_dir->filePath(QStringLiteral("other/2.RPG")))});
        QVERIFY(drop(file));
        QCOMPARE(shown(), canonical(QStringLiteral("other")));

        QMimeData nothing;
        // A local address whose target does not exist is refused.
        nothing.setUrls({QUrl::fromLocalFile(m_dir->filePath(QStringLiteral("gone")))});
        QVERIFY(!drop(nothing));
        QMimeData text;
        // The text names a folder that exists, but it comes as plain text and not as an address,
        // so it is refused as well.
        text.setText(m_dir->filePath(QStringLiteral("game")));
        QVERIFY(!drop(text));
        QCOMPARE(shown(), canonical(QStringLiteral("other")));
    }

private:
    // Whether the window takes the drag, then the drop.
    bool drop(const QMimeData& data) {
        return dropAs(data, Qt::CopyAction, Qt::CopyAction) != Qt::IgnoreAction;
    }
    // The action the window takes a drag and drop with, offered `possible` and proposed `proposed`;
    // IgnoreAction when it refuses either.
    Qt::DropAction dropAs(const QMimeData& data, Qt::DropActions possible, Qt::DropAction proposed) {
        // Sent to the window's centre as enter, move and drop, the order a real drag has; a
        // refusal at one step ends it there.
        const QPoint at = m_bj1->rect().center();
        QDragEnterEvent enter(at, possible, &data, Qt::LeftButton, Qt::NoModifier);
        enter.setDropAction(proposed);
        // Cleared before sending, so an accepted event afterwards means that a handler took it.
        enter.ignore();
        QApplication::sendEvent(m_bj1.get(), &enter);
        if (!enter.isAccepted())
            return Qt::IgnoreAction;
        QDragMoveEvent move(at, possible, &data, Qt::LeftButton, Qt::NoModifier);
        move.setDropAction(proposed);
        move.ignore();
        QApplication::sendEvent(m_bj1.get(), &move);
        // The move must be taken with the same action as the enter; a change of mind between them
        // counts as a refusal.
        if (!move.isAccepted() || move.dropAction() != enter.dropAction())
            return Qt::IgnoreAction;
        QDropEvent dropped(QPointF(at), possible, &data, Qt::LeftButton, Qt::NoModifier);
        dropped.setDropAction(proposed);
        dropped.ignore();
        QApplication::sendEvent(m_bj1.get(), &dropped);
        return dropped.isAccepted() ? dropped.dropAction() : Qt::IgnoreAction;
    }

    // Both settings are written before the window is built, because it reads them while it is
    // built. An empty `stored` writes no path at all, as on a first start. Each test calls this at
    // most once: a second call would replace the platform before the window built on it is gone.
    void makeWindow(const QString& stored = QString(), const QString& sele = QStringLiteral("0")) {
        m_platform = std::make_unique<RecordingPlatform>();
        m_services = std::make_unique<Services>(*m_platform);
        m_places = std::make_unique<WindowPlacer>();
        SettingsStore& settings = m_platform->settings();
        if (!stored.isEmpty())
            settings.write(GameFolder::settingsApp, GameFolder::settingsSection, GameFolder::pathKey, stored);
        settings.write(GameFolder::settingsApp, GameFolder::settingsSection, GameFolder::seleKey, sele);
        m_bj1 = std::make_unique<FolderWindow>(*m_services, *m_places);
    }

    // Looks the list up by its object name, so it needs makeWindow() to have run.
    FolderList* dir1() const {
        return m_bj1->findChild<FolderList*>(QStringLiteral("Dir1"));
    }
    QString shown() const {
        return QFileInfo(dir1()->path()).canonicalFilePath();
    }
    // Gives an empty string for a path that does not exist, so the files have to be made before
    // this is called.
    QString canonical(const QString& relative) const {
        return QFileInfo(m_dir->filePath(relative)).canonicalFilePath();
    }
    QString home() const {
        return m_dir->filePath(QStringLiteral("home"));
    }

    // Makes the missing folders too. A failing QVERIFY here marks the test as failed but returns
    // only from this helper, so the caller goes on.
    void touch(const QString& relative) {
        const QString path = m_dir->filePath(relative);
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The bytes are no real save; the search and the window go by the name.
        file.write(QByteArray(64, 'x'));
    }

    // Every entry below the temporary folder with its size and time of change.
    QStringList tree() const {
        // Hidden entries are included, so a dot file left behind by a search would show as well.
        QStringList entries;
        QDirIterator it(m_dir->path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            entries << QStringLiteral("%1 %2 %3")
                           .arg(info.filePath())
                           .arg(info.size())
                           .arg(info.lastModified().toMSecsSinceEpoch());
        }
        // QDirIterator promises no order, so two listings can be compared only after sorting.
        entries.sort();
        return entries;
    }

    QString m_startDir;
    QByteArray m_home;
    // Empty when the variable was unset at the start.
    QByteArray m_prefix;
    // Declared before the objects that use the folder. Members are destroyed in reverse order, so
    // the tree would outlast the window even without cleanup().
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RecordingPlatform> m_platform;
    std::unique_ptr<Services> m_services;
    std::unique_ptr<WindowPlacer> m_places;
    std::unique_ptr<FolderWindow> m_bj1;
};

// Makes the main function with a QApplication, which the folder window needs as a widget. The moc
// file is included because the Q_OBJECT class is defined in this source.
QTEST_MAIN(TestFolderSearch)
#include "TestFolderSearch.moc"
