/*
 * Builds the fixed words of two whole-party edits, a table indexed by attribute row and a list of
 * item and count pairs, without touching a save.
 */
#include "PartyEdits.h"

namespace PartyEdits {

AttrRowValues boostRows() {
    using namespace SaveLayout;
    AttrRowValues rows{};
    rows[level] = 99;
    for (AttrRow row : {maxHitPoints, maxMagicPoints, hitPoints, magicPoints})
        rows[row] = 999;
    for (AttrRow row : {martialArts, spiritPower, defence, agility, luck})
        rows[row] = 5000;
    return rows;
}

QList<ItemEntry> fullInventory() {
    QList<ItemEntry> items;
    // Both bounds are inclusive: 202 entries here and 32 from the next loop.
    for (int item = 61; item <= 262; ++item)
        items.append({qint16(item), 100});
    for (int item = 263; item <= 294; ++item)
        items.append({qint16(item), 5});
    return items;
}

} // namespace PartyEdits
