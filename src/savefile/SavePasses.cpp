/*
 * Moves the header, funds, attributes, spells and items between a save and plain values, with one
 * open, walk and close per call. Mostly readPass or writePass owns the SaveFile, while small
 * functions such as headerIn, tableIn and putSpells seek to a field's start and let the shared
 * position advance through its consecutive words. A failure stays in the SaveFile and turns the
 * remaining steps into no-ops, so the walkers report nothing and the result taken after closing
 * carries the first failure. Writing comes in three layers: write functions overwrite, update
 * functions let a callback change what was just read in the same open, and replace functions add a
 * comparison with what the caller read earlier.
 */
#include "SavePasses.h"

#include "SaveFile.h"

using namespace SaveLayout;

namespace {

// Closing must come before the result is taken, because close() is where a changed save reaches
// the disk and can still fail. The result is returned by value, so it outlives the file.
PassResult finish(SaveFile& file, WriteGuard& guard) {
    file.close(guard);
    return file.result();
}

// Each field's read on an open save, positioned by the layout.
Header headerIn(SaveFile& file) {
    file.seek(SaveLayout::header.position());
    Header read;
    // One statement per word keeps the reads in file order; each get16() moves the position on by
    // two bytes. After a failure the words come back as 0, so callers check ok() before they use
    // them.
    read.save_count = file.get16();
    read.view_x = file.get16();
    read.view_y = file.get16();
    read.party_less_one = file.get16();
    read.scene = file.get16();
    return read;
}

void putHeader(SaveFile& file, const Header& header) {
    // The qualifier is needed here: the parameter `header` hides the layout field of the same
    // name.
    file.seek(SaveLayout::header.position());
    file.put16(header.save_count);
    file.put16(header.view_x);
    file.put16(header.view_y);
    file.put16(header.party_less_one);
    file.put16(header.scene);
}

qint32 fundsIn(SaveFile& file) {
    file.seek(funds.position());
    return file.get32();
}

// Works for a field of `Rows` rows with one column per member and one more, which the layout
// asserts for both tables. Five reads and one skip move 12 bytes, so attr_table's row 2 starts at
// 580 + 12 = 592. Leaving out the skip would shift every later row by a word.
template <int Rows> MemberTable<Rows> tableIn(SaveFile& file, const Field& field) {
    MemberTable<Rows> read;
    file.seek(field.position());
    for (int row = 1; row <= Rows; ++row) {
        for (int member = 1; member <= members; ++member)
            read(row, member) = file.get16();
        file.skip16(); // column 6 is not the party's
    }
    return read;
}

// Rewrites the five member columns of all 32 slots from `spells`, so the table passed in must be
// complete. Column 6 keeps its bytes.
void putSpells(SaveFile& file, const SpellTable& spells) {
    file.seek(spell_table.position());
    for (int slot = 1; slot <= spellSlots; ++slot) {
        for (int member = 1; member <= members; ++member)
            file.put16(spells(slot, member));
        file.skip16();
    }
}

QList<ItemEntry> itemsIn(SaveFile& file) {
    // Whole entries that fit before the end of the save; a partial one is dropped. A save of 1745
    // bytes has 17 past offset 1728, so room is 17 / 6 = 2. Bounding the loop by this keeps a
    // short list from failing the pass. The save must reach offset 1728, which the caller checks.
    const qint64 room = (file.size() - item_list.offset) / item_list.rowBytes();
    QList<ItemEntry> read;
    file.seek(item_list.position());
    for (qint64 entry = 0; entry < qMin<qint64>(room, item_list.rows); ++entry) {
        ItemEntry item;
        item.item = file.get16();
        item.count = file.get16();
        file.skip16(); // always written as 0
        if (item.item <= 0)
            break;
        read.append(item);
    }
    return read;
}

// Opens `path`, reads a value with `get` and hands it over only when the whole pass went well.
template <class T, class Get> PassResult readPass(const QString& path, qint64 needed, T& value, Get get) {
    SaveFile file;
    if (!file.open(path, SaveFile::Access::Read, needed))
        return file.result();
    // `get` may have stopped halfway and filled the rest with zeros, so its value is held here
    // until the result is known; on failure the caller's `value` stays untouched.
    const T read = get(file);
    // The guard is only a formality: close() does not consult it for a file opened for reading.
    PassResult result = finish(file, WriteGuard::none());
    if (result.ok())
        value = read;
    return result;
}

// Opens `path` for writing, lets `write` move through it, and closes it through `guard`.
template <class Write>
PassResult writePass(const QString& path, qint64 needed, WriteGuard& guard, Write write) {
    SaveFile file;
    if (!file.open(path, SaveFile::Access::Write, needed))
        return file.result();
    // `write` changes only the copy in memory and needs no return value. If one of its steps
    // fails, close() skips the write, so a half-made change never reaches the disk.
    write(file);
    return finish(file, guard);
}

} // namespace

