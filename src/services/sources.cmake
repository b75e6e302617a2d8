list(APPEND CORE_SOURCES
    services/SaveWatcher.h services/SaveWatcher.cpp)
