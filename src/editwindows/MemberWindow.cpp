/*
 * Fills a box per attribute and a tick list of spells from the save's two tables, and on OK writes
 * back what differs from that reading. read keeps the tables, the box texts and the ticked boxes
 * as a baseline; command1 compares the controls with it, checks the whole input before writing,
 * and leaves the window open when something is refused or fails. Edits run showWarning and
 * spellTicked as they happen; read holds both back while it fills the controls, then runs each
 * once. m_boxes and m_shown are indexed by attribute row, while spell box k is list item k - 1.
 */
#include "MemberWindow.h"

#include "editwindows/SelectAllBox.h"
#include "look/Controls.h"
#include "look/Look.h"
#include "look/WindowPlacer.h"
#include "rules/HeaderRules.h"
#include "rules/MemberRules.h"
#include "rules/SpellRules.h"
#include "savefile/GameNames.h"
#include "services/Services.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include <iterator>

using namespace SaveLayout;

namespace {

const QString song = QStringLiteral("宋体");

// The window's controls, as it is drawn.
namespace Drawn {
// clang-format off
const Control label2   {"Label2",   QString(),                  {120,  105,  1800, 330}}; // the member's name
const Control command1 {"Command1", QStringLiteral("确  定"),   {6000, 90,   1095, 375}};
const Control command2 {"Command2", QStringLiteral("取  消"),   {7440, 90,   1095, 375}};
const Control frame1   {"Frame1",   QStringLiteral("人物属性"), {120,  600,  3960, 3960}};
const Control frame2   {"Frame2",   QStringLiteral("仙术"),     {4200, 600,  4440, 3960}};
const Control label1   {"label1",   QString(),                  {120,  300,  4200, 255}};  // in Frame2
const Control magic    {"magic",    QString(),                  {120,  600,  4200, 3240}}; // in Frame2
const Control warning  {"warning",  QString(),                  {120,  4680, 8520, 375}};
// clang-format on

// The attributes in Frame1, under the status panel's labels, a line each; a current value and its maximum
// share a line. A box is named after its attribute.
struct Line {
    const char* name;
    QString caption;
    int first;  // the row of the box after the label
    int second; // the maximum after the slash, or 0
};
// clang-format off
const Line lines[] = {
    {"Label10", QStringLiteral("修行等级："),       level,       0},
    {"Label11", QStringLiteral("体力 当前/最大："), hitPoints,   maxHitPoints},
    {"Label12", QStringLiteral("真气 当前/最大："), magicPoints, maxMagicPoints},
    {"Label13", QStringLiteral("武术："),           martialArts, 0},
    {"Label14", QStringLiteral("灵力："),           spiritPower, 0},
    {"Label15", QStringLiteral("防御："),           defence,     0},
    {"Label16", QStringLiteral("身法："),           agility,     0},
    {"Label17", QStringLiteral("吉运："),           luck,        0},
};
// Within line i, which stands lineTop + i * lineStep twips down Frame1.
constexpr int lineTop = 360, lineStep = 420;
// Takes the control by value, so that slash can be placed on more than one line from a single
// constant.
Control down(Control control, int top) {
    control.twips.translate(0, top);
    return control;
}
const QRect lineLabel   {120,  45, 1680, 255};
const QRect firstBox    {1800, 0,  855,  330};
const Control slash     {"slash", QStringLiteral("/"), {2700, 45, 150, 255}};
const QRect secondBox   {2880, 0,  855,  330};
// clang-format on
} // namespace Drawn

const QString limitMessage =
    QStringLiteral("由于游戏本身程序限制，每人最多只能拥有%1种法术！").arg(SpellRules::limit);

} // namespace

