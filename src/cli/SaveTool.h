#pragma once

#include <QList>
#include <QStringList>

class Backups;
class History;
class QTextStream;

// tarvolen-save, the editor's command-line companion: prints a save as JSON, sets single fields with
// the checks of the editor's windows, lists a save's backup copies and restores one, shows a save's
// history of steps, undoes and redoes them, and compares two saves. Returns the process's exit code: 0
// done, 1 the save could not be read or written or the value was refused (nothing written), 2 the
// command line was wrong; `diff` answers as cmp does (0 the same, 1 different, 2 trouble).
namespace SaveTool {

inline constexpr int done = 0;
inline constexpr int failed = 1;
inline constexpr int usage = 2;

// `arguments` without the program's name; `exact[i]` is false where argument i did not come through the
// system's encoding unchanged (a file name that is not UTF-8). Every write goes through `history`, which
// asks `backups` first. JSON and reports go to `out`, every error to `err`.
int run(const QStringList& arguments, QTextStream& out, QTextStream& err, Backups& backups, History& history,
        const QList<bool>& exact = {});

QString helpText();

} // namespace SaveTool
