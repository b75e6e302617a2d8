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

QLabel* label(QWidget* parent, const char* name, const QString& caption, QRect twips, const QFont& font) {
    return Controls::label(parent, {name, caption, twips}, font);
}

template <typename Box> Box* box(QWidget* parent, const char* name, QRect twips) {
    return Controls::make<Box>(parent, name, twips);
}

UpDownButton* spin(QWidget* parent, const char* name, SpinRange range, QRect twips) {
    return Controls::make<UpDownButton>(parent, name, twips, range);
}

QPushButton* command(QWidget* parent, const char* name, const QString& caption, QRect twips,
                     const QFont& font) {
    QPushButton* button = Controls::button(parent, {name, caption, twips}, font);
    // The window has no default button: Enter presses none of them.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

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

    label(this, "Label3", QStringLiteral("存盘次数"), {120, 120, 855, 375}, song);
    m_text3 = box<SelectAllBox>(this, "Text3", {1200, 120, 735, 375});
    m_upDown3 = spin(this, "UpDown3", saveCountSpin, {2040, 120, 270, 375});

    label(this, "Label4", QStringLiteral(" 人  数"), {120, 600, 855, 375}, song);
    m_text4 = box<QLineEdit>(this, "Text4", {1200, 600, 735, 375});
    m_text4->setFont(Look::font(QStringLiteral("Times New Roman"), 14.25));
    Look::setTextColor(m_text4, QColor(0, 0, 255));
    m_text4->setEnabled(false); // the party size changes only through UpDown4
    m_upDown4 = spin(this, "UpDown4", partySizeSpin, {2040, 600, 270, 375});

    label(this, "Label5", QStringLiteral(" 场  景 "), {120, 1080, 975, 375}, song);
    m_text5 = box<SelectAllBox>(this, "Text5", {1200, 1080, 735, 375});
    m_upDown5 = spin(this, "UpDown5", sceneSpin, {2040, 1080, 270, 375});

    QGroupBox* frame = Controls::frame(this, {"Frame1", QStringLiteral("位置修改"), {120, 1680, 2775, 1335}});
    label(frame, "Label1", QStringLiteral("横坐标(X轴)"), {120, 360, 1335, 255}, song);
    m_text1 = box<SelectAllBox>(frame, "Text1", {1440, 240, 615, 375});
    m_upDown1 = spin(frame, "UpDown1", xSpin, {2160, 240, 270, 375});
    label(frame, "Label2", QStringLiteral("纵坐标(Y轴)"), {120, 840, 1335, 375}, song);
    m_text2 = box<SelectAllBox>(frame, "Text2", {1440, 840, 615, 375});
    m_upDown2 = spin(frame, "UpDown2", ySpin, {2160, 840, 270, 375});

    auto* command1 = command(this, "Command1", QStringLiteral("确  定"), {3120, 120, 1335, 495}, song);
    auto* command2 = command(this, "Command2", QStringLiteral("取  消"), {3120, 840, 1335, 495}, song);
    auto* command3 = command(this, "Command3", QStringLiteral("帮  助"), {3120, 1560, 1335, 495}, song);

    // Wider than the room left of it: the window's edge cuts it off.
    QLabel* warning = label(this, "Label6", QStringLiteral("慎用！"), {3360, 2520, 1815, 495},
                            Look::font(QStringLiteral("楷体_GB2312"), 26.25));
    Look::setTextColor(warning, QColor(255, 0, 0));

    // Top to bottom through the values, then the buttons beside them.
    const QList<QWidget*> focusOrder{m_text3,   m_upDown3, m_upDown4, m_text5,  m_upDown5, m_text1,
                                     m_upDown1, m_text2,   m_upDown2, command1, command2,  command3};
    for (qsizetype i = 1; i < focusOrder.size(); ++i)
        setTabOrder(focusOrder[i - 1], focusOrder[i]);

    const auto limited = [](Limits limits) {
        return [limits](const QString& text) { return limitChecked(text, limits); };
    };
    m_text1->setCheck(limited(positionLimits));
    m_text2->setCheck(limited(positionLimits));
    m_text3->setCheck(limited(saveCountLimits));

    connect(m_upDown1, &UpDownButton::valueChanged, this, [this](int v) { spinChanged(m_text1, v, true); });
    connect(m_upDown2, &UpDownButton::valueChanged, this, [this](int v) { spinChanged(m_text2, v, true); });
    connect(m_upDown3, &UpDownButton::valueChanged, this, [this](int v) { spinChanged(m_text3, v, false); });
    connect(m_upDown4, &UpDownButton::valueChanged, this, [this](int v) { spinChanged(m_text4, v, false); });
    connect(m_upDown5, &UpDownButton::valueChanged, this, [this](int v) { spinChanged(m_text5, v, false); });

    connect(command1, &QPushButton::clicked, this, &SpecialWindow::confirm);
    connect(command2, &QPushButton::clicked, this, &QWidget::close);
    connect(command3, &QPushButton::clicked, this, &SpecialWindow::help);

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
    showValue(m_text3, m_upDown3, shown.saveCount);
    showValue(m_text4, m_upDown4, shown.partySize);
    showValue(m_text5, m_upDown5, shown.scene);
    showValue(m_text1, m_upDown1, shown.x);
    showValue(m_text2, m_upDown2, shown.y);
    return true;
}

bool SpecialWindow::psts() {
    const Converted converted =
        toHeader({m_text1->text(), m_text2->text(), m_text3->text(), m_text4->text(), m_text5->text()});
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
