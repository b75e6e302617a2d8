list(APPEND CORE_SOURCES
    folder/FolderSearch.h folder/FolderSearch.cpp)
list(APPEND GUI_SOURCES
    folder/FolderWindow.h folder/FolderWindow.cpp)
