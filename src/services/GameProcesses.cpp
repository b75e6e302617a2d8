#include "GameProcesses.h"

#include "files/DirectoryLoop.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <future>
#include <mutex>

#ifdef Q_OS_WIN
#include <windows.h>

#include <tlhelp32.h> // needs windows.h first
#include <vector>
#else
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#endif

namespace GameProcesses {

namespace {

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity pathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity pathCase = Qt::CaseSensitive;
#endif

QString plain(const QString& path) {
    return path.isEmpty() ? QString() : QDir::cleanPath(QDir::fromNativeSeparators(path));
}

bool inside(const QString& path, const QString& folder) {
    const QString p = plain(path);
    if (p.isEmpty() || folder.isEmpty())
        return false;
    return p.compare(folder, pathCase) == 0 || p.startsWith(folder + QLatin1Char('/'), pathCase);
}

// The last part of a path written either way.
QString lastPart(const QString& path) {
    const qsizetype cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

bool isOurs(const Process& process, qint64 ownPid) {
    if (process.pid == ownPid)
        return true;
    for (const QString& name : {lastPart(process.exe), lastPart(process.arguments.value(0))}) {
        QString base = name.toLower();
        if (base.endsWith(QLatin1String(".exe")))
            base.chop(4);
        if (base == QLatin1String("tarvolen-editor") || base == QLatin1String("tarvolen-save"))
            return true;
    }
    return false;
}

// Wine's loader, or a process whose command line begins with a Windows program (as Wine shows them).
bool isWine(const Process& process) {
    const QString exe = lastPart(process.exe);
    static const QStringList loaders{QStringLiteral("wine"), QStringLiteral("wine64"),
                                     QStringLiteral("wine-preloader"), QStringLiteral("wine64-preloader")};
    return loaders.contains(exe) ||
           process.arguments.value(0).endsWith(QLatin1String(".exe"), Qt::CaseInsensitive);
}

// An argument naming an .exe as a path of this system: a Windows path on drive Z: (Wine's view of the
// root), an absolute path, or one relative to the working folder. Empty for another drive's path.
QString systemPath(const QString& argument, const QString& cwd) {
    QString path = argument;
    const bool drive = path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].isLetter();
#ifndef Q_OS_WIN
    if (drive) {
        if (path[0].toUpper() != QLatin1Char('Z'))
            return {};
        path = path.mid(2);
    }
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
    if (QDir::isRelativePath(path) && !drive)
        return cwd.isEmpty() ? QString() : QDir(cwd).filePath(path);
    return path;
}

// The folder's .exe names in lower case. Wine's own services name .exe files too, so the check would
// list a folder of 100k files for each of them, once a second: the list is read again only when the
// folder's own time says that an entry came or went.
struct ExeNames {
    QString listed;
    QDateTime listedChange;
    bool settled = false;
    QSet<QString> names;

