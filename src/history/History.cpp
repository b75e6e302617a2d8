#include "History.h"

#include "files/DirectoryLoop.h"
#include "files/PathCase.h"
#include "files/WholeFile.h"
#include "history/Backups.h"
#include "history/Sha256.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QThread>
#include <QTimeZone>

#include <algorithm>
#include <functional>
#include <system_error>
#include <thread>
#include <vector>

using Role = FileResult::Role;
using Failure = FileResult::Failure;
using Change = SaveDiff::Change;

namespace {

const QString indexName = QStringLiteral("steps.jsonl");
const QString copySuffix = QStringLiteral(".copy");
// Two writers of one index (the editor and the companion) each retry a replace the other got in before.
constexpr int indexAttempts = 5;
// A copy no step names is removed once it is this old.
constexpr int copyGraceSeconds = 60;

QString hashOf(const QByteArray& bytes) {
    return QString::fromLatin1(Sha256::hash(bytes).toHex());
}

const QList<std::pair<History::Kind, QString>>& kindKeys() {
    static const QList<std::pair<History::Kind, QString>> keys{
        {History::Kind::Edit, QStringLiteral("edit")},   {History::Kind::Undo, QStringLiteral("undo")},
        {History::Kind::Redo, QStringLiteral("redo")},   {History::Kind::Restore, QStringLiteral("restore")},
        {History::Kind::Found, QStringLiteral("found")},
    };
    return keys;
}

QString kindKey(History::Kind kind) {
    for (const auto& [k, key] : kindKeys())
        if (k == kind)
            return key;
    return QStringLiteral("edit");
}

std::optional<History::Kind> kindFromKey(const QString& key) {
    for (const auto& [k, name] : kindKeys())
        if (name == key)
            return k;
    return std::nullopt;
}

QJsonObject toJson(const History::Step& step) {
    QJsonObject o{{QStringLiteral("step"), step.id},
                  {QStringLiteral("time"), step.time.toUTC().toString(Qt::ISODateWithMs)},
                  {QStringLiteral("source"), step.source},
                  {QStringLiteral("kind"), kindKey(step.kind)},
                  {QStringLiteral("action"), step.action},
                  {QStringLiteral("before"), step.before},
                  {QStringLiteral("after"), step.after},
                  {QStringLiteral("changes"), QJsonArray::fromStringList(step.changes)},
                  {QStringLiteral("more"), step.more},
                  {QStringLiteral("pinned"), step.pinned}};
    if (step.target)
        o.insert(QStringLiteral("target"), step.target);
    if (step.pending)
        o.insert(QStringLiteral("pending"), true);
    return o;
}

bool isHash(const QString& text) {
    // By hand: a regular expression costs more than the rest of a line's parse, twice a line.
    return text.size() == 64 && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
           });
}

// Does work(from, to) over [0, count) a share at a time, on up to four threads at once (this one does the
// first share), for a long list of items that stand alone; fewer than `least` items a share are done here.
// Plain threads: a QThread would set up an event dispatcher, which costs more than the thread saves.
void inShares(qsizetype count, qsizetype least, const std::function<void(qsizetype, qsizetype)>& work) {
    const qsizetype parts = qBound<qsizetype>(1, qMin<qsizetype>(QThread::idealThreadCount(), 4),
                                              count / qMax<qsizetype>(1, least));
    const qsizetype share = (count + parts - 1) / parts;
    std::vector<std::thread> helpers;
    for (qsizetype part = 1; part < parts; ++part) {
        const qsizetype from = part * share;
        const qsizetype to = qMin(count, from + share);
        try {
            helpers.emplace_back(work, from, to);
        } catch (const std::system_error&) {
            work(from, to); // no thread to be had: this one does the share
        }
    }
    work(0, qMin(count, share));
    for (std::thread& helper : helpers)
        helper.join();
}

