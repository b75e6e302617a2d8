list(APPEND CORE_SOURCES
    backup/Backups.h backup/Backups.cpp)
