#include "SpellWindow.h"

#include "look/Controls.h"
#include "look/DisplayText.h"
#include "look/Look.h"
#include "look/WindowPlacer.h"
#include "rules/SpellRules.h"
#include "savefile/GameNames.h"
#include "services/Services.h"

#include <QCheckBox>
#include <QFontMetricsF>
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

const QString limitMessage =
    QStringLiteral("由于游戏本身程序限制，每人最多只能拥有%1种法术！").arg(SpellRules::limit);

} // namespace

SpellWindow::SpellWindow(Services& services, WindowPlacer& places) : EditorWindow(services, places) {
    setObjectName(QStringLiteral("magicf"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Magic"));
    setCaptionTitle(QStringLiteral("修改法术 - "));
    setNoSaveMessage(noSaveToEdit(QStringLiteral("法术")));
    setFont(Look::font(song, 12));
    setFixedSize(Look::px(9480), Look::px(6795));
    // A fixed layout: nothing to gain from maximizing.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setAutoFillBackground(true);

    // The window's controls, as it is drawn.
    struct {
        Control label2, label1, label3, command1, command2;
    } const drawn{
        // clang-format off
        {"Label2",   QString(),                          {120,  105, 1005, 330}},
        {"label1",   QStringLiteral("共拥有法术    种"), {1155, 135, 1755, 240}},
        {"Label3",   QStringLiteral("1"),                {2280, 90,  315,  300}},
        {"Command1", QStringLiteral("确  定"),           {4800, 90,  1095, 375}},
        {"Command2", QStringLiteral("取  消"),           {6120, 90,  1095, 375}},
        // clang-format on
    };

    m_label2 =
        Controls::plainLabel(this, drawn.label2, Look::font(QStringLiteral("楷体_GB2312"), 15, true, true));
    Look::setTextColor(m_label2, QColor(0, 0, 255));
    m_label1 = Controls::make<HalfWidthBlanksLabel>(this, drawn.label1, drawn.label1.caption);
    m_label1->setFont(Look::font(song, 10.5));
    m_label3 =
        Controls::plainLabel(this, drawn.label3, Look::font(QStringLiteral("Times New Roman"), 12, true));
    Look::setTextColor(m_label3, QColor(0, 192, 0));

    QWidget* previous = nullptr;
    for (int k = 1; k <= SpellRules::boxes; ++k) {
        auto* box = new QCheckBox(GameNames::spellName(k), this);
        // Six columns of 17, and the last box on its own at the top right.
        const int column = (k - 1) / 17, row = (k - 1) % 17;
        Controls::name(box, QStringLiteral("magic(%1)").arg(k),
                       k <= 102 ? QRect(120 + 1560 * column, 600 + 360 * row, 1335, 255)
                                : QRect(7920, 240, 1335, 255));
        box->setFont(boxFont(k));
        if (k == 100)
            Look::setTextColor(box, palette().color(QPalette::WindowText));
        // A change made by the window itself is counted like the user's click.
        connect(box, &QCheckBox::toggled, this, [this, k] { chk(k); });
        if (previous)
            setTabOrder(previous, box);
        previous = box;
        m_magic[k] = box;
    }

    m_command1 = Controls::button(this, drawn.command1, Look::font(song, 10.5));
    m_command1->setDefault(true);
    m_command1->setAutoDefault(true);
    connect(m_command1, &QPushButton::clicked, this, [this] { command1(); });

    m_command2 = Controls::button(this, drawn.command2, Look::font(song, 10.5));
    m_command2->setAutoDefault(true); // Enter on the focused cancel button cancels
    connect(m_command2, &QPushButton::clicked, this, [this] { close(); });

    setKeyButtons(m_command1, m_command2);

    setTabOrder(previous, m_command1);
    setTabOrder(m_command1, m_command2);
    m_magic[1]->setFocus();

    Look::centre(this);
}

bool SpellWindow::rdxs() {
    ProgramState& state = this->state();
    const int member = state.selectedMember;
    if (member < 1 || member > SaveLayout::members) {
        message(QStringLiteral("没有选定队员，无法修改法术。"));
        return false;
    }
    const PassResult read = readSpells(state.currentSave(), state.spells);
    if (!read.ok()) {
        showFailure(QStringLiteral("读取法术"), read);
        return false;
    }
    m_who = member;

    // Spells without a box keep their slots; they take room from the 32 before any box is ticked.
    const QList<qint16> unshown = SpellRules::unshownSpells(state.spells, m_who);
    m_unshown = int(unshown.size());
    m_boxLimit = SpellRules::boxLimit(state.spells, m_who);
    for (int box : SpellRules::boxesOf(state.spells, m_who))
        m_magic[box]->setChecked(true);

    if (m_unshown > 0) {
        QStringList numbers;
        for (qint16 spell : unshown)
            numbers << QString::number(spell);
        const QString note = QStringLiteral("%1还会 %2 种本修改器无法显示的法术（编号 %3）。\r"
                                            "确定时这些法术原样保留，并计入%4种的上限。")
                                 .arg(GameNames::member(m_who), QString::number(m_unshown),
                                      numbers.join(QStringLiteral("、")), QString::number(SpellRules::limit));
        m_label1->setToolTip(displayText(note));
        m_label3->setToolTip(m_label1->toolTip());
        // The window's own notice: once it is answered, the window it speaks of is in front.
        message(note);
    }
    return true;
}

void SpellWindow::clearForReading() {
    m_unshown = 0;
    m_boxLimit = SpellRules::limit;
    for (int k = 1; k <= SpellRules::boxes; ++k)
        m_magic[k]->setChecked(false);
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
    if (ticked > m_boxLimit) {
        // Unticking counts again, so the label is back at the limit while the message is up.
        m_magic[k]->setChecked(false);
        message(limitMessage);
    }
}

void SpellWindow::command1() {
    ProgramState& state = this->state();
    const SpellTable written = SpellRules::writtenBack(state.spells, m_who, tickedBoxes());
    if (const FileResult result = ps(written); !result) {
        // The ticks stay so the user can try again or cancel.
        showFailure(QStringLiteral("写入法术"), result);
        return;
    }
    state.spells = written;
    close();
}

// Only the member's own words are written, onto the save as it is now: a change the game (or another
// window) made to the other members since this window read them stays. A change to the member's own
// words is refused, since the ticks stand for what was read and would put them back.
FileResult SpellWindow::ps(const SpellTable& written) {
    return replaceSpells(state().currentSave(), m_who, state().spells, written, services().writeGuard());
}
