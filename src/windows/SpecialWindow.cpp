/*
 * Keeps the program by reference, so the program must outlive it.
 */
#include "SpecialWindow.h"

SpecialWindow::SpecialWindow(Program& program, QWidget* parent) : QWidget(parent), m_program(program) {}
