#include "MoneyWindow.h"

#include "look/Controls.h"
#include "look/Look.h"
#include "look/WindowPlacer.h"
#include "rules/MoneyRules.h"
#include "rules/TextNumbers.h"
#include "savefile/SavePasses.h"
#include "services/Services.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

namespace {

const QString song = QStringLiteral("宋体");
const QString times = QStringLiteral("Times New Roman");

// The controls, as the window is drawn.
namespace Drawn {
// clang-format off
const Control label1   {"Label1",   QStringLiteral("Do It Yourself !"), {240,  240,  3015, 1335}};
const Control text1    {"Text1",    QString(),                           {480,  1080, 2775, 405}};
const Control slider1  {"Slider1",  QString(),                           {600,  1680, 2295, 720}};
const Control label2   {"Label2",   QStringLiteral("少"),                {240,  1920, 255,  375}};
const Control label3   {"label3",   QStringLiteral("多"),                {3000, 1920, 375,  375}};
const Control command1 {"Command1", QStringLiteral("确  定"),            {3480, 120,  1095, 495}};
const Control command2 {"Command2", QStringLiteral("取  消"),            {3480, 840,  1095, 495}};
// clang-format on
} // namespace Drawn

QPushButton* makeButton(QWidget* parent, const Control& control) {
    QPushButton* button = Controls::button(parent, control, Look::font(song, 10.5));
    button->setAutoDefault(true); // Enter on a focused button presses that button
    return button;
}

} // namespace

MoneyWindow::MoneyWindow(Services& services, WindowPlacer& places) : EditorWindow(services, places) {
    setObjectName(QStringLiteral("money"));
    setWindowTitle(QStringLiteral("Money"));
    setCaptionTitle(QStringLiteral("修改金钱 - "));
    setNoSaveMessage(noSaveToEdit(QStringLiteral("金钱")));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Look::px(4725), Look::px(2475));

    // Made first so that it lies behind the amount box it reaches down to.
    Look::setTextColor(Controls::label(this, Drawn::label1, Look::font(times, 21.75, true, true)),
                       QColor(255, 255, 0));

    m_text1 = Controls::make<SelectAllBox>(this, Drawn::text1);
    m_text1->setFont(Look::font(times, 15.75));
    Look::setTextColor(m_text1, QColor(0, 0, 255));
    m_text1->setToolTip(QStringLiteral("你想要多少？"));
    // Typing and the window's own changes are checked alike.
    m_text1->setCheck(&MoneyRules::checkedAmount);

    m_slider1 = Controls::make<QSlider>(this, Drawn::slider1, Qt::Horizontal);
    m_slider1->setRange(MoneyRules::sliderMinimum, MoneyRules::sliderMaximum);
    m_slider1->setSingleStep(1);
    m_slider1->setPageStep(5);
    m_slider1->setTickPosition(QSlider::TicksBelow);
    m_slider1->setTickInterval(1);
    // Without tracking the value changes once the slider rests: on release after a drag, at once for
    // keys and track clicks. The release also counts when a drag ends where it began.
    m_slider1->setTracking(false);
    connect(m_slider1, &QSlider::valueChanged, this, [this] { sliderMoved(); });
    connect(m_slider1, &QSlider::sliderReleased, this, [this] { sliderMoved(); });

    Controls::label(this, Drawn::label2, Look::font(song, 10.5));
    Controls::label(this, Drawn::label3, Look::font(song, 12, true));

    m_command1 = makeButton(this, Drawn::command1);
    m_command1->setDefault(true);
    connect(m_command1, &QPushButton::clicked, this, [this] { command1(); });
    m_command2 = makeButton(this, Drawn::command2);
    connect(m_command2, &QPushButton::clicked, this, [this] { close(); });
    setKeyButtons(m_command1, nullptr);

    setTabOrder(m_command1, m_command2);
    setTabOrder(m_command2, m_text1);
    setTabOrder(m_text1, m_slider1);
    m_command1->setFocus();

    Look::centre(this);
}

bool MoneyWindow::readfile() {
    m_command1->setFocus();
    // The bare file name: the game folder is the current directory.
    qint32 funds = 0;
    const PassResult read = readFunds(state().selected().file, funds);
    if (!read.ok()) {
        showFailure(QStringLiteral("读取金钱"), read);
        return false;
    }
    m_read = funds;
    m_text1->setText(QString::number(funds));
    return true;
}

void MoneyWindow::sliderMoved() {
    m_text1->setText(QString::number(MoneyRules::sliderAmount(m_slider1->value())));
}

void MoneyWindow::command1() {
    const QString text = m_text1->text();
    const std::optional<qint32> value = TextNumbers::toLong(text);
    if (!value) {
        // The check lets text through that begins with no number; it cannot be written.
        message(MoneyRules::notANumberMessage(text));
        return;
    }
    // Written only over the funds the window showed: another program's change meanwhile is kept.
    const PassResult result = replaceFunds(state().selected().file, m_read, *value, services().writeGuard());
    if (!result.ok()) {
        // The amount stays so the user can try again or cancel.
        showFailure(QStringLiteral("写入金钱"), result);
        return;
    }
    close();
}

void MoneyWindow::closed() {
    // The window stays for the next showing, which must start as fresh as a new one.
    const QSignalBlocker textBlocker(m_text1);
    const QSignalBlocker sliderBlocker(m_slider1);
    m_text1->clear();
    m_slider1->setValue(MoneyRules::sliderMinimum);
    m_command1->setFocus();
}
