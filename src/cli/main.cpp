#include "ConsoleOutput.h"
#include "SaveTool.h"
#include "files/NativeSettingsStore.h"
#include "history/Backups.h"
#include "history/History.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    ConsoleOutput outDevice(stdout), errDevice(stderr);
    QTextStream out(&outDevice);
    QTextStream err(&errDevice);
    QStringList arguments = app.arguments().mid(1);
    QList<bool> exact;
#ifndef Q_OS_WIN
    // File names are bytes here; Qt gives them back only when they are valid in the locale's encoding.
    for (int i = 1; i < argc && i - 1 < arguments.size(); ++i)
        exact.append(QFile::encodeName(arguments[i - 1]) == QByteArray(argv[i]));
#endif
    // The same copies, in the same place and under the same setting, as the editor makes.
    const NativeSettingsStore settings(NativeSettingsStore::defaultFolder());
    Backups backups(Backups::defaultRoot(), Backups::enabledIn(settings));
    History history(backups, QStringLiteral("tool"));
    return SaveTool::run(arguments, out, err, backups, history, exact);
}
