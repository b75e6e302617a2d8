#pragma once

#include <QWidget>

class Program;

// `money`: sets the party's money in the selected slot's save. Created hidden at start-up and reused.
class MoneyWindow : public QWidget {
    Q_OBJECT
public:
    explicit MoneyWindow(Program& program, QWidget* parent = nullptr);

private:
    Program& m_program;
};
