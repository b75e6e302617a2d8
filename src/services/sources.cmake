list(APPEND CORE_SOURCES
    services/SaveWatcher.h services/SaveWatcher.cpp
    services/GameProcesses.h services/GameProcesses.cpp
    services/GameRunningGuard.h services/GameRunningGuard.cpp)
