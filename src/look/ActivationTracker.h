#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

#include <QWidget>

// Runs a window's activation handling each time it becomes the program's active window after another
// window of the program was: when it is first shown, and when the editor window in front of it closes.
// Coming back from another program, the closing of a message box, and a click on a disabled window do not
// count. The desktop's activation events are followed too, but the program does not rely on them:
// platforms differ in when (and whether) they deliver them, so showing and returning go through here.
class ActivationTracker : public QObject {
    Q_OBJECT
public:
    explicit ActivationTracker(QObject* parent = nullptr);

    // `handler` runs on each activation of `window` in the sense above. A window may be tracked once.
    void track(QWidget* window, std::function<void()> handler);

    // Shows `window`, brings it to the front and activates it.
    void show(QWidget* window);
    // Activates `window` again after another program window (an editor) has closed.
    void returnTo(QWidget* window);

    // The program window that was active last.
    QWidget* current() const { return m_current; }

Q_SIGNALS:
    // The desktop activated a tracked window that is disabled (a click on the main window behind an
    // editor); its activation handling does not run.
    void disabledWindowActivated(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void activated(QWidget* window);

    QHash<QWidget*, std::function<void()>> m_handlers;
    QPointer<QWidget> m_current;
};
