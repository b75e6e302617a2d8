/*
 * Puts one member's status together line by line, reading each attribute from the table and
 * passing it through N for its leading blank or minus sign.
 */
#include "StatusText.h"

namespace StatusText {

// The blank fills the sign's place, so 5 and -5 both take two characters.
QString N(int v) {
    return v >= 0 ? QLatin1Char(' ') + QString::number(v) : QString::number(v);
}

QString build(const QString& name, const AttrTable& attrs, int member) {
    // No line feed follows it, so code that splits the text at '\n' gets a single line.
    const QChar cr(13);
    using namespace SaveLayout;
    const auto a = [&](AttrRow row) { return N(attrs(row, member)); };
    QString text;
    text += QStringLiteral("姓名：") + name + cr;
    text += QStringLiteral("修行等级： ") + a(level) + cr;
    text +=
        QStringLiteral("体力 当前/最大：       ") + a(hitPoints) + QLatin1Char('/') + a(maxHitPoints) + cr;
    text += QStringLiteral("真气 当前/最大：       ") + a(magicPoints) + QLatin1Char('/') +
            a(maxMagicPoints) + cr;
    text += QStringLiteral("武术： ") + a(martialArts) + cr;
    text += QStringLiteral("灵力： ") + a(spiritPower) + cr;
    text += QStringLiteral("防御： ") + a(defence) + cr;
    text += QStringLiteral("身法： ") + a(agility) + cr;
    text += QStringLiteral("吉运： ") + a(luck) + cr;
    return text;
}

} // namespace StatusText
