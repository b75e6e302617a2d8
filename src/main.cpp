#include "app/Startup.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    Startup::beginEarly();
    QApplication app(argc, argv);
    QIcon icon;
    icon.addFile(QStringLiteral(":/tarvolen-editor-48.png"));
    icon.addFile(QStringLiteral(":/tarvolen-editor-256.png"));
    QApplication::setWindowIcon(icon);
    // Lets a desktop match the windows to the menu entry that started them.
    QGuiApplication::setDesktopFileName(QStringLiteral("tarvolen-editor"));
    return Startup::run(app);
}
