/*
 * Shows one party member's spells as tick boxes and writes the ticked set back to the current
 * save. The constructor builds the widgets and registers activation(), which loads the spells
 * through rdxs() until a load succeeds and then refreshes the labels through chk(). Each toggle,
 * whether by the user or by code, also runs chk(), which holds the ticks to the box limit, so the
 * limit must be known before boxes are ticked. command1() merges the ticks into the program's
 * shared spell table and saves it.
 */
#include "SpellWindow.h"

#include "SpellRules.h"
#include "app/Program.h"
#include "platform/DisplayText.h"
#include "platform/Look.h"
#include "platform/Platform.h"
#include "savefile/GameNames.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStringList>
#include <QStyle>

namespace {

const QString song = QStringLiteral("宋体");

QFont boxFont(int box) {
    switch (box) {
    case 1:
    case 76:
    case 100:
        return Look::font(song, 10.5, true);
    case 5:
    case 17:
    case 54:
    case 69:
    case 83:
    case 96:
        return Look::font(song, 9, true);
    default:
        return Look::font(song, 9);
    }
}

// `label1` leaves room for the count in its four blanks, each half a character wide in the design's font.
// Fallback fonts draw narrower blanks, and a two-digit count would then run into "种"; so the blanks are
// drawn half a character wide in any font.
class HalfWidthBlanksLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // Replaces QLabel's own painting, so only a single line of plain text comes out, from the left
    // edge; alignment, wrapping and rich text have no effect here.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        const QFontMetricsF metrics(font());
        const qreal blank = metrics.horizontalAdvance(QChar(0x79CD)) / 2;
        const QRectF area = contentsRect();
        const qreal baseline = area.top() + (area.height() - metrics.height()) / 2 + metrics.ascent();
        qreal x = area.left();
        for (const QChar ch : text()) {
            if (ch == QLatin1Char(' ')) {
                x += blank;
                continue;
            }
            painter.drawText(QPointF(x, baseline), QString(ch));
            x += metrics.horizontalAdvance(ch);
        }
    }
};

const QString limitMessage = QStringLiteral("由于游戏本身程序限制，每人最多只能拥有32种法术！");

} // namespace