std::optional<History::Step> fromJson(const QByteArray& line) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    History::Step step;
    step.id = o.value(QStringLiteral("step")).toInt();
    // ISO 8601 in UTC ("2026-12-25T06:07:48.569Z"); the enum is many times faster than a format string.
    step.time = QDateTime::fromString(o.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs).toUTC();
    step.source = o.value(QStringLiteral("source")).toString();
    const auto kind = kindFromKey(o.value(QStringLiteral("kind")).toString());
    step.action = o.value(QStringLiteral("action")).toString();
    step.target = o.value(QStringLiteral("target")).toInt();
    step.before = o.value(QStringLiteral("before")).toString();
    step.after = o.value(QStringLiteral("after")).toString();
    for (const QJsonValue& v : o.value(QStringLiteral("changes")).toArray())
        step.changes.append(v.toString());
    step.more = o.value(QStringLiteral("more")).toInt();
    step.pinned = o.value(QStringLiteral("pinned")).toBool();
    step.pending = o.value(QStringLiteral("pending")).toBool();
    if (step.id <= 0 || !step.time.isValid() || !kind || !isHash(step.before) || !isHash(step.after))
        return std::nullopt;
    step.kind = *kind;
    return step;
}

// A copy is the user's to read and write, and no one else may read it whom the save does not let.
int copyModeFor(const QString& save) {
    const int mode = WholeFile::modeOf(save);
    return mode < 0 ? 0600 : (mode & 0066) | 0600;
}

QString joinedLines(const QStringList& lines) {
    return lines.join(u'\r');
}

} // namespace

History::History(Backups& backups, QString source) : m_backups(backups), m_source(std::move(source)) {}

bool History::enabled() const {
    return m_backups.enabled();
}

History::Doing::Doing(History* history, const QString& action) : m_history(history) {
    if (m_history) {
        m_previous = m_history->action();
        m_history->setAction(action);
    }
}

History::Doing::~Doing() {
    if (m_history)
        m_history->setAction(m_previous);
}

History::Job::Job(const History& history) : m_history(history), m_outer(!history.m_folders) {
    if (m_outer)
        m_history.m_folders.emplace();
}

History::Job::~Job() {
    if (m_outer)
        m_history.m_folders.reset();
}

QString History::historyIn(const QString& backups, const QString& save) {
    // Named by the save's name as the system compares names, so two spellings of it share one history.
    const QString canonical = Backups::nameOf(save);
    const QString name = pathCase() == Qt::CaseInsensitive ? canonical.toLower() : canonical;
    return QDir(backups).filePath(name + QStringLiteral(".history"));
}

QString History::folderOf(const QString& save) const {
    if (m_folders)
        if (const auto known = m_folders->constFind(save); known != m_folders->cend())
            return *known;
    const QString folder = historyIn(m_backups.folderFor(save), save);
    if (m_folders)
        m_folders->insert(save, folder);
    return folder;
}

FileResult History::loadIndex(const QString& save, Index& index, bool withLines) const {
    const QString path = QDir(folderOf(save)).filePath(indexName);
    index = {};
    const FileResult read = WholeFile::readOwn(path, index.read, Role::Backup);
    if (!read) {
        if (read.what() == Failure::Missing)
            return {};
        return read;
    }
    index.exists = true;
    // A line cut short by a crash, or spoiled by hand, is passed over; the rest still counts. Each line
    // stands alone: a long index is parsed a share of its lines at a time, by a few threads at once.
    const QList<QByteArray> lines = index.read.split('\n');
    std::vector<QByteArray> trimmed(size_t(lines.size()));
    std::vector<std::optional<Step>> parsed(size_t(lines.size()));
    inShares(lines.size(), 32, [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            trimmed[size_t(i)] = lines[i].trimmed();
            parsed[size_t(i)] = fromJson(trimmed[size_t(i)]);
        }
    });
    index.steps.reserve(lines.size());
    for (size_t i = 0; i < parsed.size(); ++i)
        if (const std::optional<Step>& step = parsed[i]) {
            if (withLines)
                index.lines.insert(step->id, {*step, trimmed[i]});
            index.steps.append(*step);
        }
    std::stable_sort(index.steps.begin(), index.steps.end(),
                     [](const Step& a, const Step& b) { return a.id < b.id; });
    return {};
}

