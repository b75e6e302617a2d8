#pragma once

#include "ActivationTracker.h"

#include <QPointer>
#include <QWidget>

#include <memory>

// Where the program's windows stand: the activation tracker, the main editor window the editor windows
// stand in front of, and the editor window that is open. It knows windows only as widgets; what a window
// does when it becomes active is the handler it gave the tracker.
class WindowPlacer {
public:
    WindowPlacer();
    ~WindowPlacer();
    WindowPlacer(const WindowPlacer&) = delete;
    WindowPlacer& operator=(const WindowPlacer&) = delete;

    ActivationTracker& activation() { return m_activation; }

    void setMainWindow(QWidget* window) { m_mainWindow = window; }
    QWidget* mainWindow() const { return m_mainWindow; }

    // Makes `editor` a window of the main window's, which the desktop keeps above it.
    void standInFront(QWidget* editor);
    // An editor window opened or became active again: the main window waits behind it.
    void editorActive(QWidget* editor);
    // An editor window closed: the main window is enabled and becomes the active window again.
    void editorClosed();
    // A closed editor window that is not shown again: it stays, hidden, until the next editor window
    // opens (or the placer ends), since the desktop may still be handing the focus back through it.
    void discardLater(QWidget* editor);
    // The editor window that is open, if any.
    QWidget* openEditor() const { return m_editor; }
    // Raises and activates the open editor window: what a click on the main window behind it does.
    void showOpenEditor();

private:
    ActivationTracker m_activation;
    QPointer<QWidget> m_mainWindow;
    QPointer<QWidget> m_editor;
    QPointer<QWidget> m_discarded;
    std::unique_ptr<QObject> m_enterClicks;
};
