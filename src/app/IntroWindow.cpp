#include "IntroWindow.h"

#include "files/SettingsStore.h"
#include "look/Controls.h"
#include "look/Look.h"
#include "look/WindowPlacer.h"
#include "rules/GameFolder.h"
#include "services/CommonActions.h"
#include "services/Platform.h"
#include "services/Services.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadialGradient>

#include <functional>

namespace {

// A label that reports a click, so the texts of the intro lead on like the rest of it.
class ClickLabel : public QLabel {
public:
    ClickLabel(const QString& text, QWidget* parent, std::function<void()> onClick)
        : QLabel(text, parent), m_onClick(std::move(onClick)) {}

protected:
    void mousePressEvent(QMouseEvent* event) override { m_pressed = event->button() == Qt::LeftButton; }
    void mouseReleaseEvent(QMouseEvent* event) override {
        const bool click =
            m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
        m_pressed = false;
        if (click)
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
    bool m_pressed = false;
};

// A picture box: a sunken 3-D border, the picture drawn from the top-left corner and cut off at the border.
// The picture is drawn when the box is first painted, and kept: not while the usage notice waits to be shown.
class PictureBox : public QFrame {
public:
    PictureBox(QImage (*drawn)(), QWidget* parent, std::function<void()> onClick)
        : QFrame(parent), m_drawn(drawn), m_onClick(std::move(onClick)) {
        setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);
        QPainter painter(this);
        painter.setClipRect(contentsRect());
        if (m_picture.isNull())
            m_picture = m_drawn();
        painter.drawImage(contentsRect().topLeft(), m_picture);
    }
    void mousePressEvent(QMouseEvent* event) override { m_pressed = event->button() == Qt::LeftButton; }
    void mouseReleaseEvent(QMouseEvent* event) override {
        const bool click =
            m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
        m_pressed = false;
        if (click)
            m_onClick();
    }

private:
    QImage (*m_drawn)();
    QImage m_picture;
    std::function<void()> m_onClick;
    bool m_pressed = false;
};

QImage blankImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// A line of a picture's lettering: centred in its area, with a shadow one pixel down and right.
struct Lettering {
    QRect area;
    QString text;
    QFont font;
    QColor colour;
    QColor shadow;
};

void draw(QPainter& p, std::initializer_list<Lettering> lines) {
    for (const Lettering& line : lines) {
        p.setFont(line.font);
        p.setPen(line.shadow);
        p.drawText(line.area.translated(1, 1), Qt::AlignCenter, line.text);
        p.setPen(line.colour);
        p.drawText(line.area, Qt::AlignCenter, line.text);
    }
}

// The banner of the players' forum: a crest of crossed swords on a deep green field.
QImage forumBanner() {
    QImage image = blankImage(230, 60);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient field(0, 0, 230, 60);
    field.setColorAt(0, QColor(14, 70, 52));
    field.setColorAt(1, QColor(30, 130, 110));
    p.fillRect(image.rect(), field);
    p.setPen(QPen(QColor(220, 190, 90), 2));
    p.drawRect(QRectF(2, 2, 226, 56));

    // Crest: a shield with two crossed blades.
    QPainterPath shield;
    shield.moveTo(14, 12);
    shield.lineTo(44, 12);
    shield.lineTo(44, 30);
    shield.quadTo(44, 44, 29, 50);
    shield.quadTo(14, 44, 14, 30);
    shield.closeSubpath();
    p.fillPath(shield, QColor(190, 40, 40));
    p.setPen(QPen(QColor(240, 215, 120), 1.5));
    p.drawPath(shield);
    p.setPen(QPen(QColor(235, 235, 245), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(19, 17), QPointF(39, 43));
    p.drawLine(QPointF(39, 17), QPointF(19, 43));

    const QColor shade(0, 30, 20);
    draw(p, {
                {QRect(50, 6, 176, 30), QStringLiteral("Tarvolen 玩家论坛"),
                 Look::font(QStringLiteral("宋体"), 14, true), QColor(250, 235, 160), shade},
                {QRect(50, 34, 176, 20), QStringLiteral("攻略 · 进度 · 交流"),
                 Look::font(QStringLiteral("宋体"), 9), Qt::white, shade},
            });
    return image;
}

// The banner of the program's home page: the program's name on a sunset band.
QImage homeBanner() {
    QImage image = blankImage(234, 60);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(0, 0, 0, 60);
    band.setColorAt(0, QColor(120, 20, 30));
    band.setColorAt(0.55, QColor(210, 90, 30));
    band.setColorAt(1, QColor(245, 190, 70));
    p.fillRect(image.rect(), band);
    p.setPen(QPen(QColor(255, 240, 200), 1));
    p.drawRect(QRectF(1.5, 1.5, 231, 57));

    // A quill at the left, for an editor.
    QPainterPath quill;
    quill.moveTo(12, 50);
    quill.cubicTo(18, 30, 30, 14, 44, 8);
    quill.cubicTo(38, 22, 30, 36, 12, 50);
    p.fillPath(quill, QColor(255, 250, 235));
    p.setPen(QPen(QColor(90, 30, 20), 1));
    p.drawLine(QPointF(12, 50), QPointF(36, 18));

    const QColor shade(70, 10, 10);
    draw(p, {
                {QRect(46, 4, 184, 32), QStringLiteral("Tarvolen修改器"),
                 Look::font(QStringLiteral("宋体"), 15, true), Qt::white, shade},
                {QRect(46, 36, 184, 20), QStringLiteral("官方主页  最新版本下载"),
                 Look::font(QStringLiteral("宋体"), 9), QColor(255, 245, 210), shade},
            });
    return image;
}

// The wide picture: a moonlit landscape with the hero's castle; its right part lies beyond the box.
QImage landscape() {
    QImage image = blankImage(712, 135);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 135);
    sky.setColorAt(0, QColor(16, 22, 60));
    sky.setColorAt(0.7, QColor(70, 80, 150));
    sky.setColorAt(1, QColor(150, 120, 160));
    p.fillRect(image.rect(), sky);

    // Stars, placed by a fixed little sequence so the picture is the same every run.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 230));
    unsigned seed = 7;
    for (int i = 0; i < 70; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int x = int((seed >> 8) % 712);
        seed = seed * 1103515245u + 12345u;
        const int y = int((seed >> 8) % 70);
        p.drawEllipse(QPointF(x, y), 0.8, 0.8);
    }

    QRadialGradient glow(QPointF(600, 32), 40);
    glow.setColorAt(0, QColor(255, 250, 220, 180));
    glow.setColorAt(1, QColor(255, 250, 220, 0));
    p.setBrush(glow);
    p.drawEllipse(QPointF(600, 32), 40, 40);
    p.setBrush(QColor(250, 245, 215));
    p.drawEllipse(QPointF(600, 32), 15, 15);

    QPainterPath far;
    far.moveTo(0, 135);
    far.lineTo(0, 90);
    for (int x = 0; x <= 712; x += 40)
        far.lineTo(x + 20, 70 + (x / 40 % 3) * 9);
    far.lineTo(712, 135);
    far.closeSubpath();
    p.fillPath(far, QColor(50, 55, 100));

    // The castle on its hill.
    QPainterPath hill;
    hill.moveTo(180, 135);
    hill.quadTo(300, 88, 420, 135);
    hill.closeSubpath();
    p.fillPath(hill, QColor(25, 30, 55));
    // The walls and towers, the battlements on each tower (left, top, and the step between them), the
    // windows.
    const QRectF walls[] = {{262, 86, 76, 26}, {252, 66, 16, 46}, {332, 66, 16, 46}, {290, 58, 20, 30}};
    struct Battlements {
        double left, top, step;
    };
    const Battlements battlements[] = {{252, 61, 6}, {290, 53, 8}, {332, 61, 6}};
    const QRectF windows[] = {{297, 70, 5, 8}, {257, 80, 4, 6}, {338, 80, 4, 6}};
    p.setBrush(QColor(20, 22, 40));
    for (const QRectF& wall : walls)
        p.drawRect(wall);
    for (const Battlements& row : battlements)
        for (int k = 0; k < 3; ++k)
            p.drawRect(QRectF(row.left + k * row.step, row.top, 4, 5));
    p.setBrush(QColor(255, 210, 110));
    for (const QRectF& window : windows)
        p.drawRect(window);

    QPainterPath near;
    near.moveTo(0, 135);
    near.lineTo(0, 112);
    near.quadTo(90, 96, 200, 118);
    near.quadTo(420, 140, 560, 108);
    near.quadTo(650, 92, 712, 104);
    near.lineTo(712, 135);
    near.closeSubpath();
    p.fillPath(near, QColor(12, 14, 28));

    const QColor shade(0, 0, 0);
    draw(p, {
                {QRect(14, 8, 220, 44), QStringLiteral("TARVOLEN"),
                 Look::font(QStringLiteral("Times New Roman"), 26, true), QColor(245, 215, 120), shade},
                {QRect(14, 48, 220, 22), QStringLiteral("进度编辑器 使用心得"),
                 Look::font(QStringLiteral("宋体"), 11), Qt::white, shade},
                {QRect(470, 96, 236, 30), QStringLiteral("点击进入讨论帖 »"),
                 Look::font(QStringLiteral("宋体"), 11, true), Qt::white, shade},
            });
    return image;
}

} // namespace

