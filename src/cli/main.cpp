#include "SaveTool.h"
#include "backup/Backups.h"
#include "platform/NativeSettingsStore.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // The same copies, in the same place and under the same setting, as the editor makes.
    const NativeSettingsStore settings(NativeSettingsStore::defaultFolder());
    Backups backups(Backups::defaultRoot(), Backups::enabledIn(settings));
    const WriteGuard::Scope guard(backups);
    return SaveTool::run(app.arguments().mid(1), out, err);
}
