/*
 * Shows the about box and opens web pages through the Platform it is given; forumCommand opens its
 * two pages by way of openWebPage.
 */
#include "CommonActions.h"

#include "platform/Platform.h"

namespace CommonActions {

void aboutBox(Platform& platform) {
    platform.messageBox(QStringLiteral("注意: 本修改器用于编辑 Win95版的Tarvolen(R) 的磁盘进度文件\r"),
                        QStringLiteral("关于 Tarvolen修改器 for Windows95"), Platform::Buttons::Ok,
                        Platform::Icon::Information);
}

void forumCommand(Platform& platform) {
    openWebPage(platform, homePage);
    openWebPage(platform, forumPage);
}

// The opener is chosen when the program is built; systems other than Windows and macOS get
// xdg-open.
void openWebPage(Platform& platform, const QString& address) {
#if defined(Q_OS_WIN)
    platform.startProgram(QStringLiteral("explorer"), {address});
#elif defined(Q_OS_MACOS)
    platform.startProgram(QStringLiteral("open"), {address});
#else
    platform.startProgram(QStringLiteral("xdg-open"), {address});
#endif
}

} // namespace CommonActions
