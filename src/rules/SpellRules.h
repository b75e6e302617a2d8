#pragma once

#include "savefile/GameNames.h"
#include "savefile/SavePasses.h"

#include <QList>

// What the spell window does with a party member's 32 spell slots, without any widget: which boxes the
// slots tick, which spells no box stands for, how many boxes may be ticked, and the list written back.
namespace SpellRules {

inline constexpr int boxes = GameNames::spellCount;  // one box per spell the editor offers
inline constexpr int limit = SaveLayout::spellSlots; // the game keeps at most 32 spells per member

// The spell number that box k stands for: k + 294.
qint16 spellNumber(int box);
// The box of a spell number, or 0 when no box stands for it.
int boxOfSpell(int spell);

// Boxes ticked by `member`'s slots, ascending, each once. Empty slots (0 or less) tick nothing.
QList<int> boxesOf(const SpellTable& spells, int member);

// The member's spells that have no box (positive numbers outside 295 to 397), in slot order, each once.
// They are kept when the member's list is written back, so nothing the window cannot show is lost.
QList<qint16> unshownSpells(const SpellTable& spells, int member);

// How many boxes the member may have ticked: the 32 slots less the spells that are kept without a box.
int boxLimit(const SpellTable& spells, int member);

// The table to write: `member`'s slots hold the spells of `ticked` (box numbers) in ascending order,
// each once, then the spells without a box in their original order, then zeros. The other members'
// slots stay as they are in `spells`. Ticks beyond the room left are not stored (the window never
// lets that many be ticked).
SpellTable writtenBack(const SpellTable& spells, int member, const QList<int>& ticked);

} // namespace SpellRules
