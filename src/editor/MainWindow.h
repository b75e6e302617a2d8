#pragma once

#include <QWidget>

class Program;
class MoneyWindow;

// `bj2`: the main editor window.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(Program& program, QWidget* parent = nullptr);
    // The money editor made hidden at start-up, which `moneyb` shows.
    void setMoneyWindow(MoneyWindow* money) { m_money = money; }

private:
    Program& m_program;
    MoneyWindow* m_money = nullptr;
};
