#include "MoneyWindow.h"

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

QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption, const QFont& font) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, int top) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    Look::place(button, 3480, top, 1095, 495);
    button->setFont(Look::font(song, 10.5));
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
    QLabel* label1 =
        makeLabel(this, "Label1", QStringLiteral("Do It Yourself !"), Look::font(times, 21.75, true, true));
    Look::place(label1, 240, 240, 3015, 1335);
    Look::setTextColor(label1, QColor(255, 255, 0));

    m_text1 = new SelectAllBox(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    Look::place(m_text1, 480, 1080, 2775, 405);
    m_text1->setFont(Look::font(times, 15.75));
    Look::setTextColor(m_text1, QColor(0, 0, 255));
    m_text1->setToolTip(QStringLiteral("你想要多少？"));
    // Typing and the window's own changes are checked alike.
    m_text1->setCheck(&MoneyRules::checkedAmount);

    m_slider1 = new QSlider(Qt::Horizontal, this);
    m_slider1->setObjectName(QStringLiteral("Slider1"));
    Look::place(m_slider1, 600, 1680, 2295, 720);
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

    Look::place(makeLabel(this, "Label2", QStringLiteral("少"), Look::font(song, 10.5)), 240, 1920, 255, 375);
    Look::place(makeLabel(this, "label3", QStringLiteral("多"), Look::font(song, 12, true)), 3000, 1920, 375,
                375);

    m_command1 = makeButton(this, "Command1", QStringLiteral("确  定"), 120);
    m_command1->setDefault(true);
    connect(m_command1, &QPushButton::clicked, this, [this] { command1(); });
    m_command2 = makeButton(this, "Command2", QStringLiteral("取  消"), 840);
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
