list(APPEND CORE_SOURCES
    app/ProgramState.h
    app/CommonActions.h app/CommonActions.cpp)
list(APPEND GUI_SOURCES
    app/ActivationTracker.h app/ActivationTracker.cpp
    app/Program.h app/Program.cpp
    app/IntroWindow.h app/IntroWindow.cpp
    app/Startup.h app/Startup.cpp)
