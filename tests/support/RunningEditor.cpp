/*
 * Runs the program's start-up inside a test and then drives its windows by object name. Start-up
 * needs the folder settings written first, and the key press needs the intro window that exists
 * only after start-up. The tab and label methods go through the main window, which must be there
 * by then.
 */
#include "RunningEditor.h"

#include "app/IntroWindow.h"
#include "editor/MainWindow.h"
#include "rules/GameFolder.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

// The working directory belongs to the whole process, so it is noted before start-up runs and put
// back by the destructor.
RunningEditor::RunningEditor(const QString& folder) : m_startDir(QDir::currentPath()) {
    SettingsStore& settings = platform.settings();
    settings.write(GameFolder::settingsApp, GameFolder::settingsSection, GameFolder::pathKey,
                   QDir::toNativeSeparators(folder));
    settings.write(GameFolder::settingsApp, GameFolder::settingsSection, GameFolder::seleKey,
                   QStringLiteral("1"));
    Startup::Main(services, places, windows);
    QTest::keyClick(windows.fm1.get(), Qt::Key_Space);
}

RunningEditor::~RunningEditor() {
    // Editor windows delete themselves late; none may outlive the program they point at.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("magicf") || w->objectName() == QLatin1String("ts"))
            delete w;
    windows.destroy();
    QDir::setCurrent(m_startDir);
}

MainWindow* RunningEditor::bj2() const {
    return windows.bj2.get();
}

void RunningEditor::selectTab(int index) {
    bj2()->findChild<QTabWidget*>(QStringLiteral("tab1"))->setCurrentIndex(index);
}

int RunningEditor::tabCount() const {
    return bj2()->findChild<QTabWidget*>(QStringLiteral("tab1"))->count();
}

bool RunningEditor::press(QWidget* window, const QString& name) {
    // A null window counts as a missing button, so the result of shown() can be passed in
    // directly.
    auto* button = window ? window->findChild<QPushButton*>(name) : nullptr;
    if (!button)
        return false;
    // click() does nothing on a disabled button, so true means the button was found, not that it
    // acted.
    button->click();
    return true;
}

QWidget* RunningEditor::shown(const QString& objectName) const {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == objectName && w->isVisible())
            return w;
    return nullptr;
}

QString RunningEditor::label2() const {
    return bj2()->findChild<QLabel*>(QStringLiteral("Label2"))->text();
}
