#pragma once

#include <QWidget>

class Program;

// `magicf`: the spells one party member knows. Made each time it is shown, deleted when it closes.
class SpellWindow : public QWidget {
    Q_OBJECT
public:
    explicit SpellWindow(Program& program, QWidget* parent = nullptr);

private:
    Program& m_program;
};
