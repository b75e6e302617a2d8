#include "SpecialWindow.h"

#include "SelectAllBox.h"
#include "look/Controls.h"
#include "look/Look.h"
#include "look/WindowPlacer.h"
#include "services/Services.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

#include <iterator>
#include <optional>

using namespace HeaderRules;

namespace {

const QString helpText =
    QStringLiteral("慎用！\r\r"
                   "X轴的值越大，主角的位置越靠右。\r\r"
                   "Y轴的值越大，主角的位置越靠下。\r\r"
                   "场景的值不可大于 126h (294),否则游戏可能死机。\r\r\r"
                   "绝招： 如果您想欣赏结尾动画，请把“场景”设为279、“X轴”设为1216、“Y轴”设为1008");

constexpr int focusRing = 2;

QToolButton* arrow(QWidget* parent, const char* name, Qt::ArrowType type) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setArrowType(type);
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The window's controls, as it is drawn.
namespace Drawn {

// One of the five header values: its label, its box `Text<number>` and the spin button `UpDown<number>`
// beside the box.
struct Value {
    int number;
    Control label;
    QRect box;
    QRect spin;
    SpinRange range;
    std::optional<Limits> limits = {}; // what the box holds a typed value to, if anything
    bool typed = true;                 // the party size is only shown: it changes through its spin button
    bool inFrame = false; // the map position, in Frame1; its box takes the focus, selected, as it spins
};

// clang-format off
const Value values[] = { // top to bottom
    {3, {"Label3", QStringLiteral("存盘次数"),    {120, 120,  855,  375}}, {1200, 120,  735, 375},
     {2040, 120,  270, 375}, saveCountSpin, saveCountLimits},
    {4, {"Label4", QStringLiteral(" 人  数"),     {120, 600,  855,  375}}, {1200, 600,  735, 375},
     {2040, 600,  270, 375}, partySizeSpin, std::nullopt, false},
    {5, {"Label5", QStringLiteral(" 场  景 "),    {120, 1080, 975,  375}}, {1200, 1080, 735, 375},
     {2040, 1080, 270, 375}, sceneSpin},
    {1, {"Label1", QStringLiteral("横坐标(X轴)"), {120, 360,  1335, 255}}, {1440, 240,  615, 375},
     {2160, 240,  270, 375}, xSpin, positionLimits, true, true},
    {2, {"Label2", QStringLiteral("纵坐标(Y轴)"), {120, 840,  1335, 375}}, {1440, 840,  615, 375},
     {2160, 840,  270, 375}, ySpin, positionLimits, true, true},
};
const Control frame1 {"Frame1", QStringLiteral("位置修改"), {120, 1680, 2775, 1335}};
const Control commands[] = {
    {"Command1", QStringLiteral("确  定"), {3120, 120,  1335, 495}},
    {"Command2", QStringLiteral("取  消"), {3120, 840,  1335, 495}},
    {"Command3", QStringLiteral("帮  助"), {3120, 1560, 1335, 495}},
};
// Wider than the room left of it: the window's edge cuts it off.
const Control label6 {"Label6", QStringLiteral("慎用！"), {3360, 2520, 1815, 495}};
// clang-format on

} // namespace Drawn

} // namespace

UpDownButton::UpDownButton(SpinRange range, QWidget* parent)
    : QWidget(parent), m_range(range), m_value(range.minimum), m_up(arrow(this, "up", Qt::UpArrow)),
      m_down(arrow(this, "down", Qt::DownArrow)) {
    setFocusPolicy(Qt::StrongFocus);
    connect(m_up, &QAbstractButton::clicked, this, &UpDownButton::stepUp);
    connect(m_down, &QAbstractButton::clicked, this, &UpDownButton::stepDown);
}

void UpDownButton::setValue(int value) {
    value = intoRange(value, m_range);
    if (value == m_value)
        return;
    m_value = value;
    Q_EMIT valueChanged(m_value);
}

void UpDownButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up)
        stepUp();
    else if (event->key() == Qt::Key_Down)
        stepDown();
    else
        QWidget::keyPressEvent(event);
}

void UpDownButton::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A ring left free around the arrows for the focus mark.
    const QRect inside = rect().adjusted(focusRing, focusRing, -focusRing, -focusRing);
    const int upper = inside.height() / 2;
    m_up->setGeometry(inside.x(), inside.y(), inside.width(), upper);
    m_down->setGeometry(inside.x(), inside.y() + upper, inside.width(), inside.height() - upper);
}

void UpDownButton::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!hasFocus())
        return;
    // The arrows take no focus themselves, so the ring around them marks that the spin button has it.
    QPainter painter(this);
    QPen pen(palette().color(QPalette::Highlight));
    pen.setWidth(focusRing);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.drawRect(
        QRectF(rect()).adjusted(focusRing / 2.0, focusRing / 2.0, -focusRing / 2.0, -focusRing / 2.0));
}

