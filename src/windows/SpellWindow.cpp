#include "SpellWindow.h"

SpellWindow::SpellWindow(Program& program, QWidget* parent) : QWidget(parent), m_program(program) {}
