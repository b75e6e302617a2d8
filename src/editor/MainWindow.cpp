#include "MainWindow.h"

#include "editwindows/EditorWindow.h"
#include "editwindows/HistoryWindow.h"
#include "editwindows/MemberWindow.h"
#include "editwindows/MoneyWindow.h"
#include "editwindows/SpecialWindow.h"
#include "editwindows/SpellWindow.h"
#include "files/WholeFile.h"
#include "history/Backups.h"
#include "history/History.h"
#include "look/Controls.h"
#include "look/DisplayText.h"
#include "look/Look.h"
#include "look/PathLabel.h"
#include "look/WindowPlacer.h"
#include "rules/GameFolder.h"
#include "rules/PartyEdits.h"
#include "rules/SlotRules.h"
#include "rules/StatusText.h"
#include "savefile/GameNames.h"
#include "savefile/SaveDiff.h"
#include "services/CommonActions.h"
#include "services/GameProcesses.h"
#include "services/Platform.h"
#include "services/SaveWatcher.h"
#include "services/Services.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace {

const QString songti = QStringLiteral("宋体");

QString withoutBlanks(QString text) {
    text.remove(QLatin1Char(' '));
    return text;
}

// A button whose caption runs onto a second line when it is wider than the button, as the long
// caption of the reset button must.
class WrappingButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        painter.drawControl(QStyle::CE_PushButton, option);
        painter.setPen(
            palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        painter.drawText(rect().adjusted(3, 1, -3, -1), Qt::AlignCenter | Qt::TextWordWrap, text());
    }
};

// The controls other than the buttons, as the window is drawn.
namespace Drawn {
// clang-format off
const Control label1   {"Label1",   QStringLiteral("当前修改的文件："), {600,  120,  1695, 255}};
const Control label2   {"Label2",   QStringLiteral("Label2"),           {2520, 120,  4095, 255}};
const Control tab1     {"tab1",     QString(),                          {240,  480,  6495, 3855}};
const Control file1    {"File1",    QString(),                          {1080, 4320, 1695, 1170}};
const Control frame1   {"frame1",   QStringLiteral("物品编辑"),         {360,  960,  1935, 2295}};
const Control frame2   {"Frame2",   QStringLiteral("人物属性编辑"),     {2400, 960,  4215, 3015}};
const Control frame3   {"Frame3",   QStringLiteral("干什么？"),         {1440, 240,  2535, 2655}}; // in Frame2
const Control zt       {"zt",       QString(),                          {6840, 1080, 1695, 2775},
                        QStringLiteral("双击（或按 F2）编辑这位队员的属性和法术")};
const Control stepNote {"stepNote", QString(),                          {240,  4380, 2580, 660}};
// clang-format on

// The member buttons rw(1) to rw(5) in Frame2, one under the other; member 5 stands above member 4.
QRect rw(int k) {
    constexpr std::array<int, 6> top{0, 360, 840, 1320, 2280, 1800};
    return {240, top[size_t(k)], 1095, 375};
}
} // namespace Drawn

} // namespace

MainWindow::MainWindow(Services& services, WindowPlacer& places, QWidget* parent)
    : QWidget(parent), m_services(services), m_places(places) {
    setObjectName(QStringLiteral("bj2"));
    Look::ownLook(this);
    setWindowTitle(QStringLiteral("Form1"));
    // Sizable, with a minimize box and no maximize box; the controls keep their places whatever the size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    resize(Look::px(8730), Look::px(5100));
    buildWindow();
    m_watcher = new SaveWatcher(&GameFolder::listSaves, this);
    connect(m_watcher, &SaveWatcher::savesChanged, this, &MainWindow::followChangedSaves);
    m_gameProbe = new QTimer(this);
    m_gameProbe->setInterval(gameProbeMs);
    connect(m_gameProbe, &QTimer::timeout, this, &MainWindow::probeGame);
    m_gameProbe->start();

    Look::centre(this);

    m_places.setMainWindow(this);
    m_places.activation().track(this, [this] { activation(); });
}

