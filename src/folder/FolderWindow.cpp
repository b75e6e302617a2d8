#include "FolderWindow.h"

FolderWindow::FolderWindow(Program& program, QWidget* parent) : QWidget(parent), m_program(program)
{
    setObjectName(QStringLiteral("bj1"));
}