PassResult readHeader(const QString& path, Header& value) {
    return readPass(path, SaveLayout::header.end(), value, headerIn);
}

PassResult writeHeader(const QString& path, const Header& value, WriteGuard& guard) {
    return writePass(path, SaveLayout::header.end(), guard, [&](SaveFile& file) { putHeader(file, value); });
}

PassResult readFunds(const QString& path, qint32& value) {
    return readPass(path, funds.end(), value, fundsIn);
}

PassResult writeFunds(const QString& path, qint32 value, WriteGuard& guard) {
    return writePass(path, funds.end(), guard,
                     [&](SaveFile& file) { file.put32at(funds.position(), value); });
}

PassResult readAttrs(const QString& path, AttrTable& attrs) {
    return readPass(path, attr_table.end(), attrs,
                    [](SaveFile& file) { return tableIn<attrRows>(file, attr_table); });
}

PassResult writeAttrRows(const QString& path, const AttrRowValues& rows, WriteGuard& guard) {
    // Index 0 of `rows` is unused. A row that is set gives all five members the same word, and an
    // empty optional moves the position just as far, so the rows after it stay aligned.
    return writePass(path, attr_table.end(), guard, [&](SaveFile& file) {
        file.seek(attr_table.position());
        for (int row = 1; row <= attrRows; ++row) {
            // A row left alone is stepped over word by word, as is column 6 of every row.
            for (int member = 1; member <= members; ++member) {
                if (rows[row])
                    file.put16(*rows[row]);
                else
                    file.skip16();
            }
            file.skip16();
        }
    });
}

PassResult readSpells(const QString& path, SpellTable& spells) {
    return readPass(path, spell_table.end(), spells,
                    [](SaveFile& file) { return tableIn<spellSlots>(file, spell_table); });
}

PassResult writeSpells(const QString& path, const SpellTable& spells, WriteGuard& guard) {
    return writePass(path, spell_table.end(), guard, [&](SaveFile& file) { putSpells(file, spells); });
}

PassResult writeItems(const QString& path, const QList<ItemEntry>& items, WriteGuard& guard) {
    // The room needed grows with the list, so one that does not fit is refused at opening: 234
    // entries need 1728 + 234 * 6 = 3132 bytes. Entries beyond the last one given keep their old
    // bytes, and an empty list changes nothing.
    return writePass(path, item_list.offset + items.size() * item_list.rowBytes(), guard,
                     [&](SaveFile& file) {
                         file.seek(item_list.position());
                         for (const ItemEntry& entry : items) {
                             file.put16(entry.item);
                             file.put16(entry.count);
                             file.put16(0);
                         }
                     });
}

PassResult updateHeader(const QString& path, const std::function<bool(Header&)>& edit, WriteGuard& guard) {
    return writePass(path, SaveLayout::header.end(), guard, [&](SaveFile& file) {
        Header value = headerIn(file);
        // ok() is tested first so that `edit` never sees the zeros of a failed read. When `edit`
        // returns false the bytes stay equal, close() writes nothing, and the pass still succeeds.
        if (file.ok() && edit(value))
            putHeader(file, value);
    });
}

PassResult updateFunds(const QString& path, const std::function<bool(qint32&)>& edit, WriteGuard& guard) {
    return writePass(path, funds.end(), guard, [&](SaveFile& file) {
        qint32 value = fundsIn(file);
        if (file.ok() && edit(value))
            file.put32at(funds.position(), value);
    });
}

