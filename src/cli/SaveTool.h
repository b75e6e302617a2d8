#pragma once

#include <QStringList>

class QTextStream;

// tarvolen-save, the editor's command-line companion: prints a save as JSON and sets single fields with
// the checks of the editor's windows. Returns the process's exit code: 0 done, 1 the save could not be
// read or written or the value was refused (nothing written), 2 the command line was wrong.
namespace SaveTool {

inline constexpr int done = 0;
inline constexpr int failed = 1;
inline constexpr int usage = 2;

// `arguments` without the program's name. JSON and reports go to `out`, every error to `err`.
int run(const QStringList& arguments, QTextStream& out, QTextStream& err);

QString helpText();

} // namespace SaveTool
