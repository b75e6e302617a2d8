list(APPEND GUI_SOURCES
    app/IntroWindow.h app/IntroWindow.cpp
    app/Startup.h app/Startup.cpp)
