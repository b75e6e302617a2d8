#include "EditorWindow.h"

#include "look/Look.h"
#include "look/WindowPlacer.h"
#include "rules/EditorRules.h"
#include "services/CommonActions.h"
#include "services/Services.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

EditorWindow::EditorWindow(Services& services, WindowPlacer& places)
    : m_services(services), m_places(places) {
    Look::ownLook(this);
    m_places.activation().track(this, [this] { activation(); });
}

ProgramState& EditorWindow::state() const {
    return m_services.state();
}

QString EditorWindow::noSaveToEdit(const QString& what) {
    return QStringLiteral("当前没有可以修改的进度文件，无法修改%1。\r"
                          "请先在游戏中存档，或在游戏目录窗口中选择正确的目录。")
        .arg(what);
}

void EditorWindow::activation() {
    m_open = true;
    m_places.editorActive(this);
    if (!m_loaded && !state().hasCurrentSave()) {
        closeWithMessage(m_noSave);
        return;
    }
    // What this window writes is recorded under its name: the caption's title, or the window's title.
    QString action = m_captionTitle.isEmpty() ? windowTitle() : m_captionTitle;
    while (action.endsWith(u' ') || action.endsWith(u'-'))
        action.chop(1);
    m_services.setWriteAction(action);
    if (!m_captionTitle.isEmpty()) {
        const Slot& slot = state().selected();
        setWindowTitle(EditorRules::caption(m_captionTitle, slot.caption, state().folderPart(), slot.file));
    }
    if (!m_loaded) {
        const QString save = state().currentSave();
        if (!read()) {
            close();
            return;
        }
        m_loaded = true;
        m_readSave = save;
    }
    activated();
}

bool EditorWindow::showsChangedNotice() const {
    return m_changedNotice && !m_changedNotice->isHidden();
}

void EditorWindow::saveChangedOnDisk() {
    if (!m_loaded || showsChangedNotice())
        return;
    constexpr int barHeight = 32;
    if (!m_changedNotice) {
        m_changedNotice = new QFrame(this);
        m_changedNotice->setObjectName(QStringLiteral("changedNotice"));
        m_changedNotice->setAutoFillBackground(true);
        QPalette bar = m_changedNotice->palette();
        bar.setColor(QPalette::Window, QColor(255, 244, 190));
        bar.setColor(QPalette::WindowText, Qt::black);
        m_changedNotice->setPalette(bar);
        auto* layout = new QHBoxLayout(m_changedNotice);
        layout->setContentsMargins(8, 2, 8, 2);
        auto* text =
            new QLabel(QStringLiteral("进度文件刚被别的程序（比如游戏）改过，这里显示的是改动以前的数值。"),
                       m_changedNotice);
        text->setObjectName(QStringLiteral("changedText"));
        text->setWordWrap(true);
        auto* again = new QPushButton(QStringLiteral("重新读取"), m_changedNotice);
        again->setObjectName(QStringLiteral("readAgain"));
        again->setAutoDefault(false);
        connect(again, &QPushButton::clicked, this, &EditorWindow::readAgain);
        layout->addWidget(text, 1);
        layout->addWidget(again);
    }
    // The bar goes below the window's own controls, which keep their places: the window grows by it.
    const QSize size = this->size();
    const bool fixed = minimumSize() == maximumSize();
    if (fixed)
        setFixedSize(size.width(), size.height() + barHeight);
    else
        resize(size.width(), size.height() + barHeight);
    m_changedNotice->setGeometry(0, size.height(), size.width(), barHeight);
    m_changedNotice->show();
    m_changedNotice->raise();
}

void EditorWindow::hideChangedNotice() {
    if (!showsChangedNotice())
        return;
    m_changedNotice->hide();
    const QSize size(width(), m_changedNotice->y());
    if (minimumSize() == maximumSize())
        setFixedSize(size);
    else
        resize(size);
}

void EditorWindow::readAgain() {
    if (!showsChangedNotice())
        return;
    hideChangedNotice();
    clearForReading();
    m_loaded = false;
    if (!read()) {
        close();
        return;
    }
    m_loaded = true;
    activated();
}

void EditorWindow::setKeyButtons(QPushButton* enter, QPushButton* escape) {
    m_enter = enter;
    m_escape = escape;
}

Platform::Answer EditorWindow::message(const QString& text, Platform::Buttons buttons, Platform::Icon icon) {
    return m_services.platform().messageBoxFor(this, text, QString(), buttons, icon);
}

void EditorWindow::showFailure(const QString& job, const FileResult& failure) {
    message(CommonActions::failureText(job, failure));
}

void EditorWindow::closeWithMessage(const QString& text) {
    message(text);
    close();
}

void EditorWindow::showEvent(QShowEvent* event) {
    // Before the window is mapped, so that the desktop keeps it above the main window from the start.
    m_places.standInFront(this);
    QWidget::showEvent(event);
}

void EditorWindow::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && m_enter) {
        m_enter->click();
        return;
    }
    // Esc leaves every editor without writing: through its cancel button where it has one.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (m_escape)
            m_escape->click();
        else
            close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void EditorWindow::closeEvent(QCloseEvent* event) {
    // Hidden, not closed: a closed window loses its native window at once, while the desktop may still
    // be handing the focus back through it (a message box of the window has just closed). Under Wine
    // that hand-over is then lost, and no window takes the keys until the player clicks one. A window
    // that is discarded when closed goes to the placer, which deletes it once the next editor opens.
    event->ignore();
    // Closing twice (a write that closes, then the desktop's close) leaves the editor once.
    if (m_open) {
        m_open = false;
        m_loaded = false;
        hideChangedNotice(); // a window shown again (the money window) opens as it was made
        closed();
        m_services.setWriteAction(QString());
        // The main window is enabled and active before this one hides, so the desktop never looks
        // for another window to activate.
        m_places.editorClosed();
        if (testAttribute(Qt::WA_DeleteOnClose))
            m_places.discardLater(this);
    }
    hide();
}
