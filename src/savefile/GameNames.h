#pragma once

#include <QString>

// The game's own names: its five party members and the spells the editor offers (numbers 295 to 397).
namespace GameNames {

inline constexpr int firstSpell = 295;
inline constexpr int lastSpell = 397;
inline constexpr int spellCount = lastSpell - firstSpell + 1; // 103

// member: 1 to 5.
QString member(int member);
// The name of the spell that the spell editor's box `box` (1 to 103) stands for, spell box + 294.
QString spellName(int box);

} // namespace GameNames
