#pragma once

#include "savefile/WriteGuard.h"

#include <functional>

// The guard in front of every write of a save in the editor: while the game runs, the first write asks
// whether to go on (the game would never see the change and its next save would write over it). A yes
// holds until the game ends; a no writes nothing and the next write asks again. Every write then goes on
// to the guard behind it (the history, the backups).
class GameRunningGuard : public WriteGuard {
public:
    // `inner` gives the guard behind this one at the moment of each write; `ask` asks the user.
    GameRunningGuard(std::function<WriteGuard&()> inner, std::function<bool()> ask);

    // The game started (a new run: the next write asks) or ended.
    void setRunning(bool running);
    bool running() const { return m_running; }

    FileResult beforeWrite(const QString& path, const QByteArray& current) override;
    FileResult beforeReplace(const QString& path, const QByteArray& current, const QByteArray& next) override;
    void afterReplace(const QString& path, const FileResult& result) override;

private:
    FileResult asked(const QString& path);

    std::function<WriteGuard&()> m_inner;
    std::function<bool()> m_ask;
    bool m_running = false;
    bool m_agreed = false;
};
