/*
 * Lets the user choose the folder whose saves the program works with, and puts the choice into the
 * shared ProgramState. loadHandling() takes a first folder before any widget exists; after that,
 * clicks, drops, typed paths, chosen drives and the background search all go through m_dir1, whose
 * changed signal runs sele(). sele() brings the state, the labels, the buttons and the process's
 * current directory in line with the folder. The OK button, the exit button and closing the window
 * each call save() before they move on.
 */
#include "FolderWindow.h"

#include "files/PathCase.h"
#include "files/SettingsStore.h"
#include "look/Controls.h"
#include "look/Look.h"
#include "look/PathLabel.h"
#include "look/WindowPlacer.h"
#include "rules/FolderSearch.h"
#include "rules/GameFolder.h"
#include "services/CommonActions.h"
#include "services/Platform.h"
#include "services/Services.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QStorageInfo>
#include <QStyle>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <iterator>

// ---- bj1 ----

namespace {

const QString songti = QStringLiteral("宋体");

// The controls, as the window is drawn.
namespace Drawn {
// clang-format off
const Control command1   {"Command1", QStringLiteral("确  定"), {5640, 360,  1215, 375}};
const Control exitButton {"exit",     QStringLiteral("退  出"), {5640, 840,  1215, 375}};
const Control command4   {"Command4", QStringLiteral("交  流"), {5640, 1320, 1215, 375}};
const Control command2   {"Command2", QStringLiteral("关  于"), {5640, 1800, 1215, 375}};
const Control label1     {"Label1",   QStringLiteral("Win 95版 Tarvolen所在文件夹:"), {1440, 120, 3255, 255}};
const Control label5     {"Label5",   QString(),                 {360,  480,  1695, 495}};
const Control path       {"path",     QString(),                 {2400, 480,  2175, 495}};
const Control file1      {"File1",    QString(),                 {240,  1080, 1935, 1350}};
const Control dir1       {"Dir1",     QString(),                 {2400, 1080, 2535, 1350},
                          QStringLiteral("双击打开文件夹；Ctrl+L 输入路径，Ctrl+H 显示隐藏的文件夹")};
const Control check1     {"Check1",   QStringLiteral("下次运行跳过这一屏"), {5160, 2280, 2175, 255}};
const Control label4     {"Label4",   QStringLiteral("驱动器(&V):"), {2280, 2640, 975, 255}};
const Control drive1     {"Drive1",   QString(),                 {2400, 2880, 2535, 300}};
// Over the path while one is typed (Ctrl+L); its caption is the box's hint.
const Control pathEdit   {"pathEdit", QStringLiteral("输入或粘贴文件夹的路径，按回车打开"), {2400, 480, 2535, 330}};
// clang-format on
} // namespace Drawn

} // namespace

// A stored folder that is gone gives way to the fallback. Either one is normalized, so that it can
// be compared with other normalized paths.
QString FolderWindow::folderToTake(const QString& stored) {
    return FolderList::normalized(GameFolder::folderExists(stored) ? stored : GameFolder::fallbackFolder());
}

// Works without a window and returns what the constructor needs to show. The save names come from
// `list`, so the caller decides how a folder is read.
FolderWindow::Loaded FolderWindow::loadHandling(Services& services,
                                                const std::function<QStringList(const QString&)>& list) {
    Loaded loaded;
    // Must be read before setCurrent() below replaces it. The constructor needs it to choose the
    // drive and as a second choice of folder.
    loaded.startedIn = FolderList::normalized(QDir::currentPath());
    loaded.stored = GameFolder::storedFolder(services.platform().settings());
    loaded.folder = folderToTake(loaded.stored);
    ProgramState& state = services.state();
    state.rpgmask = GameFolder::rpgmaskFor(loaded.folder);
    loaded.saves = list(loaded.folder);
    state.keepListing(loaded.saves);
    // The folder list reports the change from the start folder and the folder is then taken once more,
    // so a folder with saves other than the start folder beeps twice.
    if (!loaded.saves.isEmpty()) {
        if (loaded.folder.compare(loaded.startedIn, pathCase()) != 0)
            services.platform().beep();
        services.platform().beep();
    }
    QDir::setCurrent(loaded.folder);
    return loaded;
}

// loadHandling() runs as an argument, so the state and the current directory are already set when
// the QWidget base and the controls are built.
FolderWindow::FolderWindow(Services& services, WindowPlacer& places, QWidget* parent)
    : FolderWindow(services, places, loadHandling(services), parent) {}

