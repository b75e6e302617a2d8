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
    Look::place(widget, twips.x(), twips.y(), twips.width(), twips.height());
}

QLabel* plainLabel(QWidget* parent, const Control& control, const QFont& font) {
    auto* label = new QLabel(control.caption, parent);
    name(label, control.name, control.twips);
    label->setFont(font);
    return label;
}

QLabel* label(QWidget* parent, const Control& control, const QFont& font) {
    QLabel* label = plainLabel(parent, control, font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QPushButton* button(QWidget* parent, const Control& control, const QFont& font) {
    auto* button = new QPushButton(control.caption, parent);
    name(button, control.name, control.twips);
    button->setFont(font);
    return button;
}

QGroupBox* frame(QWidget* parent, const Control& control) {
    auto* frame = new QGroupBox(control.caption, parent);
    name(frame, control.name, control.twips);
    return frame;
}

} // namespace Controls
