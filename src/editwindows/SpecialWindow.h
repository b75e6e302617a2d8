#pragma once

#include "EditorWindow.h"
#include "rules/HeaderRules.h"

#include <QWidget>

#include <array>

class QAbstractButton;
class QLineEdit;
class SelectAllBox;

// A spin button on its own: an up and a down arrow and a value that only the arrows (and the program)
// change. Unlike QSpinBox it is not tied to a text, so typing into the box beside it leaves it alone.
// It stops at the ends of its range.
class UpDownButton : public QWidget {
    Q_OBJECT
public:
    explicit UpDownButton(HeaderRules::SpinRange range, QWidget* parent = nullptr);

    int value() const { return m_value; }
    // Holds `value`, or the nearest end of the range; emits valueChanged when that differs from before.
    void setValue(int value);
    void stepUp() { setValue(m_value + m_range.step); }
    void stepDown() { setValue(m_value - m_range.step); }

    QAbstractButton* upArrow() const { return m_up; }
    QAbstractButton* downArrow() const { return m_down; }

Q_SIGNALS:
    void valueChanged(int value);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    HeaderRules::SpinRange m_range;
    int m_value;
    QAbstractButton* m_up;
    QAbstractButton* m_down;
};

// `ts`: the five header words of the current save. Made each time it is shown, deleted when it closes.
class SpecialWindow : public EditorWindow {
public:
    SpecialWindow(Services& services, WindowPlacer& places);

private:
    bool read() override { return rdts(); }

    bool rdts();
    bool psts();
    void confirm();
    void help();
    void spinChanged(QLineEdit* box, int value, bool select);

    QString m_path; // the save read by rdts, and the one psts writes
    Header m_read;  // the header as rdts read it

    // Text1 to Text5 and UpDown1 to UpDown5, by their numbers; index 0 unused.
    std::array<QLineEdit*, 6> m_text{};
    std::array<UpDownButton*, 6> m_upDown{};
};
