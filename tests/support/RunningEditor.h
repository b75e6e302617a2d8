#pragma once

#include "RecordingPlatform.h"
#include "app/Startup.h"
#include "look/WindowPlacer.h"
#include "services/Services.h"

#include <QString>

class MainWindow;
class QPushButton;

// The whole program started on a game folder as a returning player starts it: the folder stored, the
// folder window skipped, the intro left with a key, the main window up on the folder's saves.
class RunningEditor {
public:
    explicit RunningEditor(const QString& folder);
    ~RunningEditor();
    RunningEditor(const RunningEditor&) = delete;
    RunningEditor& operator=(const RunningEditor&) = delete;

    MainWindow* bj2() const;
    // The user's click on tab `index` (from 0) of `tab1`.
    void selectTab(int index);
    int tabCount() const;
    // Clicks the button `name` of `window`; false when there is no such button.
    bool press(QWidget* window, const QString& name);
    // The editor window of that objectName that is on the screen, or nullptr.
    QWidget* shown(const QString& objectName) const;
    QString label2() const;

    RecordingPlatform platform;
    Services services{platform};
    WindowPlacer places;
    Startup::Windows windows;

private:
    QString m_startDir;
};