void MainWindow::buildWindow() {
    // The window's buttons, as it is drawn, and the member each one is kept in.
    struct Button {
        QPushButton* MainWindow::*member;
        Control control;
        bool song = true; // the reset button keeps the window's default font
    };
    // clang-format off
    const Button itemButtons[] = { // in frame1
        {&MainWindow::m_allt,   {"allt",   QStringLiteral("拥有所有物品"), {240, 360,  1455, 495},
                                 QStringLiteral("使主角拥有游戏可能出现的所有物品")}},
        {&MainWindow::m_moneyb, {"moneyb", QStringLiteral("修改金钱"),     {240, 960,  1455, 495},
                                 QStringLiteral("钱不是万能的，但没钱是万万不能的") + QLatin1Char('(') +
                                     GameNames::spellName(100) + QStringLiteral("? )")}},
        {&MainWindow::m_diy,    {"diy",    QStringLiteral("自 定 义"),     {240, 1560, 1455, 495},
                                 QStringLiteral("如果以上两条还不能满足您的要求的话")}},
    };
    const Button specialButton[] = {
        {&MainWindow::m_command4, {"Command4", QStringLiteral("特殊修改"), {600, 3480, 1455, 495},
                                   QStringLiteral("修改人数、坐标、场景等，不要轻用")}},
    };
    const Button doButtons[] = { // in Frame3
        {&MainWindow::m_bcsm,     {"bcsm",     QStringLiteral("  变 成 超 人 ！"), {240, 240,  2055, 495},
                                   QStringLiteral("这点小事由小的来办即可！")}},
        {&MainWindow::m_mksm,     {"mksm",     QStringLiteral("  制 造 超 人 ！"), {240, 840,  2055, 495},
                                   QStringLiteral("怎么？您一定要自己动手，这怎么好意思！")}},
        {&MainWindow::m_dress,    {"dress",    QStringLiteral("穿 圣 衣"),         {240, 1440, 2055, 495},
                                   QStringLiteral("快快快，把我的红斗篷拿来！")}},
        {&MainWindow::m_command5, {"Command5", QStringLiteral("仙 术 编 辑"),      {240, 2040, 2055, 495},
                                   QStringLiteral("想让%1学会“%2”，还是想让%3玩一玩“%4”？")
                                       .arg(GameNames::member(1), withoutBlanks(GameNames::spellName(1)),
                                            GameNames::member(2), withoutBlanks(GameNames::spellName(76)))}},
    };
    const Button bottomButtons[] = {
        {&MainWindow::m_command3, {"Command3", QStringLiteral("关于本软件"),           {2880, 4440, 1395, 480}}},
        {&MainWindow::m_command6, {"Command6", QStringLiteral("交流论坛"),             {4320, 4440, 1335, 495}}},
        {&MainWindow::m_command1, {"Command1", QStringLiteral("下次运行重新选择路径"), {5760, 4440, 1335, 495}},
         false},
        {&MainWindow::m_command2, {"Command2", QStringLiteral("退   出"),              {7200, 4440, 1335, 495}}},
    };
    // clang-format on
    const auto makeButtons = [this](QWidget* parent, const auto& rows) {
        for (const Button& row : rows) {
            auto* b = Controls::captioned<WrappingButton>(parent, row.control);
            if (row.song)
                b->setFont(Look::font(songti, 10.5));
            this->*row.member = b;
        }
    };

    m_label1 = Controls::plainLabel(this, Drawn::label1, Look::font(songti, 10.5));
    m_label2 = Controls::captioned<PathLabel>(this, Drawn::label2);
    m_label2->setFont(Look::font(songti, 10.5));
    Look::setTextColor(m_label2, Qt::blue);

    // Made first so that the frames and buttons standing in its area lie in front of it.
    makeTabs();

    m_file1 = Controls::make<QListWidget>(this, Drawn::file1);
    m_file1->hide(); // only lists the saves for the scan

    m_frame1 = Controls::frame(this, Drawn::frame1);
    makeButtons(m_frame1, itemButtons);
    makeButtons(this, specialButton);

    m_frame2 = Controls::frame(this, Drawn::frame2);
    makeMemberButtons();

    m_frame3 = Controls::frame(m_frame2, Drawn::frame3);
    makeButtons(m_frame3, doButtons);

    makePanel();
    makeButtons(this, bottomButtons);

    m_frame1->raise();
    m_frame2->raise();
    m_command4->raise();

    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false); // the window has no default button

    // Top to bottom, left to right: the item buttons, the members (as they stand, member 5 above member 4),
    // what to do with them, then the row at the bottom. Picking a member leaves the order as it is.
    const QList<QWidget*> order{m_tab1,  m_allt,     m_moneyb,   m_diy,      m_command4, m_rw[1],
                                m_rw[2], m_rw[3],    m_rw[5],    m_rw[4],    m_bcsm,     m_mksm,
                                m_dress, m_command5, m_command3, m_command6, m_command1, m_command2};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connectButtons();
}

