/*
 * Builds two fixed tables, one of attribute values by row and one of item counts; nothing is
 * written to a save here.
 */
#include "PartyEdits.h"

namespace PartyEdits {

AttrRowValues boostRows() {
    AttrRowValues rows{};
    rows[1] = 99;
    for (int row = 2; row <= 5; ++row)
        rows[row] = 999;
    for (int row = 12; row <= 16; ++row)
        rows[row] = 5000;
    return rows;
}

QList<ItemEntry> fullInventory() {
    QList<ItemEntry> items;
    // Both bounds are included: 202 entries here, then 32 below.
    for (int item = 61; item <= 262; ++item)
        items.append({qint16(item), 100});
    for (int item = 263; item <= 294; ++item)
        items.append({qint16(item), 5});
    return items;
}

} // namespace PartyEdits
