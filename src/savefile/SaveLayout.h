#pragma once

#include <QtGlobal>

#include <array>

// Every field of a save that the editor reads or writes, and the gaps between them that it never touches.
// Offsets count from 0; the editor's routines use 1-based positions (offset + 1).
namespace SaveLayout {

struct Field {
    const char* name;
    qint64 offset;
    int rows;    // table rows (1 for a single value)
    int columns; // values per row
    int width;   // bytes per value
    constexpr qint64 position() const { return offset + 1; }
    constexpr qint64 rowBytes() const { return qint64(columns) * width; }
    constexpr qint64 end() const { return offset + rows * rowBytes(); }
    // Offset of row r, column c (both from 1).
    constexpr qint64 offsetOf(int r, int c) const { return offset + (r - 1) * rowBytes() + (c - 1) * width; }
};

// clang-format off
//                                   name              offset rows cols width
// 0-9: five consecutive words, always read and written together in this order.
inline constexpr Field save_count     {"save_count",          0,   1,   1,   2};
inline constexpr Field view_x         {"view_x",              2,   1,   1,   2};
inline constexpr Field view_y         {"view_y",              4,   1,   1,   2};
inline constexpr Field party_less_one {"party_less_one",      6,   1,   1,   2};
inline constexpr Field scene          {"scene",               8,   1,   1,   2};
inline constexpr Field header         {"header",              0,   1,   5,   2};
inline constexpr Field gap_header     {"untouched",          10,   1,  30,   1};
inline constexpr Field funds          {"funds",              40,   1,   1,   4};
inline constexpr Field gap_funds      {"untouched",          44,   1, 536,   1};
// Party attributes: 16 rows x 6 words, columns 1-5 are party members 1-5, column 6 is stepped over.
inline constexpr Field attr_table     {"attr_table",        580,  16,   6,   2};
inline constexpr Field gap_attrs      {"untouched",         772,   1, 120,   1};
// Spell slots 1-32 of each member, same shape as attr_table.
inline constexpr Field spell_table    {"spell_table",       892,  32,   6,   2};
inline constexpr Field gap_spells     {"untouched",        1276,   1, 452,   1};
// Item entries of three words: item number, count, 0. Only written, from item 61 on, 234 entries.
inline constexpr Field item_list      {"item_list",        1728, 234,   3,   2};
// Every save reaches at least to the end of spell_table; a shorter file is not a save, whatever a job needs.
inline constexpr qint64 smallestSave = spell_table.end();
// From the end of item_list to the end of the file, whatever its length: untouched.
inline constexpr qint64 untouchedTail = item_list.end();
// clang-format on

// The whole file from its first byte to untouchedTail, in order: each byte lies in exactly one of these.
// (header is the five words together, so it is not listed beside them.)
inline constexpr std::array<Field, 13> walk{save_count,  view_x,     view_y,    party_less_one, scene,
                                            gap_header,  funds,      gap_funds, attr_table,     gap_attrs,
                                            spell_table, gap_spells, item_list};

// The rows of attr_table, with what the status panel shows of each. Rows 6 to 11 are neither shown nor
// changed by any window.
enum AttrRow : int {
    level = 1,
    maxHitPoints = 2,   // 体力, maximum
    maxMagicPoints = 3, // 真气, maximum
    hitPoints = 4,      // 体力, current
    magicPoints = 5,    // 真气, current
    firstUnshownRow = 6,
    lastUnshownRow = 11,
    martialArts = 12, // 武术
    spiritPower = 13, // 灵力
    defence = 14,     // 防御
    agility = 15,     // 身法
    luck = 16,        // 吉运
};

inline constexpr int members = attr_table.columns - 1; // the last column belongs to no party member
inline constexpr int attrRows = attr_table.rows;
inline constexpr int spellSlots = spell_table.rows;
static_assert(luck == attrRows, "the last named row is the table's last");
static_assert(spell_table.columns == attr_table.columns, "both tables have a column per member and one more");
static_assert(header.end() == scene.end() && header.rows * header.columns == 5, "header is the five words");

} // namespace SaveLayout
