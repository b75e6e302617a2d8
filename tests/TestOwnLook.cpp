// Every window pictured on the desktop the tests start with, then again once the desktop has turned to a
// dark colour scheme and a large font, the way a desktop theme changes a running program (the application
// palette and font replaced, and the style's standard palette with them): the windows open then, and those
// open already, must look exactly as before.

#include "WindowPictures.h"
#include "look/Look.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QProxyStyle>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

namespace {

// A dark scheme of the kind desktop themes offer: light texts on dark grey.
QPalette darkDesktopPalette() {
    const QColor window(53, 53, 53), text(Qt::white), base(35, 35, 35);
    QPalette p(text, window, window.lighter(160), window.darker(160), window.darker(120), text, Qt::red, base,
               window);
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
    return p;
}

// Desktop styles that follow the colour scheme give it as their standard palette too.
class SchemeStyle : public QProxyStyle {
public:
    explicit SchemeStyle(const QPalette& scheme)
        : QProxyStyle(new Look::FrameCaptionStyle), m_scheme(scheme) {}
    QPalette standardPalette() const override { return m_scheme; }

private:
    QPalette m_scheme;
};

QFont largeDesktopFont() {
    QFont f = QApplication::font();
    f.setFamilies({QStringLiteral("DejaVu Serif")});
    f.setPointSize(14);
    f.setBold(true);
    return f;
}

// Where the pictures of a window that changed are kept, for a look at what changed.
QString keepPictures(const QString& name, const QImage& before, const QImage& after) {
    const QString folder = QDir::temp().filePath(QStringLiteral("tarvolen-look"));
    QDir().mkpath(folder);
    before.save(QDir(folder).filePath(name + QStringLiteral("-default.png")));
    after.save(QDir(folder).filePath(name + QStringLiteral("-dark-large.png")));
    return folder;
}

using WindowPictures::differingPixels;
using WindowPictures::Scene;

} // namespace

class TestOwnLook : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        // A blinking text cursor would differ from one picture to the next.
        QApplication::setCursorFlashTime(0);
        // As the program sets itself up at start.
        Look::setUpApplication();
        m_desktopPalette = QApplication::palette();
        m_desktopFont = QApplication::font();
        QVERIFY(m_dir.isValid());
        WindowPictures::writeSaves(m_dir.path());
    }

    void cleanupTestCase() {
        // The scenes made the fixture folder the current one, which Windows would not let go.
        QDir::setCurrent(QDir::tempPath());
    }

    void windowsKeepTheirLook_data() {
        QTest::addColumn<QString>("window");
        for (const QString& name : WindowPictures::windowNames())
            QTest::newRow(qPrintable(name)) << name;
    }
    void windowsKeepTheirLook() {
        QFETCH(QString, window);
        const auto restore = qScopeGuard([this] { setUsualDesktop(); });

        Scene usual(m_dir.path());
        QWidget* open = usual.show(window);
        QVERIFY(open);
        const QImage before = open->grab().toImage();

        setDarkDesktop();
        const QImage changed = open->grab().toImage();
        Scene dark(m_dir.path());
        QWidget* opened = dark.show(window);
        QVERIFY(opened);
        const QImage after = opened->grab().toImage();

        for (const auto& [what, picture] :
             {std::pair{QStringLiteral("open"), changed}, std::pair{QStringLiteral("opened"), after}}) {
            QRect where;
            const int differing = differingPixels(before, picture, &where);
            if (differing == 0)
                continue;
            const QString folder = keepPictures(window + QLatin1Char('-') + what, before, picture);
            QFAIL(qPrintable(
                QStringLiteral("%1 pixels of the %2 window %3 differ under a dark scheme and a large "
                               "font, within %4,%5 %6x%7; pictures in %8")
                    .arg(differing)
                    .arg(what, window)
                    .arg(where.x())
                    .arg(where.y())
                    .arg(where.width())
                    .arg(where.height())
                    .arg(folder)));
        }
    }

    // The dark desktop of the test does change what takes its look from the desktop.
    void theDarkDesktopShows() {
        const auto restore = qScopeGuard([this] { setUsualDesktop(); });
        QLabel plain(QStringLiteral("进度 text"));
        plain.resize(120, 30);
        const QImage before = plain.grab().toImage();
        setDarkDesktop();
        QVERIFY(differingPixels(before, plain.grab().toImage()) > 0);
    }

    // A frame's caption stands on what lies behind the frame (the tab's page in the main window), with a
    // little gap in the frame's line on either side, as the windows were drawn.
    void frameCaptionsStandOnTheirBackground() {
        Scene scene(m_dir.path());
        QWidget* window = scene.show(QStringLiteral("bj2"));
        QVERIFY(window);
        const QImage picture = window->grab().toImage();
        for (const char* name : {"frame1", "Frame2", "Frame3"}) {
            auto* frame = window->findChild<QGroupBox*>(QLatin1String(name));
            QVERIFY(frame);
            QStyleOptionGroupBox option;
            option.initFrom(frame);
            option.text = frame->title();
            option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            const QRect label =
                frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
            const QRect line =
                frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, frame);
            const QPoint at = frame->mapTo(window, QPoint(0, 0));
            // Above the line, beside the caption, and in the caption's top row: the same background.
            const QRgb behind = picture.pixel(at + QPoint(label.left() - 3, label.top()));
            const QRgb caption = picture.pixel(at + QPoint(label.left() + 1, label.top()));
            QVERIFY2(caption == behind, qPrintable(QStringLiteral("%1: caption %2, behind %3")
                                                       .arg(QLatin1String(name))
                                                       .arg(caption, 0, 16)
                                                       .arg(behind, 0, 16)));
            // The line stops short of the caption's first and last pixels.
            const QRgb lineColour = picture.pixel(at + QPoint(label.left() - 4, line.top()));
            QVERIFY2(picture.pixel(at + QPoint(label.left(), line.top())) != lineColour, name);
            QVERIFY2(picture.pixel(at + QPoint(label.right(), line.top())) != lineColour, name);
        }
    }

private:
    void setUsualDesktop() { setDesktop(new Look::FrameCaptionStyle, m_desktopPalette, m_desktopFont); }
    static void setDarkDesktop() {
        setDesktop(new SchemeStyle(darkDesktopPalette()), darkDesktopPalette(), largeDesktopFont());
    }
    static void setDesktop(QStyle* style, const QPalette& palette, const QFont& font) {
        QApplication::setStyle(style);
        QApplication::setPalette(palette);
        QApplication::setFont(font);
        QApplication::processEvents();
    }

    QTemporaryDir m_dir;
    QPalette m_desktopPalette;
    QFont m_desktopFont;
};

QTEST_MAIN(TestOwnLook)
#include "TestOwnLook.moc"