MemberWindow::MemberWindow(Services& services, WindowPlacer& places, int member)
    : EditorWindow(services, places), m_member(member) {
    setObjectName(QStringLiteral("memberf"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(GameNames::member(member));
    setCaptionTitle(QStringLiteral("修改属性 - %1 - ").arg(GameNames::member(member)));
    setNoSaveMessage(noSaveToEdit(QStringLiteral("队员的属性")));
    setFont(Look::font(song, 10.5));
    // Frame2 and the warning both end at 8640 twips (4200 + 4440 and 120 + 8520), which leaves a
    // right margin of 120 like the left one.
    setFixedSize(Look::px(8760), Look::px(5160));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setAutoFillBackground(true);

    const QFont font = Look::font(song, 10.5);
    m_label2 = Controls::make<QLabel>(this, Drawn::label2, GameNames::member(member));
    m_label2->setFont(Look::font(QStringLiteral("楷体_GB2312"), 15, true, true));
    Look::setTextColor(m_label2, QColor(0, 0, 255));

    m_command1 = Controls::button(this, Drawn::command1, font);
    m_command1->setDefault(true);
    m_command1->setAutoDefault(true);
    m_command2 = Controls::button(this, Drawn::command2, font);
    m_command2->setAutoDefault(true); // Enter on the focused cancel button cancels
    connect(m_command1, &QPushButton::clicked, this, [this] { command1(); });
    connect(m_command2, &QPushButton::clicked, this, [this] { close(); });
    setKeyButtons(m_command1, m_command2);

    QGroupBox* frame1 = Controls::frame(this, Drawn::frame1);
    const auto attributeBox = [this, frame1](int row, QRect twips) {
        auto* box = new SelectAllBox(frame1);
        // The result of attributeOfRow is used unchecked, so each row in Drawn::lines must belong
        // to an attribute.
        Controls::name(box, MemberRules::attributeOfRow(row)->name, twips);
        box->setCheck([](const QString& text) {
            return HeaderRules::limitChecked(text, {MemberRules::lowest, MemberRules::highest});
        });
        // The box connected its own check in its constructor, so that runs first and showWarning
        // finds the text the check left.
        connect(box, &QLineEdit::textChanged, this, [this] { showWarning(); });
        // read, showWarning and command1 use these entries without a null check, so every
        // attribute in MemberRules::attributes() needs a place in Drawn::lines.
        m_boxes[row] = box;
        return box;
    };
    QList<QWidget*> order;
    for (size_t i = 0; i < std::size(Drawn::lines); ++i) {
        const Drawn::Line& line = Drawn::lines[i];
        const int top = Drawn::lineTop + Drawn::lineStep * int(i);
        Controls::plainLabel(frame1, Drawn::down({line.name, line.caption, Drawn::lineLabel}, top), font);
        order << attributeBox(line.first, Drawn::firstBox.translated(0, top));
        if (line.second) {
            Controls::plainLabel(frame1, Drawn::down(Drawn::slash, top), font);
            order << attributeBox(line.second, Drawn::secondBox.translated(0, top));
        }
    }

    // The member's spells: the spell window's list, for this member alone.
    QGroupBox* frame2 = Controls::frame(this, Drawn::frame2);
    m_label1 = Controls::plainLabel(frame2, Drawn::label1, font);
    m_magic = Controls::make<QListWidget>(frame2, Drawn::magic);
    m_magic->setFont(Look::font(song, 9));
    for (int k = 1; k <= SpellRules::boxes; ++k) {
        auto* item = new QListWidgetItem(GameNames::spellName(k), m_magic);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
        item->setData(Qt::UserRole, k);
        item->setToolTip(QStringLiteral("法术编号 %1").arg(SpellRules::spellNumber(k)));
    }
    // Connected only after the list is full: setting an item's flags or tick emits itemChanged,
    // and spellTicked walks all the boxes, including items not yet made.
    connect(m_magic, &QListWidget::itemChanged, this, &MemberWindow::spellTicked);
    order << m_magic << m_command1 << m_command2;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Values the game may not expect are said here, as they are typed.
    m_warning = Controls::plainLabel(this, Drawn::warning, font);
    m_warning->setWordWrap(true);
    Look::setTextColor(m_warning, QColor(255, 0, 0));

    m_boxes[level]->setFocus();
    Look::centre(this);
}

// Sets m_path before reading, so that closed still knows the save when the reading fails. A
// failure leaves the boxes and the baseline texts untouched.
bool MemberWindow::read() {
    m_path = state().currentSave();
    const PassResult result = readMember(m_path, m_attrs, m_spells);
    if (!result.ok()) {
        showFailure(QStringLiteral("读取队员属性"), result);
        return false;
    }
    // Each setText below emits textChanged; without this flag the warning would be worked out from
    // boxes only partly filled.
    m_reading = true;
    for (const MemberRules::Attribute& a : MemberRules::attributes()) {
        m_boxes[a.row]->setText(QString::number(m_attrs(a.row, m_member)));
        m_shown[a.row] = m_boxes[a.row]->text(); // as the box's check left it
    }
    m_readBoxes = SpellRules::boxesOf(m_spells, m_member);
    m_boxLimit = SpellRules::boxLimit(m_spells, m_member);
    // Spells the member has but no box shows: they count in the label's total, while m_boxLimit is
    // compared with the ticked boxes alone.
    m_unshown = int(SpellRules::unshownSpells(m_spells, m_member).size());
    {
        // Otherwise each tick would run spellTicked on a partial count, and could be taken back
        // with a message.
        const QSignalBlocker quiet(m_magic);
        for (int box : m_readBoxes)
            m_magic->item(box - 1)->setCheckState(Qt::Checked);
    }
    m_reading = false;
    // With no item it only refreshes the count and never unticks anything.
    spellTicked(nullptr);
    showWarning();
    return true;
}

// read only sets ticks, so those of an earlier reading would stay without this. The label keeps
// its old count until read refreshes it.
void MemberWindow::clearForReading() {
    const QSignalBlocker quiet(m_magic);
    for (int k = 1; k <= SpellRules::boxes; ++k)
        m_magic->item(k - 1)->setCheckState(Qt::Unchecked);
}

// Box numbers in ascending order, which the comparison in command1 relies on.
QList<int> MemberWindow::tickedBoxes() const {
    QList<int> ticked;
    for (int k = 1; k <= SpellRules::boxes; ++k)
        if (m_magic->item(k - 1)->checkState() == Qt::Checked)
            ticked.append(k);
    return ticked;
}

// With a limit of 3 and 2 unshown spells, a fourth tick first shows 6; unticking it re-enters here
// with 3 ticked, shows 5 and stops, and then the outer call gives the message.
void MemberWindow::spellTicked(QListWidgetItem* item) {
    const int ticked = int(tickedBoxes().size());
    m_label1->setText(QStringLiteral("共拥有法术 %1 种").arg(ticked + m_unshown));
    if (item && ticked > m_boxLimit) {
        // Unticking counts again, so the count is back at the limit while the message is up.
        item->setCheckState(Qt::Unchecked);
        message(limitMessage);
    }
}

// Only boxes whose text gives a word are listed in rows, so the zeros left in values for the
// others are not judged. The warning does not hold up OK.
void MemberWindow::showWarning() {
    if (m_reading)
        return;
    MemberRules::Values values{};
    QList<int> rows;
    for (const MemberRules::Attribute& a : MemberRules::attributes())
        if (const auto word = MemberRules::wordOf(m_boxes[a.row]->text())) {
            values[a.row] = *word;
            rows << a.row;
        }
    m_warning->setText(MemberRules::aboveTopWarning(MemberRules::aboveTop(values, rows)));
}

void MemberWindow::command1() {
    // Starts from the stored values, so that an edited value can be compared with a partner that
    // was left alone.
    MemberRules::Values values = MemberRules::valuesOf(m_attrs, m_member);
    QList<int> changed;
    for (const MemberRules::Attribute& a : MemberRules::attributes()) {
        SelectAllBox* box = m_boxes[a.row];
        if (box->text() == m_shown[a.row])
            continue; // left as read: not written, whatever the save holds there
        const std::optional<qint16> word = MemberRules::wordOf(box->text());
        if (!word) {
            message(MemberRules::refusal(a, box->text()));
            box->setFocus();
            return;
        }
        values[a.row] = *word;
        changed << a.row;
    }
    // A pair is judged once either of its values was changed.
    QList<int> pairs;
    // Lowering a maximum from 200 to 150 beside an untouched current value of 180 brings the pair
    // in, although only the maximum changed. A pair that was already wrong in the save and was not
    // touched does not block OK.
    for (const MemberRules::Attribute& a : MemberRules::attributes())
        if (a.maximumOf && (changed.contains(a.row) || changed.contains(a.maximumOf)))
            pairs << a.maximumOf;
    if (const QString above = MemberRules::currentAboveMaximum(values, pairs); !above.isEmpty()) {
        message(above);
        return;
    }
    const QList<int> ticked = tickedBoxes();
    // The lists compare element by element, so m_readBoxes has to be in ascending order too, or an
    // untouched list would count as changed.
    const bool spellsChanged = ticked != m_readBoxes;
    if (changed.isEmpty() && !spellsChanged) {
        close();
        return;
    }
    // Edits go into a copy: m_attrs must stay as read, since a retry after a failed write compares
    // and passes it again.
    AttrTable attrs = m_attrs;
    for (int row : changed)
        attrs(row, m_member) = values[row];
    const SpellTable spells = spellsChanged ? SpellRules::writtenBack(m_spells, m_member, ticked) : m_spells;
    const PassResult result =
        replaceMember(m_path, m_member, m_attrs, m_spells, attrs, spells, services().writeGuard());
    if (!result.ok()) {
        // The values stay so the user can try again or cancel.
        showFailure(QStringLiteral("写入队员属性"), result);
        return;
    }
    close();
}

void MemberWindow::closed() {
    // Whatever way the window closes, the main window comes back on this save and member.
    state().returnPlace = ProgramState::Place{m_path.isEmpty() ? state().currentSave() : m_path, m_member};
}
