#pragma once

#include <QWidget>

class Program;

// `bj1`: the game-folder window.
class FolderWindow : public QWidget {
    Q_OBJECT
public:
    explicit FolderWindow(Program& program, QWidget* parent = nullptr);

private:
    Program& m_program;
};