FolderWindow::FolderWindow(Services& services, WindowPlacer& places, const Loaded& loaded, QWidget* parent)
    : QWidget(parent), m_services(services), m_places(places) {
    setObjectName(QStringLiteral("bj1"));
    Look::ownLook(this);
    setWindowTitle(designCaption);
    // Sizable in name only: the size is held, and there is no maximize box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(Look::px(7245), Look::px(3840));

    makeControls();
    // Top to bottom, left to right: the lists, then the column of buttons and the box under it.
    QWidget* order[] = {m_file1, m_dir1, m_drive1, m_command1, m_exit, m_command4, m_command2, m_check1};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(m_command1, &QPushButton::clicked, this, &FolderWindow::ok);
    connect(m_exit, &QPushButton::clicked, this, &FolderWindow::exitProgram);
    connect(m_command2, &QPushButton::clicked, this,
            [this] { CommonActions::aboutBox(m_services.platform()); });
    connect(m_command4, &QPushButton::clicked, this,
            [this] { CommonActions::forumCommand(m_services.platform()); });
    connect(m_check1, &QCheckBox::toggled, this, [this](bool ticked) {
        // Only ticking beeps; when showTaken() clears the box, that stays silent.
        if (ticked)
            m_services.platform().beep();
    });

    // What the load handling took. The drive list stays on the drive the program was started on.
    if (!m_dir1->setPath(loaded.folder))
        m_dir1->setPath(loaded.startedIn); // gone since: the list needs a folder to show
    m_drive1->setDrive(m_drive1->driveOf(loaded.startedIn));
    // The drive that driveChosen() goes back to when a newly chosen one is not ready.
    m_previousDrive = m_drive1->drive();
    // Filed under the folder's own drive, which need not be the chosen one: started on C: with the
    // game on D:, the box shows C: while D: remembers the game's folder.
    m_folderOnDrive.insert(m_drive1->driveOf(m_dir1->path()), m_dir1->path());
    showTaken(m_dir1->path(), loaded.saves);
    // Connected after the first setPath() and setDrive(), so these do not run sele() or
    // driveChosen(). The folder was already taken by loadHandling(), and running sele() here would
    // list its saves and beep again.
    connect(m_dir1, &FolderList::changed, this, [this](const QString& path) {
        // Counts changes of folder, so that searchForSaves() can tell whether one happened while
        // it was searching.
        ++m_moves;
        m_folderOnDrive.insert(m_drive1->driveOf(path), path);
        sele();
    });
    connect(m_drive1, &DriveList::driveChanged, this, &FolderWindow::driveChosen);

    addPathKeys();

    // A first run, or the game moved: look for it where games are usually installed.
    if (loaded.saves.isEmpty())
        searchForSaves();
    setAcceptDrops(true);

    Look::centre(this);
}

// In the order they were first drawn, which is the order they lie in, one over the other.
void FolderWindow::makeControls() {
    const QFont song = Look::font(songti, 10.5);
    const auto button = [&](const Control& control) {
        QPushButton* b = Controls::button(this, control, song);
        b->setAutoDefault(false);
        return b;
    };
    m_command1 = button(Drawn::command1);
    // Stays disabled until showTaken() is given a folder with saves.
    m_command1->setEnabled(false);
    m_exit = button(Drawn::exitButton);
    m_dir1 = Controls::make<FolderList>(this, Drawn::dir1);
    m_drive1 = Controls::make<DriveList>(this, Drawn::drive1);
    QLabel* label1 = Controls::label(this, Drawn::label1, song);
    Look::setTextColor(label1, Qt::blue);
    // The drive list must exist by now: as the label's buddy it gets the focus when Alt+V, the
    // caption's mnemonic, is pressed.
    Controls::label(this, Drawn::label4)->setBuddy(m_drive1);
    m_label5 = Controls::make<PathLabel>(this, Drawn::label5);
    m_path = Controls::make<PathLabel>(this, Drawn::path);
    for (PathLabel* label : {m_label5, m_path}) {
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(true);
    }
    m_check1 = Controls::captioned<QCheckBox>(this, Drawn::check1);
    m_file1 = Controls::make<QListWidget>(this, Drawn::file1);
    m_file1->setEnabled(false); // shows the saves; choosing among them is the main window's job
    m_command2 = button(Drawn::command2);
    m_command4 = button(Drawn::command4);
}

