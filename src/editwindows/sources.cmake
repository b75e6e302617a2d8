list(APPEND GUI_SOURCES
    editwindows/MemberWindow.h editwindows/MemberWindow.cpp
    editwindows/HistoryWindow.h editwindows/HistoryWindow.cpp)
