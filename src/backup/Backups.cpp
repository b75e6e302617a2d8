#include "Backups.h"

#include "folder/GameFolder.h"
#include "platform/SettingsStore.h"
#include "savefile/SaveFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimeZone>

#include <algorithm>

namespace {

const QString stampFormat = QStringLiteral("yyyyMMdd'T'HHmmss.zzz'Z'");
const QString folderNote = QStringLiteral("folder.txt");

QString native(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// One spelling per file: links resolved where the file exists, and on Windows one case.
QString identity(const QString& path) {
    const QFileInfo info(path);
    QString key = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    return GameFolder::pathCase() == Qt::CaseInsensitive ? key.toLower() : key;
}

// A reason from the save-file routines, to stand inside a longer sentence: without its full stop.
QString clause(QString reason) {
    if (reason.endsWith(u'。'))
        reason.chop(1);
    return reason;
}

QString stampOf(const QDateTime& time) {
    return time.toUTC().toString(stampFormat);
}

} // namespace

bool Backups::enabledIn(const SettingsStore& settings) {
    return settings.read(GameFolder::settingsApp, settingsSection, enabledKey).trimmed() !=
           QStringLiteral("0");
}

QString Backups::defaultRoot() {
    // The generic location, not the application's: the editor and the companion share one folder.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/tarvolen-editor/backups");
}

Backups::Backups(QString root, bool enabled) : m_root(std::move(root)), m_enabled(enabled) {}

QString Backups::timeText(const QDateTime& time) {
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString Backups::folderFor(const QString& save) const {
    // Two game folders may both hold a 1.RPG; a folder per game folder keeps their copies apart.
    const QString folder = identity(QFileInfo(save).absolutePath());
    const QByteArray hash = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QDir(m_root).filePath(QString::fromLatin1(hash.left(16)));
}

QList<Backups::Entry> Backups::list(const QString& save) const {
    static const QRegularExpression pattern(QStringLiteral("^(.+)\\.(\\d{8})T(\\d{6}\\.\\d{3})Z\\.bak$"));
    const QString name = QFileInfo(save).fileName();
    const QDir folder(folderFor(save));
    QList<Entry> found;
    for (const QString& file : folder.entryList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch match = pattern.match(file);
        if (!match.hasMatch() || match.captured(1).compare(name, GameFolder::pathCase()) != 0)
            continue;
        const QDateTime time(QDate::fromString(match.captured(2), QStringLiteral("yyyyMMdd")),
                             QTime::fromString(match.captured(3), QStringLiteral("HHmmss.zzz")),
                             QTimeZone::utc());
        if (time.isValid())
            found.append({folder.filePath(file), time});
    }
    std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) { return a.time > b.time; });
    return found;
}

QString Backups::prepareFolder(const QString& save, QString& error) const {
    const QString folder = folderFor(save);
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("无法新建备份文件夹 %1").arg(QDir::toNativeSeparators(folder));
        return {};
    }
    // Which game folder the hashed name stands for, for whoever looks into the backups by hand.
    const QString note = QDir(folder).filePath(folderNote);
    if (!QFileInfo::exists(note)) {
        SaveFile::replaceWhole(note,
                               (QDir::toNativeSeparators(QFileInfo(save).absolutePath()) + u'\n').toUtf8());
    }
    return folder;
}

QString Backups::backUp(const QString& save, QString* made) {
    QByteArray bytes;
    if (const QString error = SaveFile::readWhole(save, bytes); !error.isEmpty())
        return QStringLiteral("无法读出要备份的内容：%1").arg(clause(error));
    return store(save, bytes, made);
}

QString Backups::store(const QString& save, const QByteArray& bytes, QString* made) {
    QString error;
    const QString folder = prepareFolder(save, error);
    if (folder.isEmpty())
        return error;

    const QList<Entry> existing = list(save);
    QByteArray newest;
    // A save unchanged since its newest copy needs no second one.
    if (!existing.isEmpty() && SaveFile::readWhole(existing.first().path, newest).isEmpty() &&
        newest == bytes) {
        m_backedUp.insert(identity(save));
        if (made)
            *made = existing.first().path;
        return {};
    }

    // Later than every copy there, so that the newest copy is always the one made last, also when the
    // clock was set back.
    QDateTime time = QDateTime::currentDateTimeUtc();
    if (!existing.isEmpty() && time <= existing.first().time)
        time = existing.first().time.addMSecs(1);
    const QString name = QFileInfo(save).fileName();
    QString path;
    do {
        path = QDir(folder).filePath(name + u'.' + stampOf(time) + QStringLiteral(".bak"));
        time = time.addMSecs(1);
    } while (QFileInfo::exists(path));

    if (const QString error = SaveFile::replaceWhole(path, bytes); !error.isEmpty()) {
        QFile::remove(path);
        return QStringLiteral("备份 %1 没有写成：%2").arg(QDir::toNativeSeparators(path), clause(error));
    }
    m_backedUp.insert(identity(save));
    prune(save);
    if (made)
        *made = path;
    return {};
}

void Backups::prune(const QString& save) const {
    const QList<Entry> entries = list(save);
    for (qsizetype i = keep; i < entries.size(); ++i)
        QFile::remove(entries[i].path);
}

QString Backups::beforeWrite(const QString& path, const QByteArray& current) {
    if (!m_enabled || m_backedUp.contains(identity(path)))
        return {};
    const QString error = store(path, current);
    if (error.isEmpty())
        return {};
    return QStringLiteral("没有修改：修改前要先备份，备份没有成功（%1）。").arg(error);
}

QString Backups::restore(const QString& save, const QString& backup) {
    const auto refused = [&](const QString& reason) {
        return QStringLiteral("进度文件 %1 没有恢复：%2。").arg(native(save), reason);
    };
    QByteArray bytes;
    if (const QString error = SaveFile::readWhole(backup, bytes); !error.isEmpty())
        return refused(
            QStringLiteral("无法读出备份 %1：%2").arg(QDir::toNativeSeparators(backup), clause(error)));
    const QFileInfo info(save);
    if (info.exists()) {
        if (!(info.permissions() & QFileDevice::WriteOwner))
            return refused(QStringLiteral("它是只读文件"));
        if (m_enabled) {
            if (const QString error = backUp(save); !error.isEmpty())
                return refused(QStringLiteral("恢复前要先备份现在的进度文件，备份没有成功（%1）").arg(error));
        }
    }
    if (const QString error = SaveFile::replaceWhole(save, bytes); !error.isEmpty())
        return refused(clause(error));
    // What was there before is in a copy now; the next write needs no other.
    m_backedUp.insert(identity(save));
    return {};
}
