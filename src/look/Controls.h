#pragma once

#include <QFont>
#include <QRect>
#include <QString>

#include <utility>

class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

// One control of a window as the windows declare them, row by row: its short name (the objectName), its
// caption, its place and size in twips within its parent, and its tooltip, if any.
struct Control {
    const char* name;
    QString caption;
    QRect twips;
    QString tip = {};
};

// The one way the windows make their controls: named, placed and given their font here, so that a window
// declares its controls as a table and only sets what is its own.
namespace Controls {

// Names `widget` and places it at `twips`; what every control gets.
void name(QWidget* widget, const char* objectName, QRect twips);
void name(QWidget* widget, const QString& objectName, QRect twips);

// Made, named and placed; a widget that takes no caption.
template <class Widget, class... Arguments>
Widget* make(QWidget* parent, const char* objectName, QRect twips, Arguments&&... arguments) {
    auto* widget = new Widget(std::forward<Arguments>(arguments)..., parent);
    name(widget, objectName, twips);
    return widget;
}

// Names and places `widget` as `control` says, and gives it the control's tooltip.
void apply(QWidget* widget, const Control& control);

// Made from its row of a table; a widget that takes no caption.
template <class Widget, class... Arguments>
Widget* make(QWidget* parent, const Control& control, Arguments&&... arguments) {
    auto* widget = new Widget(std::forward<Arguments>(arguments)..., parent);
    apply(widget, control);
    return widget;
}

// Made from its row, with the row's caption as its text (a check box, an option button, a label).
template <class Widget, class... Arguments>
Widget* captioned(QWidget* parent, const Control& control, Arguments&&... arguments) {
    auto* widget = new Widget(control.caption, std::forward<Arguments>(arguments)..., parent);
    apply(widget, control);
    return widget;
}

// A label of the caption in `font` (or the window's), its text at the top left as the windows draw it.
QLabel* label(QWidget* parent, const Control& control, const QFont& font);
QLabel* label(QWidget* parent, const Control& control);
// The same, with the text where QLabel puts it (left, centred from top to bottom).
QLabel* plainLabel(QWidget* parent, const Control& control, const QFont& font);
QPushButton* button(QWidget* parent, const Control& control, const QFont& font);
QGroupBox* frame(QWidget* parent, const Control& control);

} // namespace Controls
