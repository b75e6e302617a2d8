#pragma once

#include "savefile/SavePasses.h"

#include <QString>

#include <array>

// One saved game offered as a tab of the main window.
struct Slot {
    QString file;    // bare file name, as the folder lists it
    QString key;     // the tab's key
    QString caption; // the tab's caption
};

// The program-wide state, made once in main and handed to every window. The main window keeps the
// current save, the selected slot and the selected party member up to date; the editor windows read them.
struct ProgramState {
    static constexpr int maxSlots = 5;

    QString rpgmask;
    std::array<Slot, maxSlots + 1> slots; // slots 1 to 5; index 0 is unused
    int slotCount = 0;                    // tabs made by the last scan
    int selectedSlot = 0;                 // 0 while the folder holds no save
    QString currentSave;                  // full path of the selected slot's save; empty without one
    int selectedMember = 0;               // 1 to 5 once the main window has shown a member
    AttrTable attrs;
    SpellTable spells;

    QString folderPart() const { return rpgmask.left(rpgmask.size() - 5); }
    bool hasCurrentSave() const { return selectedSlot > 0; }
    const Slot& selected() const { return slots[selectedSlot]; }
};