void FolderWindow::addPathKeys() {
    m_pathEdit = Controls::make<QLineEdit>(this, Drawn::pathEdit);
    m_pathEdit->setPlaceholderText(Drawn::pathEdit.caption);
    m_pathEdit->hide();
    connect(m_pathEdit, &QLineEdit::returnPressed, this, &FolderWindow::typedPathEntered);
    // The shortcut works only while the edit itself has the focus, so Escape elsewhere in the
    // window is left alone.
    auto* leaveEdit =
        new QShortcut(QKeySequence(Qt::Key_Escape), m_pathEdit, nullptr, nullptr, Qt::WidgetShortcut);
    connect(leaveEdit, &QShortcut::activated, this, [this] {
        m_pathEdit->hide();
        m_dir1->setFocus();
    });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this), &QShortcut::activated, this,
            &FolderWindow::typePath);
    auto* showHidden = new QAction(QStringLiteral("显示隐藏的文件夹(&H)"), this);
    showHidden->setObjectName(QStringLiteral("showHidden"));
    showHidden->setCheckable(true);
    showHidden->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    showHidden->setShortcutContext(Qt::WindowShortcut);
    addAction(showHidden);
    connect(showHidden, &QAction::toggled, m_dir1, &FolderList::setShowHidden);
    auto* typeAction = new QAction(QStringLiteral("输入路径(&L)…"), this);
    typeAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    typeAction->setShortcutContext(Qt::WidgetShortcut); // the window's shortcut above takes the key
    connect(typeAction, &QAction::triggered, this, &FolderWindow::typePath);
    m_dir1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_dir1, &QWidget::customContextMenuRequested, this,
            [this, showHidden, typeAction](const QPoint& at) {
                // The menu borrows both actions, which belong to the window and outlive it. The
                // tick on the hidden folders entry is therefore the same whether it was set here
                // or with Ctrl+H.
                QMenu menu(this);
                menu.addAction(showHidden);
                menu.addAction(typeAction);
                menu.exec(m_dir1->viewport()->mapToGlobal(at));
            });
}

FolderWindow::~FolderWindow() {
    // The thread is a child of this window, and a QThread must not be destroyed while it runs. So
    // the search is told to stop and then waited for; m_search is null if none was started or its
    // end was already handled.
    if (m_search) {
        *m_stopSearch = true;
        m_search->wait();
    }
}

void FolderWindow::searchForSaves() {
    // The thread's function holds its own reference to the flag, so the pointer it passes to the
    // search stays valid as long as it runs.
    m_stopSearch = std::make_shared<std::atomic_bool>(false);
    // Written by the worker alone and read only after finished, so it needs no lock.
    auto found = std::make_shared<QString>();
    m_search = QThread::create([stop = m_stopSearch, found] {
        *found = FolderSearch::find(FolderSearch::usualPlaces(), {}, stop.get());
    });
    m_search->setParent(this);
    // If this is 0 and the user opens another folder during the search, m_moves is 1 at the end
    // and the result is dropped.
    const int movesAtStart = m_moves;
    // The signal is emitted in the worker thread, but with this window as context the handler is
    // queued to the window's own thread, where widgets may be touched.
    connect(m_search, &QThread::finished, this, [this, found, movesAtStart] {
        m_search->deleteLater();
        // Cleared along with the deferred deletion, so the destructor does not wait on a thread
        // object that is gone.
        m_search = nullptr;
        // The user's own choice of folder wins over the search.
        if (!found->isEmpty() && m_moves == movesAtStart)
            openFolder(*found);
    });
    m_search->start(QThread::LowPriority);
}

// The first local item that exists decides: a folder stands for itself, and "/games/a/x.txt" gives
// "/games/a". Web addresses and vanished files are passed over, and an empty result means there is
// nothing to take.
QString FolderWindow::droppedFolder(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return {};
    for (const QUrl& url : data->urls()) {
        const QFileInfo info(url.toLocalFile());
        if (!url.isLocalFile() || !info.exists())
            continue;
        return QDir::toNativeSeparators(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
    }
    return {};
}

namespace {

// A dropped folder is only read, so the drop is taken as a link, or else as a copy, never as a move: a
// file manager deletes the source of a move once the drop is taken.
bool takeAsLinkOrCopy(QDropEvent* event) {
    // These are the actions the drag's source allows. A source that offers nothing but a move is
    // refused.
    const Qt::DropActions possible = event->possibleActions();
    if (possible & Qt::LinkAction)
        event->setDropAction(Qt::LinkAction);
    else if (possible & Qt::CopyAction)
        event->setDropAction(Qt::CopyAction);
    else
        return false;
    event->accept();
    return true;
}

} // namespace

void FolderWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!droppedFolder(event->mimeData()).isEmpty())
        takeAsLinkOrCopy(event);
}

void FolderWindow::dragMoveEvent(QDragMoveEvent* event) {
    // The action is chosen again for each move event, as it was on entering.
    if (!droppedFolder(event->mimeData()).isEmpty())
        takeAsLinkOrCopy(event);
    else
        event->ignore();
}

void FolderWindow::dropEvent(QDropEvent* event) {
    const QString folder = droppedFolder(event->mimeData());
    if (folder.isEmpty() || !takeAsLinkOrCopy(event))
        return;
    openFolder(folder);
}

