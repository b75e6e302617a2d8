list(APPEND CORE_SOURCES
    editor/SlotRules.h editor/SlotRules.cpp
    editor/StatusText.h editor/StatusText.cpp
    editor/PartyEdits.h editor/PartyEdits.cpp)
list(APPEND GUI_SOURCES
    editor/MainWindow.h editor/MainWindow.cpp)
