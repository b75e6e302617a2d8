#pragma once

#include <QString>

// The first watch on a folder makes Linux mark every entry of the folder it holds in memory, which takes
// milliseconds among 100,000 files. Start-up begins a watch of its own on the game folder in the
// background, so that the main window's watch finds the folder marked already and costs next to
// nothing; the main window's watcher ends it once its own watch is in place. Elsewhere nothing is done.
namespace FolderWatchAhead {

// Begins the watch on `folder` in a thread of its own; a watch begun before is ended.
void begin(const QString& folder);

// Waits for the watch begun on `folder`, if there is one, to be in place.
void awaitFor(const QString& folder);

// Ends the watch begun ahead, on whichever folder.
void end();

} // namespace FolderWatchAhead
