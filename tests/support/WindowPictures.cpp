/*
 * Builds save files, opens the program's windows on them and compares pictures. A Scene prepares
 * the settings, slot state and working directory in its constructor; show() then creates the
 * wanted window, with a main window behind it for the editors, and records both through keep().
 * The destructor deletes whatever is left in that list.
 */
#include "WindowPictures.h"

#include "FixtureSave.h"
#include "app/IntroWindow.h"
#include "editor/MainWindow.h"
#include "editwindows/MemberWindow.h"
#include "editwindows/MoneyWindow.h"
#include "editwindows/SpecialWindow.h"
#include "editwindows/SpellWindow.h"
#include "folder/FolderWindow.h"
#include "rules/GameFolder.h"
#include "rules/SlotRules.h"

#include <QDir>
#include <QTest>

namespace WindowPictures {

QStringList windowNames() {
    return {QStringLiteral("fm1"),    QStringLiteral("bj1"),    QStringLiteral("bj2"),
            QStringLiteral("money"),  QStringLiteral("magicf"), QStringLiteral("ts"),
            QStringLiteral("memberf")};
}

void writeSaves(const QString& folder) {
    for (int digit : {1, 2}) {
        FixtureSave save;
        const qint16 header[5] = {12, 1216, 1008, 2, 279};
        for (int i = 0; i < 5; ++i)
            save.word(2 * i, header[i]);
        save.longAt(40, 123456);
        // Row 1 lands at offset 580 with the value 10, and row 16 at offset 760 with the value
        // 160.
        for (int row = 1; row <= 16; ++row)
            save.word(580 + 12 * (row - 1), qint16(10 * row));
        save.word(892, 300);
        save.word(892 + 12, 295);
        save.writeTo(QDir(folder).filePath(QStringLiteral("%1.RPG").arg(digit)));
    }
}

int differingPixels(const QImage& a, const QImage& b, QRect* where) {
    // This return comes before `where` is written, so the caller's rectangle keeps its old value.
    if (a.size() != b.size())
        return a.width() * a.height();
    const QImage first = a.convertToFormat(QImage::Format_ARGB32);
    const QImage second = b.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    QRect area;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            if (first.pixel(x, y) != second.pixel(x, y)) {
                ++count;
                // Uniting grows one box around all differences: pixels (2, 3) and (5, 4) give a
                // rectangle at (2, 3), 4 wide and 2 high.
                area |= QRect(x, y, 1, 1);
            }
    if (where)
        *where = area;
    return count;
}

Scene::Scene(const QString& folder) {
    GameFolder::storeSettings(m_platform.store, folder, false);
    m_services.state().rpgmask = GameFolder::rpgmaskFor(folder);
    m_services.state().setSlots(SlotRules::slotsFrom(GameFolder::listSaves(folder)));
    // The money editor opens its save by its bare name, in the game folder.
    QDir::setCurrent(folder);
}

Scene::~Scene() {
    // Newest first, so an editor goes before the main window behind it. A window that has already
    // been deleted reads as null here, and deleting null does nothing. The services and the placer
    // still exist at this point, because members are destroyed after the destructor's body.
    while (!m_windows.isEmpty())
        delete m_windows.takeLast().data();
}

QWidget* Scene::show(const QString& name) {
    QWidget* window = nullptr;
    if (name == QLatin1String("fm1")) {
        window = keep(new IntroWindow(m_services, m_places));
        window->show();
    } else if (name == QLatin1String("bj1")) {
        window = keep(new FolderWindow(m_services, m_places));
        window->show();
    } else if (name == QLatin1String("bj2")) {
        window = keep(new MainWindow(m_services, m_places));
        m_places.activation().show(window);
    } else {
        // The editors stand in front of the main window, which their closing returns to.
        auto* main = keep(new MainWindow(m_services, m_places));
        m_places.activation().show(main);
        // Any name not matched so far, not just memberf, ends up as the member window.
        window = name == QLatin1String("money")    ? keep(new MoneyWindow(m_services, m_places))
                 : name == QLatin1String("magicf") ? keep(new SpellWindow(m_services, m_places))
                 : name == QLatin1String("ts")     ? keep(new SpecialWindow(m_services, m_places))
                                                   : keep(new MemberWindow(m_services, m_places, 1));
        m_places.activation().show(window);
    }
    // On a timeout the window stays in the list and is deleted with the Scene.
    if (!QTest::qWaitForWindowExposed(window))
        return nullptr;
    return window;
}

QWidget* Scene::keep(QWidget* window) {
    m_windows.append(window);
    return window;
}

} // namespace WindowPictures
