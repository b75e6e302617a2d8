/*
 * Lists the plain files of one folder by how their names end, reading the folder once however many
 * suffixes are asked for. The single-suffix call hands its work to filesEndingWithEach, which has
 * one body for Windows and one for POSIX systems. Both lower the suffixes first, test names in the
 * system's own character type, and build a QString only for names that match. A process-wide
 * counter, shared by both bodies, backs listings().
 */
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

// Atomic, so reads on several threads can count without a lock. It goes up before the folder is
// opened, so a folder that turns out to be missing counts too.
std::atomic_int folderReads{0};

template <class Char> Char asciiLower(Char c) {
    return c >= Char('A') && c <= Char('Z') ? Char(c - 'A' + 'a') : c;
}

// `name` (of `length` characters) ends with `suffix`, already in lower case.
template <class Char> bool endsWith(const Char* name, size_t length, const QString& suffix) {
    const size_t n = size_t(suffix.size());
    if (length < n)
        return false;
    // The length test above keeps this pointer inside the name. For "SAVE1.RPG" and ".rpg", 9 - 4
    // leaves the tail starting at index 5, ".RPG".
    const Char* tail = name + length - n;
    for (size_t i = 0; i < n; ++i) {
        if (asciiLower(tail[i]) != Char(suffix[qsizetype(i)].unicode()))
            return false;
    }
    return true;
}

QStringList lowered(const QStringList& suffixes) {
    QStringList lower;
    for (const QString& suffix : suffixes)
        lower.append(suffix.toLower());
    return lower;
}

} // namespace

namespace DirectoryLoop {

int listings() {
    return folderReads.load();
}

QStringList filesEndingWith(const QString& folder, const QString& suffix, bool counted) {
    return filesEndingWithEach(folder, {suffix}, counted).value(0);
}

#ifdef Q_OS_WIN

QList<QStringList> filesEndingWithEach(const QString& folder, const QStringList& suffixes, bool counted) {
    QList<QStringList> names(suffixes.size());
    // The result already holds one empty list per suffix, so early returns keep the positions
    // callers index by. On Windows an empty name would otherwise become "\*", the root of the
    // current drive.
    if (folder.isEmpty())
        return names;
    if (counted)
        ++folderReads;
    const QStringList lower = lowered(suffixes);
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
        // In a do-while loop, continue goes to the condition, so the search still moves on to the
        // next entry.
        if (entry.dwFileAttributes & passedOver)
            continue;
        const size_t length = wcslen(entry.cFileName);
        for (qsizetype i = 0; i < lower.size(); ++i)
            if (endsWith(entry.cFileName, length, lower[i]))
                names[i].append(QString::fromWCharArray(entry.cFileName, qsizetype(length)));
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return names;
}

#else

QList<QStringList> filesEndingWithEach(const QString& folder, const QStringList& suffixes, bool counted) {
    QList<QStringList> names(suffixes.size());
    if (folder.isEmpty())
        return names;
    if (counted)
        ++folderReads;
    const QStringList lower = lowered(suffixes);
    const QByteArray path = QFile::encodeName(folder);
    DIR* dir = opendir(path.constData());
    if (!dir)
        return names;
    // The descriptor belongs to dir and is closed with it by closedir.
    const int fd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.') // hidden, and "." and ".."
            continue;
        const size_t length = std::strlen(name);
        // Finding the first matching suffix before anything else spares other names the type check
        // and decoding. The last loop starts from it, because earlier suffixes have already
        // failed.
        qsizetype matched = 0;
        while (matched < lower.size() && !endsWith(name, length, lower[matched]))
            ++matched;
        if (matched == lower.size())
            continue;
        bool file = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            // A link counts by what it leads to; some file systems give no type at all.
            struct stat info;
            // Flag 0 makes fstatat follow links, and the name is resolved relative to the open
            // folder. A link that leads nowhere makes the call fail and is left out.
            file = fstatat(fd, name, &info, 0) == 0 && S_ISREG(info.st_mode);
        }
        if (!file)
            continue;
        const QString decoded = QFile::decodeName(QByteArray::fromRawData(name, qsizetype(length)));
        // A name the system's encoding cannot carry could not be opened again by the decoded name.
        if (QFile::encodeName(decoded) != QByteArray::fromRawData(name, qsizetype(length)))
            continue;
        for (qsizetype i = matched; i < lower.size(); ++i)
            if (endsWith(name, length, lower[i]))
                names[i].append(decoded);
    }
    closedir(dir);
    return names;
}

#endif

} // namespace DirectoryLoop
