#include "EditorBench.h"

#include "editor/SlotRules.h"
#include "folder/GameFolder.h"

#include <QDir>

EditorBench::EditorBench() {
    program.activation().track(&main, [this] { ++mainRuns; });
    program.setMainWindow(&main);
    program.activation().show(&main);
    program.state().rpgmask = GameFolder::rpgmaskFor(dir.path());
}

void EditorBench::useSlots(const QStringList& files) {
    ProgramState& state = program.state();
    const QList<Slot> found = SlotRules::slotsFrom(files);
    for (qsizetype k = 0; k < found.size(); ++k)
        state.slots[k + 1] = found[k];
    state.slotCount = int(found.size());
    state.selectedSlot = files.isEmpty() ? 0 : 1;
    state.currentSave = files.isEmpty() ? QString() : path(files.first());
}

QString EditorBench::path(const QString& file) const {
    return QDir::toNativeSeparators(dir.filePath(file));
}
