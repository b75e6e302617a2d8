#pragma once

#include "DriveList.h"
#include "FolderList.h"

#include <QHash>
#include <QWidget>

#include "rules/GameFolder.h"

#include <atomic>
#include <functional>
#include <memory>

class Services;
class WindowPlacer;
class QMimeData;
class QThread;
class QCheckBox;
class QLabel;
class QLineEdit;
class PathLabel;
class QPushButton;

// `bj1`: the game-folder window. Creating it runs its load handling: the stored folder (or the fallback
// folder when it is gone) becomes the game folder, `rpgmask` and the current directory.
class FolderWindow : public QWidget {
    Q_OBJECT
public:
    // The caption it is designed with; start-up replaces it with the window title.
    static inline const QString designCaption = QStringLiteral("Form1");

    // What the load handling took: the folder, its saves, and where the program was started.
    struct Loaded {
        QString stored;    // the stored "path"
        QString folder;    // the folder taken: the stored one, or the fallback when that is not a folder
        QStringList saves; // the folder's saves
        QString
            startedIn; // the current directory before the folder was taken; the drive list shows its drive
    };
    // The load handling without the window, so that start-up takes the game folder (`rpgmask`, the current
    // directory, the beep) even when the window is never built: the folder is read once, and its listing is
    // kept for the main window's first scan.
    // `list` lists a folder's saves; start-up hands in one that may have read the folder already.
    static Loaded
    loadHandling(Services& services,
                 const std::function<QStringList(const QString&)>& list = GameFolder::listSaves);
    // The folder the load handling takes for a stored "path": that folder, or the fallback folder when it
    // is not one.
    static QString folderToTake(const QString& stored);

    // Builds the window and runs its load handling.
    FolderWindow(Services& services, WindowPlacer& places, QWidget* parent = nullptr);
    // Builds the window on what the load handling took earlier, reading nothing more than its folder list.
    FolderWindow(Services& services, WindowPlacer& places, const Loaded& loaded, QWidget* parent = nullptr);
    ~FolderWindow() override;

    // Takes the folder that `Dir1` shows as the game folder.
    void sele();
    // Stores the folder and whether the folder window is skipped next time; says so when that fails.
    void save();

    // Whether the search for a folder with saves, started when neither the stored folder nor the
    // fallback folder holds one, is still running.
    bool isSearching() const { return m_search != nullptr; }

    // The folder a drop of files or folders stands for: the first dropped folder, or a dropped file's.
    static QString droppedFolder(const QMimeData* data);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void makeControls();
    // As in file dialogs: Ctrl+L takes a typed path, Ctrl+H (or the folder list's menu) shows hidden
    // folders, where Wine keeps its prefixes.
    void addPathKeys();
    // Shows the folder taken and its saves.
    void showTaken(const QString& folder, const QStringList& saves);
    void searchForSaves();
    // Shows `folder` in Dir1 with the drive list on its drive, as though the user had opened it.
    void openFolder(const QString& folder);
    void driveChosen(const QString& root);
    // Ctrl+L: a box over the folder for a typed or pasted path; Enter opens it, Esc leaves it.
    void typePath();
    void typedPathEntered();
    void ok();
    void exitProgram();

    Services& m_services;
    WindowPlacer& m_places;
    QPushButton* m_command1 = nullptr;
    QPushButton* m_exit = nullptr;
    QPushButton* m_command2 = nullptr;
    QPushButton* m_command4 = nullptr;
    FolderList* m_dir1 = nullptr;
    DriveList* m_drive1 = nullptr;
    PathLabel* m_label5 = nullptr;
    PathLabel* m_path = nullptr;
    QCheckBox* m_check1 = nullptr;
    QLineEdit* m_pathEdit = nullptr;
    QListWidget* m_file1 = nullptr;
    QString m_previousDrive;
    QHash<QString, QString> m_folderOnDrive; // the last folder shown on each drive
    int m_moves = 0;                         // changes of the folder shown, the user's or the program's
    QThread* m_search = nullptr;             // the running search, if any
    std::shared_ptr<std::atomic_bool> m_stopSearch;
};
