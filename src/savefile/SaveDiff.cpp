/*
 * Compares two saves byte by byte and describes the differences as named changes. compare goes
 * from known to unknown: header words, money, attributes, spells and item rows come first, and
 * each reported change claims its bytes. A last sweep then reports the differing bytes nobody
 * claimed, by offset, so it must stay behind the named passes. lines and summary turn the sorted
 * changes into text up to a given count, while differingRanges works on its own and gives bare
 * offsets.
 */
#include "SaveDiff.h"

#include "GameNames.h"
#include "SaveLayout.h"

#include <QtEndian>

#include <algorithm>
#include <optional>
#include <vector>

using namespace SaveLayout;

namespace SaveDiff {

namespace {

// The attribute rows the status panel shows, under its labels.
struct NamedRow {
    int row;
    // Joined to the member number to make the change's key, as in "member.2.hp"; the label goes
    // into the visible name.
    const char* key;
    const char16_t* label;
};
const NamedRow shownRows[] = {
    {level, "level", u"修行等级"},           {maxHitPoints, "hp_max", u"最大体力"},
    {maxMagicPoints, "mp_max", u"最大真气"}, {hitPoints, "hp", u"当前体力"},
    {magicPoints, "mp", u"当前真气"},        {martialArts, "martial", u"武术"},
    {spiritPower, "spirit", u"灵力"},        {defence, "defence", u"防御"},
    {agility, "agility", u"身法"},           {luck, "luck", u"吉运"},
};

// The header words under the special edits window's labels; the party size is shown one above its word.
struct NamedWord {
    // Points at the layout's own field, so offset and width are not repeated here.
    const Field* field;
    const char* key;
    const char16_t* label;
    // Added for display only: a stored party word of 2 is shown as 3.
    int shownOffset;
};
const NamedWord headerWords[] = {
    {&save_count, "save_count", u"存盘次数", 0},
    {&view_x, "view_x", u"横坐标", 0},
    {&view_y, "view_y", u"纵坐标", 0},
    {&party_less_one, "party_size", u"人数", 1},
    {&scene, "scene", u"场景", 0},
};

// Holds both arrays by reference, so they must outlive it, and one claimed flag for each byte of
// the longer one.
class Comparison {
public:
    Comparison(const QByteArray& a, const QByteArray& b)
        : m_a(a), m_b(b), m_claimed(size_t(qMax(a.size(), b.size())), false) {}

    qint64 size() const { return qint64(m_claimed.size()); }

    // The range is cut at the end of the longer file, so a field that lies beyond both counts as
    // equal.
    bool differs(qint64 offset, qint64 length) const {
        for (qint64 i = offset; i < offset + length && i < size(); ++i)
            if (byteDiffers(i))
                return true;
        return false;
    }
    // A byte that only one file has counts as different. The size tests come first so that neither
    // array is read past its end.
    bool byteDiffers(qint64 i) const { return i >= m_a.size() || i >= m_b.size() || m_a[i] != m_b[i]; }
    void claim(qint64 offset, qint64 length) {
        for (qint64 i = offset; i < offset + length && i < size(); ++i)
            m_claimed[size_t(i)] = true;
    }
    // Checks no bounds; the caller must keep i below size().
    bool claimed(qint64 i) const { return m_claimed[size_t(i)]; }

    static std::optional<qint16> word(const QByteArray& bytes, qint64 offset) {
        // A word cut by the end of the file is treated as missing, not read in part.
        if (offset + 2 > bytes.size())
            return std::nullopt;
        return qFromLittleEndian<qint16>(bytes.constData() + offset);
    }
    static std::optional<qint32> longAt(const QByteArray& bytes, qint64 offset) {
        if (offset + 4 > bytes.size())
            return std::nullopt;
        return qFromLittleEndian<qint32>(bytes.constData() + offset);
    }

