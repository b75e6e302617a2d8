#pragma once

#include "rules/GameFolder.h"
#include "rules/SlotRules.h"
#include "savefile/SavePasses.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The program-wide state, made once in main and handed to every window. The main window keeps the
// slots, the selected slot and the selected party member up to date; the editor windows read them.
struct ProgramState {
    static constexpr int maxSlots = SlotRules::maxSlots;

    QString rpgmask;
    std::array<Slot, maxSlots + 1> slots; // slots 1 to 5; index 0 is unused
    int slotCount = 0;                    // tabs made by the last scan
    int selectedMember = 0;               // 1 to 5 once the main window has shown a member
    AttrTable attrs;
    SpellTable spells;
    // The saves of the game folder as start-up or the folder window last listed them, for the next scan to
    // take instead of reading the folder again; the scan after it reads afresh.
    std::optional<QStringList> listedSaves;
    QString listedFor; // the `rpgmask` that listing belongs to

    // A save and party member of the main window.
    struct Place {
        QString save; // full path
        int member = 0;
    };
    // Where the main window comes back to when the window in front of it closes; none after the editor
    // windows that leave it to start again from slot 1 and party member 1.
    std::optional<Place> returnPlace;

    QString folderPart() const { return GameFolder::folderPart(rpgmask); }
    // The full path of slot k's save; empty for a slot no tab leads to.
    QString savePath(int k) const { return validSlot(k) ? folderPart() + slots[k].file : QString(); }

    // The slots found by a scan: slots 1 to n are overwritten, the ones after keep what they held (no tab
    // leads to them), and slot 1 becomes the current one when there is any.
    void setSlots(const QList<Slot>& found) {
        slotCount = int(qMin<qsizetype>(found.size(), maxSlots));
        for (int k = 1; k <= slotCount; ++k)
            slots[k] = found[k - 1];
        selectSlot(1);
    }
    // Makes slot k the current save; a slot no tab leads to leaves none.
    void selectSlot(int k) { m_selectedSlot = validSlot(k) ? k : 0; }
    int selectedSlot() const { return m_selectedSlot; }
    bool hasCurrentSave() const { return m_selectedSlot > 0; }
    const Slot& selected() const { return slots[m_selectedSlot]; }
    // The current save's full path, folder part and file name; empty without a save.
    QString currentSave() const { return savePath(m_selectedSlot); }

    // A listing made for the current `rpgmask`, kept for the next scan.
    void keepListing(const QStringList& saves) {
        listedSaves = saves;
        listedFor = rpgmask;
    }
    // The kept listing when it is still the current folder's; it serves once.
    std::optional<QStringList> takeListing() {
        std::optional<QStringList> taken;
        if (listedSaves && listedFor == rpgmask)
            taken = std::move(listedSaves);
        listedSaves.reset();
        return taken;
    }

private:
    bool validSlot(int k) const { return k >= 1 && k <= slotCount; }

    int m_selectedSlot = 0; // 0 while the folder holds no save
};
