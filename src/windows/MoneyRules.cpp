/*
 * Clamps the typed amount, turns slider positions into money and builds the title text, without
 * any state.
 */
#include "MoneyRules.h"

#include "TextNumbers.h"

QString MoneyRules::checkedAmount(const QString& text) {
    QString checked = text;
    if (checked.isEmpty())
        checked = QStringLiteral("0");
    if (TextNumbers::leadingNumber(checked) > maxAmount)
        checked = QString::number(maxAmount);
    if (TextNumbers::leadingNumber(checked) < 0)
        checked = QStringLiteral("0");
    return checked;
}

qint32 MoneyRules::sliderAmount(int position) {
    // The square keeps low steps small: position 1 gives 2000, 2 gives 8000, 20 gives 800000.
    return 2000 * position * position;
}

QString MoneyRules::caption(const QString& slotCaption, const QString& folderPart, const QString& file) {
    return QStringLiteral("修改金钱 - ") + slotCaption + QLatin1Char(' ') + folderPart + file;
}