void MainWindow::makeTabs() {
    m_tab1 = Controls::make<QTabWidget>(this, Drawn::tab1);
    m_tab1->setFont(Look::font(songti, 12, true));
    connect(m_tab1, &QTabWidget::currentChanged, this, [this](int index) {
        if (!m_scanning)
            tabClicked(index);
    });
    // The tabs keep their look; the copies of a slot's save are on its tab's context menu.
    m_tab1->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tab1->tabBar(), &QWidget::customContextMenuRequested, this, &MainWindow::backupMenu);
    // From the keyboard, the menu key and Shift+F10 open the menu of the selected tab, wherever the focus is.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, [this] {
            const QTabBar* bar = m_tab1->tabBar();
            if (bar->currentIndex() >= 0)
                backupMenu(bar->tabRect(bar->currentIndex()).center());
        });
    }
}

void MainWindow::makeMemberButtons() {
    for (int k = 1; k <= 5; ++k) {
        m_rw[k] = new QRadioButton(GameNames::member(k), m_frame2);
        Controls::name(m_rw[k], QStringLiteral("rw(%1)").arg(k), Drawn::rw(k));
        // A click selects the member again even when it is on already, so the panel is redrawn.
        connect(m_rw[k], &QRadioButton::clicked, this, [this, k] { selectMember(k); });
        // One member's own values: the member buttons' menu.
        m_rw[k]->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_rw[k], &QWidget::customContextMenuRequested, this, [this, k](const QPoint& at) {
            auto* menu = new QMenu(this);
            menu->setObjectName(QStringLiteral("memberMenu"));
            menu->setAttribute(Qt::WA_DeleteOnClose);
            QAction* edit = menu->addAction(QStringLiteral("编辑属性…"));
            edit->setObjectName(QStringLiteral("editMember"));
            edit->setEnabled(m_services.state().hasCurrentSave());
            connect(edit, &QAction::triggered, this, [this, k] { openMemberWindow(k); });
            menu->popup(m_rw[k]->mapToGlobal(at));
        });
    }
}

void MainWindow::makePanel() {
    m_zt = Controls::label(this, Drawn::zt);
    m_zt->setWordWrap(true);
    m_zt->setProperty("caption", QString());

    // What the newest write changed, and the key that takes it back; hidden until a write.
    m_stepNote = Controls::make<QLabel>(this, Drawn::stepNote);
    m_stepNote->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Look::setTextColor(m_stepNote, QColor(0, 0, 128));
    m_stepNote->hide();
    m_noteTimer = new QTimer(this);
    m_noteTimer->setSingleShot(true);
    m_noteTimer->setInterval(10000);
    connect(m_noteTimer, &QTimer::timeout, m_stepNote, &QWidget::hide);
    // A double-click on the panel edits the member it shows.
    m_zt->installEventFilter(this);
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    f2->setObjectName(QStringLiteral("editMemberKey"));
    connect(f2, &QShortcut::activated, this, [this] { openMemberWindow(m_services.state().selectedMember); });
}

