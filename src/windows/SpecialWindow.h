#pragma once

#include "HeaderRules.h"

#include <QLineEdit>
#include <QWidget>

class Program;
class QAbstractButton;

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

private:
    HeaderRules::SpinRange m_range;
    int m_value;
    QAbstractButton* m_up;
    QAbstractButton* m_down;
};

// A text box that selects its whole text when clicked.
class SelectingBox : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// `ts`: the five header words of the current save. Made each time it is shown, deleted when it closes.
class SpecialWindow : public QWidget {
    Q_OBJECT
public:
    explicit SpecialWindow(Program& program, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void activation();
    bool rdts();
    bool psts();
    void confirm();
    void help();
    void limitCheck(QLineEdit* box, HeaderRules::Limits limits);
    void spinChanged(QLineEdit* box, int value, bool select);

    Program& m_program;
    bool m_loaded = false;
    bool m_closed = false;
    QString m_path; // the save read by rdts, and the one psts writes

    SelectingBox* m_text1;
    SelectingBox* m_text2;
    SelectingBox* m_text3;
    QLineEdit* m_text4;
    SelectingBox* m_text5;
    UpDownButton* m_upDown1;
    UpDownButton* m_upDown2;
    UpDownButton* m_upDown3;
    UpDownButton* m_upDown4;
    UpDownButton* m_upDown5;
};
