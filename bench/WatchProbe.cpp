// Figures for the two things the main window does on its own while it is open: the look for the game
// among the system's processes (once a second), and the time from another program's write of a save to
// the watcher's word of it. Prints figures; judges none.
#include "services/GameProcesses.h"
#include "services/SaveWatcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace {

// Sorts its own copy, so the caller's order stays. An even count gives the upper of the two middle
// values: of 20 figures, index 10, the eleventh smallest.
double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

// The pattern covers the whole name, so 1.RPG.new, which main renames into place, is not listed as
// a save.
QStringList savesIn(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.RPG")}, QDir::Files, QDir::Name);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');

    QList<double> probe;
    qsizetype processes = 0;
    for (int i = 0; i < 50; ++i) {
        QElapsedTimer clock;
        clock.start();
        processes = GameProcesses::list().size();
        (void)GameProcesses::running(folder);
        probe << double(clock.nsecsElapsed()) / 1e6 / 2; // list() twice: once here, once in running()
    }
    out << "game probe: " << median(probe) << " ms median over 50 looks, " << processes << " processes\n";

    const QByteArray bytes(8192, 'x');
    for (const QString& name : {QStringLiteral("1.RPG"), QStringLiteral("2.RPG")}) {
        QFile file(folder + name);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
    }
    SaveWatcher watcher(&savesIn);
    watcher.watch(folder, savesIn(folder));
    for (const char* how : {"rename", "in place"}) {
        QList<double> latency;
        for (int i = 0; i < 20; ++i) {
            QByteArray next = bytes;
            // The letters run from a to t, so each write differs from the one before it, also
            // between the last rename and the first write in place.
            next[100] = char('a' + i % 20);
            QElapsedTimer clock;
            bool seen = false;
            // The lambda refers to this round's seen, so the connection has to be cut before the
            // round ends.
            const auto connection =
                QObject::connect(&watcher, &SaveWatcher::savesChanged, [&] { seen = true; });
            clock.start();
            if (QByteArray(how) == "rename") {
                QFile file(folder + QStringLiteral("1.RPG.new"));
                if (!file.open(QIODevice::WriteOnly) || file.write(next) != next.size())
                    return 1;
                file.close();
                // QFile::rename does not replace an existing file, so the old save has to go
                // first.
                QFile::remove(folder + QStringLiteral("1.RPG"));
                QFile::rename(folder + QStringLiteral("1.RPG.new"), folder + QStringLiteral("1.RPG"));
            } else {
                // ReadWrite does not empty the file on opening, as WriteOnly alone would; the new
                // bytes go over the old ones at the same length.
                QFile file(folder + QStringLiteral("1.RPG"));
                if (!file.open(QIODevice::ReadWrite) || file.write(next) != next.size())
                    return 1;
            }
            // Events are run here so that the watcher can report. After 5 seconds without word the
            // wait ends, and the time spent still goes into the median.
            while (!seen && clock.elapsed() < 5000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            QObject::disconnect(connection);
            latency << double(clock.nsecsElapsed()) / 1e6;
        }
        out << "watcher, save written " << how << ": " << median(latency)
            << " ms median over 20 writes (settling " << SaveWatcher::settleMs << " ms)\n";
    }
    return 0;
}
