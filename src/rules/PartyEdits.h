#pragma once

#include "savefile/SavePasses.h"

#include <QList>

// The two whole-party edits of the main window, as the words they write.
namespace PartyEdits {

// The party boost: level 99, 体力 and 真气 999 (maximum and current), the five lower attributes 5000;
// rows 6 to 11 are left alone.
AttrRowValues boostRows();

// The full inventory: items 61 to 262 a hundred each, then 263 to 294 five each, in ascending order.
QList<ItemEntry> fullInventory();

} // namespace PartyEdits
