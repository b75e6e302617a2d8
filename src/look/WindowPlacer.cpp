#include "WindowPlacer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QWindow>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// Qt disables a window by refusing its input; Windows (and Wine, whose window manager asks each window
// in turn to take the focus) knows only the system's own flag. With it set as well, a click on the main
// window behind an editor brings the editor forward and the keys go there, as with any window in front
// of its owner; and the owner must be enabled again before that window hides, or the system activates
// some other program's window instead.
void setSystemEnabled(QWidget* window, bool enabled) {
#ifdef Q_OS_WIN
    if (QGuiApplication::platformName() == QLatin1String("windows"))
        EnableWindow(reinterpret_cast<HWND>(window->winId()), enabled);
#else
    (void)window;
    (void)enabled;
#endif
}

// Enter on a focused push button clicks it, in every window, as Space does: the keyboard user's way to
// press a button, which Qt gives only to the buttons of dialogs. Buttons that handle Enter themselves
// (a window's default button and the buttons of message boxes) are left to do so.
class EnterClicksFocusedButton : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* button = qobject_cast<QPushButton*>(watched);
        if (!button || button->autoDefault() || button->isDefault() || !button->isEnabled() ||
            !button->hasFocus())
            return false;
        button->click();
        return true;
    }
};

} // namespace

WindowPlacer::WindowPlacer() {
    // Installed first, so that a window filtering every key (the intro) sees Enter before it.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        m_enterClicks = std::make_unique<EnterClicksFocusedButton>();
        app->installEventFilter(m_enterClicks.get());
    }
    // A click on the disabled main window, or switching back to it, brings the editor forward instead of
    // leaving the main window on top of it.
    QObject::connect(&m_activation, &ActivationTracker::disabledWindowActivated, [this](QWidget* window) {
        if (window == m_mainWindow)
            showOpenEditor();
    });
}

WindowPlacer::~WindowPlacer() {
    delete m_discarded.data();
}

void WindowPlacer::standInFront(QWidget* editor) {
    if (!m_mainWindow)
        return;
    // A window of its own (not a child widget), so the main window's disabling does not reach it.
    editor->winId();
    m_mainWindow->winId();
    if (QWindow* window = editor->windowHandle())
        window->setTransientParent(m_mainWindow->windowHandle());
}

void WindowPlacer::editorActive(QWidget* editor) {
    m_editor = editor;
    if (m_discarded && m_discarded != editor)
        m_discarded->deleteLater();
    if (m_mainWindow) {
        m_mainWindow->setEnabled(false);
        setSystemEnabled(m_mainWindow, false);
    }
}

void WindowPlacer::editorClosed() {
    m_editor = nullptr;
    if (!m_mainWindow)
        return;
    m_mainWindow->setEnabled(true);
    setSystemEnabled(m_mainWindow, true);
    m_activation.returnTo(m_mainWindow);
}

void WindowPlacer::discardLater(QWidget* editor) {
    if (m_discarded && m_discarded != editor)
        m_discarded->deleteLater();
    m_discarded = editor;
}

void WindowPlacer::showOpenEditor() {
    if (!m_editor || !m_editor->isVisible())
        return;
    // A minimized editor would leave nothing to click on but the disabled main window.
    if (m_editor->isMinimized())
        m_editor->setWindowState(m_editor->windowState() & ~Qt::WindowMinimized);
    m_editor->raise();
    m_editor->activateWindow();
}
