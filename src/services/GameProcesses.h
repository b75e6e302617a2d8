#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Whether the game runs from its folder: a player who edits a save while the game runs loses the edit,
// since the game never reads it and its next save writes over it.
namespace GameProcesses {

// One process as the system shows it to us. Only what the system gives is filled in: Windows gives the
// executable's path alone, Linux's /proc also the working folder and the command line.
struct Process {
    qint64 pid = 0;
    QString exe;           // the executable's full path
    QString cwd;           // the working folder
    QStringList arguments; // the command line, the program's own name first
};

// The processes of the system that can be seen; an unreadable one leaves its fields empty.
QList<Process> list();

// Whether `process` runs the game from `folder`: its executable lies in the folder, or its command line
// names an .exe in it, or it is a Wine process standing in the folder. A shell or file manager standing
// in the folder does not, and neither does this program nor its companion (`ownPid` is this process).
bool runsGameFrom(const Process& process, const QString& folder, qint64 ownPid);

// What a read of `folder` found of its .exe names, begun when the folder's time was `changed`: the look
// for a game on another Wine drive takes it, as long as that time stays the folder's, without reading
// the folder again. The start-up's listing of the saves finds them in the same read.
void folderProgramsRead(const QString& folder, const QDateTime& changed, const QStringList& names);

// Begins a look at the system's processes in the background (start-up begins one while its windows are
// being made). The next look for a running game takes it, instead of looking again, if it was begun at
// most `aheadFreshMs` before: no older than the look the main window makes once a second.
void lookAhead();
constexpr int aheadFreshMs = 500;

// The first process of `processes` that runs the game from `folder`.
std::optional<Process> gameProcess(const QList<Process>& processes, const QString& folder, qint64 ownPid);
// The same among the system's processes now.
std::optional<Process> running(const QString& folder);

} // namespace GameProcesses
