#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class Services;
class WindowPlacer;
class QLabel;
class QPushButton;

// `fm1`: the intro window. Any click on its texts or empty area, and any key, leads on (`jr`) to the folder
// window or, when the user chose to skip that, straight to the main editor window.
class IntroWindow : public QWidget {
    Q_OBJECT
public:
    // The caption it is designed with; start-up replaces it with the window title.
    static inline const QString designCaption = QStringLiteral("Tarvolen修改器 for Windows 95");

    explicit IntroWindow(Services& services, WindowPlacer& places, QWidget* parent = nullptr);

    // The folder window that `jr` shows unless the stored choice skips it.
    void setFolderWindow(QWidget* bj1) { m_bj1 = bj1; }
    // Or the way to make it, so that it is built only when it is shown.
    void setFolderWindow(std::function<QWidget*()> makeBj1) { m_makeBj1 = std::move(makeBj1); }

    // Leaves the intro.
    void jr();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    Services& m_services;
    WindowPlacer& m_places;
    QPointer<QWidget> m_bj1;
    std::function<QWidget*()> m_makeBj1;
    bool m_pressed = false;
};
