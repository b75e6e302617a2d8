/*
 * Checks and describes edits to one party member's values, and turns a typed spell list into box
 * numbers. The attribute table drives the checks: each entry ties a name and label to its row, its
 * usual top and, for a maximum, the row of the current value it bounds. Texts pass wordOf one by
 * one; the collected values then go through currentAboveMaximum, which gives an error, and
 * aboveTop, which only feeds a warning.
 */
#include "MemberRules.h"

#include "rules/SpellRules.h"
#include "rules/TextNumbers.h"
#include "savefile/GameNames.h"

namespace MemberRules {

using namespace SaveLayout;

// The last field is the row a maximum bounds, 0 for none. The list is static, so pointers into it
// stay valid, and its order decides the order of messages.
const QList<Attribute>& attributes() {
    static const QList<Attribute> list{
        {QStringLiteral("level"), QStringLiteral("修行等级"), level, 99, 0},
        {QStringLiteral("hp_max"), QStringLiteral("最大体力"), maxHitPoints, 999, hitPoints},
        {QStringLiteral("mp_max"), QStringLiteral("最大真气"), maxMagicPoints, 999, magicPoints},
        {QStringLiteral("hp"), QStringLiteral("当前体力"), hitPoints, 999, 0},
        {QStringLiteral("mp"), QStringLiteral("当前真气"), magicPoints, 999, 0},
        {QStringLiteral("martial"), QStringLiteral("武术"), martialArts, 5000, 0},
        {QStringLiteral("spirit"), QStringLiteral("灵力"), spiritPower, 5000, 0},
        {QStringLiteral("defence"), QStringLiteral("防御"), defence, 5000, 0},
        {QStringLiteral("agility"), QStringLiteral("身法"), agility, 5000, 0},
        {QStringLiteral("luck"), QStringLiteral("吉运"), luck, 5000, 0},
    };
    return list;
}

const Attribute* attribute(const QString& name) {
    for (const Attribute& a : attributes())
        if (a.name == name)
            return &a;
    return nullptr;
}

// Null for a row the table does not list; the callers below dereference the result unchecked, so
// they must pass listed rows.
const Attribute* attributeOfRow(int row) {
    for (const Attribute& a : attributes())
        if (a.row == row)
            return &a;
    return nullptr;
}

// The 16-bit result type already bounds the number, so only the lower bound is tested here.
std::optional<qint16> wordOf(const QString& text) {
    const std::optional<qint16> word = TextNumbers::toWord(text);
    if (!word || *word < lowest)
        return std::nullopt;
    return word;
}

// One arg() call fills all the places, so a "%3" typed by the user is not replaced in turn.
QString refusal(const Attribute& attribute, const QString& text) {
    return QStringLiteral("“%1”的值“%2”不是 %3 到 %4 之间的整数，无法写入进度文件。\r"
                          "请改正后再按“确  定”。进度文件没有修改。")
        .arg(attribute.label, text, QString::number(lowest), QString::number(highest));
}

// Rows count from 1 and index the result directly; slot 0 is never filled from the table.
Values valuesOf(const AttrTable& attrs, int member) {
    Values values{};
    for (int row = 1; row <= attrRows; ++row)
        values[row] = attrs(row, member);
    return values;
}

// `pairs` holds rows of current values, not of maximums. With a maximum of 100, a current 120 is
// reported and 100 passes; only the first bad pair is named.
QString currentAboveMaximum(const Values& values, const QList<int>& pairs) {
    for (const Attribute& maximum : attributes()) {
        if (!maximum.maximumOf || !pairs.contains(maximum.maximumOf))
            continue;
        const Attribute& current = *attributeOfRow(maximum.maximumOf);
        if (values[current.row] > values[maximum.row])
            return QStringLiteral("%1（%2）大于%3（%4）：当前值不能大于最大值。\r"
                                  "请改正后再按“确  定”。进度文件没有修改。")
                .arg(current.label, QString::number(values[current.row]), maximum.label,
                     QString::number(values[maximum.row]));
    }
    return {};
}

// Strictly above: level 99 passes, 100 is listed. Rows come out in table order, whatever the order
// of `rows`.
QList<int> aboveTop(const Values& values, const QList<int>& rows) {
    QList<int> above;
    for (const Attribute& a : attributes())
        if (rows.contains(a.row) && values[a.row] > a.top)
            above.append(a.row);
    return above;
}

QString aboveTopWarning(const QList<int>& rows) {
    if (rows.isEmpty())
        return {};
    QStringList parts;
    for (int row : rows) {
        const Attribute& a = *attributeOfRow(row);
        parts << QStringLiteral("%1超过 %2").arg(a.label, QString::number(a.top));
    }
    return QStringLiteral("注意：%1，游戏可能没有料到这样的数值。").arg(parts.join(QStringLiteral("、")));
}

// An empty list means no spells were asked for; nullopt means some part was not understood.
std::optional<QList<int>> spellBoxes(const QString& list) {
    QList<int> boxes;
    const QString trimmed = list.trimmed();
    if (trimmed.isEmpty() || trimmed == QStringLiteral("none"))
        return boxes;
    for (const QString& raw : trimmed.split(QLatin1Char(','))) {
        const QString part = raw.trimmed();
        int box = 0;
        if (const auto number = TextNumbers::toWord(part))
            box = SpellRules::boxOfSpell(*number);
        // Names are tried only while box is 0, that is, when the part gave no box as a number.
        for (int k = 1; !box && k <= GameNames::spellCount; ++k)
            if (GameNames::spellName(k) == part)
                box = k;
        // One unknown part refuses the whole list, so the caller never gets half of it.
        if (!box)
            return std::nullopt;
        // A spell given twice, say by number and by name, keeps its first place.
        if (!boxes.contains(box))
            boxes.append(box);
    }
    return boxes;
}

} // namespace MemberRules
