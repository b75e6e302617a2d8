list(APPEND CORE_SOURCES
    program/GameFolder.h program/GameFolder.cpp
    program/ProgramState.h
    program/CommonActions.h program/CommonActions.cpp)
list(APPEND GUI_SOURCES
    program/ActivationTracker.h program/ActivationTracker.cpp
    program/Program.h program/Program.cpp)
