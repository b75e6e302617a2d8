#pragma once

#include "services/ProgramState.h"

#include <QWidget>

#include <array>

class Services;
class WindowPlacer;
class MoneyWindow;
class PathLabel;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;
class SaveWatcher;
class QTimer;

// `bj2`: the main editor window. It offers the saves of the game folder as tabs, shows one party member's
// status at a time, and opens the editor windows on the selected save.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(Services& services, WindowPlacer& places, QWidget* parent = nullptr);
    // What the title says while the game runs from the game folder, after the title itself.
    static inline const QString gameRuns = QStringLiteral(" - 游戏正在运行");
    // How often the window looks for the game.
    static constexpr int gameProbeMs = 1000;
    // The money editor made hidden at start-up, which `moneyb` shows.
    void setMoneyWindow(MoneyWindow* money) { m_money = money; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    // The slot tabs, with the menu of a slot's copies.
    void makeTabs();
    // rw(1) to rw(5), with each member's own menu.
    void makeMemberButtons();
    // The status panel `zt`, and the note under the frames that tells what a write changed.
    void makePanel();
    // What the buttons and the window's keys do.
    void connectButtons();

    void activation();
    // Shows the slot of `place`'s save and its member, when a tab still leads to that save.
    bool showPlace(const ProgramState::Place& place);
    // The member window for member k, who becomes the selected member.
    void openMemberWindow(int k);
    // Saves changed on disk by another program: the tabs and the panel follow, on the same save and
    // member; an open editor window of a changed save says so instead.
    void followChangedSaves(const QStringList& saves);
    // Looks whether the game runs from the game folder, and says so after the title.
    void probeGame();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void rdinfo();
    void tabClicked(int index);
    // Label2 names the current save, or says that there is none.
    void showCurrentSave();
    QString tabHints() const;
    bool rdrw();
    void diszt();
    void selectMember(int k);
    void bcsm();
    void allt();
    void saveButtonsEnabled(bool enabled);
    // Opens an editor window; once it closes, the window tells what its write changed.
    void openEditor(QWidget* editor);
    // Ctrl+Z and Ctrl+Shift+Z (or Ctrl+Y): one step of the current save back or forward.
    void undoRedo(bool undo);
    // A short-lived note saying what the newest write changed and that Ctrl+Z takes it back, when a step
    // was recorded since `since`.
    void tellStep(quint64 since);
    void showNote(const QString& what, const QString& keys);
    quint64 recordings() const;
    void openHistory(int index);
    // The copies of a slot's save, offered on its tab's context menu, and putting one back.
    void backupMenu(const QPoint& position);
    void restoreBackup(int index, const QString& backup, const QString& when);

    Services& m_services;

    WindowPlacer& m_places;
    SaveWatcher* m_watcher = nullptr;
    QTimer* m_gameProbe = nullptr;
    MoneyWindow* m_money = nullptr;
    bool m_scanning = false;     // tab changes made by the scan are not the user's clicks
    bool m_editorOpened = false; // an editor window opened from here is open
    quint64 m_recordingsAtOpen = 0;

    QLabel* m_label1 = nullptr;
    PathLabel* m_label2 = nullptr;
    QTabWidget* m_tab1 = nullptr;
    QListWidget* m_file1 = nullptr;
    QGroupBox* m_frame1 = nullptr;
    QGroupBox* m_frame2 = nullptr;
    QGroupBox* m_frame3 = nullptr;
    QPushButton* m_allt = nullptr;
    QPushButton* m_moneyb = nullptr;
    QPushButton* m_diy = nullptr;
    QPushButton* m_command4 = nullptr;
    std::array<QRadioButton*, 6> m_rw{}; // members 1 to 5; index 0 unused
    QPushButton* m_bcsm = nullptr;
    QPushButton* m_mksm = nullptr;
    QPushButton* m_dress = nullptr;
    QPushButton* m_command5 = nullptr;
    QLabel* m_zt = nullptr;
    QLabel* m_stepNote = nullptr;
    QTimer* m_noteTimer = nullptr;
    QPushButton* m_command3 = nullptr;
    QPushButton* m_command6 = nullptr;
    QPushButton* m_command1 = nullptr;
    QPushButton* m_command2 = nullptr;
};
