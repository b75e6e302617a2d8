#pragma once

#include "ProgramState.h"

#include <memory>

class Backups;
class GameRunningGuard;
class History;
class Platform;
class WriteGuard;

// What the windows of the running program share: the desktop seam, the program-wide state, the backups
// and the guard of every write, and the way the program ends. Made once in main and handed to each
// window that needs it; where the windows stand is the window placer's business.
class Services {
public:
    explicit Services(Platform& platform);
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    Platform& platform() { return m_platform; }
    ProgramState& state() { return m_state; }

    // The copies of saves that the main window offers to restore, and the guard of every write; none
    // when not set.
    void setBackups(Backups* backups);
    Backups* backups() const { return m_backups; }
    // What every write of a save in this run must ask first: the backups once set, or a guard that lets
    // every write go. Each window hands it to the write passes it runs.
    WriteGuard& writeGuard() const;
    void setWriteGuard(WriteGuard& guard) { m_writeGuard = &guard; }
    // The steps of every write, once set: then the guard of every write (it asks the backups first).
    void setHistory(History* history);
    History* history() const { return m_history; }
    // The action the writes made from now on record as theirs (an editor window's name, say).
    void setWriteAction(const QString& action);

    // The game runs from the game folder (or no longer does): while it runs, the first write asks first.
    void setGameRunning(bool running);
    bool gameRunning() const;

    // Ends the program at once.
    void end();

private:
    Platform& m_platform;
    ProgramState m_state;
    Backups* m_backups = nullptr;
    History* m_history = nullptr;
    WriteGuard* m_writeGuard;
    std::unique_ptr<GameRunningGuard> m_gameGuard; // in front of m_writeGuard
};
