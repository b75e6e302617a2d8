#pragma once

#include "ActivationTracker.h"
#include "ProgramState.h"

#include <QPointer>

#include <memory>

class Backups;
class GameRunningGuard;
class History;
class Platform;
class WriteGuard;
#include <QWidget>

// The running program: the desktop seam, the program-wide state, the activation tracker, the main
// editor window the editor windows stand in front of, and the way the program ends.
class Program {
public:
    explicit Program(Platform& platform);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    Platform& platform() { return m_platform; }
    ProgramState& state() { return m_state; }
    ActivationTracker& activation() { return m_activation; }

    // The copies of saves that the main window offers to restore, and the guard of every write; none
    // when not set.
    void setBackups(Backups* backups);
    Backups* backups() const { return m_backups; }
    // What every write of a save in this run must ask first: the backups once set, or a guard that lets
    // every write go. Each window hands it to the write passes it runs.
    WriteGuard& writeGuard() const;
    void setWriteGuard(WriteGuard& guard) { m_writeGuard = &guard; }
    // The steps of every write, once set: then the guard of every write (it asks the backups first).
    void setHistory(History* history);
    History* history() const { return m_history; }
    // The action the writes made from now on record as theirs (an editor window's name, say).
    void setWriteAction(const QString& action);

    // The game runs from the game folder (or no longer does): while it runs, the first write asks first.
    void setGameRunning(bool running);
    bool gameRunning() const;

    void setMainWindow(QWidget* window) { m_mainWindow = window; }
    QWidget* mainWindow() const { return m_mainWindow; }

    // Makes `editor` a window of the main window's, which the desktop keeps above it.
    void standInFront(QWidget* editor);
    // An editor window opened or became active again: the main window waits behind it.
    void editorActive(QWidget* editor);
    // An editor window closed: the main window is enabled and becomes the active window again.
    void editorClosed();
    // The editor window that is open, if any.
    QWidget* openEditor() const { return m_editor; }
    // Raises and activates the open editor window: what a click on the main window behind it does.
    void showOpenEditor();

    // Ends the program at once.
    void end();

private:
    Platform& m_platform;
    ProgramState m_state;
    ActivationTracker m_activation;
    QPointer<QWidget> m_mainWindow;
    QPointer<QWidget> m_editor;
    Backups* m_backups = nullptr;
    History* m_history = nullptr;
    WriteGuard* m_writeGuard;
    std::unique_ptr<GameRunningGuard> m_gameGuard; // in front of m_writeGuard
    std::unique_ptr<QObject> m_enterClicks;
};