// Whatever `edit` changes for any of the five members is written, unlike updateMember, which keeps
// to one member's column.
PassResult updateSpells(const QString& path, const std::function<bool(SpellTable&)>& edit,
                        WriteGuard& guard) {
    return writePass(path, spell_table.end(), guard, [&](SaveFile& file) {
        SpellTable spells = tableIn<spellSlots>(file, spell_table);
        if (file.ok() && edit(spells))
            putSpells(file, spells);
    });
}

namespace {

// The one shape of every replace: `update` hands the edit the save's words as they are now, and `put`
// writes the window's over them only while `holds` finds there what the window read. Otherwise nothing
// is written, and the result says that another program changed the save.
template <class Update, class Holds, class Put>
PassResult replaceWhereHeld(const QString& path, Update update, Holds holds, Put put) {
    // Set by the callback below and read after `update` returns. It is needed because an edit that
    // declines counts as success in the update functions. It stays false when the save could not
    // be opened or read, as the callback then never runs.
    bool changed = false;
    // The parameter pack lets one callback serve updates that hand over a single value and
    // updateMember, which hands over two tables.
    const PassResult result = update([&](auto&... now) {
        changed = !holds(now...);
        if (!changed)
            put(now...);
        return !changed;
    });
    // A real failure takes precedence over the mismatch. A change made after this comparison is
    // caught later, when the save is replaced and its bytes on disk are compared with those read
    // at opening.
    return result.ok() && changed
               ? FileResult::failed(FileResult::Role::Save, path, FileResult::Failure::Changed)
               : result;
}

// Member `member`'s words in the rows that `use` picks: alike in two tables, and copied from one to the
// other.
template <int Rows, class Use>
bool sameFor(const MemberTable<Rows>& a, const MemberTable<Rows>& b, int member, Use use) {
    for (int row = 1; row <= Rows; ++row)
        if (use(row) && a(row, member) != b(row, member))
            return false;
    return true;
}

template <int Rows, class Use>
void copyFor(MemberTable<Rows>& to, const MemberTable<Rows>& from, int member, Use use) {
    for (int row = 1; row <= Rows; ++row)
        if (use(row))
            to(row, member) = from(row, member);
}

const auto everyRow = [](int) { return true; };
// The attribute rows that a window shows; the others are neither compared nor written, so they stay as
// the save holds them now.
const auto namedRow = [](int row) { return row < firstUnshownRow || row > lastUnshownRow; };

// A field written whole: `written` goes in while the save still holds `read` there.
template <class T>
PassResult replaceField(const QString& path, const T& read, const T& written, WriteGuard& guard,
                        PassResult (*update)(const QString&, const std::function<bool(T&)>&, WriteGuard&)) {
    // The comparison is with `read` alone. With 100 read and 200 to write, funds now at 150 stay
    // 150 and the result is Changed; the same happens if they already stand at 200.
    return replaceWhereHeld(
        path, [&](const auto& edit) { return update(path, edit, guard); },
        [&](const T& now) { return now == read; }, [&](T& now) { now = written; });
}

} // namespace

PassResult replaceHeader(const QString& path, const Header& read, const Header& written, WriteGuard& guard) {
    return replaceField(path, read, written, guard, updateHeader);
}

PassResult replaceFunds(const QString& path, qint32 read, qint32 written, WriteGuard& guard) {
    return replaceField(path, read, written, guard, updateFunds);
}

// Another member's spells may have changed since the window read them without blocking this write:
// they are not compared, and they go back as the save holds them now. `member` must be 1 to 5.
PassResult replaceSpells(const QString& path, int member, const SpellTable& read, const SpellTable& written,
                         WriteGuard& guard) {
    return replaceWhereHeld(
        path, [&](const auto& edit) { return updateSpells(path, edit, guard); },
        [&](const SpellTable& now) { return sameFor(now, read, member, everyRow); },
        [&](SpellTable& now) { copyFor(now, written, member, everyRow); });
}