FileResult History::saveIndex(const QString& save, Index& index, bool syncFolder) const {
    QByteArray bytes;
    bytes.reserve(index.read.size() + 1024);
    QHash<int, std::pair<Step, QByteArray>> lines;
    for (const Step& step : index.steps) {
        // Most steps are as they were read: their lines go back as they were, unencoded.
        const auto known = index.lines.constFind(step.id);
        const QByteArray line = known != index.lines.cend() && known->first == step
                                    ? known->second
                                    : QJsonDocument(toJson(step)).toJson(QJsonDocument::Compact);
        bytes += line;
        bytes += '\n';
        lines.insert(step.id, {step, line});
    }
    const FileResult written = WholeFile::replace(
        QDir(folderOf(save)).filePath(indexName), bytes,
        {Role::Backup, index.exists ? &index.read : nullptr, copyModeFor(save), syncFolder});
    if (written) {
        index.read = std::move(bytes);
        index.exists = true;
        index.lines = std::move(lines);
    }
    return written;
}

FileResult History::storeCopy(const QString& save, const QByteArray& bytes, QString& hash) const {
    hash = hashOf(bytes);
    const QString path = QDir(folderOf(save)).filePath(hash + copySuffix);
    QByteArray there;
    if (WholeFile::readOwn(path, there, Role::Backup).ok() && there == bytes) {
        // Made fresh again, so that no other writer's clean-up takes it before this step names it.
        QFile file(path);
        if (file.open(QIODevice::ReadWrite))
            file.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
        return {};
    }
    // Synced, but its name is made durable by the index's replace in the same folder, which comes next
    // and syncs the folder once for both; a crash before that leaves no step that needs the copy.
    return WholeFile::replace(path, bytes, {Role::Backup, nullptr, copyModeFor(save), false});
}

namespace {

// The copy `hash` in the history folder `folder`, only when its bytes still have that hash.
bool copyIn(const QString& folder, const QString& hash, QByteArray& bytes, QString* refusal) {
    const QString path = QDir(folder).filePath(hash + copySuffix);
    const FileResult read = isHash(hash) ? WholeFile::readOwn(path, bytes, Role::Backup)
                                         : FileResult::failed(Role::Backup, path, Failure::Missing);
    if (read && hashOf(bytes) == hash)
        return true;
    bytes.clear();
    if (refusal)
        *refusal = read ? QStringLiteral("历史记录里的副本 %1 已损坏（内容与记录的校验值不符），不能使用。")
                              .arg(FileResult::nativePath(path))
                        : QStringLiteral("历史记录里的副本不能读取：%1").arg(read.message());
    return false;
}

// The same, for a copy in a folder held open.
bool copyIn(const WholeFile::OwnFolder& folder, const QString& hash, QByteArray& bytes) {
    if (isHash(hash) && folder.read(hash + copySuffix, bytes, Role::Backup) && hashOf(bytes) == hash)
        return true;
    bytes.clear();
    return false;
}

} // namespace

bool History::copy(const QString& save, const QString& hash, QByteArray& bytes, QString* refusal) const {
    return copyIn(folderOf(save), hash, bytes, refusal);
}

QSet<int> History::damaged(const QString& save, const QList<Step>& steps) const {
    // One step's copy after is the next one's before: each copy is read once, the folder found and
    // opened once.
    const WholeFile::OwnFolder folder(folderOf(save));
    QHash<QString, qsizetype> slot;
    QStringList hashes;
    for (const Step& step : steps)
        if (step.id)
            for (const QString& hash : {step.before, step.after})
                if (!slot.contains(hash)) {
                    slot.insert(hash, hashes.size());
                    hashes.append(hash);
                }
    std::vector<char> whole(size_t(hashes.size()), 0);
    const auto check = [&](qsizetype from, qsizetype to) {
        QByteArray bytes;
        for (qsizetype i = from; i < to; ++i)
            whole[size_t(i)] = copyIn(folder, hashes.at(i), bytes);
    };
    // A long history's copies are read and hashed by a few threads at once.
    inShares(hashes.size(), 16, check);
    QSet<int> out;
    for (const Step& step : steps)
        if (step.id && !(whole[size_t(slot.value(step.before))] && whole[size_t(slot.value(step.after))]))
            out.insert(step.id);
    return out;
}