    const QByteArray& a() const { return m_a; }
    const QByteArray& b() const { return m_b; }

private:
    const QByteArray& m_a;
    const QByteArray& m_b;
    std::vector<bool> m_claimed;
};

// Shown where a value lies past the end of its file.
const QString absent = QStringLiteral("无");

// Widened before the offset is added, so a word of 32767 shown one higher gives 32768 and does not
// wrap.
template <class T> QString valueText(const std::optional<T>& value, int shownOffset = 0) {
    return value ? QString::number(qint64(*value) + shownOffset) : absent;
}

QString spellName(qint16 spell) {
    const int box = spell - GameNames::firstSpell + 1;
    // The range is tested first because GameNames::spellName throws outside it; spell 12 is shown
    // as "#12".
    return box >= 1 && box <= GameNames::spellCount ? GameNames::spellName(box)
                                                    : QStringLiteral("#%1").arg(spell);
}

QList<qint16> spellsOf(const QByteArray& bytes, int member) {
    QList<qint16> known;
    for (int slot = 1; slot <= spellSlots; ++slot)
        if (const auto spell = Comparison::word(bytes, spell_table.offsetOf(slot, member));
            spell && *spell > 0)
            known.append(*spell);
    // Sorted so that gained and lost spells are listed by number, whatever slots they sit in.
    // Duplicates stay, since beyond counts copies.
    std::sort(known.begin(), known.end());
    return known;
}

// Spells in `from` beyond those in `less`, counted as a multiset.
QList<qint16> beyond(const QList<qint16>& from, QList<qint16> less) {
    QList<qint16> extra;
    // removeOne uses up one copy per match: 300, 300 less a single 300 leaves one 300. The list is
    // a copy, so the caller's stays whole.
    for (qint16 spell : from)
        if (!less.removeOne(spell))
            extra.append(spell);
    return extra;
}

QString itemText(const QByteArray& bytes, qint64 offset) {
    const auto item = Comparison::word(bytes, offset);
    const auto count = Comparison::word(bytes, offset + 2);
    const auto third = Comparison::word(bytes, offset + 4);
    if (!item || !count || !third)
        return absent;
    // An item number of 0 or less is called empty only if the other two words are 0 too; otherwise
    // the row is printed with its numbers.
    if (*item <= 0 && *count == 0 && *third == 0)
        return QStringLiteral("空");
    QString text = QStringLiteral("%1号×%2").arg(*item).arg(*count);
    if (*third != 0)
        text += QStringLiteral("（第三个字 %1）").arg(*third);
    return text;
}

QString hexOf(const QByteArray& bytes, qint64 offset, qint64 length) {
    if (offset >= bytes.size())
        return absent;
    // mid stops at the end of the file, so a run reaching past the shorter file shows just the
    // bytes that file has.
    const QByteArray part = bytes.mid(offset, length);
    if (part.size() > 8)
        return QStringLiteral("（%1 字节）").arg(part.size());
    return QString::fromLatin1(part.toHex(' ').toUpper());
}

} // namespace

QString Change::text() const {
    // Changes without a single old value, such as spell lists, leave `before` empty and are told
    // without an arrow.
    if (before.isEmpty())
        return name + u' ' + after;
    return QStringLiteral("%1 %2 → %3").arg(name, before, after);
}

QList<Change> compare(const QByteArray& before, const QByteArray& after) {
    Comparison c(before, after);
    QList<Change> changes;
    // Claims and appends in one step, so that the sweep below does not report the same bytes
    // again.
    const auto add = [&](Change change) {
        c.claim(change.offset, change.length);
        changes.append(std::move(change));
    };

    for (const NamedWord& word : headerWords) {
        const Field& f = *word.field;
        if (c.differs(f.offset, f.width))
            add({QLatin1String(word.key), QString::fromUtf16(word.label),
                 valueText(Comparison::word(before, f.offset), word.shownOffset),
                 valueText(Comparison::word(after, f.offset), word.shownOffset), f.offset, f.width});
    }
    if (c.differs(funds.offset, funds.width))
        add({QStringLiteral("funds"), QStringLiteral("金钱"),
             valueText(Comparison::longAt(before, funds.offset)),
             valueText(Comparison::longAt(after, funds.offset)), funds.offset, funds.width});

    for (int member = 1; member <= members; ++member) {
        for (const NamedRow& row : shownRows) {
            const qint64 offset = attr_table.offsetOf(row.row, member);
            if (c.differs(offset, attr_table.width))
                add({QStringLiteral("member.%1.%2").arg(member).arg(QLatin1String(row.key)),
                     GameNames::member(member) + u' ' + QString::fromUtf16(row.label),
                     valueText(Comparison::word(before, offset)), valueText(Comparison::word(after, offset)),
                     offset, attr_table.width});
        }
    }

    for (int member = 1; member <= members; ++member) {
        // Offset of the first differing slot, or -1 if there is none; it decides where the change
        // is sorted.
        qint64 first = -1;
        for (int slot = 1; slot <= spellSlots && first < 0; ++slot)
            if (c.differs(spell_table.offsetOf(slot, member), spell_table.width))
                first = spell_table.offsetOf(slot, member);
        if (first < 0)
            continue;
        const QList<qint16> had = spellsOf(before, member);
        const QList<qint16> has = spellsOf(after, member);
        QStringList parts;
        for (qint16 spell : beyond(has, had))
            parts.append(u'+' + spellName(spell));
        for (qint16 spell : beyond(had, has))
            parts.append(QStringLiteral("−") + spellName(spell));
        // The slots differ but no spell was gained or lost, as when two spells trade places.
        if (parts.isEmpty())
            parts.append(QStringLiteral("次序改变"));
        Change change{QStringLiteral("spells.%1").arg(member),
                      GameNames::member(member) + QStringLiteral(" 仙术"),
                      QString(),
                      parts.join(u' '),
                      first,
                      0};
        // The change has length 0, so `add` would claim nothing for it. All the member's slots are
        // claimed here instead, or the sweep would report them a second time.
        for (int slot = 1; slot <= spellSlots; ++slot)
            c.claim(spell_table.offsetOf(slot, member), spell_table.width);
        changes.append(change);
    }

    for (int entry = 1; entry <= item_list.rows; ++entry) {
        const qint64 offset = item_list.offsetOf(entry, 1);
        // Rows that start past the end of both files have nothing to compare.
        if (offset >= c.size())
            break;
        // One differing byte reports and claims the whole row, so item, count and third word
        // appear as one change.
        if (c.differs(offset, item_list.rowBytes()))
            add({QStringLiteral("items.%1").arg(entry), QStringLiteral("物品栏 第%1项").arg(entry),
                 itemText(before, offset), itemText(after, offset), offset, item_list.rowBytes()});
    }

    // Whatever is left, by its offsets, one change per run of differing bytes.
    for (qint64 i = 0; i < c.size();) {
        if (c.claimed(i) || !c.byteDiffers(i)) {
            ++i;
            continue;
        }
        qint64 end = i;
        // A claimed byte ends the run, so one stretch of differing bytes gives two changes when a
        // named field lies inside it.
        while (end < c.size() && !c.claimed(end) && c.byteDiffers(end))
            ++end;
        // `end` is exclusive but the name shows the last byte: i = 10 and end = 13 read as 10–12.
        const QString name = end - i == 1 ? QStringLiteral("偏移 %1").arg(i)
                                          : QStringLiteral("偏移 %1–%2").arg(i).arg(end - 1);
        add({QStringLiteral("bytes"), name, hexOf(before, i, end - i), hexOf(after, i, end - i), i, end - i});
        i = end;
    }
    // Appended directly because it covers no bytes of its own; the extra bytes have been reported
    // by the passes above.
    if (before.size() != after.size())
        changes.append({QStringLiteral("size"), QStringLiteral("文件长度"), QString::number(before.size()),
                        QString::number(after.size()), qMin(before.size(), after.size()), 0});

    // Stable, so changes at the same offset keep the order they were added in: the length change
    // follows one that starts at the shorter file's end.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const Change& x, const Change& y) { return x.offset < y.offset; });
    return changes;
}

QStringList lines(const QList<Change>& changes, int max) {
    QStringList out;
    for (qsizetype i = 0; i < changes.size() && i < max; ++i)
        out.append(changes[i].text());
    // The closing line comes on top of max: 12 changes with a max of 10 give 11 lines, the last
    // one counting the 2 left out.
    if (changes.size() > max)
        out.append(QStringLiteral("……还有 %1 处改变").arg(changes.size() - max));
    return out;
}

QString summary(const QList<Change>& changes, int max) {
    // Equal saves get a sentence of their own here, whereas `lines` returns an empty list for
    // them.
    if (changes.isEmpty())
        return QStringLiteral("没有改变");
    QStringList parts;
    for (qsizetype i = 0; i < changes.size() && i < max; ++i)
        parts.append(changes[i].text());
    QString text = parts.join(QStringLiteral("；"));
    if (changes.size() > max)
        text += QStringLiteral("……还有 %1 处").arg(changes.size() - max);
    return text;
}

QList<Range> differingRanges(const QByteArray& a, const QByteArray& b) {
    QList<Range> ranges;
    const qint64 size = qMax(a.size(), b.size());
    for (qint64 i = 0; i < size;) {
        // Bounds are tested before the bytes, so the tail of the longer array counts as different.
        const auto differs = [&](qint64 k) { return k >= a.size() || k >= b.size() || a[k] != b[k]; };
        if (!differs(i)) {
            ++i;
            continue;
        }
        qint64 end = i;
        while (end < size && differs(end))
            ++end;
        // `end` is exclusive: arrays of 4 and 6 bytes with the same first four give the one range
        // 4 to 6.
        ranges.append({i, end});
        i = end;
    }
    return ranges;
}

} // namespace SaveDiff
