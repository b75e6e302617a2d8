#include "MainWindow.h"

#include "app/Program.h"

MainWindow::MainWindow(Program& program, QWidget* parent) : QWidget(parent), m_program(program)
{
    setObjectName(QStringLiteral("bj2"));
    m_program.setMainWindow(this);
}