std::optional<History::Step> History::unrecorded(const QString& save, const QList<Step>& steps,
                                                 const std::optional<QByteArray>* given) const {
    std::optional<QByteArray> read;
    if (!given && !steps.isEmpty()) {
        QByteArray bytes;
        if (WholeFile::read(save, bytes, Role::Save).ok())
            read = std::move(bytes);
    }
    const std::optional<QByteArray>& current = given ? *given : read;
    QByteArray last;
    if (steps.isEmpty() || !current || hashOf(*current) == steps.last().after ||
        !copy(save, steps.last().after, last))
        return std::nullopt;
    Step found;
    found.time = QFileInfo(save).lastModified().toUTC();
    found.source = QStringLiteral("other");
    found.kind = Kind::Found;
    found.action = QStringLiteral("别的程序改过的进度文件（还没有记录）");
    const QList<Change> changes = SaveDiff::compare(last, *current);
    found.changes = SaveDiff::lines(changes).mid(0, SaveDiff::shownLines);
    found.more = int(qMax<qsizetype>(0, changes.size() - SaveDiff::shownLines));
    return found;
}

History::Listing History::list(const QString& save) const {
    const Job job(*this);
    Listing listing;
    std::optional<QByteArray> current;
    listing.steps = steps(save, &current);
    listing.unrecorded = unrecorded(save, listing.steps, &current);
    listing.damaged = damaged(save, listing.steps);
    return listing;
}

bool History::intact(const QString& save, const Step& step) const {
    QByteArray bytes;
    return copy(save, step.before, bytes) && copy(save, step.after, bytes);
}

void History::dropUnlanded(QList<Step>& steps, const QString& current) {
    // A write that did not land left the save as it found it: the next step (or the save now) starts
    // from the same bytes the step started from.
    for (qsizetype i = steps.size() - 1; i >= 0; --i) {
        const QString next = i + 1 < steps.size() ? steps[i + 1].before : current;
        if (steps[i].pending && !next.isEmpty() && next == steps[i].before &&
            (i + 1 == steps.size() || steps[i + 1].kind != Kind::Found))
            steps.removeAt(i);
    }
}

QList<History::Step> History::steps(const QString& save, std::optional<QByteArray>* read) const {
    Index index;
    loadIndex(save, index, false);
    QByteArray current;
    const bool ok = WholeFile::read(save, current, Role::Save).ok();
    dropUnlanded(index.steps, ok ? hashOf(current) : QString());
    if (read)
        *read = ok ? std::optional<QByteArray>(std::move(current)) : std::nullopt;
    return index.steps;
}

void History::stacks(const QList<Step>& steps, QList<int>& done, QList<int>& undone) {
    done.clear();
    undone.clear();
    for (const Step& step : steps) {
        switch (step.kind) {
        case Kind::Edit:
        case Kind::Restore:
            done.append(step.id);
            undone.clear(); // a new change ends the way forward
            break;
        case Kind::Undo:
            if (done.removeAll(step.target))
                undone.append(step.target);
            break;
        case Kind::Redo:
            if (undone.removeAll(step.target))
                done.append(step.target);
            break;
        case Kind::Found: // the game's own saves are not ours to undo
            break;
        }
    }
}

QList<int> History::undoneSteps(const QList<Step>& steps) {
    QList<int> undone;
    for (const Step& step : steps) {
        if (step.kind == Kind::Undo && !undone.contains(step.target))
            undone.append(step.target);
        else if (step.kind == Kind::Redo)
            undone.removeAll(step.target);
    }
    return undone;
}

int History::undoable(const QList<Step>& steps) {
    QList<int> done;
    QList<int> undone;
    stacks(steps, done, undone);
    return done.isEmpty() ? 0 : done.last();
}

int History::redoable(const QList<Step>& steps) {
    QList<int> done;
    QList<int> undone;
    stacks(steps, done, undone);
    return undone.isEmpty() ? 0 : undone.last();
}

int History::undoable(const QString& save) const {
    return undoable(steps(save));
}

int History::redoable(const QString& save) const {
    return redoable(steps(save));
}

void History::prune(const QString& save, Index& index) const {
    // The first step holds the save before its first edit; pinned steps stay; then the newest ones.
    QList<Step> kept;
    const qsizetype size = index.steps.size();
    for (qsizetype i = 0; i < size; ++i) {
        const Step& step = index.steps[i];
        if (i == 0 || step.pinned || i >= size - keepSteps)
            kept.append(step);
    }
    index.steps = kept;
    Q_UNUSED(save);
}

