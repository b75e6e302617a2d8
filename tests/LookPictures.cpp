// Pictures of every window of the program on the desktop it runs on, for a comparison across desktop
// themes that no single process can make: Windows gives a program its colour scheme and fonts when it
// starts. Run once per theme:
//   LookPictures FOLDER               saves a picture of each window into FOLDER
//   LookPictures FOLDER REFERENCE     saves them too, and fails unless each window looks exactly as in
//                                     REFERENCE while a plain control of the toolkit's does not (which
//                                     shows that the two themes differ where a program lets them show)

#include "WindowPictures.h"
#include "look/Look.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <cstdio>

namespace {

void say(const QString& line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// Controls that take their whole look from the desktop, as a program without a look of its own has.
QImage plainPicture() {
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    row->addWidget(new QLabel(QStringLiteral("进度 text")));
    row->addWidget(new QLineEdit(QStringLiteral("123456")));
    row->addWidget(new QPushButton(QStringLiteral("确定")));
    window.resize(320, 60);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return {};
    return window.grab().toImage();
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 2 || args.size() > 3) {
        say(QStringLiteral("usage: LookPictures FOLDER [REFERENCE-FOLDER]"));
        return 2;
    }
    QStandardPaths::setTestModeEnabled(true);
    // A blinking text cursor would differ from one picture to the next.
    QApplication::setCursorFlashTime(0);
    const QDir out(args.at(1));
    if (!QDir().mkpath(out.path())) {
        say(QStringLiteral("cannot make %1").arg(out.path()));
        return 2;
    }

    QMap<QString, QImage> pictures;
    // Before the program sets its own look up, as at its start.
    pictures.insert(QStringLiteral("plain"), plainPicture());
    Look::setUpApplication();
    // The same folder in every run, as the main window shows its path.
    const QString saves = QDir::temp().filePath(QStringLiteral("TarvolenLook"));
    QDir(saves).removeRecursively();
    QDir().mkpath(saves);
    WindowPictures::writeSaves(saves);
    for (const QString& name : WindowPictures::windowNames()) {
        WindowPictures::Scene scene(saves);
        QWidget* window = scene.show(name);
        pictures.insert(name, window ? window->grab().toImage() : QImage());
    }
    // The scenes made the game folder the current one, which Windows would not let go.
    QDir::setCurrent(QDir::tempPath());
    QDir(saves).removeRecursively();

    int faults = 0;
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it) {
        if (it.value().isNull()) {
            say(QStringLiteral("%1: the window never showed").arg(it.key()));
            ++faults;
        } else if (!it.value().save(out.filePath(it.key() + QStringLiteral(".png")))) {
            say(QStringLiteral("%1: cannot save its picture in %2").arg(it.key(), out.path()));
            ++faults;
        }
    }
    if (args.size() == 3 && faults == 0) {
        const QDir reference(args.at(2));
        for (auto it = pictures.cbegin(); it != pictures.cend(); ++it) {
            const QImage before(reference.filePath(it.key() + QStringLiteral(".png")));
            if (before.isNull()) {
                say(QStringLiteral("%1: no picture in %2").arg(it.key(), reference.path()));
                ++faults;
                continue;
            }
            QRect where;
            const int differing = WindowPictures::differingPixels(before, it.value(), &where);
            const bool plain = it.key() == QLatin1String("plain");
            if (plain && differing == 0) {
                say(QStringLiteral("plain: the toolkit's own controls look the same in both, so the second "
                                   "desktop's theme never reached the program"));
                ++faults;
            } else if (!plain && differing > 0) {
                say(QStringLiteral("%1: %2 pixels differ, within %3,%4 %5x%6 (%7x%8 before, %9x%10 now)")
                        .arg(it.key())
                        .arg(differing)
                        .arg(where.x())
                        .arg(where.y())
                        .arg(where.width())
                        .arg(where.height())
                        .arg(before.width())
                        .arg(before.height())
                        .arg(it.value().width())
                        .arg(it.value().height()));
                ++faults;
            } else {
                say(plain ? QStringLiteral("plain: %1 pixels differ, as the theme changed").arg(differing)
                          : QStringLiteral("%1: the same").arg(it.key()));
            }
        }
    }
    return faults == 0 ? 0 : 1;
}
