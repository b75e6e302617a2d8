#pragma once

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QRect>
#include <QRegion>
#include <QScreen>
#include <QStringList>
#include <QStyleOptionGroupBox>
#include <QWidget>

// Sizes and fonts as the windows were designed: positions in twips (15 twips are one pixel at 96 dpi)
// and Chinese fonts that most desktops outside China lack, so each comes with fallbacks that have the glyphs.
namespace Look {

constexpr int px(int twips) {
    return (twips + 7) / 15;
}
inline QRect twips(int left, int top, int width, int height) {
    return QRect(px(left), px(top), px(width), px(height));
}
inline void place(QWidget* widget, int left, int top, int width, int height) {
    widget->setGeometry(twips(left, top, width, height));
}

// Every window of the program opens in the middle of its screen.
inline void centre(QWidget* window) {
    if (const QScreen* screen = window->screen()) {
        QRect frame(QPoint(), window->size());
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

inline QStringList families(const QString& family) {
    QStringList list{family};
    if (family == QLatin1String("宋体") || family == QLatin1String("新宋体"))
        list << QStringLiteral("SimSun") << QStringLiteral("NSimSun");
    else if (family == QLatin1String("楷体_GB2312"))
        list << QStringLiteral("KaiTi_GB2312") << QStringLiteral("KaiTi") << QStringLiteral("AR PL UKai CN");
    else if (family == QLatin1String("Times New Roman"))
        list << QStringLiteral("Liberation Serif") << QStringLiteral("Tinos")
             << QStringLiteral("Nimbus Roman") << QStringLiteral("DejaVu Serif");
    // Microsoft YaHei comes with every Windows since Vista, where the Song fonts may be an optional extra.
    list << QStringLiteral("Microsoft YaHei") << QStringLiteral("WenQuanYi Zen Hei")
         << QStringLiteral("Noto Sans CJK SC");
    return list;
}

// A font of `points` (at 96 dpi), with fallbacks. Every property of it is the program's, so nothing of a
// desktop's font (its size, weight or hinting) finds its way into a control.
inline QFont font(const QString& family, qreal points, bool bold = false, bool italic = false) {
    QFont f;
    f.setFamilies(families(family));
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    f.setStyleStrategy(QFont::PreferDefault);
    f.setHintingPreference(QFont::PreferDefaultHinting);
    f.setResolveMask(QFont::AllPropertiesResolved);
    return f;
}

// The font of every control the windows give no font of their own.
inline QFont defaultFont() {
    return font(QStringLiteral("宋体"), 9);
}

// The light colours the windows were drawn in, whatever colour scheme the desktop has: their texts
// and pictures have fixed colours of their own, which a dark scheme would turn unreadable.
inline QPalette palette() {
    const QColor window(239, 239, 239);
    const QColor text(Qt::black);
    QPalette p(text, window, window.lighter(150), window.darker(150), window.darker(130), text, Qt::white,
               Qt::white, window);
    p.setColor(QPalette::Midlight, window.darker(130).lighter(110));
    p.setColor(QPalette::Shadow, window.darker(150).darker(135));
    p.setColor(QPalette::Highlight, QColor(48, 140, 198));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(247, 247, 247));
    p.setColor(QPalette::ToolTipBase, QColor(255, 255, 220));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Link, QColor(0, 0, 255));
    p.setColor(QPalette::LinkVisited, QColor(255, 0, 255));
    QColor placeholder = text;
    placeholder.setAlpha(128);
    p.setColor(QPalette::PlaceholderText, placeholder);
    const QColor disabledText(190, 190, 190);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    p.setColor(QPalette::Disabled, QPalette::Dark, QColor(209, 209, 209).darker(110));
    p.setColor(QPalette::Disabled, QPalette::Shadow, window.darker(150).darker(135).lighter(150));
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(145, 145, 145));
    // Every role of every group set, so none is taken from the desktop's palette.
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = QPalette::ColorGroup(group);
            const auto r = QPalette::ColorRole(role);
            if (r != QPalette::NoRole)
                p.setBrush(g, r, p.brush(g, r));
        }
    return p;
}

// Gives a window the program's own colours and default font, which its controls inherit, so that a
// desktop's colour scheme or font size changes nothing in it. Called first, before any control is made.
inline void ownLook(QWidget* window) {
    window->setPalette(palette());
    window->setFont(defaultFont());
}

inline void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

// Frames carry their caption in their top line, as the windows were drawn; the desktop styles put it above
// the line, where it would crowd the controls placed just under a frame's top. Drawn by the style rather
// than a style sheet: a style sheet makes every control take its colours from the desktop again.
class FrameCaptionStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override {
        if (control == CC_GroupBox) {
            if (const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option)) {
                const int height = box->fontMetrics.height();
                switch (part) {
                case SC_GroupBoxFrame:
                    return option->rect.adjusted(0, 6, 0, 0); // the line 6 pixels down, as drawn
                case SC_GroupBoxLabel:
                    return QRect(option->rect.left() + 8, option->rect.top(),
                                 box->fontMetrics.horizontalAdvance(box->text) + 2, height);
                case SC_GroupBoxContents:
                    return option->rect.adjusted(1, height, -1, -1);
                default:
                    break;
                }
            }
        }
        return QProxyStyle::subControlRect(control, option, part, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        const auto* box =
            control == CC_GroupBox ? qstyleoption_cast<const QStyleOptionGroupBox*>(option) : nullptr;
        if (!box) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const QRect frame = subControlRect(control, option, SC_GroupBoxFrame, widget);
        const QRect label = subControlRect(control, option, SC_GroupBoxLabel, widget);
        painter->save();
        // The line breaks for the caption, which then stands on whatever lies behind the frame (a tab's
        // page is lighter than the window).
        QRegion around(option->rect);
        around -= label.adjusted(-1, 0, 1, 0);
        painter->setClipRegion(around);
        // Four bands one pixel wide rather than a pen's line, which a scaled screen draws thinner and off.
        const QColor mid = option->palette.color(QPalette::Mid);
        painter->fillRect(QRect(frame.left(), frame.top(), frame.width(), 1), mid);
        painter->fillRect(QRect(frame.left(), frame.bottom(), frame.width(), 1), mid);
        painter->fillRect(QRect(frame.left(), frame.top(), 1, frame.height()), mid);
        painter->fillRect(QRect(frame.right(), frame.top(), 1, frame.height()), mid);
        painter->setClipping(false);
        painter->setPen(option->palette.color(
            option->state & State_Enabled ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        painter->drawText(label, Qt::AlignCenter | Qt::TextShowMnemonic, box->text);
        painter->restore();
    }
};

// What the program sets for itself as a whole: the default font (for message boxes; each window sets its
// own) and the frames' style, over the desktop's own style.
inline void setUpApplication() {
    QApplication::setFont(defaultFont());
    QApplication::setStyle(new FrameCaptionStyle);
}

} // namespace Look
