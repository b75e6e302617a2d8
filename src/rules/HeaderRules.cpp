#include "HeaderRules.h"

#include "TextNumbers.h"

#include <algorithm>
#include <limits>

namespace HeaderRules {

namespace {

// A sign or a point typed first ("-", "+.") is a number being typed: the digits after it continue it,
// so the low limit shown meanwhile must not be typed over as a substitute would.
bool beginsANumber(const QString& text) {
    qsizetype at = 0;
    while (at < text.size() && text[at] == u' ')
        ++at;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        ++at;
    if (at < text.size() && text[at] == u'.')
        ++at;
    return at == text.size() && !text.trimmed().isEmpty();
}

} // namespace

EditorRules::BoxCheck limitChecked(const QString& text, Limits limits) {
    using EditorRules::BoxCheck;
    BoxCheck checked{text};
    if (TextNumbers::leadingNumber(checked.text) > limits.high)
        checked = {QString::number(limits.high), BoxCheck::Change::Limited};
    if (TextNumbers::leadingNumber(checked.text) < limits.low)
        checked = {QString::number(limits.low),
                   TextNumbers::beginsWithNumber(checked.text) || beginsANumber(checked.text)
                       ? BoxCheck::Change::Limited
                       : BoxCheck::Change::Substituted};
    return checked;
}

int intoRange(int value, SpinRange range) {
    return std::clamp(value, range.minimum, range.maximum);
}

Shown shownValues(const Header& header) {
    return {header.save_count, header.party_less_one + 1, header.scene, header.view_x, header.view_y};
}

Converted toHeader(const Texts& texts) {
    Converted result;
    auto refuse = [&result](const QString& box, const QString& text) {
        result.refusedBox = box;
        result.refusedText = text;
        return result;
    };

    // In the order the words are written, so the first box the user sees named is the first one stored.
    const auto saveCount = TextNumbers::toWord(texts.text3);
    if (!saveCount)
        return refuse(QStringLiteral("存盘次数"), texts.text3);
    const auto x = TextNumbers::toWord(texts.text1);
    if (!x)
        return refuse(QStringLiteral("横坐标(X轴)"), texts.text1);
    const auto y = TextNumbers::toWord(texts.text2);
    if (!y)
        return refuse(QStringLiteral("纵坐标(Y轴)"), texts.text2);
    // The party size is one more than the stored word, so a stored 32767 shows as 32768: read it wider.
    const auto partySize = TextNumbers::toLong(texts.text4);
    if (!partySize || *partySize - 1 < std::numeric_limits<qint16>::min() ||
        *partySize - 1 > std::numeric_limits<qint16>::max())
        return refuse(QStringLiteral("人数"), texts.text4);
    const auto scene = TextNumbers::toWord(texts.text5);
    if (!scene)
        return refuse(QStringLiteral("场景"), texts.text5);

    Header header;
    header.save_count = *saveCount;
    header.view_x = *x;
    header.view_y = *y;
    header.party_less_one = static_cast<qint16>(*partySize - 1);
    header.scene = *scene;
    result.header = header;
    return result;
}

QString refusalMessage(const Converted& converted) {
    return QStringLiteral("“%1”的值“%2”不是 %3 到 %4 之间的整数，无法写入进度文件。\r"
                          "请改正后再按“确  定”。进度文件没有修改。")
        .arg(converted.refusedBox, converted.refusedText, QString::number(std::numeric_limits<qint16>::min()),
             QString::number(std::numeric_limits<qint16>::max()));
}

} // namespace HeaderRules
