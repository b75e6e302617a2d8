/*
 * Decides which guard stands behind the question about the running game. Callers get the game
 * guard from writeGuard(), and it looks up m_writeGuard at each write: the history or the backups,
 * whichever was set last, or the guard that lets everything go.
 */
#include "Services.h"

#include "GameRunningGuard.h"
#include "Platform.h"
#include "history/Backups.h"
#include "history/History.h"

Services::Services(Platform& platform) : m_platform(platform), m_writeGuard(&WriteGuard::none()) {
    // Reading m_writeGuard inside the lambda lets a reference handed out earlier follow later
    // changes of guard.
    m_gameGuard = std::make_unique<GameRunningGuard>(
        [this]() -> WriteGuard& { return *m_writeGuard; },
        [this] {
            // No, Cancel and closing the box all refuse the write.
            return m_platform.messageBox(QStringLiteral("游戏正在运行。现在修改进度文件，游戏不会知道，"
                                                        "它下次存档时还会把这次的修改盖掉。\r\r"
                                                        "最好先退出游戏再修改。仍然要写入吗？"),
                                         QString(), Platform::Buttons::YesNoCancel,
                                         Platform::Icon::Question) == Platform::Answer::Yes;
        });
}

Services::~Services() {
    // The history must still be alive here; it is detached because the game guard it points to
    // goes with this object.
    if (m_history)
        m_history->setFront(nullptr);
}

void Services::end() {
    m_platform.quit();
}

void Services::setBackups(Backups* backups) {
    m_backups = backups;
    m_writeGuard = backups ? static_cast<WriteGuard*>(backups) : &WriteGuard::none();
}

void Services::setHistory(History* history) {
    if (m_history)
        m_history->setFront(nullptr);
    m_history = history;
    if (history) {
        m_writeGuard = history;
        // Its own undos and restores ask what every write asks.
        history->setFront(m_gameGuard.get());
    } else {
        // Without a history, the remembered backups take over again, or none() if they are null.
        setBackups(m_backups);
    }
}

void Services::setWriteAction(const QString& action) {
    if (m_history)
        m_history->setAction(action);
}

WriteGuard& Services::writeGuard() const {
    return *m_gameGuard;
}

void Services::setGameRunning(bool running) {
    m_gameGuard->setRunning(running);
}

bool Services::gameRunning() const {
    return m_gameGuard->running();
}