FileResult History::beforeWrite(const QString& path, const QByteArray& current) {
    return m_backups.beforeWrite(path, current);
}

FileResult History::beforeReplace(const QString& path, const QByteArray& current, const QByteArray& next) {
    const Job job(*this);
    m_recording = 0;
    m_written.reset();
    if (FileResult guarded = m_backups.beforeReplace(path, current, next); !guarded)
        return guarded;
    if (!enabled())
        return {};
    const auto refused = [&](const FileResult& cause) {
        return FileResult::because(Role::Save, path, Failure::BackedUpNot, cause);
    };
    QString folder;
    if (FileResult prepared = m_backups.prepareFolder(path, folder); !prepared)
        return refused(prepared);
    m_folders->insert(path, historyIn(folder, path));
    if (const int error = WholeFile::makeFolder(folderOf(path), 0700))
        return refused(FileResult::failed(Role::Backup, folderOf(path), Failure::NoFolder, error)
                           .withOther(folderOf(path)));
    // The steps trust only a folder of the user's own, as the copies do.
    if (FileResult own = WholeFile::checkOwnFolder(folderOf(path), Role::Backup); !own)
        return refused(own);
    m_backups.sweepOnce(folderOf(path));
    Step step;
    step.time = QDateTime::currentDateTimeUtc();
    step.source = m_source;
    step.pending = true;
    const Pending pending = m_pending.value_or(Pending{});
    step.kind = pending.kind;
    step.target = pending.target;
    const QList<Change> changes = SaveDiff::compare(current, next);
    step.action = !pending.action.isEmpty() ? pending.action
                  : !m_action.isEmpty()
                      ? m_action
                      : QStringLiteral("修改 ") + (changes.isEmpty() ? QString() : changes.first().name);
    const QStringList lines = SaveDiff::lines(changes, SaveDiff::shownLines);
    step.changes = lines.mid(0, qMin<qsizetype>(lines.size(), SaveDiff::shownLines));
    step.more = int(qMax<qsizetype>(0, changes.size() - SaveDiff::shownLines));
    // The copies go first: an index line never names a copy that is not there.
    if (FileResult stored = storeCopy(path, current, step.before); !stored)
        return refused(stored);
    if (FileResult stored = storeCopy(path, next, step.after); !stored)
        return refused(stored);

    FileResult written;
    Index index;
    for (int attempt = 0; attempt < indexAttempts; ++attempt) {
        if (attempt == 0 && pending.index && pending.folder == folderOf(path))
            index = *pending.index;
        else if (FileResult loaded = loadIndex(path, index); !loaded)
            return refused(loaded);
        dropUnlanded(index.steps, step.before);
        int nextId = 1;
        for (const Step& s : index.steps)
            nextId = qMax(nextId, s.id + 1);
        // A change that no step of ours made: the game saved, or another program wrote the save.
        if (!index.steps.isEmpty() && index.steps.last().after != step.before)
            index.steps.append(
                foundStep(path, nextId++, step.time, index.steps.last().after, step.before, current));
        step.id = nextId;
        index.steps.append(step);
        prune(path, index);
        written = saveIndex(path, index);
        if (written || (written.what() != Failure::Changed && written.what() != Failure::Busy))
            break;
    }
    if (!written)
        return refused(written);
    m_recording = step.id;
    m_written = Written{path, folderOf(path), index};
    ++m_recordings;
    m_last = step;
    m_lastChanges = changes;
    // Copies no step names any more (pruned, or left by a write that did not land) go.
    {
        QSet<QString> named;
        for (const Step& s : index.steps) {
            named.insert(s.before + copySuffix);
            named.insert(s.after + copySuffix);
        }
        // Only copies a while old: a fresh one may be another writer's, whose step is not written yet.
        // Read straight from the system, and only the copies no step names are looked at for their time.
        const QDir dir(folderOf(path));
        const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-copyGraceSeconds);
        for (const QString& name : DirectoryLoop::filesEndingWith(dir.path(), copySuffix, false))
            if (!named.contains(name) && QFileInfo(dir.filePath(name)).lastModified().toUTC() < old)
                QFile::remove(dir.filePath(name));
    }
    return {};
}

