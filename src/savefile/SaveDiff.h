#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// What differs between two versions of a save, in the terms the player knows: the header fields and the
// funds by their names, each member's attributes by the status panel's labels, the spells a member
// gained or lost by their names, the item list by entry, and every other byte range by its offsets. Each
// differing byte belongs to exactly one change; names come from SaveLayout, so nothing here repeats an
// offset.
namespace SaveDiff {

struct Change {
    QString key;    // for scripts: "funds", "member.2.level", "spells.3", "items.5", "bytes"
    QString name;   // for people: "金钱", "苏晚晴 修行等级", "偏移 10–11"
    QString before; // the old value as text ("" where it is not a value, as for spells)
    QString after;
    qint64 offset = 0; // the first byte of the range it stands for
    qint64 length = 0;
    // "金钱 100 → 200", "苏晚晴 仙术 +清风拂柳 −回春诀".
    QString text() const;
};

QList<Change> compare(const QByteArray& before, const QByteArray& after);

// The changes' texts, at most `max` of them and then a line saying how many more there are.
inline constexpr int shownLines = 12;
QStringList lines(const QList<Change>& changes, int max = shownLines);
// One line for a tooltip or a list row: the first few changes and how many more.
QString summary(const QList<Change>& changes, int max = 3);

// Offsets [start, end) where the two differ, a shorter one counting as different past its end.
struct Range {
    qint64 start = 0;
    qint64 end = 0;
};
QList<Range> differingRanges(const QByteArray& a, const QByteArray& b);

} // namespace SaveDiff
