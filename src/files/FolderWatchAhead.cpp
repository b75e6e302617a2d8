#include "FolderWatchAhead.h"

#include <QDir>
#include <QFile>

#include <future>
#include <mutex>

#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace FolderWatchAhead {

namespace {

struct Ahead {
    std::mutex lock;
    QString folder;
    std::future<int> descriptor; // the inotify instance holding the watch, or -1
};

Ahead& ahead() {
    static Ahead held;
    return held;
}

QString plain(const QString& folder) {
    return QDir::cleanPath(QDir::fromNativeSeparators(folder));
}

// With the lock held.
void endLocked(Ahead& held) {
    if (held.descriptor.valid()) {
        const int fd = held.descriptor.get();
#ifdef Q_OS_LINUX
        if (fd >= 0)
            ::close(fd);
#else
        Q_UNUSED(fd);
#endif
    }
    held.folder.clear();
}

} // namespace

void begin(const QString& folder) {
    Ahead& held = ahead();
    const std::lock_guard<std::mutex> guard(held.lock);
    endLocked(held);
#ifdef Q_OS_LINUX
    if (folder.isEmpty())
        return;
    held.folder = plain(folder);
    const QByteArray path = QFile::encodeName(folder);
    held.descriptor = std::async(std::launch::async, [path] {
        const int fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (fd < 0)
            return -1;
        // Attribute changes of its entries are what make the kernel mark them; nothing ever reads the
        // few events this may queue before the watch ends.
        if (::inotify_add_watch(fd, path.constData(), IN_ATTRIB | IN_ONLYDIR) < 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    });
#else
    Q_UNUSED(folder);
#endif
}

void awaitFor(const QString& folder) {
    Ahead& held = ahead();
    const std::lock_guard<std::mutex> guard(held.lock);
    if (held.descriptor.valid() && held.folder == plain(folder))
        held.descriptor.wait();
}

void end() {
    Ahead& held = ahead();
    const std::lock_guard<std::mutex> guard(held.lock);
    endLocked(held);
}

} // namespace FolderWatchAhead