SpecialWindow::SpecialWindow(Services& services, WindowPlacer& places) : EditorWindow(services, places) {
    setObjectName(QStringLiteral("ts"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("特殊修改"));
    setNoSaveMessage(QStringLiteral("游戏文件夹里没有进度文件（*.RPG），没有可以修改的进度。"));
    resize(Look::px(4680), Look::px(3195));
    // Sizable, with the usual minimize and maximize boxes.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);

    const QFont song = Look::font(QStringLiteral("宋体"), 10.5);
    // Top to bottom through the values, then the buttons beside them.
    QList<QWidget*> focusOrder;
    QGroupBox* frame = nullptr;
    for (const Drawn::Value& value : Drawn::values) {
        if (value.inFrame && !frame)
            frame = Controls::frame(this, Drawn::frame1);
        QWidget* parent = value.inFrame ? static_cast<QWidget*>(frame) : this;
        const int k = value.number;
        Controls::label(parent, value.label, song);
        if (value.typed) {
            auto* typed = new SelectAllBox(parent);
            if (value.limits)
                typed->setCheck(
                    [limits = *value.limits](const QString& text) { return limitChecked(text, limits); });
            m_text[k] = typed;
            focusOrder << typed;
        } else {
            m_text[k] = new QLineEdit(parent);
            m_text[k]->setFont(Look::font(QStringLiteral("Times New Roman"), 14.25));
            Look::setTextColor(m_text[k], QColor(0, 0, 255));
            m_text[k]->setEnabled(false);
        }
        Controls::name(m_text[k], QStringLiteral("Text%1").arg(k), value.box);
        m_upDown[k] = new UpDownButton(value.range, parent);
        Controls::name(m_upDown[k], QStringLiteral("UpDown%1").arg(k), value.spin);
        focusOrder << m_upDown[k];
        connect(m_upDown[k], &UpDownButton::valueChanged, this,
                [this, k, select = value.inFrame](int v) { spinChanged(m_text[k], v, select); });
    }

    QPushButton* command[3];
    for (size_t i = 0; i < std::size(command); ++i) {
        command[i] = Controls::button(this, Drawn::commands[i], song);
        // The window has no default button: Enter presses none of them.
        command[i]->setAutoDefault(false);
        command[i]->setDefault(false);
        focusOrder << command[i];
    }
    QLabel* warning = Controls::label(this, Drawn::label6, Look::font(QStringLiteral("楷体_GB2312"), 26.25));
    Look::setTextColor(warning, QColor(255, 0, 0));

    for (qsizetype i = 1; i < focusOrder.size(); ++i)
        setTabOrder(focusOrder[i - 1], focusOrder[i]);

    connect(command[0], &QPushButton::clicked, this, &SpecialWindow::confirm);
    connect(command[1], &QPushButton::clicked, this, &QWidget::close);
    connect(command[2], &QPushButton::clicked, this, &SpecialWindow::help);

    Look::centre(this);
}

bool SpecialWindow::rdts() {
    m_path = state().currentSave();
    Header header;
    const PassResult result = readHeader(m_path, header);
    if (!result.ok()) {
        showFailure(QStringLiteral("读取特殊修改的数值"), result);
        return false;
    }
    m_read = header;
    // Each box first, then its spin button; the spin button takes the value without writing it back into
    // the box, so the box keeps what its limit check made of the stored word.
    auto showValue = [](QLineEdit* box, UpDownButton* spin, int value) {
        box->setText(QString::number(value));
        const QSignalBlocker quiet(spin);
        spin->setValue(value);
    };
    const Shown shown = shownValues(header);
    showValue(m_text[3], m_upDown[3], shown.saveCount);
    showValue(m_text[4], m_upDown[4], shown.partySize);
    showValue(m_text[5], m_upDown[5], shown.scene);
    showValue(m_text[1], m_upDown[1], shown.x);
    showValue(m_text[2], m_upDown[2], shown.y);
    return true;
}

bool SpecialWindow::psts() {
    const Converted converted = toHeader(
        {m_text[1]->text(), m_text[2]->text(), m_text[3]->text(), m_text[4]->text(), m_text[5]->text()});
    if (!converted.header) {
        message(refusalMessage(converted));
        return false;
    }
    // The save that was read, whatever the main window may show by now. All five words are written, so
    // a header the game changed since it was read would be put back to what the window showed: refused.
    const PassResult result = replaceHeader(m_path, m_read, *converted.header, services().writeGuard());
    if (!result.ok()) {
        showFailure(QStringLiteral("写入特殊修改的数值"), result);
        return false;
    }
    services().platform().beep();
    return true;
}

void SpecialWindow::confirm() {
    switch (message(QStringLiteral("真的要修改？"), Platform::Buttons::YesNoCancel)) {
    case Platform::Answer::Yes:
        if (psts())
            close();
        break;
    case Platform::Answer::No:
        close();
        break;
    default:
        break; // stay, with the values as they are
    }
}

void SpecialWindow::help() {
    message(helpText, Platform::Buttons::Ok, Platform::Icon::Question);
}

void SpecialWindow::spinChanged(QLineEdit* box, int value, bool select) {
    box->setText(QString::number(value));
    if (select) {
        box->setSelection(0, int(box->text().size()));
        box->setFocus();
    }
}
