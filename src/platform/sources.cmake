list(APPEND CORE_SOURCES
    platform/Platform.h platform/DisplayText.h platform/PathCase.h
    platform/FileResult.h platform/FileResult.cpp
    platform/WholeFile.h platform/WholeFile.cpp platform/NativeFile.h platform/ReplaceLock.h
    platform/IniText.h platform/IniText.cpp
    platform/SettingsStore.h platform/SettingsStore.cpp platform/NativeSettingsStore.h
    platform/DirectoryLoop.h platform/DirectoryLoop.cpp)
if(WIN32)
    list(APPEND CORE_SOURCES platform/WholeFileWindows.cpp
                             platform/RegistrySettingsStore.h platform/RegistrySettingsStore.cpp)
else()
    list(APPEND CORE_SOURCES platform/WholeFilePosix.cpp)
endif()
list(APPEND GUI_SOURCES
    platform/QtPlatform.h platform/QtPlatform.cpp platform/Look.h
    platform/PathLabel.h platform/PathLabel.cpp)
