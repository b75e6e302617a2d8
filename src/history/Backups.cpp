#include "Backups.h"

#include "files/PathCase.h"
#include "files/SettingsStore.h"
#include "files/WholeFile.h"
#include "savefile/SaveLayout.h"
#include "savefile/SavePasses.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimeZone>

#include <algorithm>
#include <cstdio>

using Failure = FileResult::Failure;
using Role = FileResult::Role;

namespace {

const QString stampFormat = QStringLiteral("yyyyMMdd'T'HHmmss.zzz'Z'");
constexpr int stampLength = 20; // 20240501T134512.345Z
const QString copySuffix = QStringLiteral(".bak");
const QString folderNote = QStringLiteral("folder.txt");

// One spelling per file: links resolved where the file exists, and on Windows one case.
QString identity(const QString& path) {
    const QFileInfo info(path);
    QString key = info.exists() ? WholeFile::spelledOnDisk(info.canonicalFilePath())
                                : QDir::cleanPath(info.absoluteFilePath());
    return pathCase() == Qt::CaseInsensitive ? key.toLower() : key;
}

QString stampOf(const QDateTime& time) {
    return time.toUTC().toString(stampFormat);
}

// "1.RPG.20240501T134512.345Z.bak" is a copy of "1.RPG" made at that time; any save name, odd
// characters and line breaks included, comes before the stamp.
std::optional<QDateTime> timeOfCopy(const QString& file, const QString& saveName) {
    if (!file.endsWith(copySuffix) || file.size() != saveName.size() + 1 + stampLength + copySuffix.size())
        return std::nullopt;
    if (file.left(saveName.size()).compare(saveName, pathCase()) != 0 || file[saveName.size()] != u'.')
        return std::nullopt;
    // Read as UTC digit by digit: parsing the stamp as local time first would consult the time zone for
    // every copy of a long list, and would move a stamp that falls into a local clock change.
    const QStringView stamp = QStringView(file).mid(saveName.size() + 1, stampLength);
    if (stamp[8] != u'T' || stamp[15] != u'.' || stamp[19] != u'Z')
        return std::nullopt;
    bool digits = true;
    const auto number = [&](int from, int count) {
        int value = 0;
        for (int i = from; i < from + count; ++i) {
            digits = digits && stamp[i] >= u'0' && stamp[i] <= u'9';
            value = value * 10 + (stamp[i].unicode() - u'0');
        }
        return value;
    };
    const QDate date(number(0, 4), number(4, 2), number(6, 2));
    const QTime time(number(9, 2), number(11, 2), number(13, 2), number(16, 3));
    if (!digits || !date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, QTimeZone::utc());
}

// A copy holds a whole save: as long as the save (when there is one to compare), and never shorter than
// every save or longer than any.
bool isCopySize(qint64 size, qint64 saveSize) {
    if (saveSize >= 0)
        return size == saveSize;
    return size >= SaveLayout::smallestSave && size <= WholeFile::maxSize;
}

// A copy is the user's to read and write, and no one else may read it whom the save does not let.
int copyModeFor(const QString& save) {
    const int mode = WholeFile::modeOf(save);
    return mode < 0 ? 0600 : (mode & 0066) | 0600;
}

} // namespace

QString Backups::nameOf(const QString& save) {
    const QFileInfo info(save);
    return info.exists() ? QFileInfo(WholeFile::spelledOnDisk(info.canonicalFilePath())).fileName()
                         : info.fileName();
}

bool Backups::enabledIn(const SettingsStore& settings) {
    return settings.read(SettingsStore::programApp, settingsSection, enabledKey).trimmed() !=
           QStringLiteral("0");
}

QString Backups::defaultRoot() {
    // The generic location, not the application's: the editor and the companion share one folder.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/tarvolen-editor/backups");
}

Backups::Backups(QString root, bool enabled) : m_root(std::move(root)), m_enabled(enabled) {}

QString Backups::timeText(const QDateTime& time, bool milliseconds) {
    // The zone looked up once: converting to local time asks the system for it anew each time, several
    // times a copy in a long list.
    static const QTimeZone local = QTimeZone::systemTimeZone();
    const QDateTime shown = time.toTimeZone(local);
    const QDate day = shown.date();
    const QTime clock = shown.time();
    if (day.year() < 1 || day.year() > 9999 || !clock.isValid())
        return shown.toString(milliseconds ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                           : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The digits written out directly: the calendar's formatter costs more than the rest of a long list.
    char text[32];
    const int length =
        milliseconds
            ? std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", day.year(), day.month(),
                            day.day(), clock.hour(), clock.minute(), clock.second(), clock.msec())
            : std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", day.year(), day.month(),
                            day.day(), clock.hour(), clock.minute(), clock.second());
    return QString::fromLatin1(text, length);
}

