/*
 * Builds the outcome of a file operation and turns it into the Chinese sentence shown to the user.
 * A result starts in failed() or because(), and the with... calls add the details that some
 * sentences need. message() then chooses the sentence by the kind of failure and fills in the
 * role's noun, the file and the text reasonText() gives for the error number. Where another
 * failure stopped the job, the message of that cause follows on a new line.
 */
#include "FileResult.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace {

// Has no default branch, so a compiler that checks enum switches can point out a role that was
// added without a noun.
QString noun(FileResult::Role role) {
    switch (role) {
    case FileResult::Role::Save:
        return QStringLiteral("进度文件");
    case FileResult::Role::Backup:
        return QStringLiteral("备份文件");
    case FileResult::Role::Settings:
        return QStringLiteral("设置文件");
    case FileResult::Role::Folder:
        return QStringLiteral("文件夹");
    case FileResult::Role::Registry:
        return QStringLiteral("注册表项");
    }
    return {};
}

} // namespace

// Sizes, other path, kind and cause keep their empty defaults here. A failure whose sentence uses
// them needs the matching with... call, or the sentence shows a 0 or a gap.
FileResult FileResult::failed(Role role, const QString& file, Failure what, int systemError) {
    FileResult result;
    result.m_role = role;
    // A registry key is named as it is; a file path is made absolute.
    result.m_file = role == Role::Registry ? file : nativePath(file);
    result.m_what = what;
    result.m_systemError = systemError;
    return result;
}

// The cause's error number is copied to the outer result, so systemError() answers without walking
// the chain. The cause itself is copied into shared, constant storage, which copies of this result
// then share.
FileResult FileResult::because(Role role, const QString& file, Failure what, const FileResult& cause) {
    FileResult result = failed(role, file, what, cause.systemError());
    result.m_cause = std::make_shared<const FileResult>(cause);
    return result;
}

// Returns the object itself so that calls can be chained onto failed(). On a temporary, the
// reference must not be kept beyond the full expression.
FileResult& FileResult::withSizes(qint64 size, qint64 needed) {
    m_size = size;
    m_needed = needed;
    return *this;
}

// The text goes through nativePath, so it has to be a path; words that describe something belong
// in withKind, which stores them unchanged.
FileResult& FileResult::withOther(const QString& other) {
    m_other = nativePath(other);
    return *this;
}

FileResult& FileResult::withKind(const QString& kind) {
    m_kind = kind;
    return *this;
}

