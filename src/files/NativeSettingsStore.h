#pragma once

// Q_OS_WIN comes from Qt's own headers: without one before the test below, a file that includes this
// header first would take the INI store on Windows too.
#include <QtGlobal>

// The settings store of the desktop the program runs on: the registry on Windows, an INI file elsewhere.
#ifdef Q_OS_WIN
#include "RegistrySettingsStore.h"
using NativeSettingsStore = RegistrySettingsStore;
#else
#include "SettingsStore.h"
using NativeSettingsStore = IniSettingsStore;
#endif