void MainWindow::connectButtons() {
    connect(m_allt, &QPushButton::clicked, this, [this] { allt(); });
    connect(m_bcsm, &QPushButton::clicked, this, [this] { bcsm(); });
    connect(m_moneyb, &QPushButton::clicked, this, [this] {
        if (m_money && m_services.state().hasCurrentSave())
            openEditor(m_money);
    });
    connect(m_command5, &QPushButton::clicked, this, [this] {
        if (m_services.state().hasCurrentSave())
            openEditor(new SpellWindow(m_services, m_places));
    });
    connect(m_command4, &QPushButton::clicked, this, [this] {
        if (m_services.state().hasCurrentSave())
            openEditor(new SpecialWindow(m_services, m_places));
    });
    // One step of the current save back or forward, as in any editor.
    const auto shortcut = [this](const QKeySequence& keys, const char* name, bool undo) {
        auto* s = new QShortcut(keys, this);
        s->setObjectName(QLatin1String(name));
        connect(s, &QShortcut::activated, this, [this, undo] { undoRedo(undo); });
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), "undo", true);
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), "redo", false);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Y), "redoY", false);
    connect(m_mksm, &QPushButton::clicked, this, [this] {
        m_services.platform().messageBox(
            QStringLiteral("武术5000点还不满足？？\r\r该功能将在正式版中提供。"));
    });
    connect(m_dress, &QPushButton::clicked, this, [this] {
        m_services.platform().messageBox(
            QStringLiteral("请在游戏中用“ 物品 装备 ”指令\r\r该功能将在正式版中提供。"));
    });
    connect(m_diy, &QPushButton::clicked, this, [this] {
        m_services.platform().messageBox(QStringLiteral("怎么，拥有所有的物品还不满足？\r\r"
                                                        "开个玩笑罢了，该功能将在正式版中提供，\r\r"
                                                        "免得主角带着一吨道具闯荡江湖。\r\r"
                                                        "不过本软件无法制造出愿游戏中没有物品。"));
    });
    connect(m_command3, &QPushButton::clicked, this,
            [this] { CommonActions::aboutBox(m_services.platform()); });
    connect(m_command6, &QPushButton::clicked, this,
            [this] { CommonActions::forumCommand(m_services.platform()); });
    connect(m_command1, &QPushButton::clicked, this, [this] {
        SettingsStore& settings = m_services.platform().settings();
        if (!GameFolder::resetSettings(settings))
            CommonActions::showFailure(m_services.platform(),
                                       QStringLiteral("删除保存的设置（游戏文件夹和是否跳过选择路径）"),
                                       settings.failure());
    });
    connect(m_command2, &QPushButton::clicked, this, [this] { close(); });
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Behind an open editor the window is disabled: closing it would drop what the editor holds.
    if (m_places.openEditor()) {
        event->ignore();
        m_places.showOpenEditor();
        return;
    }
    event->accept();
    m_services.end();
}

// Every return to the window starts again from slot 1 and party member 1, but for the windows that ask
// to come back to where they were opened.
void MainWindow::activation() {
    const std::optional<ProgramState::Place> place =
        std::exchange(m_services.state().returnPlace, std::nullopt);
    rdinfo();
    probeGame();
    if (!place || !showPlace(*place)) {
        rdrw();
        selectMember(1);
    }
    if (std::exchange(m_editorOpened, false))
        tellStep(m_recordingsAtOpen);
}

void MainWindow::openEditor(QWidget* editor) {
    m_editorOpened = true;
    m_recordingsAtOpen = recordings();
    m_places.activation().show(editor);
}

quint64 MainWindow::recordings() const {
    return m_services.history() ? m_services.history()->recordings() : 0;
}

void MainWindow::showNote(const QString& what, const QString& keys) {
    // In the free corner under the frames, where it covers none of the window's values, for a while.
    const QString full = what + u'\n' + keys;
    m_stepNote->setToolTip(full);
    m_stepNote->setText(m_stepNote->fontMetrics().elidedText(what, Qt::ElideRight, m_stepNote->width()) +
                        u'\n' + keys);
    m_stepNote->show();
    m_stepNote->raise();
    m_noteTimer->start();
}

void MainWindow::tellStep(quint64 since) {
    const History* history = m_services.history();
    if (!history || history->recordings() == since || !history->lastRecorded())
        return;
    showNote(QStringLiteral("改变了：%1").arg(SaveDiff::summary(history->lastChanges())),
             QStringLiteral("按 Ctrl+Z 可以撤销。"));
}

