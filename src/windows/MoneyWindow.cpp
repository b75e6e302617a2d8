/*
 * Hands the parent to QWidget and keeps the program by reference.
 */
#include "MoneyWindow.h"

MoneyWindow::MoneyWindow(Program& program, QWidget* parent) : QWidget(parent), m_program(program) {}
