#pragma once

#include "RecordingPlatform.h"
#include "look/WindowPlacer.h"
#include "services/Services.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

// What an editor window needs around it: a game folder of its own, the program whose state points at
// that folder's saves, and a stand-in main window that counts how often its activation handling ran.
class EditorBench {
public:
    EditorBench();

    // Makes `files` the slots of the folder (no file is written) with the first one selected.
    void useSlots(const QStringList& files);
    QString path(const QString& file) const;
    // The editor window has closed: hidden, the main window enabled and no editor open. (A window
    // discarded when closed is deleted only once the next editor opens.)
    bool closed(const QWidget* editor) const;

    QTemporaryDir dir;
    RecordingPlatform platform;
    Services services{platform};
    WindowPlacer places;
    QWidget main;
    int mainRuns = 0;
};
