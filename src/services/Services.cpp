#include "Services.h"

#include "Platform.h"
#include "history/Backups.h"
#include "history/History.h"

Services::Services(Platform& platform) : m_platform(platform), m_writeGuard(&WriteGuard::none()) {}

void Services::end() {
    m_platform.quit();
}

void Services::setBackups(Backups* backups) {
    m_backups = backups;
    m_writeGuard = backups ? static_cast<WriteGuard*>(backups) : &WriteGuard::none();
}

void Services::setHistory(History* history) {
    m_history = history;
    if (history)
        m_writeGuard = history;
    else
        setBackups(m_backups);
}

void Services::setWriteAction(const QString& action) {
    if (m_history)
        m_history->setAction(action);
}