void MainWindow::undoRedo(bool undo) {
    History* history = m_services.history();
    ProgramState& state = m_services.state();
    if (!history || !state.hasCurrentSave())
        return;
    const History::Outcome outcome =
        undo ? history->undo(state.currentSave()) : history->redo(state.currentSave());
    if (!outcome.result) {
        CommonActions::showFailure(m_services.platform(),
                                   undo ? QStringLiteral("撤销") : QStringLiteral("重做"), outcome.result);
        return;
    }
    if (outcome.step == 0) { // nothing to undo or redo
        m_services.platform().beep();
        return;
    }
    if (!outcome.ok()) {
        m_services.platform().messageBox(outcome.refusal);
        return;
    }
    rdrw();
    selectMember(state.selectedMember >= 1 ? state.selectedMember : 1);
    showNote(QStringLiteral("%1：%2").arg(outcome.action.trimmed(), SaveDiff::summary(outcome.changes)),
             undo ? QStringLiteral("按 Ctrl+Shift+Z 可以重做。") : QStringLiteral("按 Ctrl+Z 可以撤销。"));
}

bool MainWindow::showPlace(const ProgramState::Place& place) {
    ProgramState& state = m_services.state();
    int slot = 0;
    for (int k = 1; k <= state.slotCount && !slot; ++k)
        if (state.savePath(k) == place.save)
            slot = k;
    if (!slot || place.member < 1 || place.member > SaveLayout::members)
        return false;
    m_scanning = true;
    m_tab1->setCurrentIndex(slot - 1);
    m_scanning = false;
    state.selectSlot(slot);
    showCurrentSave();
    rdrw();
    selectMember(place.member);
    return true;
}

void MainWindow::openMemberWindow(int k) {
    if (!m_services.state().hasCurrentSave() || k < 1 || k > SaveLayout::members || !isEnabled())
        return;
    selectMember(k);
    openEditor(new MemberWindow(m_services, m_places, k));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_zt && event->type() == QEvent::MouseButtonDblClick)
        openMemberWindow(m_services.state().selectedMember);
    return QWidget::eventFilter(watched, event);
}

void MainWindow::rdinfo() {
    ProgramState& state = m_services.state();
    // The listing start-up made serves the first scan; every later one reads the folder afresh.
    const std::optional<QStringList> listed = state.takeListing();
    m_file1->clear();
    m_file1->addItems(listed ? *listed : GameFolder::listSaves(state.folderPart()));
    QStringList names;
    for (int i = 0; i < m_file1->count(); ++i)
        names.append(m_file1->item(i)->text());

    const QList<Slot> found = SlotRules::slotsFrom(names);
    m_scanning = true;
    while (m_tab1->count() > 0) {
        QWidget* page = m_tab1->widget(0);
        m_tab1->removeTab(0);
        delete page;
    }
    state.setSlots(found);
    for (int k = 1; k <= state.slotCount; ++k) {
        const int index = m_tab1->addTab(new QWidget, state.slots[k].caption);
        m_tab1->tabBar()->setTabData(index, state.slots[k].key);
        m_tab1->tabBar()->setTabToolTip(index, SlotRules::tabTip(state.savePath(k)) + tabHints());
    }
    if (state.slotCount > 0)
        m_tab1->setCurrentIndex(0);
    m_scanning = false;

    showCurrentSave();
    saveButtonsEnabled(state.hasCurrentSave());
    m_watcher->watch(state.folderPart(), names);
}

void MainWindow::probeGame() {
    if (!isVisible())
        return;
    const bool running = GameProcesses::running(m_services.state().folderPart()).has_value();
    QString title = windowTitle();
    if (title.endsWith(gameRuns))
        title.chop(gameRuns.size());
    setWindowTitle(running ? title + gameRuns : title);
    m_services.setGameRunning(running);
}

void MainWindow::followChangedSaves(const QStringList& saves) {
    // What the game wrote is a step of its own in a save's history, there to see at once.
    if (History* history = m_services.history())
        for (const QString& save : saves)
            history->noteFound(save);
    // Behind an open editor the slots stay as they are: the editor writes to the save they name.
    if (auto* editor = qobject_cast<EditorWindow*>(m_places.openEditor())) {
        if (saves.contains(editor->readSave()))
            editor->saveChangedOnDisk();
        return;
    }
    if (!isVisible() || !isEnabled())
        return;
    const ProgramState& state = m_services.state();
    const ProgramState::Place place{state.currentSave(), state.selectedMember};
    rdinfo();
    if (!showPlace(place)) {
        rdrw();
        selectMember(place.member >= 1 ? place.member : 1);
    }
}

