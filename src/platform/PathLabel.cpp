/*
 * Paints a path cut in the middle to fit the label, while text() and the tooltip keep it whole.
 * Each paint calls shownText(), which measures with the current font and area, so no cut text is
 * stored that could go stale.
 */
#include "PathLabel.h"

#include <QFontMetrics>
#include <QPainter>

void PathLabel::setPath(const QString& path) {
    setText(path);
    setToolTip(path);
}

int PathLabel::lines() const {
    // Never 0: a height of 50 at a line spacing of 16 gives 3, a height of 10 gives 1.
    return qMax(1, contentsRect().height() / qMax(1, fontMetrics().lineSpacing()));
}

QString PathLabel::shownText() const {
    const QFontMetrics metrics = fontMetrics();
    const QRect area = contentsRect();
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere;
    const auto fits = [&](const QString& text) {
        return metrics.boundingRect(QRect(0, 0, area.width(), INT_MAX), flags, text).height() <=
               lines() * metrics.lineSpacing();
    };
    if (fits(text()))
        return text();
    // The lines break anywhere, so a few characters of each line's width can go to the break: shrink until
    // the middle-cut text fits.
    for (int budget = area.width() * lines(); budget > 0; budget -= metrics.averageCharWidth()) {
        // The budget starts at all lines laid end to end: 200 pixels on 3 lines give 600.
        const QString cut = metrics.elidedText(text(), Qt::ElideMiddle, budget);
        if (fits(cut))
            return cut;
    }
    return metrics.elidedText(text(), Qt::ElideMiddle, area.width());
}

void PathLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere, shownText());
}