void History::afterReplace(const QString& path, const FileResult& result) {
    const Job job(*this);
    m_backups.afterReplace(path, result);
    const int recorded = std::exchange(m_recording, 0);
    std::optional<Written> record = std::exchange(m_written, std::nullopt);
    if (!recorded)
        return;
    std::optional<Index> kept;
    // The same job as the step's record: the index goes where that one went.
    if (record && record->path == path) {
        m_folders->insert(path, record->folder);
        kept = std::move(record->index);
    }
    if (result) {
        confirm(path, recorded, std::move(kept));
        return;
    }
    // The write did not land: its step goes again (a replace that failed after the rename keeps it).
    QByteArray now;
    QByteArray after;
    if (WholeFile::read(path, now, Role::Save).ok() && m_last && copy(path, m_last->after, after) &&
        now == after)
        return;
    m_last.reset();
    m_lastChanges.clear();
    for (int attempt = 0; attempt < indexAttempts; ++attempt) {
        Index index;
        if (!loadIndex(path, index))
            return;
        index.steps.erase(std::remove_if(index.steps.begin(), index.steps.end(),
                                         [&](const Step& s) { return s.id == recorded; }),
                          index.steps.end());
        const FileResult written = saveIndex(path, index);
        if (written || (written.what() != Failure::Changed && written.what() != Failure::Busy))
            return;
    }
}

void History::confirm(const QString& path, int recorded, std::optional<Index> kept) {
    for (int attempt = 0; attempt < indexAttempts; ++attempt) {
        Index index;
        // First the index as it was written a moment ago: its replace still checks that the file holds
        // just those bytes, and only after another writer's replace is it read again.
        if (attempt == 0 && kept)
            index = std::move(*kept);
        else if (!loadIndex(path, index))
            return;
        bool found = false;
        for (Step& step : index.steps)
            if (step.id == recorded && step.pending) {
                step.pending = false;
                found = true;
            }
        if (!found)
            return;
        // The index left as it was by a crash still counts the step, since the save moved on from what
        // the step found: the folder's sync can wait for the next index.
        const FileResult written = saveIndex(path, index, false);
        if (written || (written.what() != Failure::Changed && written.what() != Failure::Busy))
            return;
    }
}

History::Outcome History::replaceRecorded(const QString& save, const QByteArray& current,
                                          const QByteArray& next, const Pending& pending, bool dryRun) {
    Outcome outcome;
    outcome.action = pending.action;
    outcome.changes = SaveDiff::compare(current, next);
    if (outcome.changes.isEmpty()) {
        outcome.refusal =
            QStringLiteral("进度文件 %1 已经是这样，没有要改变的地方。").arg(FileResult::nativePath(save));
        return outcome;
    }
    if (dryRun)
        return outcome;
    if (outcome.result = WholeFile::mayReplace(save, Role::Save); !outcome.result)
        return outcome;
    WriteGuard& guard = m_front ? *m_front : *this;
    m_pending = pending;
    outcome.result = guard.beforeReplace(QFileInfo(save).absoluteFilePath(), current, next);
    m_pending.reset();
    if (!outcome.result)
        return outcome;
    outcome.result = WholeFile::replace(save, next, {Role::Save, &current});
    guard.afterReplace(QFileInfo(save).absoluteFilePath(), outcome.result);
    return outcome;
}

