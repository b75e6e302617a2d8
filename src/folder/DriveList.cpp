/*
 * Fills a combo box with drive roots at construction and keeps each root as the entry's item data,
 * apart from the text shown. driveOf() searches that data for the root a folder lies under, and
 * setDrive() selects the entry with a given root, so the result of the first can be handed to the
 * second. A changed index is reported as driveChanged, with the root.
 */
#include "DriveList.h"

#include "FolderList.h"
#include "files/PathCase.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
    QStringList roots;
#ifdef Q_OS_WIN
    for (const QFileInfo& drive : QDir::drives())
        roots << QDir::toNativeSeparators(drive.absoluteFilePath());
#else
    roots << QStringLiteral("/");
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = QDir::toNativeSeparators(volume.rootPath());
        // Containers mount single files too; only folders can be drives.
        if (volume.isValid() && QFileInfo(volume.rootPath()).isDir() && !roots.contains(root))
            roots << root;
    }
    std::sort(roots.begin() + 1, roots.end());
#endif
    for (const QString& root : roots) {
#ifdef Q_OS_WIN
        const QString label = QStorageInfo(root).name();
        QString text = root.left(2).toLower();
        if (!label.isEmpty())
            text += QStringLiteral(" [%1]").arg(label);
        addItem(text, root);
#else
        addItem(root, root);
#endif
    }
    // Connected after the list is filled, because the first addItem() already moves the index from
    // -1 to 0, which is no choice of the user's.
    connect(this, &QComboBox::currentIndexChanged, this, [this] { Q_EMIT driveChanged(drive()); });
}

QString DriveList::driveOf(const QString& folder) const {
    const QString path = FolderList::normalized(folder);
    QString best;
    for (int i = 0; i < count(); ++i) {
        const QString root = itemData(i).toString();
        // The added separator keeps "/homework" from counting as a folder inside "/home".
        const QString prefix = root.endsWith(QDir::separator()) ? root : root + QDir::separator();
        const bool holds = path.compare(root, pathCase()) == 0 || path.startsWith(prefix, pathCase());
        // The longest root wins: with "/" and "/home" listed, "/home/a" matches both and gives
        // "/home".
        if (holds && root.size() > best.size())
            best = root;
    }
    return best;
}

void DriveList::setDrive(const QString& root) {
    // An unlisted root leaves the choice as it was.
    const int index = findData(root);
    if (index >= 0)
        setCurrentIndex(index);
}
