/*
 * Keeps one current window and runs a handler only when that changes. show(), returnTo() and the
 * desktop's activation events all end in activated(), so whichever comes second for the same
 * window finds it current already and does nothing.
 */
#include "ActivationTracker.h"

#include <QEvent>
#include <QWidget>

ActivationTracker::ActivationTracker(QObject* parent) : QObject(parent) {}

void ActivationTracker::track(QWidget* window, std::function<void()> handler) {
    m_handlers.insert(window, std::move(handler));
    window->installEventFilter(this);
    // The key is a raw pointer, so the entry must go with its window.
    connect(window, &QObject::destroyed, this, [this, window] { m_handlers.remove(window); });
}

void ActivationTracker::show(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
    activated(window);
}

void ActivationTracker::returnTo(QWidget* window) {
    window->raise();
    window->activateWindow();
    activated(window);
}

bool ActivationTracker::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        if (auto* window = qobject_cast<QWidget*>(watched)) {
            if (!window->isEnabled() && window->isVisible())
                Q_EMIT disabledWindowActivated(window);
            activated(window);
        }
    }
    return QObject::eventFilter(watched, event);
}

void ActivationTracker::activated(QWidget* window) {
    // A disabled window stays behind the editor that disabled it, even when the desktop activates it.
    if (window == m_current || !window->isEnabled() || !window->isVisible())
        return;
    // Set before the handler runs, so an activation of this window from within it returns early.
    m_current = window;
    if (auto handler = m_handlers.value(window))
        handler();
}
