#include "SavePasses.h"

#include "SaveFile.h"

#include <QFileInfo>

using namespace SaveLayout;

namespace {

PassResult finish(SaveFile& file) {
    file.close();
    return {file.errorString()};
}

template <int Rows> PassResult readTable(const QString& path, const Field& field, MemberTable<Rows>& table) {
    SaveFile file;
    if (!file.open(path, SaveFile::Access::Read, field.end()))
        return {file.errorString()};
    MemberTable<Rows> read;
    file.seek(field.position());
    for (int row = 1; row <= Rows; ++row) {
        for (int member = 1; member <= members; ++member)
            read(row, member) = file.get16();
        file.skip16(); // column 6 is not the party's
    }
    PassResult result = finish(file);
    if (result.ok())
        table = read;
    return result;
}

} // namespace

PassResult readHeader(const QString& path, Header& header) {
    SaveFile file;
    if (!file.open(path, SaveFile::Access::Read, SaveLayout::header.end()))
        return {file.errorString()};
    file.seek(SaveLayout::header.position());
    Header read;
    read.save_count = file.get16();
    read.view_x = file.get16();
    read.view_y = file.get16();
    read.party_less_one = file.get16();
    read.scene = file.get16();
    PassResult result = finish(file);
    if (result.ok())
        header = read;
    return result;
}

PassResult writeHeader(const QString& path, const Header& header) {
    SaveFile file;
    if (!file.open(path, SaveFile::Access::Write, SaveLayout::header.end()))
        return {file.errorString()};
    file.seek(SaveLayout::header.position());
    file.put16(header.save_count);
    file.put16(header.view_x);
    file.put16(header.view_y);
    file.put16(header.party_less_one);
    file.put16(header.scene);
    return finish(file);
}

PassResult readFunds(const QString& path, qint32& value) {
    SaveFile file;
    if (!file.open(path, SaveFile::Access::Read, funds.end()))
        return {file.errorString()};
    file.seek(funds.position());
    const qint32 read = file.get32();
    PassResult result = finish(file);
    if (result.ok())
        value = read;
    return result;
}

PassResult writeFunds(const QString& path, qint32 value) {
    SaveFile file;
    if (!file.open(path, SaveFile::Access::Write, funds.end()))
        return {file.errorString()};
    file.put32at(funds.position(), value);
    return finish(file);
}

PassResult readAttrs(const QString& path, AttrTable& attrs) {
    return readTable(path, attr_table, attrs);
}

PassResult writeAttrRows(const QString& path, const AttrRowValues& rows) {
    SaveFile file;
    if (!file.open(path, SaveFile::Access::Write, attr_table.end()))
        return {file.errorString()};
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
    return finish(file);
}

PassResult readSpells(const QString& path, SpellTable& spells) {
    return readTable(path, spell_table, spells);
}

PassResult writeSpells(const QString& path, const SpellTable& spells) {
    SaveFile file;
    if (!file.open(path, SaveFile::Access::Write, spell_table.end()))
        return {file.errorString()};
    file.seek(spell_table.position());
    for (int slot = 1; slot <= spellSlots; ++slot) {
        for (int member = 1; member <= members; ++member)
            file.put16(spells(slot, member));
        file.skip16();
    }
    return finish(file);
}

PassResult writeItems(const QString& path, const QList<ItemEntry>& items) {
    SaveFile file;
    if (!file.open(path, SaveFile::Access::Write, item_list.offset + items.size() * item_list.rowBytes()))
        return {file.errorString()};
    file.seek(item_list.position());
    for (const ItemEntry& entry : items) {
        file.put16(entry.item);
        file.put16(entry.count);
        file.put16(0);
    }
    return finish(file);
}

PassResult readItems(const QString& path, QList<ItemEntry>& items) {
    SaveFile file;
    if (!file.open(path, SaveFile::Access::Read, item_list.offset))
        return {file.errorString()};
    const qint64 room = (QFileInfo(path).size() - item_list.offset) / item_list.rowBytes();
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
    PassResult result = finish(file);
    if (result.ok())
        items = read;
    return result;
}
