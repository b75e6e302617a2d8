#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QScreen>
#include <QStringList>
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

// A font of `points` (at 96 dpi), with fallbacks.
inline QFont font(const QString& family, qreal points, bool bold = false, bool italic = false) {
    QFont f;
    f.setFamilies(families(family));
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

inline void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

} // namespace Look