// What the tab's menu offers, and the one thing a player must know before changing a save.
QString MainWindow::tabHints() const {
    QString hints;
    if (m_services.backups())
        hints += m_services.history()
                     ? QStringLiteral("\n右击标签（或按菜单键、Shift+F10）：列出这个进度的备份和历史")
                     : QStringLiteral("\n右击标签（或按菜单键、Shift+F10）：列出这个进度的备份");
    return hints +
           QStringLiteral("\n修改进度前请先退出游戏：游戏运行时读不到改过的进度，再存档还会把它覆盖。");
}

void MainWindow::showCurrentSave() {
    const ProgramState& state = m_services.state();
    if (state.hasCurrentSave()) {
        m_label2->setPath(state.currentSave());
        return;
    }
    m_label2->setText(QStringLiteral("此文件夹中没有找到存档"));
    m_label2->setToolTip(QStringLiteral("在文件夹 %1 中没有找到存档文件（%2）")
                             .arg(state.folderPart(), GameFolder::savePattern));
}

void MainWindow::tabClicked(int index) {
    ProgramState& state = m_services.state();
    if (index < 0 || index >= state.slotCount)
        return;
    state.selectSlot(index + 1);
    showCurrentSave();
    rdrw();
    selectMember(2);
    selectMember(1);
}

