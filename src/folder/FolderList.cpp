/*
 * Shows a path as indented rows in a flat list, each row holding its full path and depth as item
 * data. Activating a row goes through setPath(), which checks the folder, stores its normalized
 * form in m_path, rebuilds the rows and then reports a difference. Rows are rebuilt from m_path
 * and the disk, never edited in place, so a listener on changed already finds the new path and
 * rows.
 */
#include "FolderList.h"

#include "IndentDelegate.h"
#include "files/PathCase.h"
#include "rules/GameFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QStyle>

FolderList::FolderList(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new IndentDelegate(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A long folder name keeps its start and its end in view; the whole path is the item's tooltip.
    setTextElideMode(Qt::ElideMiddle);
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // The path is copied out of the item first, since refresh() deletes all items, this one
        // included.
        if (!setPath(item->data(pathRole).toString()))
            refresh(); // the folder went away meanwhile
    });
}

QString FolderList::normalized(const QString& folder) {
    // A relative name is resolved against the process's current directory, and "/a/../b/" becomes
    // "/b".
    return QDir::toNativeSeparators(QDir::cleanPath(QDir(folder).absolutePath()));
}

bool FolderList::setPath(const QString& folder) {
    if (!GameFolder::folderExists(folder))
        return false;
    const QString path = normalized(folder);
    // Where pathCase() ignores case, another spelling of the same folder is stored and shown but
    // not reported. The first folder set is reported, since m_path starts empty.
    const bool differs = path.compare(m_path, pathCase()) != 0;
    m_path = path;
    refresh();
    if (differs)
        Q_EMIT changed(m_path);
    return true;
}

void FolderList::refresh() {
    clear();
    QStringList chain; // the root first, the current folder last
    QDir dir(QDir::fromNativeSeparators(m_path));
    chain.prepend(dir.absolutePath());
    // For "/home/a" the chain is "/", "/home", "/home/a", at depths 0, 1 and 2. It starts lower if
    // a parent cannot be entered.
    while (!dir.isRoot() && dir.cdUp())
        chain.prepend(dir.absolutePath());

    // The selected folder's icon is drawn as it is: the one Qt would make for it takes the desktop's colours.
    const auto steady = [this](QStyle::StandardPixmap which) {
        const QSize size = iconSize().isValid() ? iconSize() : QSize(16, 16);
        const QPixmap picture = style()->standardIcon(which, nullptr, this).pixmap(size, devicePixelRatioF());
        QIcon icon;
        icon.addPixmap(picture, QIcon::Normal);
        icon.addPixmap(picture, QIcon::Selected);
        return icon;
    };
    const QIcon open = steady(QStyle::SP_DirOpenIcon);
    const QIcon closed = steady(QStyle::SP_DirClosedIcon);
    int depth = 0;
    for (const QString& folder : chain) {
        // A root has no file name, so its whole path is shown instead.
        const QString name = QFileInfo(folder).fileName();
        auto* item =
            new QListWidgetItem(open, name.isEmpty() ? QDir::toNativeSeparators(folder) : name, this);
        item->setData(pathRole, folder);
        item->setData(depthRole, depth++);
        item->setToolTip(QDir::toNativeSeparators(folder));
    }
    // Must be taken before the subfolders are added: only now is the last row the current folder.
    QListWidgetItem* current = item(count() - 1);

    QDir here(QDir::fromNativeSeparators(m_path));
    QDir::Filters filters = QDir::Dirs | QDir::NoDotAndDotDot;
    if (m_showHidden || insideHidden())
        filters |= QDir::Hidden;
    const QStringList subfolders = here.entryList(filters, QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
    for (const QString& name : subfolders) {
        auto* item = new QListWidgetItem(closed, name, this);
        item->setData(pathRole, here.filePath(name));
        // The loop above left depth one past the current folder's, so all subfolders sit one step
        // deeper than it.
        item->setData(depthRole, depth);
        item->setToolTip(QDir::toNativeSeparators(here.filePath(name)));
    }
    if (current) {
        setCurrentItem(current);
        scrollToItem(current);
    }
}

void FolderList::setShowHidden(bool show) {
    if (show == m_showHidden)
        return;
    m_showHidden = show;
    refresh();
}

bool FolderList::insideHidden() const {
    QDir dir(QDir::fromNativeSeparators(m_path));
    // Climbs from the current folder, so "/home/u/.config/app" counts as hidden because of its
    // parent. The root itself is not tested.
    while (!dir.isRoot()) {
        if (QFileInfo(dir.absolutePath()).isHidden())
            return true;
        if (!dir.cdUp())
            break;
    }
    return false;
}