QString Backups::describe(const Entry& entry, const QList<Entry>& entries) {
    const QString seconds = timeText(entry.time);
    const bool shared = std::count_if(entries.begin(), entries.end(), [&](const Entry& other) {
                            return timeText(other.time) == seconds;
                        }) > 1;
    QString text = timeText(entry.time, shared);
    if (entry.saveCount && entry.funds)
        text += QStringLiteral("（存盘次数 %1，金钱 %2）").arg(*entry.saveCount).arg(*entry.funds);
    if (entry.oldest && entries.size() > 1)
        text += QStringLiteral("（最早的备份）");
    return text;
}

QString Backups::folderFor(const QString& save) const {
    // Two game folders may both hold a 1.RPG; a folder per game folder keeps their copies apart.
    const QString folder = identity(QFileInfo(save).absolutePath());
    const QByteArray hash = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QDir(m_root).filePath(QString::fromLatin1(hash.left(16)));
}

FileResult Backups::check(const QString& save) const {
    return WholeFile::checkOwnFolder(folderFor(save), Role::Folder);
}

QList<Backups::Entry> Backups::list(const QString& save, bool contents) const {
    return listIn(save, folderFor(save), nameOf(save), contents);
}

QList<Backups::Entry> Backups::listIn(const QString& save, const QString& folder, const QString& name,
                                      bool contents) const {
    // Another user's files among the copies would be restored into the save: such a folder is not read,
    // and only the user's own regular files of a save's size count as copies.
    if (!WholeFile::checkOwnFolder(folder, Role::Folder))
        return {};
    const QFileInfo saveInfo(save);
    const qint64 saveSize = saveInfo.isFile() ? saveInfo.size() : -1;
    // What a copy holds is read from its first bytes alone: the header and the funds.
    const qint64 head = contents ? SaveLayout::funds.end() : 0;
    QList<Entry> found;
    QByteArray bytes; // one buffer for every copy's bytes: they differ only in their head
    for (const WholeFile::OwnFile& file : WholeFile::ownFiles(
             folder, [&](const QString& listed) { return timeOfCopy(listed, name).has_value(); },
             [&](qint64 size) { return isCopySize(size, saveSize); }, head)) {
        Entry entry{file.path, *timeOfCopy(file.name, name), false, std::nullopt, std::nullopt};
        // A copy is read by the copies' rules, and what it holds by the save's own reads; the bytes past
        // the head stand as zeros, so that the save's rule on length still sees the copy's own.
        Header header;
        qint32 funds = 0;
        if (contents && !file.head.isEmpty()) {
            if (bytes.size() != file.size)
                bytes = QByteArray(file.size, '\0');
            std::copy(file.head.cbegin(), file.head.cend(), bytes.begin());
            if (readHeaderAndFunds(file.path, bytes, header, funds).ok()) {
                entry.saveCount = header.save_count;
                entry.funds = funds;
            }
        }
        found.append(entry);
    }
    // By the instants themselves: comparing the date-times asks each for its zone, 10,000 times over.
    std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
        return a.time.toMSecsSinceEpoch() > b.time.toMSecsSinceEpoch();
    });
    if (!found.isEmpty())
        found.last().oldest = true;
    return found;
}

FileResult Backups::prepareFolder(const QString& save, QString& folder) const {
    folder = folderFor(save);
    if (FileResult safe = WholeFile::checkOwnFolder(folder, Role::Folder); !safe)
        return safe;
    // Only the user reads the copies, whatever the saves allow.
    if (const int error = WholeFile::makeFolder(folder, 0700))
        return FileResult::failed(Role::Backup, QDir(folder).filePath(folderNote), Failure::NoFolder, error)
            .withOther(folder);
    sweepOnce(folder);
    // Which game folder the hashed name stands for, for whoever looks into the backups by hand.
    const QString note = QDir(folder).filePath(folderNote);
    if (!QFileInfo::exists(note))
        return WholeFile::replace(note,
                                  (QDir::toNativeSeparators(QFileInfo(save).absolutePath()) + u'\n').toUtf8(),
                                  {Role::Backup});
    return {};
}

void Backups::sweepOnce(const QString& folder) const {
    // Each copy's name is written once, so the leftover of a copy cut short is never taken over by a write
    // of its own; the folder is the program's, so whatever of ours no writer holds is a dead writer's.
    if (!m_swept.contains(folder)) {
        m_swept.insert(folder);
        WholeFile::sweepLeftovers(folder);
    }
}

