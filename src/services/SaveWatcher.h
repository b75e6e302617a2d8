#pragma once

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

// Watches the game folder and its saves for changes made by other programs (the game saving, the
// companion): a save written in place, replaced by a rename, added or removed. Events settle for a
// moment and are then checked against what each save held at the last check, so noise (a temporary file
// coming and going, a save touched but not changed) says nothing.
class SaveWatcher : public QObject {
    Q_OBJECT
public:
    // `list` gives the saves' file names in a folder (given with its trailing separator).
    explicit SaveWatcher(std::function<QStringList(const QString&)> list, QObject* parent = nullptr);

    // Watches `folder` (with its trailing separator) and its saves, `saves` (file names) as just
    // listed; the saves as they are now are what later changes are judged against. An empty folder stops
    // watching.
    void watch(const QString& folder, const QStringList& saves);
    QString folder() const { return m_folder; }

    // How long events settle before the saves are checked.
    static constexpr int settleMs = 150;

Q_SIGNALS:
    // The saves (full paths) that changed, appeared or went since the last check.
    void savesChanged(const QStringList& saves);

private:
    void check();
    // Every save of the folder (listed afresh when none are given), by full path, with a digest of its
    // bytes.
    QHash<QString, QByteArray> fingerprints(const QStringList* saves = nullptr) const;
    void rewatch(const QStringList& saves);

    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    std::function<QStringList(const QString&)> m_list;
    QString m_folderPart; // as given, with its trailing separator: the saves' paths begin with it
    QString m_folder;     // as the watcher takes it
    QHash<QString, QByteArray> m_last;
};
