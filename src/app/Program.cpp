/*
 * Switches the main window off and on around editor windows, doing nothing once its QPointer has
 * gone null.
 */
#include "Program.h"

#include "platform/Platform.h"

#include <QWidget>

void Program::editorActive() {
    if (m_mainWindow)
        m_mainWindow->setEnabled(false);
}

void Program::editorClosed() {
    if (!m_mainWindow)
        return;
    m_mainWindow->setEnabled(true);
    m_activation.returnTo(m_mainWindow);
}

void Program::end() {
    m_platform.quit();
}
