/*
 * Writes bytes to a C stream, or as UTF-16 straight to the Windows console; the constructor
 * settles which, and later writes follow that choice.
 */
#include "ConsoleOutput.h"

#include <algorithm>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#endif

ConsoleOutput::ConsoleOutput(FILE* stream) : m_stream(stream) {
#ifdef Q_OS_WIN
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    // GetConsoleMode fails for a file or pipe, so redirected output takes the fwrite path.
    if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode))
        m_console = handle;
#endif
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 ConsoleOutput::writeData(const char* data, qint64 size) {
#ifdef Q_OS_WIN
    if (m_console) {
        const QString text = m_decoder.decode(QByteArrayView(data, size));
        const auto* chars = reinterpret_cast<const wchar_t*>(text.utf16());
        qsizetype left = text.size();
        while (left > 0) {
            DWORD written = 0;
            // 5000 UTF-16 units go out as 4096, then 904; a partial write advances only by what
            // was taken.
            const auto chunk = DWORD(std::min<qsizetype>(left, 4096));
            if (!WriteConsoleW(static_cast<HANDLE>(m_console), chars, chunk, &written, nullptr) ||
                written == 0)
                return -1;
            chars += written;
            left -= written;
        }
        // Counted in the caller's bytes, not UTF-16 units, as QIODevice expects.
        return size;
    }
#endif
    const size_t written = std::fwrite(data, 1, size_t(size), m_stream);
    if (std::fflush(m_stream) != 0 || written != size_t(size))
        return -1;
    return size;
}