void FolderWindow::typePath() {
    // Starts from the current path, all selected: typing replaces it, while an arrow key keeps it
    // for editing.
    m_pathEdit->setText(m_dir1->path());
    m_pathEdit->show();
    m_pathEdit->raise();
    m_pathEdit->setFocus(Qt::ShortcutFocusReason);
    m_pathEdit->selectAll();
}

void FolderWindow::typedPathEntered() {
    const QString folder = GameFolder::typedFolder(m_pathEdit->text());
    // An empty result closes the box and leaves the folder as it was. A folder that does not exist
    // keeps the box open with its text, so that it can be corrected.
    if (folder.isEmpty()) {
        m_pathEdit->hide();
        m_dir1->setFocus();
        return;
    }
    if (!GameFolder::folderExists(folder)) {
        m_services.platform().messageBoxFor(this, QStringLiteral("没有找到文件夹 %1。").arg(folder));
        m_pathEdit->setFocus();
        return;
    }
    m_pathEdit->hide();
    openFolder(folder);
    m_dir1->setFocus();
}

void FolderWindow::openFolder(const QString& folder) {
    {
        // Only the list follows; choosing the drive would move Dir1 to that drive's last folder.
        const QSignalBlocker quiet(m_drive1);
        m_drive1->setDrive(m_drive1->driveOf(folder));
        // driveChosen() does not run while the signals are blocked, so its record of the last good
        // drive is updated here.
        m_previousDrive = m_drive1->drive();
    }
    m_dir1->setPath(folder); // runs sele when the folder differs from the one shown
}

// Takes the folder shown in m_dir1. It runs on each reported change, and driveChosen() also calls
// it directly.
void FolderWindow::sele() {
    const QString folder = m_dir1->path();
    // Must come before showTaken(), which reads the mask back from the state.
    m_services.state().rpgmask = GameFolder::rpgmaskFor(folder);
    const QStringList saves = GameFolder::listSaves(folder);
    m_services.state().keepListing(saves);
    showTaken(folder, saves);
    if (!saves.isEmpty())
        m_services.platform().beep();
    // Keeps the process's current directory on the folder shown, so relative paths resolve there.
    QDir::setCurrent(folder);
}

// Updates the display only, with a listing made by the caller; the constructor can use it without
// another beep or another reading of the folder.
void FolderWindow::showTaken(const QString& folder, const QStringList& saves) {
    m_path->setPath(folder);
    m_label5->setPath(m_services.state().rpgmask);
    m_command1->setEnabled(!saves.isEmpty());
    m_check1->setEnabled(!saves.isEmpty());
    // A disabled box would otherwise keep its tick, and save() would store the wish to skip this
    // window for a folder without saves.
    if (saves.isEmpty())
        m_check1->setChecked(false);
    m_file1->clear();
    m_file1->addItems(saves);
}

// Stores the folder shown and the skip box. A failure is reported but not returned, so the callers
// go on to leave the window all the same.
void FolderWindow::save() {
    SettingsStore& settings = m_services.platform().settings();
    if (!GameFolder::storeSettings(settings, m_path->text(), m_check1->isChecked()))
        CommonActions::showFailure(m_services.platform(),
                                   QStringLiteral("保存设置（游戏文件夹和“下次运行跳过这一屏”的选择）"),
                                   settings.failure());
}

void FolderWindow::driveChosen(const QString& root) {
    if (!QStorageInfo(root).isReady() || !QFileInfo(root).isReadable()) {
        m_services.platform().messageBox(QStringLiteral("驱动器 %1 没有准备好。").arg(root));
        // Without the blocker, going back to the previous drive would count as a new choice and
        // run this method again, moving the folder list.
        const QSignalBlocker quiet(m_drive1);
        m_drive1->setDrive(m_previousDrive);
        return;
    }
    m_previousDrive = root;
    // Empty for a drive not visited yet, which then opens at its root. After leaving D:\Games\A
    // for C:, choosing D: again returns to D:\Games\A if it still exists.
    const QString remembered = m_folderOnDrive.value(root);
    m_dir1->setPath(GameFolder::folderExists(remembered) ? remembered : root);
    // When setPath() changed the folder, its signal has already run sele(), so the folder is taken
    // twice and one with saves beeps twice, as in loadHandling(). When the folder was the same,
    // this is the only run.
    sele();
}

void FolderWindow::ok() {
    save();
    QWidget* bj2 = m_places.mainWindow();
    // With no main window to go to, this one stays visible; the settings are stored by then.
    if (!bj2)
        return;
    hide();
    m_places.activation().show(bj2);
}

void FolderWindow::exitProgram() {
    save();
    m_services.end();
}

void FolderWindow::closeEvent(QCloseEvent* event) {
    // Closing by the title bar stores the settings and ends the program just as the exit button
    // does.
    save();
    event->accept();
    m_services.end();
}
