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
// caption, and its place and size in twips within its parent.
struct Control {
    const char* name;
    QString caption;
    QRect twips;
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

template <class Widget, class... Arguments>
Widget* make(QWidget* parent, const Control& control, Arguments&&... arguments) {
    return make<Widget>(parent, control.name, control.twips, std::forward<Arguments>(arguments)...);
}

// A label of the caption in `font`, its text at the top left as the windows draw it.
QLabel* label(QWidget* parent, const Control& control, const QFont& font);
// The same, with the text where QLabel puts it (left, centred from top to bottom).
QLabel* plainLabel(QWidget* parent, const Control& control, const QFont& font);
QPushButton* button(QWidget* parent, const Control& control, const QFont& font);
QGroupBox* frame(QWidget* parent, const Control& control);

} // namespace Controls