History::Outcome History::applyStep(const QString& save, int id, bool undo, bool dryRun) {
    const Job job(*this);
    Outcome outcome;
    // The save is read once: its hash tells which steps landed, its bytes what the step finds. The index
    // too: the undo's own step is recorded in it.
    QByteArray current;
    const FileResult read = WholeFile::read(save, current, Role::Save);
    Index index;
    loadIndex(save, index);
    QList<Step> all = index.steps;
    dropUnlanded(all, read ? hashOf(current) : QString());
    if (id == 0)
        id = undo ? undoable(all) : redoable(all);
    const auto step = std::find_if(all.begin(), all.end(), [&](const Step& s) { return s.id == id; });
    if (step == all.end()) {
        outcome.refusal =
            id == 0 ? (undo ? QStringLiteral("没有可以撤销的改变。") : QStringLiteral("没有可以重做的改变。"))
                    : QStringLiteral("历史记录里没有第 %1 步。").arg(id);
        return outcome;
    }
    outcome.step = id;
    if (outcome.result = read; !outcome.result)
        return outcome;
    QByteArray before;
    QByteArray after;
    if (!copy(save, step->before, before, &outcome.refusal) ||
        !copy(save, step->after, after, &outcome.refusal))
        return outcome;
    // An undo finds what the step wrote and puts back what it found; a redo the other way round.
    const QByteArray& expected = undo ? after : before;
    const QByteArray& wanted = undo ? before : after;
    const QList<SaveDiff::Range> ranges = SaveDiff::differingRanges(before, after);
    // What the save holds now where the step wrote, laid over what the step expects there.
    QByteArray seen = expected;
    for (const SaveDiff::Range& r : ranges)
        for (qint64 i = r.start; i < r.end && i < seen.size(); ++i)
            if (i < current.size())
                seen[i] = current[i];
    const bool sizeMoved = before.size() != after.size() && current.size() != expected.size();
    // Named by whole fields as the save holds them now, not by the few bytes of them the step wrote.
    QList<Change> meanwhile;
    const QList<Change> wide = SaveDiff::compare(expected, current);
    for (const Change& narrow : SaveDiff::compare(expected, seen)) {
        const auto whole = std::find_if(wide.begin(), wide.end(), [&](const Change& c) {
            return c.key == narrow.key && c.name == narrow.name;
        });
        meanwhile.append(whole != wide.end() && narrow.key != QStringLiteral("bytes") ? *whole : narrow);
    }
    const QString what = undo ? QStringLiteral("撤销") : QStringLiteral("重做");
    if (!meanwhile.isEmpty() || sizeMoved) {
        QStringList lines = SaveDiff::lines(meanwhile);
        if (sizeMoved)
            lines.append(QStringLiteral("文件长度 %1 → %2").arg(expected.size()).arg(current.size()));
        outcome.refusal = QStringLiteral("“%1”改过的地方，后来又被改过（也许是游戏又存了盘），没有%2：\r%3")
                              .arg(step->action, what, joinedLines(lines));
        return outcome;
    }
    QByteArray next = current;
    if (before.size() != after.size())
        next.resize(wanted.size());
    for (const SaveDiff::Range& r : ranges)
        for (qint64 i = r.start; i < r.end && i < next.size(); ++i)
            next[i] = wanted[i];
    Outcome written =
        replaceRecorded(save, current, next,
                        {undo ? Kind::Undo : Kind::Redo, id, what + QStringLiteral(" ") + step->action,
                         std::move(index), folderOf(save)},
                        dryRun);
    written.step = id;
    return written;
}

History::Outcome History::undo(const QString& save, int step, bool dryRun) {
    return applyStep(save, step, true, dryRun);
}

History::Outcome History::redo(const QString& save, int step, bool dryRun) {
    return applyStep(save, step, false, dryRun);
}

History::Outcome History::restoreBefore(const QString& save, int id, bool dryRun) {
    const Job job(*this);
    Outcome outcome;
    const QList<Step> all = steps(save);
    const auto step = std::find_if(all.begin(), all.end(), [&](const Step& s) { return s.id == id; });
    if (step == all.end()) {
        outcome.refusal = QStringLiteral("历史记录里没有第 %1 步。").arg(id);
        return outcome;
    }
    QByteArray before;
    if (!copy(save, step->before, before, &outcome.refusal))
        return outcome;
    outcome = restoreBytes(save, before, QStringLiteral("恢复到“%1”之前").arg(step->action), dryRun);
    outcome.step = id;
    return outcome;
}

History::Outcome History::restoreBytes(const QString& save, const QByteArray& bytes, const QString& action,
                                       bool dryRun) {
    const Job job(*this);
    Outcome outcome;
    QByteArray current;
    if (outcome.result = WholeFile::read(save, current, Role::Save); !outcome.result)
        return outcome;
    if (!(QFileInfo(save).permissions() & QFileDevice::WriteOwner)) {
        outcome.result = FileResult::failed(Role::Save, save, Failure::ReadOnly);
        return outcome;
    }
    return replaceRecorded(save, current, bytes, {Kind::Restore, 0, action, std::nullopt, QString()}, dryRun);
}

