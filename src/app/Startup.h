#pragma once

#include "folder/FolderWindow.h"

#include <QString>

#include <memory>
#include <optional>

class Services;
class WindowPlacer;
class QApplication;
class IntroWindow;
class MainWindow;
class MoneyWindow;

namespace Startup {

// The windows that live from start-up to the end of the program; the folder window from when it is shown.
struct Windows {
    std::unique_ptr<IntroWindow> fm1;
    std::unique_ptr<FolderWindow> bj1;
    std::unique_ptr<MainWindow> bj2;
    std::unique_ptr<MoneyWindow> money;
    std::optional<FolderWindow::Loaded> folderTaken; // what start-up took, for the folder window

    Windows();
    ~Windows();
    // The folder window, built on what start-up's load handling took the first time it is asked for.
    FolderWindow* folderWindow(Services& services, WindowPlacer& places);
    // Destroys every window without running its closing handling, the main window before its money editor.
    void destroy();
};

inline const QString windowTitle = QStringLiteral("Tarvolen修改器 for Windows 95 beta 2");

// Begins, before the application object is made, what start-up reads in the background (the stored game
// folder's listing, the look for a running game, the watch on the folder), so that it runs beside the
// application's own start; the start routine takes it if the folder is still the stored one.
void beginEarly();

// The start routine: the usage notice, the intro shown, the other windows made hidden, the captions set.
// An error on the way skips the rest of it; the windows made so far stay.
void Main(Services& services, WindowPlacer& places, Windows& windows);

// Runs the program until it ends; the result is the process's exit code.
int run(QApplication& app);

} // namespace Startup
