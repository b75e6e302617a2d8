#pragma once

// The settings store of the desktop the program runs on: the registry on Windows, an INI file elsewhere.
#ifdef Q_OS_WIN
#include "RegistrySettingsStore.h"
using NativeSettingsStore = RegistrySettingsStore;
#else
#include "SettingsStore.h"
using NativeSettingsStore = IniSettingsStore;
#endif
