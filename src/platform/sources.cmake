list(APPEND CORE_SOURCES
    platform/Platform.h platform/DisplayText.h
    platform/SettingsStore.h platform/SettingsStore.cpp platform/NativeSettingsStore.h)
if(WIN32)
    list(APPEND CORE_SOURCES platform/RegistrySettingsStore.h platform/RegistrySettingsStore.cpp)
endif()
list(APPEND GUI_SOURCES
    platform/QtPlatform.h platform/QtPlatform.cpp platform/Look.h)