SpellWindow::SpellWindow(Program& program, QWidget* parent) : QWidget(parent), m_program(program) {
    setObjectName(QStringLiteral("magicf"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Magic"));
    setFont(Look::font(song, 12));
    setFixedSize(Look::px(9480), Look::px(6795));
    // A fixed layout: nothing to gain from maximizing.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The menu colour of the desktop's scheme, as the style gives it.
    QPalette back = palette();
    back.setColor(QPalette::Window, style()->standardPalette().color(QPalette::Window));
    setPalette(back);
    setAutoFillBackground(true);

    m_label2 = new QLabel(this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    Look::place(m_label2, 120, 105, 1005, 330);
    m_label2->setFont(Look::font(QStringLiteral("楷体_GB2312"), 15, true, true));
    Look::setTextColor(m_label2, QColor(0, 0, 255));

    m_label1 = new HalfWidthBlanksLabel(QStringLiteral("共拥有法术    种"), this);
    m_label1->setObjectName(QStringLiteral("label1"));
    Look::place(m_label1, 1155, 135, 1755, 240);
    m_label1->setFont(Look::font(song, 10.5));

    m_label3 = new QLabel(QStringLiteral("1"), this);
    m_label3->setObjectName(QStringLiteral("Label3"));
    // Lies over label1, which spans 1155 to 2910, so that the count falls into its blanks; being
    // created later, it is drawn on top.
    Look::place(m_label3, 2280, 90, 315, 300);
    m_label3->setFont(Look::font(QStringLiteral("Times New Roman"), 12, true));
    Look::setTextColor(m_label3, QColor(0, 192, 0));

    QWidget* previous = nullptr;
    for (int k = 1; k <= SpellRules::boxes; ++k) {
        auto* box = new QCheckBox(GameNames::spellOfBox(k), this);
        box->setObjectName(QStringLiteral("magic(%1)").arg(k));
        if (k <= 102) {
            // Fills columns of 17 from the top: box 18 is column 1, row 0, at 1680, 600; box 102
            // is column 5, row 16, at 7920, 6360.
            const int column = (k - 1) / 17, row = (k - 1) % 17;
            Look::place(box, 120 + 1560 * column, 600 + 360 * row, 1335, 255);
        } else {
            // The grid is full at 102, so the next box goes above its last column, at the same
            // left edge.
            Look::place(box, 7920, 240, 1335, 255);
        }
        box->setFont(boxFont(k));
        if (k == 100)
            Look::setTextColor(box, palette().color(QPalette::WindowText));
        // A change made by the window itself is counted like the user's click.
        connect(box, &QCheckBox::toggled, this, [this, k] { chk(k); });
        if (previous)
            setTabOrder(previous, box);
        previous = box;
        // tickedBoxes() dereferences every entry from 1 up, so no box may be toggled before this
        // loop has filled them all.
        m_magic[k] = box;
    }

    m_command1 = new QPushButton(QStringLiteral("确  定"), this);
    m_command1->setObjectName(QStringLiteral("Command1"));
    Look::place(m_command1, 4800, 90, 1095, 375);
    m_command1->setFont(Look::font(song, 10.5));
    m_command1->setDefault(true);
    m_command1->setAutoDefault(true);
    connect(m_command1, &QPushButton::clicked, this, [this] { command1(); });

    m_command2 = new QPushButton(QStringLiteral("取  消"), this);
    m_command2->setObjectName(QStringLiteral("Command2"));
    Look::place(m_command2, 6120, 90, 1095, 375);
    m_command2->setFont(Look::font(song, 10.5));
    m_command2->setAutoDefault(true); // Enter on the focused cancel button cancels
    connect(m_command2, &QPushButton::clicked, this, [this] { close(); });

    setTabOrder(previous, m_command1);
    setTabOrder(m_command1, m_command2);
    m_magic[1]->setFocus();

    Look::centre(this);

    m_program.activation().track(this, [this] { activation(); });
}

void SpellWindow::activation() {
    m_program.editorActive();
    const ProgramState& state = m_program.state();
    if (!state.hasCurrentSave() || state.currentSave().isEmpty()) {
        closeWithMessage(QStringLiteral("当前没有可以修改的进度文件，无法修改法术。\r"
                                        "请先在游戏中存档，或在游戏目录窗口中选择正确的目录。"));
        return;
    }
    const Slot& slot = state.selected();
    setWindowTitle(QStringLiteral("修改法术 - ") + slot.caption + QLatin1Char(' ') + state.folderPart() +
                   slot.file);
    // A later activation keeps the ticks the user has made instead of reading the save again. When
    // rdxs() fails it has already closed the window.
    if (!m_loaded && !rdxs())
        return;
    // A member without any boxed spell causes no toggle, so the labels are filled here. The 2
    // matters only above the limit, where that box would be unticked.
    chk(2);
}

// Fills the shared spell table and ticks the member's boxes; on failure it reports, closes the
// window and returns false.
bool SpellWindow::rdxs() {
    ProgramState& state = m_program.state();
    const int member = state.selectedMember;
    if (member < 1 || member > SaveLayout::members) {
        closeWithMessage(QStringLiteral("没有选定队员，无法修改法术。"));
        return false;
    }
    const PassResult read = readSpells(state.currentSave(), state.spells);
    if (!read.ok()) {
        closeWithMessage(QStringLiteral("无法读取法术，什么也没有修改。\r") + read.error);
        return false;
    }
    // Set before the ticking and the note below, so an activation arriving meanwhile does not load
    // a second time.
    m_loaded = true;
    m_who = member;

    // Spells without a box keep their slots; they take room from the 32 before any box is ticked.
    const QList<qint16> unshown = SpellRules::unshownSpells(state.spells, m_who);
    m_unshown = int(unshown.size());
    // Must precede the ticking, since each tick runs chk(), which uses m_who, m_unshown and this
    // limit. Three spells without a box leave 29.
    m_boxLimit = SpellRules::boxLimit(state.spells, m_who);
    for (int box : SpellRules::boxesOf(state.spells, m_who))
        m_magic[box]->setChecked(true);

    if (m_unshown > 0) {
        QStringList numbers;
        for (qint16 spell : unshown)
            numbers << QString::number(spell);
        const QString note = QStringLiteral("%1还会 %2 种本修改器无法显示的法术（编号 %3）。\r"
                                            "确定时这些法术原样保留，并计入32种的上限。")
                                 .arg(GameNames::member(m_who))
                                 .arg(m_unshown)
                                 .arg(numbers.join(QStringLiteral("、")));
        m_label1->setToolTip(displayText(note));
        // Label3 covers part of label1, so it needs the same tip.
        m_label3->setToolTip(m_label1->toolTip());
        m_program.platform().messageBox(note);
    }
    return true;
}

QList<int> SpellWindow::tickedBoxes() const {
    QList<int> ticked;
    for (int k = 1; k <= SpellRules::boxes; ++k)
        if (m_magic[k]->isChecked())
            ticked.append(k);
    return ticked;
}

void SpellWindow::chk(int k) {
    const int ticked = int(tickedBoxes().size());
    if (m_who >= 1)
        m_label2->setText(GameNames::member(m_who));
    // The member's spells, counting the ones kept without a box.
    m_label3->setText(QString::number(ticked + m_unshown));
    // With 2 unshown spells the limit is 30. A 31st tick shows 33, then the unticking runs chk()
    // again, which counts 30, shows 32 and returns without a message; only the outer call reports.
    if (ticked > m_boxLimit) {
        // Unticking counts again, so the label is back at the limit while the message is up.
        m_magic[k]->setChecked(false);
        m_program.platform().messageBox(limitMessage);
    }
}

void SpellWindow::command1() {
    ProgramState& state = m_program.state();
    // Uses the member remembered at loading, not the current selection, and leaves the shared
    // table alone until the write has succeeded.
    const SpellTable written = SpellRules::writtenBack(state.spells, m_who, tickedBoxes());
    const PassResult result = writeSpells(state.currentSave(), written);
    if (!result.ok()) {
        // Nothing was written; the ticks stay so the user can try again or cancel.
        m_program.platform().messageBox(QStringLiteral("无法写入法术，进度文件没有修改。\r") + result.error);
        return;
    }
    state.spells = written;
    close();
}

void SpellWindow::closeWithMessage(const QString& text) {
    m_program.platform().messageBox(text);
    // The deletion on close is deferred to the event loop, so callers can still return through
    // this object.
    close();
}

// Gets the keys the focused child leaves: a check box passes Enter on, which confirms, while a
// focused cancel button takes Enter itself.
void SpellWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_command1->click();
        return;
    case Qt::Key_Escape:
        m_command2->click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void SpellWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    // A repeated close event before the deletion must not tell the program twice that the editor
    // has closed. The flag is set ahead of that call, so a close event during it returns here too.
    if (m_closing)
        return;
    m_closing = true;
    m_loaded = false;
    m_program.editorClosed();
}
