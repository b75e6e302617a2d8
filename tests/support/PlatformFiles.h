#pragma once

#include <QFile>
#include <QString>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

#ifdef Q_OS_WIN
#include <QDir>
#include <QFileInfo>
#include <windows.h>
#endif

// What a test means by a symbolic link and a hidden file, on the platform it runs on. On Windows
// QFile::link makes a shell shortcut, which is an ordinary file, and a leading dot hides nothing.
namespace PlatformFiles {

// A symbolic link at `link` to `target`, which may not exist; false where the system refuses one
// (Windows without the privilege or developer mode; Wine, which reports success and makes nothing).
inline bool symLink(const QString& target, const QString& link) {
#ifdef Q_OS_WIN
    const QString nativeTarget = QDir::toNativeSeparators(target),
                  nativeLink = QDir::toNativeSeparators(link);
    return CreateSymbolicLinkW(reinterpret_cast<LPCWSTR>(nativeLink.utf16()),
                               reinterpret_cast<LPCWSTR>(nativeTarget.utf16()),
                               SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) != 0 &&
           QFileInfo(link).isSymLink();
#else
    return QFile::link(target, link);
#endif
}

// A second name `link` for the file `target` (a hard link); false where the file system has none.
inline bool hardLink(const QString& target, const QString& link) {
#ifdef Q_OS_WIN
    return CreateHardLinkW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(link).utf16()),
                           reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(target).utf16()), nullptr) != 0;
#else
    return ::link(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
#endif
}

// Hides a file the platform's way: a dot name on POSIX systems already is, Windows needs the attribute.
inline bool hide(const QString& path) {
#ifdef Q_OS_WIN
    const QString native = QDir::toNativeSeparators(path);
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<LPCWSTR>(native.utf16()));
    return attributes != INVALID_FILE_ATTRIBUTES &&
           SetFileAttributesW(reinterpret_cast<LPCWSTR>(native.utf16()), attributes | FILE_ATTRIBUTE_HIDDEN);
#else
    return QFile::exists(path);
#endif
}

// Whether the test runs under Wine rather than on Windows itself: Wine's ntdll has a function of its own.
inline bool underWine() {
#ifdef Q_OS_WIN
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
#else
    return false;
#endif
}

} // namespace PlatformFiles
