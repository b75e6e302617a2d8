/*
 * Translates between a member's spell slots and the editor's tick boxes. Reading turns slots into
 * sorted box numbers; writing turns ticked boxes back into spell numbers and puts the spells
 * without a box behind them. boxLimit and writtenBack both count those spells through
 * unshownSpells, so they agree on the room left.
 */
#include "SpellRules.h"

#include "savefile/GameNames.h"

#include <algorithm>

namespace SpellRules {

qint16 spellNumber(int box) {
    return qint16(box + GameNames::firstSpell - 1);
}

int boxOfSpell(int spell) {
    // 0 can mean "no box" because boxes count from 1: spell 295 is box 1 and 397 is box 103.
    if (spell < GameNames::firstSpell || spell > GameNames::lastSpell)
        return 0;
    return spell - GameNames::firstSpell + 1;
}

QList<int> boxesOf(const SpellTable& spells, int member) {
    QList<int> ticked;
    for (int slot = 1; slot <= SaveLayout::spellSlots; ++slot) {
        const int box = boxOfSpell(spells(slot, member));
        if (box != 0 && !ticked.contains(box))
            ticked.append(box);
    }
    std::sort(ticked.begin(), ticked.end());
    return ticked;
}

QList<qint16> unshownSpells(const SpellTable& spells, int member) {
    QList<qint16> kept;
    for (int slot = 1; slot <= SaveLayout::spellSlots; ++slot) {
        const qint16 spell = spells(slot, member);
        if (spell > 0 && boxOfSpell(spell) == 0 && !kept.contains(spell))
            kept.append(spell);
    }
    return kept;
}

int boxLimit(const SpellTable& spells, int member) {
    return limit - int(unshownSpells(spells, member).size());
}

SpellTable writtenBack(const SpellTable& spells, int member, const QList<int>& ticked) {
    QList<int> boxesInOrder = ticked;
    std::sort(boxesInOrder.begin(), boxesInOrder.end());
    boxesInOrder.erase(std::unique(boxesInOrder.begin(), boxesInOrder.end()), boxesInOrder.end());

    QList<qint16> list;
    for (int box : boxesInOrder)
        if (box >= 1 && box <= boxes)
            list.append(spellNumber(box));
    // At most 32 spells come back, so the length given to mid below is never negative, which would
    // take the whole list. With 31 ticks and 3 kept spells, the 29 lowest boxes are stored.
    const QList<qint16> kept = unshownSpells(spells, member);
    // The kept spells always find room: the boxes give way to them.
    list = list.mid(0, limit - kept.size()) + kept;

    SpellTable result = spells;
    for (int slot = 1; slot <= SaveLayout::spellSlots; ++slot)
        result(slot, member) = slot <= list.size() ? list[slot - 1] : qint16(0);
    return result;
}

} // namespace SpellRules
