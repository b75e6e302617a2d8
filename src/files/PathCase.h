#pragma once

#include <Qt>

// How paths compare on this system: without regard to case on Windows.
inline Qt::CaseSensitivity pathCase() {
#ifdef Q_OS_WIN
    return Qt::CaseInsensitive;
#else
    return Qt::CaseSensitive;
#endif
}
