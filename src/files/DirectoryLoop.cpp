#include "DirectoryLoop.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <dirent.h>
#include <sys/stat.h>
#endif

#include <atomic>
#include <cstring>

namespace {

std::atomic_int folderReads{0};

template <class Char> Char asciiLower(Char c) {
    return c >= Char('A') && c <= Char('Z') ? Char(c - 'A' + 'a') : c;
}

// `name` (of `length` characters) ends with `suffix`, already in lower case.
template <class Char> bool endsWith(const Char* name, size_t length, const QString& suffix) {
    const size_t n = size_t(suffix.size());
    if (length < n)
        return false;
    const Char* tail = name + length - n;
    for (size_t i = 0; i < n; ++i) {
        if (asciiLower(tail[i]) != Char(suffix[qsizetype(i)].unicode()))
            return false;
    }
    return true;
}

} // namespace

namespace DirectoryLoop {

int listings() {
    return folderReads.load();
}

#ifdef Q_OS_WIN

QStringList filesEndingWith(const QString& folder, const QString& suffix, bool counted) {
    QStringList names;
    if (folder.isEmpty())
        return names;
    if (counted)
        ++folderReads;
    const QString lower = suffix.toLower();
    QString pattern = QDir::toNativeSeparators(folder);
    if (!pattern.endsWith(QLatin1Char('\\')))
        pattern += QLatin1Char('\\');
    // "*" rather than "*.rpg": the system would also match the short 8.3 names of longer ones.
    pattern += QLatin1Char('*');
    WIN32_FIND_DATAW entry;
    const HANDLE find = FindFirstFileExW(reinterpret_cast<const wchar_t*>(pattern.utf16()), FindExInfoBasic,
                                         &entry, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    constexpr DWORD passedOver =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;
    do {
        if (entry.dwFileAttributes & passedOver)
            continue;
        const size_t length = wcslen(entry.cFileName);
        if (!endsWith(entry.cFileName, length, lower))
            continue;
        names.append(QString::fromWCharArray(entry.cFileName, qsizetype(length)));
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return names;
}

#else

QStringList filesEndingWith(const QString& folder, const QString& suffix, bool counted) {
    QStringList names;
    if (folder.isEmpty())
        return names;
    if (counted)
        ++folderReads;
    const QString lower = suffix.toLower();
    const QByteArray path = QFile::encodeName(folder);
    DIR* dir = opendir(path.constData());
    if (!dir)
        return names;
    const int fd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.') // hidden, and "." and ".."
            continue;
        const size_t length = std::strlen(name);
        if (!endsWith(name, length, lower))
            continue;
        bool file = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            // A link counts by what it leads to; some file systems give no type at all.
            struct stat info;
            file = fstatat(fd, name, &info, 0) == 0 && S_ISREG(info.st_mode);
        }
        if (!file)
            continue;
        const QString decoded = QFile::decodeName(QByteArray::fromRawData(name, qsizetype(length)));
        // A name the system's encoding cannot carry could not be opened again by the decoded name.
        if (QFile::encodeName(decoded) != QByteArray::fromRawData(name, qsizetype(length)))
            continue;
        names.append(decoded);
    }
    closedir(dir);
    return names;
}

#endif

} // namespace DirectoryLoop
