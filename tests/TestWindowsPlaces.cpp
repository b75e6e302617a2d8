// Where the program looks and what it honours on Windows: the machine's drives, the program folders of
// each drive for the folder search, backups below %LOCALAPPDATA%, and the read-only attribute set by
// another program.
#include <QTest>

#ifdef Q_OS_WIN
#include "FixtureSave.h"
#include "folder/FolderWindow.h"
#include "history/Backups.h"
#include "rules/FolderSearch.h"
#include "savefile/SavePasses.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <windows.h>
#endif

// On other systems a single slot that skips is compiled in place of these tests, so the program
// still builds and runs there and reports why nothing was checked.
class TestWindowsPlaces : public QObject {
    Q_OBJECT

#ifdef Q_OS_WIN
private Q_SLOTS:
    void theDriveListIsTheMachinesDrives() {
        DriveList list;
        QStringList roots;
        for (const QFileInfo& drive : QDir::drives())
            roots << QDir::toNativeSeparators(drive.absoluteFilePath());
        QCOMPARE(list.count(), roots.size());
        for (int i = 0; i < list.count(); ++i) {
            QCOMPARE(list.itemData(i).toString(), roots.at(i));
            // Only the first two characters are compared, so more text may follow the letter: root
            // "C:\" needs an entry starting with "c:".
            QVERIFY(list.itemText(i).startsWith(roots.at(i).left(2).toLower())); // "c:", as Windows 95 had it
        }
        const QString system = QDir::toNativeSeparators(QDir::rootPath());
        QCOMPARE(
            list.driveOf(system + QStringLiteral("Program Files\\Game")).compare(system, Qt::CaseInsensitive),
            0);
    }

    void theSearchLooksInTheProgramFoldersAndTheDriveRoots() {
        const QList<FolderSearch::Place> places = FolderSearch::usualPlaces();
        // Gives the search depth listed for a folder, ignoring case and the kind of slash, or -1
        // when it is not listed, which fails both depth checks below.
        const auto depthOf = [&](const QString& folder) {
            for (const FolderSearch::Place& place : places)
                if (place.folder.compare(QDir::toNativeSeparators(folder), Qt::CaseInsensitive) == 0)
                    return place.depth;
            return -1;
        };
        const QString system = QDir::rootPath();
        // A folder this machine lacks is passed over, as not every Windows has both.
        for (const char* folder : {"Program Files", "Program Files (x86)"})
            if (QFileInfo(system + QLatin1String(folder)).isDir())
                QVERIFY2(depthOf(system + QLatin1String(folder)) >= 3, folder);
        // The drive's root is searched just one level deep, against at least three for the program
        // folders.
        QCOMPARE(depthOf(system), 1);
        // Nothing of a Linux desktop's places.
        for (const FolderSearch::Place& place : places)
            QVERIFY2(!place.folder.contains(QStringLiteral("drive_c")), qPrintable(place.folder));
    }

    void backupsGoBelowLocalAppData() {
        const QString local = QDir::fromNativeSeparators(qEnvironmentVariable("LOCALAPPDATA"));
        // An unset variable would leave just "/" as the prefix tested below.
        QVERIFY(!local.isEmpty());
        // The added slash keeps a neighbour such as Local2 from passing as a folder below Local.
        QVERIFY2(
            QDir::fromNativeSeparators(Backups::defaultRoot()).startsWith(local + u'/', Qt::CaseInsensitive),
            qPrintable(Backups::defaultRoot()));
    }

    void theReadOnlyAttributeKeepsTheSave() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = QDir::toNativeSeparators(dir.filePath(QStringLiteral("存档 1.RPG")));
        FixtureSave save;
        save.writeTo(path);
        // Points into path's own buffer, so path must stay alive and unchanged until the last call
        // that uses name.
        const auto* name = reinterpret_cast<LPCWSTR>(path.utf16());
        // Adds the one attribute to those the file already has.
        QVERIFY(SetFileAttributesW(name, GetFileAttributesW(name) | FILE_ATTRIBUTE_READONLY));
        const PassResult result = writeFunds(path, 777, WriteGuard::none());
        // Cleared before the checks, because a failing check returns at once and would leave a
        // read-only file in the folder that dir has to delete.
        SetFileAttributesW(name, GetFileAttributesW(name) & ~FILE_ATTRIBUTE_READONLY);
        QVERIFY(!result.ok());
        // The refusal must name its cause: the text looked for means "read-only".
        QVERIFY2(result.message().contains(QStringLiteral("只读")), qPrintable(result.message()));
        QCOMPARE(FixtureSave::readFile(path), save.bytes());
    }
#else
private Q_SLOTS:
    void windowsOnly() {
        QSKIP("drives, %LOCALAPPDATA% and file attributes exist only on Windows");
    }
#endif
};

QTEST_MAIN(TestWindowsPlaces)
#include "TestWindowsPlaces.moc"