IntroWindow::IntroWindow(Services& services, WindowPlacer& places, QWidget* parent)
    : QWidget(parent), m_services(services), m_places(places) {
    setObjectName(QStringLiteral("fm1"));
    Look::ownLook(this);
    setWindowTitle(designCaption);
    // A close box only: the intro can be neither minimized nor maximized, and its size is fixed.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(Look::px(7470), Look::px(4560));

    const auto leave = [this] { jr(); };

    // The texts, as the intro is drawn; every one of them leads on as a click on the window does.
    struct Text {
        Control control;
        QFont font;
        QColor colour;
    };
    const QFont title = Look::font(QStringLiteral("楷体_GB2312"), 24, true, true);
    // clang-format off
    const Text texts[] = {
        {{"Label1", QStringLiteral("进度"),   {3960, 240,  1095, 495}}, title, Qt::blue},
        {{"Label2", QStringLiteral("编辑器"), {4200, 840,  1575, 495}}, title, Qt::blue},
        {{"Label3", QStringLiteral("V 1.0"),  {5280, 360,  615,  255}}, Look::font(QStringLiteral("Times New Roman"), 12), Qt::black},
        {{"Label4", QString(),                {3960, 1440, 3375, 735}}, Look::font(QStringLiteral("新宋体"), 15.75, true, true), Qt::red},
    };
    // clang-format on
    QLabel* label4 = nullptr;
    for (const Text& text : texts) {
        auto* label = new ClickLabel(text.control.caption, this, leave);
        Controls::name(label, text.control.name, text.control.twips);
        label->setFont(text.font);
        Look::setTextColor(label, text.colour);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label4 = label;
    }
    // Lines at most half the label's height apart: the fallback fonts space their lines wider than the
    // designed font, and the second line would be cut off at the label's foot.
    const int spacing = qMin(100, 100 * label4->height() / 2 / QFontMetrics(label4->font()).lineSpacing());
    label4->setText(
        QStringLiteral("<p style=\"line-height:%1%\">简体中文Win95版<br>磁盘进度专用</p>").arg(spacing));
    label4->setAutoFillBackground(true);

    // The pictures, each leading to its page.
    struct Picture {
        const char* name;
        QImage (*drawn)();
        const QString& page;
        QRect twips;
    };
    // clang-format off
    const Picture pictures[] = {
        {"Picture1", forumBanner, CommonActions::forumPage,  {240, 120,  3495, 975}},
        {"Picture2", landscape,   CommonActions::threadPage, {240, 2280, 6975, 2055}},
        {"Picture3", homeBanner,  CommonActions::homePage,   {240, 1200, 3495, 975}},
    };
    // clang-format on
    for (const Picture& picture : pictures) {
        const QString page = picture.page;
        auto* box = new PictureBox(picture.drawn, this,
                                   [this, page] { CommonActions::openWebPage(m_services.platform(), page); });
        Controls::name(box, picture.name, picture.twips);
    }

    // clang-format off
    const Control buttons[] = {
        {"Command1", QStringLiteral("交流论坛"), {6000, 600, 1095, 375}},
        {"Command2", QStringLiteral("关于我们"), {6000, 960, 1095, 375}},
        {"Command3", QStringLiteral("进入修改"), {6000, 120, 1095, 375}},
    };
    // clang-format on
    const std::function<void()> pressed[] = {
        [this] { CommonActions::forumCommand(m_services.platform()); },
        [this] { CommonActions::aboutBox(m_services.platform()); },
        [this] { jr(); },
    };
    QPushButton* command[3];
    for (int i = 0; i < 3; ++i) {
        command[i] = Controls::make<QPushButton>(this, buttons[i], buttons[i].caption);
        connect(command[i], &QPushButton::clicked, this, pressed[i]);
    }
    QPushButton* command1 = command[0];
    QPushButton* command2 = command[1];
    QPushButton* command3 = command[2];

    for (QPushButton* button : {command1, command2, command3})
        button->setAutoDefault(false);
    setTabOrder(command1, command2);
    setTabOrder(command2, command3);
    command1->setFocus();

    // Every key goes to the intro first, whichever of its controls has the focus.
    qApp->installEventFilter(this);

    Look::centre(this);
}

void IntroWindow::jr() {
    // A game folder that holds no save any more (the game was moved or installed again) leads to the
    // folder window, which looks for the game again, rather than to an empty main window.
    const ProgramState& state = m_services.state();
    const bool noSave = state.listedSaves && state.listedFor == state.rpgmask && state.listedSaves->isEmpty();
    const bool skip = GameFolder::skipsFolderWindow(m_services.platform().settings()) && !noSave;
    if (!skip && !m_bj1 && m_makeBj1)
        m_bj1 = m_makeBj1();
    QWidget* next = skip ? m_places.mainWindow() : m_bj1.data();
    // Without a window to lead on to, the intro stays up, so the program can still be closed.
    if (!next)
        return;
    m_places.activation().show(next);
    hide();
}

bool IntroWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && isVisible()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this) {
            jr();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void IntroWindow::mousePressEvent(QMouseEvent* event) {
    m_pressed = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void IntroWindow::mouseReleaseEvent(QMouseEvent* event) {
    const bool click =
        m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        jr();
    else
        QWidget::mouseReleaseEvent(event);
}

void IntroWindow::closeEvent(QCloseEvent* event) {
    // Closing the intro ends the program; nothing is stored.
    event->accept();
    m_services.end();
}
