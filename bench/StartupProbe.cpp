// The editor's own start-up, as main.cpp runs it, with a watcher that plays the user: it answers the usage
// notice and presses a key on the intro as soon as each is shown, and reports when the main editor window
// has been painted with a save's status in it. tarvolen-bench starts this program and times it.
#include "ProbeMaps.h"
#include "app/Startup.h"
#include "files/DirectoryLoop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTabWidget>

#include <chrono>
#include <cstdio>

namespace {

// The steady clock is the system's monotonic clock, the one the bench reads before starting this process.
void mark(const char* what) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::printf("mark %s %lld\n", what,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::fflush(stdout);
}

class Watcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !widget->isWindow())
            return false;
        if (event->type() == QEvent::Show) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && !m_noticeAnswered) {
                m_noticeAnswered = true;
                mark("notice");
                QMetaObject::invokeMethod(
                    box, [box] { box->button(QMessageBox::Ok)->click(); }, Qt::QueuedConnection);
            } else if (widget->objectName() == QLatin1String("fm1") && !m_keyPressed) {
                m_keyPressed = true;
                mark("fm1");
                // Posted, so it arrives once the start routine has returned, as a real key press would.
                QWidget* target = widget->focusWidget() ? widget->focusWidget() : widget;
                QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space,
                                                                  Qt::NoModifier, QStringLiteral(" ")));
            }
        } else if (event->type() == QEvent::Paint && widget->objectName() == QLatin1String("bj2") &&
                   !m_done) {
            // Checked after the paint has run.
            QMetaObject::invokeMethod(
                this, [this, widget] { painted(widget); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void painted(QWidget* bj2) {
        const auto* zt = bj2->findChild<QLabel*>(QStringLiteral("zt"));
        const auto* label2 = bj2->findChild<QLabel*>(QStringLiteral("Label2"));
        const auto* tab1 = bj2->findChild<QTabWidget*>(QStringLiteral("tab1"));
        if (m_done || !bj2->isVisible() || !zt || zt->text().isEmpty())
            return;
        m_done = true;
        mark("bj2");
        std::printf("filled tabs=%d save=%s\n", tab1 ? tab1->count() : -1,
                    label2 ? qPrintable(label2->text()) : "");
        std::printf("folder reads %d\n", DirectoryLoop::listings());
        if (QCoreApplication::arguments().contains(QLatin1String("--maps")))
            printMaps();
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

    bool m_noticeAnswered = false;
    bool m_keyPressed = false;
    bool m_done = false;
};

} // namespace

int main(int argc, char* argv[]) {
    mark("main");
    Startup::beginEarly();
    QApplication app(argc, argv);
    Watcher watcher;
    app.installEventFilter(&watcher);
    return Startup::run(app);
}
