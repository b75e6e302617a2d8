/*
 * Reads and writes fields of a save in place, one system call per word or long. Each pass opens
 * its own WordFile, seeks to a position taken from SaveLayout, moves through the words in file
 * order and returns what close() reports. WordFile remembers the first failure and turns the calls
 * after it into no-ops, so the passes need no checks between steps; a failed write pass may leave
 * the words before the failure changed.
 */
#include "PlainPasses.h"

#include <QFile>
#include <QtEndian>

using namespace SaveLayout;

namespace {

// An unbuffered file: every get and put is one read(2) or write(2) of the word itself.
class WordFile {
public:
    explicit WordFile(const QString& path) : m_file(path) {
        m_ok = m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    }
    // Positions count from 1 and QFile offsets from 0: position 1 is the first byte.
    void seek(qint64 position) { m_ok = m_ok && m_file.seek(position - 1); }
    qint16 get16() {
        // Zeroed, so a read that is skipped after an earlier failure yields 0. The low byte comes
        // first: 0x2C 0x01 is 300.
        char bytes[2] = {};
        m_ok = m_ok && m_file.read(bytes, 2) == 2;
        return qFromLittleEndian<qint16>(bytes);
    }
    // Moves past a word by reading it, so a skipped word costs a call just as a used one does.
    void skip16() { get16(); }
    void put16(qint16 value) {
        char bytes[2];
        qToLittleEndian(value, bytes);
        m_ok = m_ok && m_file.write(bytes, 2) == 2;
    }
    qint32 get32() {
        char bytes[4] = {};
        m_ok = m_ok && m_file.read(bytes, 4) == 4;
        return qFromLittleEndian<qint32>(bytes);
    }
    void put32at(qint64 position, qint32 value) {
        seek(position);
        char bytes[4];
        qToLittleEndian(value, bytes);
        m_ok = m_ok && m_file.write(bytes, 4) == 4;
    }
    bool close() {
        m_file.close();
        return m_ok;
    }

private:
    QFile m_file;
    bool m_ok = false;
};

// The row count comes from the table's type. Each row in the file holds one word more than there
// are members, and that word has to be passed for the next row to line up. On failure the cells
// not reached are set to 0.
template <int Rows> bool readTable(const QString& path, const Field& field, MemberTable<Rows>& table) {
    WordFile file(path);
    file.seek(field.position());
    for (int row = 1; row <= Rows; ++row) {
        for (int member = 1; member <= members; ++member)
            table(row, member) = file.get16();
        file.skip16();
    }
    return file.close();
}

} // namespace

namespace PlainPasses {

bool readHeader(const QString& path, Header& header) {
    WordFile file(path);
    file.seek(SaveLayout::header.position());
    header.save_count = file.get16();
    header.view_x = file.get16();
    header.view_y = file.get16();
    header.party_less_one = file.get16();
    header.scene = file.get16();
    return file.close();
}

bool writeHeader(const QString& path, const Header& header) {
    WordFile file(path);
    file.seek(SaveLayout::header.position());
    file.put16(header.save_count);
    file.put16(header.view_x);
    file.put16(header.view_y);
    file.put16(header.party_less_one);
    file.put16(header.scene);
    return file.close();
}

bool readFunds(const QString& path, qint32& value) {
    WordFile file(path);
    file.seek(funds.position());
    value = file.get32();
    return file.close();
}

bool writeFunds(const QString& path, qint32 value) {
    WordFile file(path);
    file.put32at(funds.position(), value);
    return file.close();
}

bool readAttrs(const QString& path, AttrTable& attrs) {
    return readTable(path, attr_table, attrs);
}

bool writeAttrRows(const QString& path, const AttrRowValues& rows) {
    WordFile file(path);
    file.seek(attr_table.position());
    for (int row = 1; row <= attrRows; ++row) {
        for (int member = 1; member <= members; ++member) {
            // A row with a value gives that same value to every member; a row without one is read
            // past, which leaves its words in the file as they were.
            if (rows[row])
                file.put16(*rows[row]);
            else
                file.skip16();
        }
        file.skip16();
    }
    return file.close();
}

bool readSpells(const QString& path, SpellTable& spells) {
    return readTable(path, spell_table, spells);
}

bool writeSpells(const QString& path, const SpellTable& spells) {
    WordFile file(path);
    file.seek(spell_table.position());
    for (int slot = 1; slot <= spellSlots; ++slot) {
        for (int member = 1; member <= members; ++member)
            file.put16(spells(slot, member));
        file.skip16();
    }
    return file.close();
}

bool writeItems(const QString& path, const QList<ItemEntry>& items) {
    WordFile file(path);
    file.seek(item_list.position());
    // Three words, or 6 bytes, per entry: 10 entries cover 60 bytes. Whatever follows the last
    // entry keeps its old content, so the list passed in decides how much is replaced.
    for (const ItemEntry& entry : items) {
        file.put16(entry.item);
        file.put16(entry.count);
        file.put16(0);
    }
    return file.close();
}

} // namespace PlainPasses
