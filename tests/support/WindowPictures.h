#pragma once

#include "RecordingPlatform.h"
#include "look/WindowPlacer.h"
#include "services/Services.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

// Every window of the program, opened on a folder of saves as the program opens it, for pictures of how it
// looks.
namespace WindowPictures {

// The windows, by their names.
QStringList windowNames();

// Two saves in `folder`: member 1 knows a few spells and has some money, so every window shows texts of
// each kind (ticked and unticked boxes, numbers, the status panel).
void writeSaves(const QString& folder);

// How many pixels differ, and where; pictures of different sizes differ in every pixel.
int differingPixels(const QImage& a, const QImage& b, QRect* where = nullptr);

// One window of the program on a game folder, with the program behind it; the windows go with it.
class Scene {
public:
    explicit Scene(const QString& folder);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Shows the window named `name` (one of windowNames()) and waits until it is on the screen; null
    // if it never is.
    QWidget* show(const QString& name);

private:
    QWidget* keep(QWidget* window);

    RecordingPlatform m_platform;
    Services m_services{m_platform};
    WindowPlacer m_places;
    QList<QPointer<QWidget>> m_windows;
};

} // namespace WindowPictures