void MainWindow::backupMenu(const QPoint& position) {
    Backups* backups = m_services.backups();
    const int index = m_tab1->tabBar()->tabAt(position);
    if (!backups || index < 0 || index >= m_services.state().slotCount)
        return;
    const QString save = m_services.state().savePath(index + 1);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("backupMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Which slot and file the entries restore, so that a menu opened on the wrong tab shows it.
    menu->addAction(QStringLiteral("%1：%2").arg(m_services.state().slots[index + 1].caption.trimmed(), save))
        ->setEnabled(false);
    menu->addSeparator();
    const QList<Backups::Entry> entries = backups->list(save);
    if (entries.isEmpty()) {
        const FileResult usable = backups->check(save);
        menu->addAction(usable ? QStringLiteral("没有备份") : usable.message())->setEnabled(false);
    }
    for (const Backups::Entry& entry : entries) {
        const QString when = Backups::describe(entry, entries);
        QAction* action = menu->addAction(QStringLiteral("恢复 %1 的备份").arg(when));
        connect(action, &QAction::triggered, this,
                [this, index, path = entry.path, when] { restoreBackup(index, path, when); });
    }
    if (m_services.history()) {
        menu->addSeparator();
        QAction* history = menu->addAction(QStringLiteral("历史…"));
        history->setObjectName(QStringLiteral("historyAction"));
        connect(history, &QAction::triggered, this, [this, index] { openHistory(index); });
    }
    menu->popup(m_tab1->tabBar()->mapToGlobal(position));
}

void MainWindow::openHistory(int index) {
    if (index < 0 || index >= m_services.state().slotCount)
        return;
    // The history window shows the current save: the tab's slot becomes current, as a click makes it.
    if (m_tab1->currentIndex() != index)
        m_tab1->setCurrentIndex(index);
    // What is done there is listed there; a note of an earlier change would be out of date behind it.
    m_stepNote->hide();
    m_places.activation().show(new HistoryWindow(m_services, m_places));
}

void MainWindow::restoreBackup(int index, const QString& backup, const QString& when) {
    ProgramState& state = m_services.state();
    Backups* backups = m_services.backups();
    if (!backups || index < 0 || index >= state.slotCount)
        return;
    const QString save = state.savePath(index + 1);
    // What the restore will change, by name, before it asks.
    QByteArray copy;
    QByteArray current;
    if (const FileResult read = WholeFile::read(backup, copy, FileResult::Role::Backup); !read) {
        CommonActions::showFailure(m_services.platform(), QStringLiteral("恢复备份"), read);
        return;
    }
    const bool readable = WholeFile::read(save, current, FileResult::Role::Save).ok();
    const QStringList changes = SaveDiff::lines(SaveDiff::compare(current, copy));
    const QString question =
        QStringLiteral("把进度文件 %1 恢复成 %2 的备份？").arg(save, when) +
        (readable ? QStringLiteral("\r会改变：\r") +
                        (changes.isEmpty() ? QStringLiteral("（没有改变）") : changes.join(u'\r'))
                  : QString()) +
        (backups->enabled() ? QStringLiteral("\r\r现在的进度文件会先备份。") : QString());
    if (m_services.platform().messageBox(question, QString(), Platform::Buttons::YesNoCancel,
                                         Platform::Icon::Question) != Platform::Answer::Yes)
        return;
    // Through the history when the save is there, so that the restore is a step that can be undone.
    History* history = m_services.history();
    const quint64 since = recordings();
    if (history && readable) {
        const History::Outcome restored =
            history->restoreBytes(save, copy, QStringLiteral("恢复 %1 的备份").arg(when));
        if (!restored.result) {
            CommonActions::showFailure(m_services.platform(), QStringLiteral("恢复备份"), restored.result);
            return;
        }
    } else if (const FileResult restored = backups->restore(save, backup); !restored) {
        CommonActions::showFailure(m_services.platform(), QStringLiteral("恢复备份"), restored);
        return;
    }
    // The slot is read again as a click on its tab reads it.
    if (m_tab1->currentIndex() == index)
        tabClicked(index);
    else
        m_tab1->setCurrentIndex(index);
    m_services.platform().messageBox(QStringLiteral("进度文件 %1 已恢复成 %2 的备份。").arg(save, when));
    // The note of the change before would offer Ctrl+Z for what the restore has just replaced.
    m_stepNote->hide();
    tellStep(since);
}

void MainWindow::saveButtonsEnabled(bool enabled) {
    for (QPushButton* b : {m_allt, m_moneyb, m_bcsm, m_command5, m_command4})
        b->setEnabled(enabled);
}

// A save that cannot be read shows zeros rather than the values of the save read before it.
bool MainWindow::rdrw() {
    ProgramState& state = m_services.state();
    state.attrs = AttrTable{};
    if (!state.hasCurrentSave())
        return false;
    const PassResult read = readAttrs(state.currentSave(), state.attrs);
    if (!read.ok()) {
        CommonActions::showFailure(m_services.platform(), QStringLiteral("读取队员属性"), read);
        return false;
    }
    return true;
}

void MainWindow::diszt() {
    const ProgramState& state = m_services.state();
    const int k = state.selectedMember;
    // Without a save there is nobody's status to show.
    const QString text =
        state.hasCurrentSave() && k >= 1 ? StatusText::build(m_rw[k]->text(), state.attrs, k) : QString();
    m_zt->setProperty("caption", text);
    m_zt->setText(displayText(text));
}

void MainWindow::selectMember(int k) {
    m_rw[k]->setChecked(true);
    // The members are one stop of Tab, the picked member; the arrow keys move between them.
    for (int j = 1; j <= 5; ++j)
        m_rw[j]->setFocusPolicy(j == k ? Qt::StrongFocus : Qt::ClickFocus);
    m_services.state().selectedMember = k;
    diszt();
}

void MainWindow::bcsm() {
    const ProgramState& state = m_services.state();
    if (!state.hasCurrentSave())
        return;
    const quint64 since = recordings();
    const History::Doing doing(m_services.history(), m_bcsm->text().trimmed());
    const PassResult written =
        writeAttrRows(state.currentSave(), PartyEdits::boostRows(), m_services.writeGuard());
    if (!written.ok()) {
        CommonActions::showFailure(m_services.platform(), QStringLiteral("把主角改造成超人"), written);
        return;
    }
    rdrw();
    selectMember(2);
    selectMember(1);
    m_services.platform().messageBox(QStringLiteral("已成功地将主角改造成为超人！"));
    tellStep(since);
}

void MainWindow::allt() {
    const ProgramState& state = m_services.state();
    if (!state.hasCurrentSave())
        return;
    const quint64 since = recordings();
    const History::Doing doing(m_services.history(), m_allt->text().trimmed());
    const PassResult written =
        writeItems(state.currentSave(), PartyEdits::fullInventory(), m_services.writeGuard());
    if (!written.ok()) {
        CommonActions::showFailure(m_services.platform(), QStringLiteral("装载所有物品"), written);
        return;
    }
    m_services.platform().messageBox(QStringLiteral("所有物品已装载！"));
    tellStep(since);
}