QString FileResult::nativePath(const QString& path) {
    if (path.isEmpty())
        return path;
    // A relative path is resolved against the current folder at this moment, so a result made
    // earlier still names the right file if the current folder changes later.
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QString FileResult::reasonText(int error) {
    switch (error) {
    case ENOSPC:
        return QStringLiteral("磁盘已满");
#ifdef EDQUOT
    // Guarded because not every platform defines EDQUOT, and an undefined label would not compile.
    case EDQUOT:
        return QStringLiteral("磁盘配额已用完");
#endif
    case EFBIG:
        return QStringLiteral("文件超过了系统允许的大小");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有权限");
    case EROFS:
        return QStringLiteral("所在的磁盘是只读的");
    case EIO:
        return QStringLiteral("磁盘读写出错");
    case ENOENT:
        return QStringLiteral("文件不存在");
    case ENOTDIR:
        return QStringLiteral("路径中有一段不是文件夹");
    case EISDIR:
        return QStringLiteral("这是一个文件夹");
    case ENAMETOOLONG:
        return QStringLiteral("文件名太长");
    case ELOOP:
        return QStringLiteral("符号链接绕成了圈");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("文件正被占用");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("打开的文件太多");
    case ENOMEM:
        return QStringLiteral("内存不足");
    case EXDEV:
        return QStringLiteral("不在同一个磁盘上");
    // Zero means no system error was recorded. An unlisted number falls to the default instead: 22
    // gives "系统错误 22".
    case 0:
        return QStringLiteral("原因不明");
    default:
        return QStringLiteral("系统错误 %1").arg(error);
    }
}

QString FileResult::message() const {
    const QString n = noun(m_role);
    const QString& f = m_file;
    // Worked out before the failure is known; sentences without a reason in them leave it unused.
    const QString why = reasonText(m_systemError);
    switch (m_what) {
    case Failure::None:
        return {};
    case Failure::Missing:
        return QStringLiteral("%1 %2 不存在。").arg(n, f);
    case Failure::Folder:
        return QStringLiteral("%1 %2 是一个文件夹，不是%1。").arg(n, f);
    case Failure::NotRegular:
        return QStringLiteral("%1 %2 不是普通文件（是%3），没有打开。").arg(n, f, m_kind);
    case Failure::BadName:
        return QStringLiteral("%1 %2 的名字中有不是 UTF-8 编码的字符，本程序无法打开它。").arg(n, f);
    case Failure::ReadOnly:
        return QStringLiteral("%1 %2 是只读文件，不能修改。").arg(n, f);
    case Failure::ReadOnlyOpen:
        return QStringLiteral("%1 %2 是以只读方式打开的，不能写入。").arg(n, f);
    case Failure::TooShort:
        return QStringLiteral("%1 %2 太短（%3 字节，至少需要 %4 字节），不像是游戏的进度文件。")
            .arg(n, f)
            .arg(m_size)
            .arg(m_needed);
    case Failure::PastEnd:
        // With m_needed at 4096 the sentence names position 4096; at 0 it says only that the
        // access would run past the end.
        return m_needed > 0 ? QStringLiteral("%1 %2 太短，位置 %3 超出文件末尾。").arg(n, f).arg(m_needed)
                            : QStringLiteral("%1 %2 太短，读写会超出文件末尾。").arg(n, f);
    case Failure::TooLarge:
        return QStringLiteral("%1 %2 太大（%3 字节），不像是游戏的进度文件。").arg(n, f).arg(m_size);
    case Failure::Open:
        // One arg() call with several strings fills the markers in a single pass, so a "%1" inside
        // a file name stays as it is.
        return QStringLiteral("%1 %2 无法打开：%3。").arg(n, f, why);
    case Failure::Read:
        return QStringLiteral("%1 %2 读取失败：%3。").arg(n, f, why);
    case Failure::Create:
        return QStringLiteral("%1 %2 没有修改：在它所在的文件夹中无法新建临时文件 %3（%4）。")
            .arg(n, f, m_other, why);
    // This sentence and the next two promise that the old file is unchanged, so they may be
    // reported only while the original is still in place.
    case Failure::Write:
        return QStringLiteral("%1 %2 写入失败：%3。原来的文件没有改动。").arg(n, f, why);
    case Failure::Sync:
        return QStringLiteral("%1 %2 写入失败：新内容没能存到磁盘上（%3）。原来的文件没有改动。")
            .arg(n, f, why);
    case Failure::Rename:
        return QStringLiteral("%1 %2 写入失败：新内容没能替换原来的文件（%3）。原来的文件没有改动。")
            .arg(n, f, why);
    // ok() is false here although the file already holds the new contents, so a caller must not
    // take every failure to mean that nothing was written.
    case Failure::FolderSync:
        return QStringLiteral(
                   "%1 %2 已经写入，但它所在的文件夹没能存到磁盘上（%3），断电时这次修改可能丢失。")
            .arg(n, f, why);
    case Failure::InPlace:
        return QStringLiteral("%1 %2 写入失败：%3。原来的内容已经写回。").arg(n, f, why);
    case Failure::InPlaceDamaged:
        return QStringLiteral("%1 %2 写入失败：%3，原来的内容也没能写回，文件可能已经损坏，请从备份恢复。")
            .arg(n, f, why);
    case Failure::ReadBack:
        return QStringLiteral("%1 %2 写入后无法读回：%3。").arg(n, f, why);
    case Failure::ReadBackDiffers:
        return QStringLiteral("%1 %2 写入后读回的内容与写入的不一致。").arg(n, f);
    case Failure::Changed:
        return QStringLiteral("%1 %2 在读出之后被别的程序改过，这次的修改没有写入。请重新打开后再修改。")
            .arg(n, f);
    case Failure::Busy:
        // Only a live writer holds a lock: a crashed writer's is taken over by the next write, at once. The
        // one that holds it is another run of this program or of the companion.
        return QStringLiteral("%1 %2 正在被另一个程序写入（锁文件 %3），这次的修改没有写入。\r"
                              "请等它写完后再试一次。如果一直是这样，请关闭其他正在运行的 Tarvolen修改器 "
                              "和 tarvolen-save，再试一次。")
            .arg(n, f, m_other);
    case Failure::GameRuns:
        return QStringLiteral("游戏正在运行，%1 %2 没有修改。").arg(n, f);
    case Failure::Leftover:
        // A kind means that something other than a regular file stands there, and the sentence
        // asks for it to be moved away. Without one, the removal itself failed and the system's
        // reason is given.
        if (!m_kind.isEmpty())
            return QStringLiteral(
                       "%1 %2 没有修改：它旁边的 %3 不是本程序的临时文件（是%4），请把它移走后再试。")
                .arg(n, f, m_other, m_kind);
        return QStringLiteral("%1 %2 没有修改：以前留下的临时文件 %3 无法删除（%4），请把它删除后再试。")
            .arg(n, f, m_other, why);
    case Failure::ForeignLink:
        // The order differs from the Leftover sentences: here %3 is the owner from m_kind and %4
        // the link from m_other.
        return QStringLiteral(
                   "%1 %2 没有修改：它经过用户 %3 的符号链接 %4，而这个用户自己不能写入链接指向的文件；"
                   "为了安全，本程序不通过这样的链接写入。")
            .arg(n, f, m_kind, m_other);
    case Failure::UnsafeFolder:
        // The sentence has its own word for the folder, so the role's noun is not used, and m_kind
        // carries the reason in place of a system error.
        return QStringLiteral("文件夹 %1 不能用来存放备份：%2。为了安全，本程序不读取也不写入其中的备份。")
            .arg(f, m_kind);
    case Failure::BackedUpNot:
        // The cause writes its own sentence after the line break. If a backup failed with Write
        // and ENOSPC, the first line names the save and the second names the backup file and says
        // "磁盘已满". Nested causes unfold the same way, down to a result without one.
        return QStringLiteral("%1 %2 没有修改：修改前要先备份，备份没有成功。\r%3")
            .arg(n, f, m_cause ? m_cause->message() : QString());
    case Failure::RestoredNot:
        return QStringLiteral("%1 %2 没有恢复，它和所有的备份都保持原样。\r%3")
            .arg(n, f, m_cause ? m_cause->message() : QString());
    case Failure::NoFolder:
        return QStringLiteral("%1 %2 没有写入：无法新建它所在的文件夹 %3（%4）。").arg(n, f, m_other, why);
    case Failure::NoCopy:
        return QStringLiteral("%1 %2 没有恢复：%3 不是它的备份。").arg(n, f, m_other);
    }
    // Reached only by a value outside the enum, since each listed failure returns above.
    return {};
}
