#pragma once

#include "SaveLayout.h"
#include "WriteGuard.h"
#include "files/FileResult.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <optional>

// The passes the editor makes over a save. Each opens the file afresh, moves through it at the
// positions of SaveLayout, and closes it again; nothing stays open between two of them. A pass that
// writes asks the `guard` it is handed (the program's backups, or WriteGuard::none()) before it replaces
// the save, and writes nothing when the guard refuses or the save changed on the disk since it was read.

// A pass's outcome: the file routines' one result.
using PassResult = FileResult;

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
PassResult writeHeader(const QString& path, const Header& header, WriteGuard& guard);
PassResult readFunds(const QString& path, qint32& funds);
PassResult writeFunds(const QString& path, qint32 funds, WriteGuard& guard);
PassResult readAttrs(const QString& path, AttrTable& attrs);
PassResult writeAttrRows(const QString& path, const AttrRowValues& rows, WriteGuard& guard);
PassResult readSpells(const QString& path, SpellTable& spells);
PassResult writeSpells(const QString& path, const SpellTable& spells, WriteGuard& guard);
PassResult writeItems(const QString& path, const QList<ItemEntry>& items, WriteGuard& guard);

// Read, change and write back in one pass, on the save as it is at the moment of writing: `edit` sees
// the field as the save holds it now and changes it (or returns false to write nothing), and the write
// is refused if the save changes between that read and the write. For a window that read the field
// when it opened, this is how to write only what the user changed.
PassResult updateHeader(const QString& path, const std::function<bool(Header&)>& edit, WriteGuard& guard);
PassResult updateFunds(const QString& path, const std::function<bool(qint32&)>& edit, WriteGuard& guard);
PassResult updateSpells(const QString& path, const std::function<bool(SpellTable&)>& edit, WriteGuard& guard);
// For a window that shows what it read and writes it all back: `written` goes in only while the save
// still holds `read` there (for the spells: member `member`'s words alone); otherwise nothing is written
// and the result says the save was changed by another program.
PassResult replaceHeader(const QString& path, const Header& read, const Header& written, WriteGuard& guard);
PassResult replaceFunds(const QString& path, qint32 read, qint32 written, WriteGuard& guard);
PassResult replaceSpells(const QString& path, int member, const SpellTable& read, const SpellTable& written,
                         WriteGuard& guard);

// One party member's words, the attributes and the spells together, in one pass over both tables.
// `updateMember` hands `edit` both tables as the save holds them now and writes back only the member's
// words that `edit` changed; `replaceMember` does so only while the save still holds what the window
// read for that member (the named attribute rows and the 32 spell slots), and otherwise writes nothing
// and says the save was changed by another program.
PassResult readMember(const QString& path, AttrTable& attrs, SpellTable& spells);
PassResult updateMember(const QString& path, int member,
                        const std::function<bool(AttrTable&, SpellTable&)>& edit, WriteGuard& guard);
PassResult replaceMember(const QString& path, int member, const AttrTable& readAttrs,
                         const SpellTable& readSpells, const AttrTable& writtenAttrs,
                         const SpellTable& writtenSpells, WriteGuard& guard);

// Everything the passes read, from one read of the save.
struct SaveContents {
    Header header;
    qint32 funds = 0;
    AttrTable attrs;
    SpellTable spells;
    // The entries standing at item_list: from its start, at most as many as the full inventory writes and
    // no further than the save's end, up to the first whose item number is 0 or less. The editor itself
    // never reads the list; this is how the save layout reads back what it writes.
    QList<ItemEntry> items;
};
PassResult readContents(const QString& path, SaveContents& contents);
// The header and the funds of a save's bytes read elsewhere (a copy, read by the copies' own rules), by
// the reads of readHeader and readFunds.
PassResult readHeaderAndFunds(const QString& path, const QByteArray& bytes, Header& header, qint32& funds);