FileResult Backups::backUp(const QString& save, QString* made) {
    QByteArray bytes;
    if (FileResult read = WholeFile::read(save, bytes, Role::Save); !read)
        return read;
    return store(save, bytes, made, nullptr, true);
}

FileResult Backups::store(const QString& save, const QByteArray& bytes, QString* made, bool* isNew,
                          bool prune, const QString& key) {
    if (isNew)
        *isNew = false;
    QString folder;
    if (FileResult prepared = prepareFolder(save, folder); !prepared)
        return prepared;

    const QString name = nameOf(save);
    const QList<Entry> existing = listIn(save, folder, name, false);
    QByteArray newest;
    // A save unchanged since its newest copy needs no second one.
    if (!existing.isEmpty() && WholeFile::readOwn(existing.first().path, newest, Role::Backup).ok() &&
        newest == bytes) {
        m_backedUp.insert(key.isEmpty() ? identity(save) : key);
        if (made)
            *made = existing.first().path;
        return {};
    }

    // The clock's time: a copy dated in the future by whoever made it says nothing of when this one was.
    QDateTime time = QDateTime::currentDateTimeUtc();
    QString path = QDir(folder).filePath(name + u'.' + stampOf(time) + copySuffix);
    while (QFileInfo::exists(path)) {
        time = time.addMSecs(1);
        path = QDir(folder).filePath(name + u'.' + stampOf(time) + copySuffix);
    }

    if (FileResult written = WholeFile::replace(path, bytes, {Role::Backup, nullptr, copyModeFor(save)});
        !written) {
        QFile::remove(path);
        return written;
    }
    m_backedUp.insert(key.isEmpty() ? identity(save) : key);
    if (prune) {
        // The list as it is now, newest first, without reading the folder again.
        QList<Entry> entries = existing;
        const auto older =
            std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.time < time; });
        entries.insert(older, {path, time, false, std::nullopt, std::nullopt});
        for (Entry& entry : entries)
            entry.oldest = false;
        entries.last().oldest = true;
        this->prune(entries);
    }
    if (made)
        *made = path;
    if (isNew)
        *isNew = true;
    return {};
}

void Backups::prune(const QList<Entry>& entries, const QString& spared) const {
    for (qsizetype i = keep; i < entries.size(); ++i) {
        if (entries[i].oldest || (!spared.isEmpty() && identity(entries[i].path) == identity(spared)))
            continue;
        QFile::remove(entries[i].path);
    }
}

FileResult Backups::beforeWrite(const QString& path, const QByteArray& current) {
    if (!m_enabled)
        return {};
    const QString key = identity(path);
    if (m_backedUp.contains(key))
        return {};
    if (FileResult stored = store(path, current, nullptr, nullptr, true, key); !stored)
        return FileResult::because(Role::Save, path, Failure::BackedUpNot, stored);
    return {};
}

FileResult Backups::restore(const QString& save, const QString& backup) {
    const auto refused = [&](const FileResult& cause) {
        return FileResult::because(Role::Save, save, Failure::RestoredNot, cause);
    };
    const QList<Entry> entries = list(save, false);
    if (std::none_of(entries.begin(), entries.end(),
                     [&](const Entry& e) { return identity(e.path) == identity(backup); }))
        return FileResult::failed(Role::Save, save, Failure::NoCopy).withOther(backup);
    QByteArray bytes;
    if (FileResult read = WholeFile::readOwn(backup, bytes, Role::Backup); !read)
        return refused(read);

    QByteArray current;
    const FileResult read = WholeFile::read(save, current, Role::Save);
    const bool exists = read.ok();
    if (!read && read.what() != Failure::Missing)
        return refused(read);
    if (FileResult writable = WholeFile::mayReplace(save, Role::Save); !writable)
        return refused(writable);
    QString made;
    bool madeNow = false;
    if (exists) {
        if (!(QFileInfo(save).permissions() & QFileDevice::WriteOwner))
            return refused(FileResult::failed(Role::Save, save, Failure::ReadOnly));
        // Not pruned yet: the copy chosen may be among the oldest, and must outlive a failed restore.
        if (m_enabled)
            if (FileResult stored = store(save, current, &made, &madeNow, false); !stored)
                return refused(FileResult::because(Role::Save, save, Failure::BackedUpNot, stored));
    }
    if (FileResult written = WholeFile::replace(save, bytes, {Role::Save, exists ? &current : nullptr});
        !written) {
        // The copy of the save as it still is adds nothing; everything stays as it was.
        if (madeNow)
            QFile::remove(made);
        return refused(written);
    }
    prune(list(save, false), backup);
    // What was there before is in a copy now; the next write needs no other.
    m_backedUp.insert(identity(save));
    return {};
}
