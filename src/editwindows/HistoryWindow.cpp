/*
 * Lists the recorded steps of one save, newest first, and lets the user pin a step, undo it, or
 * put the save back to before it. The base window calls read on the first activation, which fixes
 * the save the window works on, and activated on each activation. The buttons act on the step id
 * stored in the current row. Each of these actions ends in fill, which rebuilds the rows from the
 * history, so the list shows what is recorded and not what was asked for.
 */
#include "HistoryWindow.h"

#include "history/History.h"
#include "look/Look.h"
#include "look/WindowPlacer.h"
#include "services/Services.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The order must match the header labels set in the constructor. The When cell also carries the
// step id, and the Pinned cell's text is read back as the pin state.
enum Column { When, Source, Action, Changes, Pinned };

} // namespace

// Builds the widgets only; the rows wait for the first activation, when the current save is known.
HistoryWindow::HistoryWindow(Services& services, WindowPlacer& places) : EditorWindow(services, places) {
    setObjectName(QStringLiteral("history"));
    setWindowTitle(QStringLiteral("历史"));
    // The base window strips the trailing dash and spaces before it names the write action, so
    // writes from here go under "历史".
    setCaptionTitle(QStringLiteral("历史 - "));
    setNoSaveMessage(noSaveToEdit(QStringLiteral("历史")));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // With this attribute the base closeEvent hands the window to the placer for later deletion
    // instead of keeping it for another showing.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(Look::px(11000), Look::px(5400));

    m_steps = new QTreeWidget(this);
    m_steps->setObjectName(QStringLiteral("steps"));
    m_steps->setRootIsDecorated(false);
    m_steps->setUniformRowHeights(true);
    m_steps->setHeaderLabels({QStringLiteral("时间"), QStringLiteral("来源"), QStringLiteral("操作"),
                              QStringLiteral("改变"), QStringLiteral("保留")});
    // Changes takes the spare width; otherwise the last column, Pinned, would stretch as well.
    m_steps->header()->setStretchLastSection(false);
    m_steps->header()->setSectionResizeMode(Changes, QHeaderView::Stretch);
    m_none = new QLabel(QStringLiteral("这个进度文件还没有历史记录。"), this);
    m_none->setObjectName(QStringLiteral("noSteps"));

    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // A focused button then answers Enter itself, which matters because this window names no
        // button for Enter.
        b->setAutoDefault(true);
        return b;
    };
    m_pin = button("pin", QStringLiteral("保留"));
    m_pin->setToolTip(QStringLiteral("保留的一步永远不会被删除"));
    m_undo = button("undoStep", QStringLiteral("撤销这一步"));
    m_undo->setToolTip(QStringLiteral("只撤销这一步改过的地方；别处的改变都留着"));
    m_restore = button("restoreBefore", QStringLiteral("恢复到这一步之前"));
    m_restore->setToolTip(QStringLiteral("把整个进度文件恢复成这一步之前的样子"));
    m_close = button("close", QStringLiteral("关闭"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pin);
    buttons->addWidget(m_undo);
    buttons->addWidget(m_restore);
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_steps);
    layout->addWidget(m_none);
    layout->addLayout(buttons);

    connect(m_steps, &QTreeWidget::itemSelectionChanged, this, &HistoryWindow::selectionChanged);
    connect(m_pin, &QPushButton::clicked, this, &HistoryWindow::pin);
    connect(m_undo, &QPushButton::clicked, this, &HistoryWindow::undoStep);
    connect(m_restore, &QPushButton::clicked, this, &HistoryWindow::restoreBefore);
    connect(m_close, &QPushButton::clicked, this, [this] { close(); });
    setKeyButtons(nullptr, m_close);
}

// Returning false makes the base window close. The button handlers use the history without a null
// check, so they rely on this refusal.
bool HistoryWindow::read() {
    m_save = state().currentSave();
    if (!services().history()) {
        message(QStringLiteral("备份已关闭，所以没有历史记录。"));
        return false;
    }
    fill();
    return true;
}

void HistoryWindow::activated() {
    fill();
}

// Replaces the base window's notice bar: the list holds no edits that a refill could lose, so it
// follows the change at once.
void HistoryWindow::saveChangedOnDisk() {
    fill();
}

