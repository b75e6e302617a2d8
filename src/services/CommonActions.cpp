#include "CommonActions.h"

#include "files/FileResult.h"
#include "services/Platform.h"

namespace CommonActions {

void aboutBox(Platform& platform) {
    platform.messageBox(QStringLiteral("注意: 本修改器用于编辑 Win95版的Tarvolen(R) 的磁盘进度文件\r"),
                        QStringLiteral("关于 Tarvolen修改器 for Windows95"), Platform::Buttons::Ok,
                        Platform::Icon::Information);
}

void forumCommand(Platform& platform) {
    // If the opener is missing the second page would fail the same way; one message is enough.
    if (openWebPage(platform, homePage))
        openWebPage(platform, forumPage);
}

bool openWebPage(Platform& platform, const QString& address) {
#if defined(Q_OS_WIN)
    const QString opener = QStringLiteral("explorer");
    const QString hint = QStringLiteral("请把上面的地址复制到浏览器中打开。");
#elif defined(Q_OS_MACOS)
    const QString opener = QStringLiteral("open");
    const QString hint = QStringLiteral("请把上面的地址复制到浏览器中打开。");
#else
    const QString opener = QStringLiteral("xdg-open");
    const QString hint = QStringLiteral("xdg-open 由软件包 xdg-utils 提供：请安装它并设置默认浏览器，"
                                        "或把上面的地址复制到浏览器中打开。");
#endif
    if (platform.startProgram(opener, {address}))
        return true;
    platform.messageBox(QStringLiteral("无法启动浏览器打开网页：\r%1\r\r启动 %2 失败。%3").arg(address, opener, hint));
    return false;
}

QString failureText(const QString& job, const FileResult& failure) {
    return QStringLiteral("%1时出错。\r%2").arg(job, failure.message());
}

void showFailure(Platform& platform, const QString& job, const FileResult& failure) {
    platform.messageBox(failureText(job, failure));
}

} // namespace CommonActions
