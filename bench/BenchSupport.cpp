/*
 * Creates the bench's files and folders, tallies failed checks and runs the command-line tool in a
 * home of its own. makeToolHome builds a ToolHome whose environment redirects the home,
 * configuration and data folders; setBackups and runTool then work from that same object, so both
 * use the redirected paths. A failed check only raises a counter kept here, which failedChecks
 * returns.
 */
#include "BenchSupport.h"

#include "files/SettingsStore.h"
#include "history/Backups.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {
int failures = 0;
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A short write counts as a failure too, not just an open that fails.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives an empty array, the same as an empty file does.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void check(bool ok, const QString& what) {
    if (!ok) {
        ++failures;
        std::printf("FAILED: %s\n", qPrintable(what));
        std::fflush(stdout);
    }
}

int failedChecks() {
    return failures;
}

void addOtherFiles(const QString& folder, int count) {
    static const char* const kinds[] = {"dat", "bmp", "wav", "mid", "RPG.bak", "txt"};
    const QByteArray base = QFile::encodeName(folder);
    for (int i = 0; i < count; ++i) {
        char name[64];
        // The kinds repeat every six files: i = 10 gives 10 % 6 = 4, hence file0000010.RPG.bak.
        std::snprintf(name, sizeof name, "/file%07d.%s", i, kinds[i % 6]);
        const int fd = ::open((base + name).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0)
            ::close(fd);
    }
}

void makeGameFolder(const QString& folder, int others, const QByteArray& save) {
    QDir().mkpath(folder);
    for (const char* name : {"1.RPG", "2.RPG", "3.rpg", "4.RPG", "5.RPG"})
        writeBytes(folder + QLatin1Char('/') + QLatin1String(name), save);
    addOtherFiles(folder, others);
}

QString ToolHome::backupsRoot() const {
    return copies + QStringLiteral("/tarvolen-editor/backups");
}

ToolHome makeToolHome(const QString& folder, const QByteArray& save) {
    ToolHome home;
    const QString game = folder + QStringLiteral("/game");
    QDir().mkpath(game);
    home.save = game + QStringLiteral("/1.RPG");
    home.copies = folder + QStringLiteral("/home/.local/share");
    home.environment = QProcessEnvironment::systemEnvironment();
    // These entries replace the inherited ones and must be in place before setBackups runs, as it
    // takes the settings folder from XDG_CONFIG_HOME in this environment.
    home.environment.insert(QStringLiteral("HOME"), folder + QStringLiteral("/home"));
    home.environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/home/.config"));
    home.environment.insert(QStringLiteral("XDG_DATA_HOME"), home.copies);
    writeBytes(home.save, save);
    setBackups(home, true);
    return home;
}

void setBackups(const ToolHome& home, bool on) {
    IniSettingsStore settings(home.environment.value(QStringLiteral("XDG_CONFIG_HOME")) +
                              QStringLiteral("/tarvolen-editor"));
    settings.write(SettingsStore::programApp, Backups::settingsSection, Backups::enabledKey,
                   on ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList withSave(const QStringList& arguments, const QString& save) {
    QStringList out = arguments;
    // Anchored at both ends, so an argument that merely contains SAVE stays as it is.
    out.replaceInStrings(QRegularExpression(QStringLiteral("^SAVE$")), save);
    return out;
}

bool runTool(const ToolHome& home, const QStringList& arguments, QString* output) {
    QProcess tool;
    tool.setProcessEnvironment(home.environment);
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral(TARVOLEN_SAVE_TOOL), withSave(arguments, home.save));
    // False when the tool does not start or runs past 60 seconds; the exit code means something
    // only after a normal exit, so it is tested last.
    const bool ok =
        tool.waitForFinished(60000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    if (output)
        *output = QString::fromLocal8Bit(tool.readAll()).trimmed();
    return ok;
}
