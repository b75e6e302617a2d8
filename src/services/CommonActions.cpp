#include "CommonActions.h"

#include "files/FileResult.h"
#include "services/Platform.h"

#include <memory>

namespace CommonActions {

void aboutBox(Platform& platform) {
    platform.messageBox(QStringLiteral("注意: 本修改器用于编辑 Win95版的Tarvolen(R) 的磁盘进度文件\r"),
                        QStringLiteral("关于 Tarvolen修改器 for Windows95"), Platform::Buttons::Ok,
                        Platform::Icon::Information);
}

namespace {

// Opens a page; `told` is set once a failure has been said, so that a second page says nothing more.
bool openPage(Platform& platform, const QString& address, const std::shared_ptr<bool>& told) {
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
    // The opener starts, then finds no browser: it says so only by its exit code.
    const auto failedLater = [&platform, address, opener, hint, told](int code) {
        if (*told)
            return;
        *told = true;
        platform.messageBox(QStringLiteral("无法打开网页：\r%1\r\r%2 没能启动浏览器（退出码 %3）。%4")
                                .arg(address, opener)
                                .arg(code)
                                .arg(hint));
    };
    if (platform.startProgram(opener, {address}, failedLater))
        return true;
    *told = true;
    platform.messageBox(
        QStringLiteral("无法启动浏览器打开网页：\r%1\r\r启动 %2 失败。%3").arg(address, opener, hint));
    return false;
}

} // namespace

void forumCommand(Platform& platform) {
    // If the opener is missing the second page would fail the same way; one message is enough.
    auto told = std::make_shared<bool>(false);
    if (openPage(platform, homePage, told))
        openPage(platform, forumPage, told);
}

bool openWebPage(Platform& platform, const QString& address) {
    return openPage(platform, address, std::make_shared<bool>(false));
}

QString failureText(const QString& job, const FileResult& failure) {
    // The player said no while the game runs: nothing went wrong, only nothing was written.
    if (failure.what() == FileResult::Failure::GameRuns)
        return failure.message();
    return QStringLiteral("%1时出错。\r%2").arg(job, failure.message());
}

void showFailure(Platform& platform, const QString& job, const FileResult& failure) {
    platform.messageBox(failureText(job, failure));
}

} // namespace CommonActions