History::Step History::foundStep(const QString& path, int id, const QDateTime& time, const QString& before,
                                 const QString& after, const QByteArray& current) const {
    Step found;
    found.id = id;
    found.time = time;
    found.source = QStringLiteral("other");
    found.kind = Kind::Found;
    found.action = QStringLiteral("别的程序改过的进度文件");
    found.before = before;
    found.after = after;
    QByteArray was;
    if (copy(path, found.before, was)) {
        const QList<Change> foundChanges = SaveDiff::compare(was, current);
        found.changes = SaveDiff::lines(foundChanges, SaveDiff::shownLines).mid(0, SaveDiff::shownLines);
        found.more = int(qMax<qsizetype>(0, foundChanges.size() - SaveDiff::shownLines));
    }
    return found;
}

FileResult History::noteFound(const QString& save) {
    const Job job(*this);
    if (!enabled())
        return {};
    QByteArray current;
    if (!WholeFile::read(save, current, Role::Save).ok())
        return {}; // gone, or not readable now: nothing to compare
    const QString now = hashOf(current);
    FileResult written;
    for (int attempt = 0; attempt < indexAttempts; ++attempt) {
        Index index;
        if (FileResult loaded = loadIndex(save, index); !loaded)
            return loaded;
        // No history yet, the save as our last step left it, or a write of ours still landing.
        if (index.steps.isEmpty() || index.steps.last().after == now || index.steps.last().pending)
            return {};
        QString hash;
        if (FileResult stored = storeCopy(save, current, hash); !stored)
            return stored;
        int nextId = 1;
        for (const Step& s : index.steps)
            nextId = qMax(nextId, s.id + 1);
        index.steps.append(foundStep(save, nextId, QDateTime::currentDateTimeUtc(), index.steps.last().after,
                                     hash, current));
        prune(save, index);
        written = saveIndex(save, index);
        if (written || (written.what() != Failure::Changed && written.what() != Failure::Busy))
            break;
    }
    return written;
}

FileResult History::setPinned(const QString& save, int id, bool pinned) {
    const Job job(*this);
    FileResult written;
    for (int attempt = 0; attempt < indexAttempts; ++attempt) {
        Index index;
        if (FileResult loaded = loadIndex(save, index); !loaded)
            return loaded;
        for (Step& step : index.steps)
            if (step.id == id)
                step.pinned = pinned;
        written = saveIndex(save, index);
        if (written || (written.what() != Failure::Changed && written.what() != Failure::Busy))
            break;
    }
    return written;
}

QString History::ageText(const QDateTime& time, const QDateTime& now) {
    const qint64 seconds = time.secsTo(now);
    if (seconds < 60)
        return QStringLiteral("刚才");
    if (seconds < 3600)
        return QStringLiteral("%1 分钟前").arg(seconds / 60);
    if (seconds < 86400)
        return QStringLiteral("%1 小时前").arg(seconds / 3600);
    return QStringLiteral("%1 天前").arg(seconds / 86400);
}

QString History::kindName(Kind kind) {
    switch (kind) {
    case Kind::Edit:
        return QStringLiteral("修改");
    case Kind::Undo:
        return QStringLiteral("撤销");
    case Kind::Redo:
        return QStringLiteral("重做");
    case Kind::Restore:
        return QStringLiteral("恢复");
    case Kind::Found:
        return QStringLiteral("发现");
    }
    return QString();
}

QString History::sourceText(const QString& source) {
    if (source == QStringLiteral("editor"))
        return QStringLiteral("本修改器");
    if (source == QStringLiteral("tool"))
        return QStringLiteral("命令行工具");
    return QStringLiteral("别的程序");
}

QString History::describe(const Step& step) {
    QString text = step.changes.join(QStringLiteral("；"));
    if (step.more > 0)
        text += QStringLiteral("……还有 %1 处").arg(step.more);
    return text;
}
