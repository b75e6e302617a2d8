#pragma once

#include <QWidget>

class Program;

// `ts`: the five header words of the current save. Made each time it is shown, deleted when it closes.
class SpecialWindow : public QWidget {
    Q_OBJECT
public:
    explicit SpecialWindow(Program& program, QWidget* parent = nullptr);

private:
    Program& m_program;
};