PassResult readMember(const QString& path, AttrTable& attrs, SpellTable& spells) {
    struct Both {
        AttrTable attrs;
        SpellTable spells;
    } both;
    // Both tables come from one opening, so they belong to the same state of the save. Bundling
    // them in `both` lets readPass deliver the two together or neither.
    const PassResult result = readPass(path, spell_table.end(), both, [](SaveFile& file) {
        return Both{tableIn<attrRows>(file, attr_table), tableIn<spellSlots>(file, spell_table)};
    });
    if (result.ok()) {
        attrs = both.attrs;
        spells = both.spells;
    }
    return result;
}

// `member` must be 1 to 5, since it picks both the array column and the file column. Changes that
// `edit` makes to other members are ignored.
PassResult updateMember(const QString& path, int member,
                        const std::function<bool(AttrTable&, SpellTable&)>& edit, WriteGuard& guard) {
    return writePass(path, spell_table.end(), guard, [&](SaveFile& file) {
        const AttrTable attrs = tableIn<attrRows>(file, attr_table);
        const SpellTable spells = tableIn<spellSlots>(file, spell_table);
        // `edit` works on copies, so the tables as read remain for the comparison below.
        AttrTable newAttrs = attrs;
        SpellTable newSpells = spells;
        if (!file.ok() || !edit(newAttrs, newSpells))
            return;
        // Word by word: a word the edit left alone is not written at all.
        for (int row = 1; row <= attrRows; ++row)
            if (newAttrs(row, member) != attrs(row, member)) {
                // offsetOf() counts from 0 and seek() from 1, hence the + 1. Row 12 of member 2
                // lies at 580 + 11 * 12 + 2 = 714, so the seek goes to 715. Seeking for each word
                // is needed because unchanged words are not stepped over.
                file.seek(attr_table.offsetOf(row, member) + 1);
                file.put16(newAttrs(row, member));
            }
        for (int slot = 1; slot <= spellSlots; ++slot)
            if (newSpells(slot, member) != spells(slot, member)) {
                file.seek(spell_table.offsetOf(slot, member) + 1);
                file.put16(newSpells(slot, member));
            }
    });
}

PassResult replaceMember(const QString& path, int member, const AttrTable& readAttrs,
                         const SpellTable& readSpells, const AttrTable& writtenAttrs,
                         const SpellTable& writtenSpells, WriteGuard& guard) {
    return replaceWhereHeld(
        path, [&](const auto& edit) { return updateMember(path, member, edit, guard); },
        [&](const AttrTable& attrs, const SpellTable& spells) {
            // Rows 6 to 11 are left out, so a change there neither blocks the write nor gets
            // overwritten.
            return sameFor(attrs, readAttrs, member, namedRow) &&
                   sameFor(spells, readSpells, member, everyRow);
        },
        [&](AttrTable& attrs, SpellTable& spells) {
            // These copies land in updateMember's working tables, which it then compares with the
            // save's words; what reaches the file is just the words where the window's values
            // differ.
            copyFor(attrs, writtenAttrs, member, namedRow);
            copyFor(spells, writtenSpells, member, everyRow);
        });
}

PassResult readContents(const QString& path, SaveContents& contents) {
    // The header first, as the separate passes read it, so a short save fails at its first missing field.
    return readPass(path, SaveLayout::header.end(), contents, [](SaveFile& file) {
        SaveContents read;
        read.header = headerIn(file);
        read.funds = fundsIn(file);
        read.attrs = tableIn<attrRows>(file, attr_table);
        read.spells = tableIn<spellSlots>(file, spell_table);
        // A save may end between the spells and the item list. Seeking to the list would then fail
        // the whole pass, so such a save gives an empty list instead.
        read.items = file.size() >= item_list.offset ? itemsIn(file) : QList<ItemEntry>{};
        return read;
    });
}

PassResult readHeaderAndFunds(const QString& path, const QByteArray& bytes, Header& headerRead,
                              qint32& fundsRead) {
    SaveFile file;
    // `path` only names the save in messages; the fields come from `bytes`. Both outputs are set
    // together at the end, or not at all.
    if (!file.openBytes(path, bytes, SaveLayout::funds.end()))
        return file.result();
    const Header readHeader = headerIn(file);
    const qint32 readFunds = fundsIn(file);
    PassResult result = finish(file, WriteGuard::none());
    if (result.ok()) {
        headerRead = readHeader;
        fundsRead = readFunds;
    }
    return result;
}
