#pragma once

#include <QListWidget>
#include <QString>

// `Dir1`: the folder list. It shows the folders from the root down to the current one, then the current
// folder's subfolders; opening one of them makes it the current folder.
class FolderList : public QListWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent = nullptr);

    // The current folder, a full path with native separators; only a root ends with a separator.
    QString path() const { return m_path; }
    // Makes `folder` the current folder and reports the change when it differs from the one shown.
    // A folder that does not exist is refused and nothing changes.
    bool setPath(const QString& folder);

    // How a folder is shown and stored.
    static QString normalized(const QString& folder);

    // Hidden folders (names beginning with a dot) are listed when asked for, and always inside one.
    void setShowHidden(bool show);
    bool showsHidden() const { return m_showHidden; }
    // Whether the current folder is a hidden one or lies inside one.
    bool insideHidden() const;

Q_SIGNALS:
    void changed(const QString& path);

private:
    void refresh();

    QString m_path;
    bool m_showHidden = false;
};
