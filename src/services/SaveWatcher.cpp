#include "SaveWatcher.h"

#include "files/FolderWatchAhead.h"
#include "files/WholeFile.h"

#include <QCryptographicHash>
#include <QDir>

SaveWatcher::SaveWatcher(std::function<QStringList(const QString&)> list, QObject* parent)
    : QObject(parent), m_list(std::move(list)) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMs);
    connect(&m_settle, &QTimer::timeout, this, &SaveWatcher::check);
    // A save replaced by a rename leaves the watch on the old file: the folder's event brings the check,
    // and the check watches the new file.
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { m_settle.start(); });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { m_settle.start(); });
}

void SaveWatcher::watch(const QString& folder, const QStringList& saves) {
    QString plain = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    if (plain == m_folder && !plain.isEmpty()) {
        // The same folder, read again: what changes from now on is news.
        rewatch(m_last.keys());
        return;
    }
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    m_settle.stop();
    m_folderPart = folder;
    m_folder = plain;
    m_last.clear();
    if (m_folder.isEmpty() || !QDir(m_folder).exists()) {
        FolderWatchAhead::end();
        return;
    }
    // Start-up's watch on the folder, if it began one, makes this one cheap; it is not needed after.
    FolderWatchAhead::awaitFor(m_folder);
    m_watcher.addPath(m_folder);
    FolderWatchAhead::end();
    m_last = fingerprints(&saves);
    rewatch(m_last.keys());
}

QHash<QString, QByteArray> SaveWatcher::fingerprints(const QStringList* saves) const {
    QHash<QString, QByteArray> found;
    for (const QString& name : saves ? *saves : m_list(m_folderPart)) {
        const QString path = m_folderPart + name;
        QByteArray bytes;
        // A save that cannot be read now (being written, say) counts as changed when it can be again.
        if (!WholeFile::read(path, bytes, FileResult::Role::Save))
            bytes = QByteArrayLiteral("unreadable");
        found.insert(path, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
    }
    return found;
}

void SaveWatcher::rewatch(const QStringList& saves) {
    const QStringList watched = m_watcher.files();
    QStringList add;
    for (const QString& save : saves)
        if (!watched.contains(QDir::fromNativeSeparators(save)) && !watched.contains(save))
            add << save;
    if (!add.isEmpty())
        m_watcher.addPaths(add);
}

void SaveWatcher::check() {
    if (m_folder.isEmpty())
        return;
    if (!m_watcher.directories().contains(m_folder) && QDir(m_folder).exists())
        m_watcher.addPath(m_folder);
    const QHash<QString, QByteArray> now = fingerprints();
    QStringList changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (m_last.value(it.key()) != it.value())
            changed << it.key();
    for (auto it = m_last.cbegin(); it != m_last.cend(); ++it)
        if (!now.contains(it.key()))
            changed << it.key();
    m_last = now;
    rewatch(now.keys());
    if (!changed.isEmpty()) {
        changed.sort();
        Q_EMIT savesChanged(changed);
    }
}
