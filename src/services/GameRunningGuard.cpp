/*
 * Puts the user's answer ahead of the guard behind: both before-calls go through asked() and are
 * forwarded only if it succeeds, so a refused write never reaches the inner guard. afterReplace is
 * forwarded without asking.
 */
#include "GameRunningGuard.h"

GameRunningGuard::GameRunningGuard(std::function<WriteGuard&()> inner, std::function<bool()> ask)
    : m_inner(std::move(inner)), m_ask(std::move(ask)) {}

void GameRunningGuard::setRunning(bool running) {
    // Only the change from stopped to running drops an earlier yes; repeated true calls during one
    // run keep it.
    if (running && !m_running)
        m_agreed = false;
    m_running = running;
}

FileResult GameRunningGuard::asked(const QString& path) {
    if (!m_running || m_agreed)
        return {};
    // A no leaves m_agreed false, so the next write asks again.
    m_agreed = m_ask();
    return m_agreed ? FileResult()
                    : FileResult::failed(FileResult::Role::Save, path, FileResult::Failure::GameRuns);
}

FileResult GameRunningGuard::beforeWrite(const QString& path, const QByteArray& current) {
    if (FileResult refused = asked(path); !refused)
        return refused;
    return m_inner().beforeWrite(path, current);
}

FileResult GameRunningGuard::beforeReplace(const QString& path, const QByteArray& current,
                                           const QByteArray& next) {
    if (FileResult refused = asked(path); !refused)
        return refused;
    return m_inner().beforeReplace(path, current, next);
}

void GameRunningGuard::afterReplace(const QString& path, const FileResult& result) {
    m_inner().afterReplace(path, result);
}
