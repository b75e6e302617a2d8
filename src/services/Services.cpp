#include "Services.h"

#include "Platform.h"
#include "history/Backups.h"

Services::Services(Platform& platform) : m_platform(platform), m_writeGuard(&WriteGuard::none()) {}

void Services::end() {
    m_platform.quit();
}

void Services::setBackups(Backups* backups) {
    m_backups = backups;
    m_writeGuard = backups ? static_cast<WriteGuard*>(backups) : &WriteGuard::none();
}
