/*
 * Sets up a main window, a window placer and program state around a temporary folder, so that
 * tests can select saves and check that an editor has closed.
 */
#include "EditorBench.h"

#include "rules/GameFolder.h"
#include "rules/SlotRules.h"

#include <QDir>

EditorBench::EditorBench() {
    places.activation().track(&main, [this] { ++mainRuns; });
    places.setMainWindow(&main);
    places.activation().show(&main);
    services.state().rpgmask = GameFolder::rpgmaskFor(dir.path());
}

void EditorBench::useSlots(const QStringList& files) {
    ProgramState& state = services.state();
    state.setSlots(SlotRules::slotsFrom(files));
}

QString EditorBench::path(const QString& file) const {
    return QDir::toNativeSeparators(dir.filePath(file));
}

// A null `editor` passes as hidden; the other two conditions must still hold.
bool EditorBench::closed(const QWidget* editor) const {
    return (!editor || !editor->isVisible()) && !places.openEditor() && main.isEnabled();
}
