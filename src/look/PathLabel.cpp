#include "PathLabel.h"

#include <QFontMetrics>
#include <QPainter>

void PathLabel::setPath(const QString& path) {
    setText(path);
    setToolTip(path);
}

int PathLabel::lines() const {
    return qMax(1, contentsRect().height() / qMax(1, fontMetrics().lineSpacing()));
}

namespace {

// Where the last two names of a path begin (the file and its folder), or -1 when it has fewer.
qsizetype tailStart(const QString& path) {
    const auto isSeparator = [](QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); };
    qsizetype at = path.size();
    for (int names = 0; names < 2; ++names) {
        do
            --at;
        while (at > 0 && !isSeparator(path[at]));
        if (at <= 0)
            return -1;
    }
    return at;
}

} // namespace

QString PathLabel::shownText() const {
    const QFontMetrics metrics = fontMetrics();
    const QRect area = contentsRect();
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere;
    const auto fits = [&](const QString& text) {
        return metrics.boundingRect(QRect(0, 0, area.width(), INT_MAX), flags, text).height() <=
               lines() * metrics.lineSpacing();
    };
    const QString path = text();
    if (fits(path))
        return path;
    // The cut goes into the part before the last two names, so that the file and its folder stay whole;
    // only when they alone do not fit is the cut made in the middle of the whole path. Lines break
    // anywhere, so a few characters of each line's width can go to the break: shrink until it fits.
    const qsizetype tail = tailStart(path);
    const QString ending = tail > 0 ? path.mid(tail) : QString();
    const QString head = tail > 0 ? path.left(tail) : QString();
    const QChar ellipsis(0x2026);
    for (int budget = area.width() * lines(); budget > 0; budget -= metrics.averageCharWidth()) {
        const int forHead = budget - metrics.horizontalAdvance(ending);
        if (tail > 0 && forHead > metrics.horizontalAdvance(ellipsis) + metrics.averageCharWidth()) {
            const QString cut = metrics.elidedText(head, Qt::ElideMiddle, forHead) + ending;
            if (fits(cut))
                return cut;
            continue;
        }
        const QString cut = metrics.elidedText(path, Qt::ElideMiddle, budget);
        if (fits(cut))
            return cut;
    }
    return metrics.elidedText(path, Qt::ElideMiddle, area.width());
}

void PathLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere, shownText());
}
