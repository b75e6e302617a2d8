/*
 * Decides which byte offsets of a save an edit may touch, and lists the changes that fall
 * elsewhere. strayChanges compares two copies of a save byte by byte and asks writes about each
 * difference. writes matches the offset against the layout's field for that edit and, for the
 * boost and spell tables, also against the column or row it falls in. Nothing here keeps state.
 */
#include "EditedFields.h"

#include "rules/PartyEdits.h"
#include "savefile/SaveLayout.h"

using namespace SaveLayout;

namespace EditedFields {

namespace {

bool inside(const Field& field, qint64 offset) {
    return offset >= field.offset && offset < field.end();
}

// The member column (1-6) and row (from 1) of an offset inside a table of words.
int columnOf(const Field& field, qint64 offset) {
    // Dividing by the width gives both bytes of a word the same column. With words of 2 bytes and
    // rows of 12, byte 15 of the table is in column 15 % 12 / 2 + 1 = 2, row 15 / 12 + 1 = 2.
    return int((offset - field.offset) % field.rowBytes() / field.width) + 1;
}
int rowOf(const Field& field, qint64 offset) {
    return int((offset - field.offset) / field.rowBytes()) + 1;
}

} // namespace

QString name(Edit edit) {
    switch (edit) {
    case Edit::None:
        return QStringLiteral("none");
    case Edit::Boost:
        return QStringLiteral("boost");
    case Edit::FullInventory:
        return QStringLiteral("full inventory");
    case Edit::Spells:
        return QStringLiteral("spells");
    case Edit::Money:
        return QStringLiteral("money");
    case Edit::Header:
        return QStringLiteral("header");
    }
    return {};
}

bool writes(Edit edit, qint64 offset, int member) {
    switch (edit) {
    case Edit::None:
        return false;
    // The inside test must come first: only within the table is the row number a meaningful index
    // into boostRows.
    case Edit::Boost:
        // Only the boosted rows, only the party's five columns.
        return inside(attr_table, offset) && columnOf(attr_table, offset) <= members &&
               PartyEdits::boostRows()[rowOf(attr_table, offset)].has_value();
    case Edit::FullInventory:
        return inside(item_list, offset);
    case Edit::Spells:
        // Member 0 names nobody in particular, so the columns of the whole party count.
        return inside(spell_table, offset) && (member > 0 ? columnOf(spell_table, offset) == member
                                                          : columnOf(spell_table, offset) <= members);
    case Edit::Money:
        return inside(funds, offset);
    case Edit::Header:
        return inside(header, offset);
    }
    return false;
}

QList<qint64> strayChanges(Edit edit, const QByteArray& before, const QByteArray& after, int member) {
    QList<qint64> stray;
    const qint64 common = qMin(before.size(), after.size());
    for (qint64 i = 0; i < common; ++i)
        if (before[i] != after[i] && !writes(edit, i, member))
            stray.append(i);
    // The tail is stray even where the edit's own field covers it: lengths 10 and 12 give offsets
    // 10 and 11.
    for (qint64 i = common; i < qMax(before.size(), after.size()); ++i)
        stray.append(i);
    return stray;
}

} // namespace EditedFields
