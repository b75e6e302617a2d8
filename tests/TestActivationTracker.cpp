#include "look/ActivationTracker.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

// The tracker decides when a window's activation handling runs; these cases follow the desktop's events
// and the program's own showing and returning.
class TestActivationTracker : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        m_tracker = std::make_unique<ActivationTracker>();
        m_main = std::make_unique<QWidget>();
        m_editor = std::make_unique<QWidget>();
        m_mainRuns = m_editorRuns = 0;
        m_tracker->track(m_main.get(), [this] { ++m_mainRuns; });
        m_tracker->track(m_editor.get(), [this] { ++m_editorRuns; });
    }

    void firstShowingRunsOnce() {
        m_tracker->show(m_main.get());
        QCOMPARE(m_mainRuns, 1);
        QApplication::processEvents(); // the desktop's own activation of the same window changes nothing
        activate(m_main.get());
        QCOMPARE(m_mainRuns, 1);
        QCOMPARE(m_tracker->current(), m_main.get());
    }

    void returningFromAnEditorRunsAgain() {
        m_tracker->show(m_main.get());
        m_tracker->show(m_editor.get());
        QCOMPARE(m_editorRuns, 1);
        m_main->setEnabled(false);
        activate(m_main.get()); // a click on the disabled window behind the editor
        QCOMPARE(m_mainRuns, 1);
        activate(m_editor.get());
        QCOMPARE(m_editorRuns, 1);
        m_main->setEnabled(true);
        m_editor->hide();
        m_tracker->returnTo(m_main.get());
        QCOMPARE(m_mainRuns, 2);
    }

    // A disabled window that the desktop activates is reported, so that the program can send the user to
    // the window in front of it; an enabled one is not.
    void aDisabledWindowActivatedIsReported() {
        QList<QWidget*> reported;
        connect(m_tracker.get(), &ActivationTracker::disabledWindowActivated, this,
                [&reported](QWidget* window) { reported << window; });
        m_tracker->show(m_main.get());
        m_tracker->show(m_editor.get());
        activate(m_main.get());
        QVERIFY(reported.isEmpty());
        m_tracker->show(m_editor.get());
        m_main->setEnabled(false);
        const int runs = m_mainRuns;
        activate(m_main.get());
        QCOMPARE(reported, QList<QWidget*>{m_main.get()});
        QCOMPARE(m_mainRuns, runs); // its own handling waits until it is enabled again
    }

    void windowsOutsideTheTrackerDoNotCount() {
        m_tracker->show(m_main.get());
        QWidget messageBox; // a message box or another program's window coming and going
        messageBox.show();
        activate(&messageBox);
        activate(m_main.get());
        QCOMPARE(m_mainRuns, 1);
    }

    void aDeletedEditorIsForgotten() {
        m_tracker->show(m_editor.get());
        m_editor.reset();
        QCOMPARE(m_tracker->current(), nullptr);
        m_tracker->show(m_main.get());
        QCOMPARE(m_mainRuns, 1);
    }

private:
    static void activate(QWidget* window) {
        QEvent event(QEvent::WindowActivate);
        QApplication::sendEvent(window, &event);
    }

    std::unique_ptr<ActivationTracker> m_tracker;
    std::unique_ptr<QWidget> m_main;
    std::unique_ptr<QWidget> m_editor;
    int m_mainRuns = 0;
    int m_editorRuns = 0;
};

QTEST_MAIN(TestActivationTracker)
#include "TestActivationTracker.moc"
