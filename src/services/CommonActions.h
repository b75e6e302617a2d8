#pragma once

#include <QString>

class FileResult;
class Platform;

// Behaviours that the intro, the folder window and the main editor window share.
namespace CommonActions {

inline const QString homePage = QStringLiteral("https://tarvolen.example.com/");
inline const QString forumPage = QStringLiteral("https://forum.example.org/");
inline const QString threadPage = QStringLiteral("https://tarvolen.example.com/read.php?tid=156");

void aboutBox(Platform& platform);
// Opens the home page, then the forum's front page; after a failed start only one message is shown.
void forumCommand(Platform& platform);
// Hands the address to the desktop's opener as a single argument; nothing goes through a shell. When the
// opener cannot be started the user is told so, with the address to copy by hand, and false is returned.
bool openWebPage(Platform& platform, const QString& address);

// How every window tells the user that a job on a file failed: what the job was ("读取金钱"), then the
// file's own message, which names the file and says what became of it.
QString failureText(const QString& job, const FileResult& failure);
void showFailure(Platform& platform, const QString& job, const FileResult& failure);

} // namespace CommonActions
