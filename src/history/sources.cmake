list(APPEND CORE_SOURCES
    history/History.h history/History.cpp)
