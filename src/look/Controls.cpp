/*
 * Builds labels, buttons and group boxes from Control descriptions. The factories create their
 * widget through captioned() and then set only the font or alignment that sets them apart, while
 * apply() gives a widget its object name, place and tool tip.
 */
#include "Controls.h"

#include "Look.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace Controls {

void name(QWidget* widget, const char* objectName, QRect twips) {
    name(widget, QString::fromLatin1(objectName), twips);
}

void name(QWidget* widget, const QString& objectName, QRect twips) {
    widget->setObjectName(objectName);
    // The rectangle goes on in twips, not pixels; Look::place takes it from there.
    Look::place(widget, twips.x(), twips.y(), twips.width(), twips.height());
}

void apply(QWidget* widget, const Control& control) {
    name(widget, control.name, control.twips);
    if (!control.tip.isEmpty())
        widget->setToolTip(control.tip);
}

// Leaves the alignment as captioned() made it; the label() overload with a font builds on this and
// moves the text to the top left.
QLabel* plainLabel(QWidget* parent, const Control& control, const QFont& font) {
    auto* label = captioned<QLabel>(parent, control);
    label->setFont(font);
    return label;
}

QLabel* label(QWidget* parent, const Control& control) {
    auto* label = captioned<QLabel>(parent, control);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QLabel* label(QWidget* parent, const Control& control, const QFont& font) {
    QLabel* label = plainLabel(parent, control, font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QPushButton* button(QWidget* parent, const Control& control, const QFont& font) {
    auto* button = captioned<QPushButton>(parent, control);
    button->setFont(font);
    return button;
}

QGroupBox* frame(QWidget* parent, const Control& control) {
    return captioned<QGroupBox>(parent, control);
}

} // namespace Controls
