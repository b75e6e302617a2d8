#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Which bytes of a save each of the editor's edits may change, from the save layout: a changed byte
// anywhere else is a byte of the player's game lost.
namespace EditedFields {

enum class Edit { None, Boost, FullInventory, Spells, Money, Header };

QString name(Edit edit);
// `member` (1-5) narrows the spell edit to the one member whose spells the window edits; the words of
// the others are written back as they were read.
bool writes(Edit edit, qint64 offset, int member = 0);
// The offsets at which `after` differs from `before` outside what `edit` writes, a length change
// counted as every byte past the shorter one.
QList<qint64> strayChanges(Edit edit, const QByteArray& before, const QByteArray& after, int member = 0);

} // namespace EditedFields
