#pragma once

#include "SaveLayout.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

// The passes the editor makes over a save. Each opens the file afresh, moves through it at the
// positions of SaveLayout, and closes it again; nothing stays open between two of them.

struct PassResult {
    QString error; // empty on success; otherwise names the file and the reason
    bool ok() const { return error.isEmpty(); }
};

struct Header {
    qint16 save_count = 0;
    qint16 view_x = 0;
    qint16 view_y = 0;
    qint16 party_less_one = 0;
    qint16 scene = 0;
    friend bool operator==(const Header&, const Header&) = default;
};

// A table of words by row and party member, both counted from 1 (index 0 exists and is unused).
template <int Rows> struct MemberTable {
    std::array<std::array<qint16, SaveLayout::members + 1>, Rows + 1> cells{};
    qint16& operator()(int row, int member) { return cells[row][member]; }
    qint16 operator()(int row, int member) const { return cells[row][member]; }
    friend bool operator==(const MemberTable&, const MemberTable&) = default;
};
using AttrTable = MemberTable<SaveLayout::attrRows>;
using SpellTable = MemberTable<SaveLayout::spellSlots>;

// For each attribute row (1-16), the word written into all five member columns, or nothing to leave
// the row as it is.
using AttrRowValues = std::array<std::optional<qint16>, SaveLayout::attrRows + 1>;

struct ItemEntry {
    qint16 item = 0;
    qint16 count = 0;
};

PassResult readHeader(const QString& path, Header& header);
PassResult writeHeader(const QString& path, const Header& header);
PassResult readFunds(const QString& path, qint32& funds);
PassResult writeFunds(const QString& path, qint32 funds);
PassResult readAttrs(const QString& path, AttrTable& attrs);
PassResult writeAttrRows(const QString& path, const AttrRowValues& rows);
PassResult readSpells(const QString& path, SpellTable& spells);
PassResult writeSpells(const QString& path, const SpellTable& spells);
PassResult writeItems(const QString& path, const QList<ItemEntry>& items);
// The entries standing at item_list: from its start, at most as many as the full inventory writes and
// no further than the save's end, up to the first whose item number is 0 or less. The editor itself
// never reads the list; this is how the save layout reads back what it writes.
PassResult readItems(const QString& path, QList<ItemEntry>& items);
