#pragma once

#include <QtGlobal>

// Every field of a save that the editor reads or writes. Offsets count from 0; the editor's
// routines use 1-based positions (offset + 1). Bytes between the fields are never touched.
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
// 10-39 never touched.
inline constexpr Field funds          {"funds",              40,   1,   1,   4};
// 44-579 never touched.
// Party attributes: 16 rows x 6 words, columns 1-5 are party members 1-5, column 6 is stepped over.
inline constexpr Field attr_table     {"attr_table",        580,  16,   6,   2};
// 772-891 never touched.
// Spell slots 1-32 of each member, same shape as attr_table.
inline constexpr Field spell_table    {"spell_table",       892,  32,   6,   2};
// 1276-1727 never touched.
// Item entries of three words: item number, count, 0. Only written, from item 61 on, 234 entries.
inline constexpr Field item_list      {"item_list",        1728, 234,   3,   2};

// clang-format on

inline constexpr int members = 5; // columns that belong to party members
inline constexpr int attrRows = 16;
inline constexpr int spellSlots = 32;

} // namespace SaveLayout
