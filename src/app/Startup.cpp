#include "Startup.h"

#include "IntroWindow.h"
#include "editor/MainWindow.h"
#include "editwindows/MoneyWindow.h"
#include "files/FolderWatchAhead.h"
#include "files/NativeSettingsStore.h"
#include "folder/FolderWindow.h"
#include "history/Backups.h"
#include "history/History.h"
#include "look/Look.h"
#include "look/QtPlatform.h"
#include "look/WindowPlacer.h"
#include "services/GameProcesses.h"
#include "services/Services.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <exception>
#include <future>

namespace Startup {

Windows::Windows() = default;
Windows::~Windows() {
    destroy();
}

FolderWindow* Windows::folderWindow(Services& services, WindowPlacer& places) {
    if (!bj1 && folderTaken) {
        // The player picks the folder now: the watch begun ahead on the stored one may never be taken.
        FolderWatchAhead::end();
        bj1 = std::make_unique<FolderWindow>(services, places, *folderTaken);
        bj1->setWindowTitle(fm1 ? fm1->windowTitle() : windowTitle);
    }
    return bj1.get();
}

void Windows::destroy() {
    bj2.reset();
    money.reset();
    bj1.reset();
    fm1.reset();
}

namespace {

// The stored game folder's listing. The same read finds the folder's programs, which the look for a
// running game would otherwise read the folder again for while a Wine program runs.
struct Listing {
    QDateTime changed;
    std::pair<QStringList, QStringList> found;
};

// What start-up reads of the disk and the system in the background for `folder`: its listing, the main
// window's first look for a running game, and the start of the watch on the folder, which among many
// thousands of files costs milliseconds.
std::future<Listing> beginReading(const QString& folder) {
    GameProcesses::lookAhead();
    FolderWatchAhead::begin(folder);
    return std::async(std::launch::async, [folder] {
        Listing read;
        read.changed = QFileInfo(folder).lastModified();
        read.found = GameFolder::listSavesAndPrograms(folder);
        return read;
    });
}

// What beginEarly began, and for which folder.
struct Early {
    QString folder;
    std::future<Listing> listing;
};

Early& early() {
    static Early begun;
    return begun;
}

} // namespace

void beginEarly() {
    const NativeSettingsStore settings(NativeSettingsStore::defaultFolder());
    Early& begun = early();
    begun.folder = FolderWindow::folderToTake(GameFolder::storedFolder(settings));
    begun.listing = beginReading(begun.folder);
}

void Main(Services& services, WindowPlacer& places, Windows& windows) {
    // The start-up guard: whatever fails skips the rest, silently, and the intro stays usable.
    try {
        // The stored game folder is listed while the usage notice is up: a game folder may hold many
        // thousands of files, and the player reads the notice anyway. The folder window's load handling
        // takes the listing when it runs, as though it had read the folder itself.
        const QString folder =
            FolderWindow::folderToTake(GameFolder::storedFolder(services.platform().settings()));
        std::future<Listing> listing;
        if (Early& begun = early(); begun.listing.valid() && begun.folder == folder)
            listing = std::move(begun.listing);
        else
            listing = beginReading(folder);
        const auto list = [&folder, &listing](const QString& wanted) {
            if (wanted != folder || !listing.valid())
                return GameFolder::listSaves(wanted);
            const Listing read = listing.get();
            GameProcesses::folderProgramsRead(folder, read.changed, read.found.second);
            return read.found.first;
        };

        windows.fm1 = std::make_unique<IntroWindow>(services, places);
        services.platform().messageBox(QStringLiteral("本程序仅供学习交流,切务用于商业!"),
                                       QStringLiteral("使用提示"), Platform::Buttons::Ok,
                                       Platform::Icon::Information);
        windows.fm1->show();

        // The main window and its money editor need nothing of the folder: they are built while the
        // listing may still be under way.
        windows.bj2 = std::make_unique<MainWindow>(services, places);
        windows.money = std::make_unique<MoneyWindow>(services, places);
        windows.bj2->setMoneyWindow(windows.money.get());

        // The folder window's load handling runs now, before anything can be shown, so `rpgmask` and the
        // current directory are set even when the folder window is skipped; the window itself is built
        // only when it is shown.
        windows.folderTaken = FolderWindow::loadHandling(services, list);
        windows.fm1->setFolderWindow(
            [&services, &places, &windows]() -> QWidget* { return windows.folderWindow(services, places); });

        windows.fm1->setWindowTitle(windowTitle);
        windows.bj2->setWindowTitle(windows.fm1->windowTitle());
    } catch (const std::exception&) {
    } catch (...) {
    }
}

int run(QApplication& app) {
    // Qt's own texts (the buttons of message boxes) in the user's language.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    Look::setUpApplication();
    // Hiding the last window ends nothing; the program ends only when a window or command ends it.
    QApplication::setQuitOnLastWindowClosed(false);

    QtPlatform platform;
    // Every write of a save in this run goes through the backups.
    Backups backups(Backups::defaultRoot(), Backups::enabledIn(platform.settings()));
    // and is recorded as a step of the save's history.
    History history(backups, QStringLiteral("editor"));
    Services services(platform);
    WindowPlacer places;
    services.setBackups(&backups);
    services.setHistory(&history);
    int result = 0;
    {
        Windows windows;
        Main(services, places, windows);
        result = app.exec();
        windows.destroy();
    }
    QApplication::removeTranslator(&qtTexts);
    return result;
}

} // namespace Startup