    // What a read of `folder` found, begun when the folder's time was `changed`.
    void take(const QString& folder, const QDateTime& changed, const QStringList& found) {
        names.clear();
        for (const QString& entry : found)
            names.insert(entry.toLower());
        listed = folder;
        listedChange = changed;
        // A file system with coarse times may show the same time for a later change in the same tick.
        settled = changed.isValid() && changed.secsTo(QDateTime::currentDateTime()) > 2;
    }
};

ExeNames& known() {
    static ExeNames names;
    return names;
}

const QSet<QString>& exeNames(const QString& folder) {
    ExeNames& cache = known();
    const QDateTime changed = QFileInfo(folder).lastModified();
    // Each name tested as the system gives it: QDir would build a file info of each of the 100k.
    if (folder != cache.listed || !changed.isValid() || changed != cache.listedChange || !cache.settled)
        cache.take(folder, changed, DirectoryLoop::filesEndingWith(folder, QStringLiteral(".exe"), false));
    return cache.names;
}

bool folderHolds(const QString& folder, const QString& name) {
    return exeNames(folder).contains(name.toLower());
}

} // namespace

bool runsGameFrom(const Process& process, const QString& folder, qint64 ownPid) {
    const QString root = plain(folder);
    if (root.isEmpty() || isOurs(process, ownPid))
        return false;
    if (inside(process.exe, root))
        return true;
    const bool wine = isWine(process);
    for (const QString& argument : process.arguments) {
        if (!argument.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
            continue;
        const QString path = systemPath(argument, process.cwd);
        if (!path.isEmpty() && inside(path, root))
            return true;
        // A path on another drive of Wine's: the game's name in the folder is what there is to go by.
        if (path.isEmpty() && wine && folderHolds(root, lastPart(argument)))
            return true;
    }
    return wine && inside(process.cwd, root);
}

void folderProgramsRead(const QString& folder, const QDateTime& changed, const QStringList& names) {
    known().take(plain(folder), changed, names);
}

std::optional<Process> gameProcess(const QList<Process>& processes, const QString& folder, qint64 ownPid) {
    for (const Process& process : processes)
        if (runsGameFrom(process, folder, ownPid))
            return process;
    return std::nullopt;
}

#ifdef Q_OS_WIN

QList<Process> list() {
    QList<Process> found;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return found;
    PROCESSENTRY32W entry;
    entry.dwSize = sizeof(entry);
    std::vector<wchar_t> path(32768);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        const HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        if (!handle)
            continue; // another user's, or the system's: no game of this player's
        DWORD size = DWORD(path.size());
        Process process;
        process.pid = entry.th32ProcessID;
        if (QueryFullProcessImageNameW(handle, 0, path.data(), &size))
            process.exe = QString::fromWCharArray(path.data(), int(size));
        CloseHandle(handle);
        if (!process.exe.isEmpty())
            found.append(process);
    }
    CloseHandle(snapshot);
    return found;
}

namespace {

QList<Process> lookedAt() {
    return list();
}

} // namespace

#else

namespace {

// Plain system calls: the list is read once a second, for every process of the system.
QString linkTarget(const QByteArray& link) {
    char target[4096];
    const ssize_t size = ::readlink(link.constData(), target, sizeof target);
    return size > 0 ? QFile::decodeName(QByteArray(target, int(size))) : QString();
}

QByteArray contents(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray bytes;
    char chunk[4096];
    ssize_t got;
    while ((got = ::read(fd, chunk, sizeof chunk)) > 0 && bytes.size() < 65536)
        bytes.append(chunk, int(got));
    ::close(fd);
    return bytes;
}

// With `cwdAsNeeded`, the working folder only of the processes whose verdict can depend on it: a Wine
// process, or one whose command line names an .exe (runsGameFrom looks at it for no other).
QList<Process> processes(bool cwdAsNeeded) {
    QList<Process> found;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return found;
    while (const dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const long long pid = std::strtoll(entry->d_name, &end, 10);
        if (!end || *end != '\0' || pid <= 0)
            continue;
        const QByteArray base = QByteArrayLiteral("/proc/") + entry->d_name;
        Process process;
        process.pid = pid;
        process.exe = linkTarget(base + "/exe");
        for (const QByteArray& part : contents(base + "/cmdline").split('\0'))
            if (!part.isEmpty())
                process.arguments << QFile::decodeName(part);
        if (process.exe.isEmpty() && process.arguments.isEmpty())
            continue;
        const bool namesExe =
            std::any_of(process.arguments.cbegin(), process.arguments.cend(), [](const QString& a) {
                return a.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive);
            });
        if (!cwdAsNeeded || namesExe || isWine(process))
            process.cwd = linkTarget(base + "/cwd");
        found.append(process);
    }
    ::closedir(proc);
    return found;
}

} // namespace

QList<Process> list() {
    return processes(false);
}

namespace {

QList<Process> lookedAt() {
    return processes(true);
}

} // namespace

#endif

namespace {

struct Ahead {
    std::mutex lock;
    std::future<QList<Process>> look;
    QElapsedTimer begun;
};

Ahead& ahead() {
    static Ahead held;
    return held;
}

// The look begun ahead, if there is one and it is fresh; it serves once.
std::optional<QList<Process>> takeAhead() {
    Ahead& held = ahead();
    const std::lock_guard<std::mutex> guard(held.lock);
    if (!held.look.valid())
        return std::nullopt;
    std::future<QList<Process>> look = std::move(held.look);
    if (held.begun.elapsed() > aheadFreshMs)
        return std::nullopt;
    return look.get();
}

} // namespace

void lookAhead() {
    Ahead& held = ahead();
    const std::lock_guard<std::mutex> guard(held.lock);
    held.begun.start();
    held.look = std::async(std::launch::async, [] { return lookedAt(); });
}

std::optional<Process> running(const QString& folder) {
    if (folder.isEmpty())
        return std::nullopt;
    std::optional<QList<Process>> looked = takeAhead();
    return gameProcess(looked ? *looked : lookedAt(), folder, QCoreApplication::applicationPid());
}

} // namespace GameProcesses
