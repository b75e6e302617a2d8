#pragma once

#include "savefile/SavePasses.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the member window and the companion's member fields share, without any widget: the ten attributes
// a player edits one by one, the words they take, and what is said about a value.
namespace MemberRules {

// Every attribute is one signed word of the save; the game has no use for a negative one.
inline constexpr qint16 lowest = 0;
inline constexpr qint16 highest = 32767;

struct Attribute {
    QString name;  // as the companion's dump prints it and its set takes it
    QString label; // as the status panel names it
    int row;       // its row of attr_table
    qint16 top;    // what the party boost writes; the game may not expect more
    int maximumOf; // for a maximum, the row of the current value it holds down; 0 otherwise
};
// In the order the companion's dump prints them.
const QList<Attribute>& attributes();
// The attribute of that name, or none.
const Attribute* attribute(const QString& name);
const Attribute* attributeOfRow(int row);

// A text read as a word from `lowest` to `highest` (a fraction rounded, a half to even), or nothing.
std::optional<qint16> wordOf(const QString& text);

// "“label”的值“text”不是 0 到 32767 之间的整数……": the text will not be stored.
QString refusal(const Attribute& attribute, const QString& text);

// One party member's words by attr_table row (index 0 and the unnamed rows unused).
using Values = std::array<qint16, SaveLayout::attrRows + 1>;
Values valuesOf(const AttrTable& attrs, int member);

// The current value that stands above its maximum in `values`, said for the user; empty when none does.
// Only the pairs in `pairs` (rows of current values) are judged.
QString currentAboveMaximum(const Values& values, const QList<int>& pairs);
// The rows of `rows` whose value in `values` lies above what the boost writes.
QList<int> aboveTop(const Values& values, const QList<int>& rows);
// What the user is warned of for those rows: the game may not expect such values.
QString aboveTopWarning(const QList<int>& rows);

// A spell list as the companion takes it: spell numbers or the game's names, separated by commas, or
// "none". The boxes of the spells, each once, in the order given; nothing when a part names no spell
// the editor offers.
std::optional<QList<int>> spellBoxes(const QString& list);

} // namespace MemberRules
