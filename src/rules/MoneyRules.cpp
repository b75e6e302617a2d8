/*
 * Keeps the amount box's text within bounds in three steps, each working on what the step before
 * left, and takes slider amounts from a square law.
 */
#include "MoneyRules.h"

#include "TextNumbers.h"

using EditorRules::BoxCheck;

BoxCheck MoneyRules::checkedAmount(const QString& text) {
    BoxCheck checked{text};
    if (checked.text.isEmpty())
        checked = {QString::number(minAmount), BoxCheck::Change::Substituted};
    // Text without a leading number reads as 0 here, so it passes both limits unchanged.
    if (TextNumbers::leadingNumber(checked.text) > maxAmount)
        checked = {QString::number(maxAmount), BoxCheck::Change::Limited};
    if (TextNumbers::leadingNumber(checked.text) < minAmount)
        checked = {QString::number(minAmount), BoxCheck::Change::Limited};
    return checked;
}

qint32 MoneyRules::sliderAmount(int position) {
    return 2000 * position * position;
}

QString MoneyRules::notANumberMessage(const QString& text) {
    return QStringLiteral("金额“%1”不是数字，进度文件没有修改。\r请输入 %2 到 %3 之间的数。")
        .arg(text, QString::number(minAmount), QString::number(maxAmount));
}
