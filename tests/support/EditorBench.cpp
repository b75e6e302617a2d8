#include "EditorBench.h"

#include "editor/SlotRules.h"
#include "program/GameFolder.h"

#include <QDir>

EditorBench::EditorBench() {
    program.activation().track(&main, [this] { ++mainRuns; });
    program.setMainWindow(&main);
    program.activation().show(&main);
    program.state().rpgmask = GameFolder::rpgmaskFor(dir.path());
}

void EditorBench::useSlots(const QStringList& files) {
    ProgramState& state = program.state();
    state.setSlots(SlotRules::slotsFrom(files));
}

QString EditorBench::path(const QString& file) const {
    return QDir::toNativeSeparators(dir.filePath(file));
}
