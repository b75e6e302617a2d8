#pragma once

#include "ActivationTracker.h"
#include "ProgramState.h"

#include <QPointer>

class Backups;
class Platform;
#include <QWidget>

// The running program: the desktop seam, the program-wide state, the activation tracker, the main
// editor window the editor windows stand in front of, and the way the program ends.
class Program {
public:
    explicit Program(Platform& platform) : m_platform(platform) {}
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    Platform& platform() { return m_platform; }
    ProgramState& state() { return m_state; }
    ActivationTracker& activation() { return m_activation; }

    // The copies of saves that the main window offers to restore; none when not set.
    void setBackups(Backups* backups) { m_backups = backups; }
    Backups* backups() const { return m_backups; }

    void setMainWindow(QWidget* window) { m_mainWindow = window; }
    QWidget* mainWindow() const { return m_mainWindow; }

    // An editor window opened or became active again: the main window waits behind it.
    void editorActive();
    // An editor window closed: the main window is enabled and becomes the active window again.
    void editorClosed();

    // Ends the program at once.
    void end();

private:
    Platform& m_platform;
    ProgramState m_state;
    ActivationTracker m_activation;
    QPointer<QWidget> m_mainWindow;
    Backups* m_backups = nullptr;
};
