/*
 * Lays out one member's status as text, with each attribute read from that member's column and
 * formatted by N.
 */
#include "StatusText.h"

namespace StatusText {

// A number that is not negative gets a space where the minus would stand: 5 gives " 5", 0 gives "
// 0", -5 gives "-5".
QString N(int v) {
    return v >= 0 ? QLatin1Char(' ') + QString::number(v) : QString::number(v);
}

QString build(const QString& name, const AttrTable& attrs, int member) {
    const QChar cr(13);
    const auto a = [&](int row) { return N(attrs(row, member)); };
    QString text;
    text += QStringLiteral("姓名：") + name + cr;
    text += QStringLiteral("修行等级： ") + a(1) + cr;
    text += QStringLiteral("体力 当前/最大：       ") + a(4) + QLatin1Char('/') + a(2) + cr;
    text += QStringLiteral("真气 当前/最大：       ") + a(5) + QLatin1Char('/') + a(3) + cr;
    text += QStringLiteral("武术： ") + a(12) + cr;
    text += QStringLiteral("灵力： ") + a(13) + cr;
    text += QStringLiteral("防御： ") + a(14) + cr;
    text += QStringLiteral("身法： ") + a(15) + cr;
    text += QStringLiteral("吉运： ") + a(16) + cr;
    return text;
}

} // namespace StatusText