// Rebuilds the list and tries to keep the same step selected. It also copes with having no
// history, in which case the list is empty and the note shows.
void HistoryWindow::fill() {
    History* history = services().history();
    // Taken before clear, which removes the current item and its id with it.
    const int keep = selectedStep();
    m_steps->clear();
    // Held for the whole function, because steps and damaged refer into it.
    const History::Listing listing = history ? history->list(m_save) : History::Listing{};
    const QList<History::Step>& steps = listing.steps;
    const QList<int> undone = History::undoneSteps(steps);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A copy, so that steps keeps its own size for the row arithmetic further down.
    QList<History::Step> shown = steps;
    // What the game (or another program) changed since the newest step, on top, for what it is.
    if (listing.unrecorded)
        shown.append(*listing.unrecorded);
    const QSet<int>& damaged = listing.damaged;
    // The last entry is the newest, so walking backwards puts it in the top row.
    for (qsizetype i = shown.size() - 1; i >= 0; --i) {
        const History::Step& step = shown[i];
        auto* item = new QTreeWidgetItem(m_steps);
        item->setData(When, Qt::UserRole, step.id);
        item->setText(When,
                      QStringLiteral("%1（%2）")
                          .arg(History::ageText(step.time, now),
                               step.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
        item->setText(Source, History::sourceText(step.source));
        QString action = step.action.trimmed();
        if (undone.contains(step.id))
            action += QStringLiteral("（已撤销）");
        if (damaged.contains(step.id))
            action += QStringLiteral("（副本已损坏，不能使用）");
        item->setText(Action, action);
        item->setText(Changes, History::describe(step));
        // The full list of changes goes in the tooltip, with a closing line for those that were
        // counted but not listed.
        item->setToolTip(Changes,
                         step.changes.join(u'\n') +
                             (step.more > 0 ? QStringLiteral("\n……还有 %1 处").arg(step.more) : QString()));
        item->setText(Pinned, step.pinned ? QStringLiteral("保留") : QString());
        // Selecting comes after the cell texts are set, because selectionChanged reads the Pinned
        // text.
        if (step.id == keep)
            m_steps->setCurrentItem(item);
    }
    for (int column : {When, Source, Action, Pinned})
        m_steps->resizeColumnToContents(column);
    m_none->setVisible(shown.isEmpty());
    // When no row took the selection, the newest recorded step gets it. With 3 steps and an
    // unrecorded change on top the row is 4 - 3 = 1; without that change it is 0.
    if (!m_steps->currentItem() && !steps.isEmpty())
        m_steps->setCurrentItem(m_steps->topLevelItem(int(shown.size() - steps.size())));
    // Called directly because an empty list need not emit the signal, and the buttons would keep
    // their earlier state.
    selectionChanged();
}

// Gives 0 when there is no current row, and the handlers treat 0 as nothing to act on.
int HistoryWindow::selectedStep() const {
    const QTreeWidgetItem* item = m_steps->currentItem();
    return item ? item->data(When, Qt::UserRole).toInt() : 0;
}

void HistoryWindow::selectionChanged() {
    const QTreeWidgetItem* item = m_steps->currentItem();
    // The unrecorded change on top is shown, not acted on.
    const bool any = item != nullptr && item->data(When, Qt::UserRole).toInt() != 0;
    for (QPushButton* b : {m_pin, m_undo, m_restore})
        b->setEnabled(any);
    // The button names what a click will do, so a pinned step offers to take the pin off.
    m_pin->setText(any && !item->text(Pinned).isEmpty() ? QStringLiteral("取消保留")
                                                        : QStringLiteral("保留"));
}

// True for Yes alone; No, Cancel or a closed box leave the save as it is.
bool HistoryWindow::confirm(const QString& question, const QStringList& changes) {
    return message(question + QStringLiteral("\r会改变：\r") + changes.join(u'\r'),
                   Platform::Buttons::YesNoCancel, Platform::Icon::Question) == Platform::Answer::Yes;
}

void HistoryWindow::pin() {
    const int step = selectedStep();
    if (!step)
        return;
    // The state to set, the opposite of the present one: an empty cell means not pinned, so the
    // step becomes pinned.
    const bool pinned = m_steps->currentItem()->text(Pinned).isEmpty();
    if (const FileResult written = services().history()->setPinned(m_save, step, pinned); !written)
        showFailure(QStringLiteral("保留这一步"), written);
    fill();
}

void HistoryWindow::undoStep() {
    History* history = services().history();
    const int step = selectedStep();
    if (!step)
        return;
    // The trial call, marked by true, supplies the changes for the question; the later call
    // without it does the work.
    const History::Outcome dry = history->undo(m_save, step, true);
    if (!dry.ok()) {
        message(dry.message());
        return;
    }
    // The section call drops the text up to the first space: "a b c" leaves "b c". The question
    // supplies its own verb.
    if (!confirm(QStringLiteral("撤销“%1”？").arg(dry.action.section(u' ', 1).trimmed()),
                 SaveDiff::lines(dry.changes)))
        return;
    // Checked again, since the save can change while the question is open. The list is refilled
    // whether or not this succeeds.
    const History::Outcome done = history->undo(m_save, step);
    if (!done.ok())
        message(done.message());
    fill();
}

// Runs in the same order as undoStep: trial, question, then the real call. The question names the
// save, since the whole of it is put back.
void HistoryWindow::restoreBefore() {
    History* history = services().history();
    const int step = selectedStep();
    if (!step)
        return;
    const History::Outcome dry = history->restoreBefore(m_save, step, true);
    if (!dry.ok()) {
        message(dry.message());
        return;
    }
    // The step's own action reads "恢复到“…”之前", the words the question needs.
    if (!confirm(QStringLiteral("把进度文件 %1 %2的样子？").arg(m_save, dry.action),
                 SaveDiff::lines(dry.changes)))
        return;
    const History::Outcome done = history->restoreBefore(m_save, step);
    if (!done.ok())
        message(done.message());
    fill();
}
