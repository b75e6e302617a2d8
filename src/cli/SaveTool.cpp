/*
 * Carries out one command line on a save and turns it into text and an exit status. run separates
 * the options from the arguments, checks both against tables and calls the function of the
 * command; results go to out, messages to err. A set converts its text first, then hands a
 * callback to an update function, which gives it the value held by the save; the callback notes
 * the old value and puts in the new one. The WriteGuard passed along is the History for a real run
 * and a DryRun for a trial, so both take the same path. Undo, redo and most restores come back as
 * a History::Outcome with the changes to print.
 */
#include "SaveTool.h"

#include "files/WholeFile.h"
#include "history/Backups.h"
#include "history/History.h"
#include "rules/HeaderRules.h"
#include "rules/MemberRules.h"
#include "rules/MoneyRules.h"
#include "rules/SpellRules.h"
#include "rules/TextNumbers.h"
#include "savefile/GameNames.h"
#include "savefile/SaveDiff.h"
#include "savefile/SavePasses.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTextStream>

#include <functional>
#include <optional>

namespace SaveTool {

namespace {

// Stands at the head of messages on err and fills %1 in the help text.
const QString program = QStringLiteral("tarvolen-save");

// For display only: the path is made absolute so that the output names the same file whatever the
// working directory was. Files are opened by the path as it was given.
QString native(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// A message's lines are joined by carriage returns for the message boxes; a terminal wants line feeds.
QString lines(const QString& message) {
    // replace works in place, so the message is copied first.
    QString text = message;
    return text.replace(u'\r', u'\n');
}

// Returns the exit status so that a caller can print and leave in one statement. bytesOf ignores
// that status, because diff has its own.
int fail(QTextStream& err, const FileResult& result) {
    err << program << ": " << lines(result.message()) << Qt::endl;
    return failed;
}

// Both tables count from 1, with the row or slot first and the member second. The raw rows and
// slots are printed whole, and the named entries are taken from the same cells, so the two views
// cannot disagree.
QJsonObject memberJson(const AttrTable& attrs, const SpellTable& spells, int member) {
    QJsonArray rows;
    for (int row = 1; row <= SaveLayout::attrRows; ++row)
        rows.append(attrs(row, member));
    QJsonArray slots;
    QJsonArray known;
    for (int slot = 1; slot <= SaveLayout::spellSlots; ++slot) {
        const qint16 spell = spells(slot, member);
        slots.append(spell);
        // An empty slot stays in spell_slots but is left out of spells: slots 295, 0, 300 give
        // three raw numbers and two named spells.
        if (spell <= 0)
            continue;
        // Box 0 means the spell has no box and so no name here. It is still listed by number, with
        // a JSON null as its name.
        const int box = SpellRules::boxOfSpell(spell);
        known.append(QJsonObject{
            {QStringLiteral("number"), spell},
            {QStringLiteral("name"), box ? QJsonValue(GameNames::spellName(box)) : QJsonValue()}});
    }
    QJsonObject json{
        {QStringLiteral("member"), member},  {QStringLiteral("name"), GameNames::member(member)},
        {QStringLiteral("attr_rows"), rows}, {QStringLiteral("spell_slots"), slots},
        {QStringLiteral("spells"), known},
    };
    // The names set takes as member.N.FIELD.
    for (const MemberRules::Attribute& attribute : MemberRules::attributes())
        json.insert(attribute.name, attrs(attribute.row, member));
    return json;
}

// The whole save is read before anything is printed, so a failed read leaves out empty instead of
// holding half a JSON document.
int dump(const QString& path, QTextStream& out, QTextStream& err) {
    SaveContents contents;
    if (const PassResult read = readContents(path, contents); !read.ok())
        return fail(err, read);
    const Header& header = contents.header;
    const qint32 funds = contents.funds;
    const AttrTable& attrs = contents.attrs;
    const SpellTable& spells = contents.spells;
    const QList<ItemEntry>& items = contents.items;
    QJsonArray members;
    for (int member = 1; member <= SaveLayout::members; ++member)
        members.append(memberJson(attrs, spells, member));
    QJsonArray itemList;
    for (const ItemEntry& entry : items)
        itemList.append(
            QJsonObject{{QStringLiteral("item"), entry.item}, {QStringLiteral("count"), entry.count}});
    // party_size is worked out, not stored: a party_less_one of 3 is printed beside a party_size
    // of 4, and set takes only party_size. QJsonObject keeps its keys sorted, so the printed order
    // is by key and not the order written here.
    const QJsonObject save{
        {QStringLiteral("file"), native(path)},
        {QStringLiteral("header"), QJsonObject{{QStringLiteral("save_count"), header.save_count},
                                               {QStringLiteral("view_x"), header.view_x},
                                               {QStringLiteral("view_y"), header.view_y},
                                               {QStringLiteral("party_less_one"), header.party_less_one},
                                               {QStringLiteral("party_size"), header.party_less_one + 1},
                                               {QStringLiteral("scene"), header.scene}}},
        {QStringLiteral("funds"), funds},
        {QStringLiteral("members"), members},
        {QStringLiteral("items"), itemList},
    };
    // toJson gives UTF-8 bytes that already end in a line feed. They are decoded to text here so
    // that out can apply its own encoding.
    out << QString::fromUtf8(QJsonDocument(save).toJson(QJsonDocument::Indented));
    return done;
}

// A refusal: the value and what the field takes. Nothing has been written.
int refuse(QTextStream& err, const QString& field, const QString& value, const QString& takes) {
    // takes is a clause without a full stop, because the message adds one after it.
    err << program << ": 不能把 " << field << " 设为“" << value << "”：" << takes << "。进度文件没有改动。"
        << Qt::endl;
    return failed;
}

// before and after are the numbers as the user knows them, so a caller with a shifted word adds
// the shift first. On a failure neither is used, and before may still be its starting 0. The
// 64-bit type holds funds as well as words.
int report(QTextStream& out, QTextStream& err, const PassResult& result, const QString& path,
           const QString& field, qint64 before, qint64 after) {
    if (!result.ok())
        return fail(err, result);
    out << native(path) << ": " << field << " " << before << " -> " << after << Qt::endl;
    return done;
}

// The money window's rules: a whole number (a fraction rounds, a half to even) that its amount check
// would leave as it is, so 0 to 16000000.
int setFunds(const QString& path, const QString& field, const QString& value, QTextStream& out,
             QTextStream& err, WriteGuard& guard) {
    // Two tests: the text must convert, and the amount check must give it back letter for letter.
    // 16000001 converts but is over the limit, so it is refused here, before the save is opened,
    // and not stored as some other amount.
    const std::optional<qint32> amount = TextNumbers::toLong(value);
    if (!amount || MoneyRules::checkedAmount(value).text != value)
        return refuse(err, field, value,
                      QStringLiteral("金钱只能是 0 到 %1 之间的整数").arg(MoneyRules::maxAmount));
    qint32 before = 0;
    const PassResult result = updateFunds(
        path,
        [&](qint32& funds) {
            // Taken from the funds read for this very write, and before the assignment, or the
            // report would show the new amount on both sides.
            before = funds;
            funds = *amount;
            return true;
        },
        guard);
    // The field is reported as funds even when it was typed as money.
    return report(out, err, result, path, QStringLiteral("funds"), before, *amount);
}

// One settable header word. The table of these lets set find a field by name and lets
// setHeaderWord handle them all with the same code.
struct HeaderField {
    QString name;
    // The clause refuse prints when convert gives nothing.
    QString takes;
    // The word to store, or nothing when the special edits window would not store the text as it is.
    std::function<std::optional<qint16>(const QString&)> convert;
    // A pointer to the member, so one callback can read and write whichever word the row stands
    // for.
    qint16 Header::*word;
    // Added to both numbers of the report, not to what is stored: a word going from 3 to 4 is
    // shown as 4 -> 5.
    int shownOffset; // the party size is shown one above its word
};

// The check is used as a test, not as a correction: if it would change the text in any way,
// nothing is stored. For save_count, 400 passes and 401 gives no value.
std::optional<qint16> limited(const QString& text, HeaderRules::Limits limits) {
    if (HeaderRules::limitChecked(text, limits).text != text)
        return std::nullopt;
    return TextNumbers::toWord(text);
}

// Built at the first call and kept for the whole run, so references to its rows stay valid while a
// set is under way.
const QList<HeaderField>& headerFields() {
    using namespace HeaderRules;
    // The ranges in the messages are written out, while the conversions use the constants of
    // HeaderRules, so the two have to be changed together.
    static const QList<HeaderField> fields{
        {QStringLiteral("save_count"), QStringLiteral("存盘次数只能是 1 到 400 之间的整数"),
         [](const QString& t) { return limited(t, saveCountLimits); }, &Header::save_count, 0},
        {QStringLiteral("view_x"), QStringLiteral("X轴只能是 1 到 2000 之间的整数"),
         [](const QString& t) { return limited(t, positionLimits); }, &Header::view_x, 0},
        {QStringLiteral("view_y"), QStringLiteral("Y轴只能是 1 到 2000 之间的整数"),
         [](const QString& t) { return limited(t, positionLimits); }, &Header::view_y, 0},
        // The window changes the party size only by its spin button, 0 to 10.
        {QStringLiteral("party_size"), QStringLiteral("队伍人数只能是 0 到 10 之间的整数"),
         [](const QString& t) -> std::optional<qint16> {
             // The range is tested on the size as typed, before one is taken off: 4 is stored as
             // 3, and 0 is allowed and stored as -1.
             const auto size = TextNumbers::toWord(t);
             if (!size || *size < partySizeSpin.minimum || *size > partySizeSpin.maximum)
                 return std::nullopt;
             return qint16(*size - 1);
         },
         &Header::party_less_one, 1},
        {QStringLiteral("scene"), QStringLiteral("场景只能是 -32768 到 32767 之间的整数"),
         [](const QString& t) { return TextNumbers::toWord(t); }, &Header::scene, 0},
    };
    return fields;
}

// The conversion runs before updateHeader, so a refused value does not touch the save. From there
// on *word is known to hold a value.
int setHeaderWord(const QString& path, const HeaderField& field, const QString& value, QTextStream& out,
                  QTextStream& err, WriteGuard& guard) {
    const std::optional<qint16> word = field.convert(value);
    if (!word)
        return refuse(err, field.name, value, field.takes);
    qint16 before = 0;
    const PassResult result = updateHeader(
        path,
        [&](Header& header) {
            // field.word picks the word out of the header just read. The old value has to be noted
            // before it is overwritten.
            before = header.*field.word;
            header.*field.word = *word;
            return true;
        },
        guard);
    // A note, not a refusal: 295 is stored like 294, but with this line on err. It waits for the
    // result so that a failed write is not followed by advice about a value that was not stored.
    if (result.ok() && field.name == QStringLiteral("scene") && *word > 294)
        err << program << ": 注意：场景大于 294 时游戏可能会卡住。" << Qt::endl;
    return report(out, err, result, path, field.name, before + field.shownOffset, *word + field.shownOffset);
}

// The spell window's rules: spells 295 to 397, each once, no more than the member's 32 slots hold
// beside the spells kept that have no box; written in ascending order.
int setSpells(const QString& path, const QString& field, int member, const QString& value, QTextStream& out,
              QTextStream& err, WriteGuard& guard) {
    // Also needed for the first refusal below, the one for text that cannot be read as spells. Too
    // many spells get a message of their own with the limit that applied.
    const QString takes =
        QStringLiteral("法术是用英文逗号隔开的法术编号（%1 到 %2）或法术名称，最多 %3 个，或者“none”")
            .arg(GameNames::firstSpell)
            .arg(GameNames::lastSpell)
            .arg(SpellRules::limit);
    // No value means the text could not be read as a list of spells. That is a different thing
    // from a list with nothing in it, which is passed on and takes away the spells that have a
    // box.
    const std::optional<QList<int>> given = MemberRules::spellBoxes(value);
    if (!given)
        return refuse(err, field, value, takes);
    const QList<int>& boxes = *given;
    // Checked and changed on the table as the save holds it when it is written.
    std::optional<int> tooMany;
    qsizetype before = 0;
    const PassResult written = updateSpells(
        path,
        [&](SpellTable& spells) {
            // The limit depends on the table in the save, so it can only be tested here. With 2
            // spells kept that have no box, 30 of the 32 slots are left, and a list of 31 is
            // turned down.
            const int limit = SpellRules::boxLimit(spells, member);
            if (boxes.size() > limit) {
                // A refusal inside the callback cannot print or return an exit status, so it
                // leaves the limit in tooMany and returns false to keep the save as it is. The
                // code after the update reads it.
                tooMany = limit;
                return false;
            }
            // Counts only the spells that have a box, so that it compares with boxes.size() in the
            // report. It must come before the table is replaced on the next line.
            before = SpellRules::boxesOf(spells, member).size();
            spells = SpellRules::writtenBack(spells, member, boxes);
            return true;
        },
        guard);
    // A file failure is told first. Only when the update went well does tooMany decide between a
    // refusal and success.
    if (!written.ok())
        return fail(err, written);
    if (tooMany)
        return refuse(
            err, field, value,
            QStringLiteral(
                "游戏里每个队员最多记得 %1 个法术（这里只能有 %2 个，因为进度里还有不在法术窗口里的法术）")
                .arg(SpellRules::limit)
                .arg(*tooMany));
    // Reports how many spells there were and are, not which: going from three to five reads 3 -> 5
    // spells.
    out << native(path) << ": " << field << " " << before << " -> " << boxes.size() << " spells" << Qt::endl;
    return done;
}

// The member window's rules: a whole number from 0 to 32767, a current value not above its maximum (nor
// a maximum below its current value); above what the boost writes it is written with a note.
int setMemberAttribute(const QString& path, const QString& field, int member,
                       const MemberRules::Attribute& attribute, const QString& value, QTextStream& out,
                       QTextStream& err, WriteGuard& guard) {
    // Only the range of the number itself is tested here. How it stands to its maximum or current
    // value needs the save and is tested in the callback.
    const std::optional<qint16> word = MemberRules::wordOf(value);
    if (!word)
        return refuse(err, field, value,
                      QStringLiteral("%1 只能是 %2 到 %3 之间的整数")
                          .arg(attribute.name)
                          .arg(MemberRules::lowest)
                          .arg(MemberRules::highest));
    qint16 before = 0;
    QString aboveMaximum;
    const PassResult result = updateMember(
        path, member,
        [&](AttrTable& attrs, SpellTable&) {
            // attrs gives a reference to the cell, so the same expression reads the old word here
            // and stores the new one on the next line.
            before = attrs(attribute.row, member);
            attrs(attribute.row, member) = *word;
            // The row of the current value, from whichever side the pair is being edited: hp gives
            // its own row, and hp_max gives the row of hp through maximumOf. A maximumOf of 0
            // means the attribute is no maximum, which works because rows count from 1.
            const int current = attribute.maximumOf ? attribute.maximumOf : attribute.row;
            // Read after the new word is in the table, so the pair is judged as it would be saved.
            const MemberRules::Values values = MemberRules::valuesOf(attrs, member);
            // Looks for the attribute that is the maximum of that row. With hp_max at 100, setting
            // hp to 120 is refused, and so is setting hp_max to 100 while hp is 120. An attribute
            // that belongs to no pair finds no match and passes.
            for (const MemberRules::Attribute& a : MemberRules::attributes())
                if (a.maximumOf == current && values[current] > values[a.row])
                    aboveMaximum = QStringLiteral("当前的 %1（%2）不能大于 %3（%4）")
                                       .arg(MemberRules::attributeOfRow(current)->name)
                                       .arg(values[current])
                                       .arg(a.name)
                                       .arg(values[a.row]);
            // The table already holds the new word at this point, so it is the false returned here
            // that keeps it out of the save.
            return aboveMaximum.isEmpty();
        },
        guard);
    // When the update failed, this is passed over and report prints the failure instead.
    if (result.ok() && !aboveMaximum.isEmpty())
        return refuse(err, field, value, aboveMaximum);
    // top is no limit: a level of 100, over the boost's 99, is stored and only earns a note.
    if (result.ok() && *word > attribute.top)
        err << program << ": 注意：" << attribute.name << " 大于 " << attribute.top
            << "（全体加强写入的值），可能超出游戏所能处理的范围。" << Qt::endl;
    return report(out, err, result, path, field, before, *word);
}

// member.N.FIELD, with FIELD one of the names dump prints for a member.
int setMember(const QString& path, const QString& field, const QString& value, QTextStream& out,
              QTextStream& err, WriteGuard& guard) {
    // member.3.hp gives the parts member, 3 and hp. Anything with more or fewer dots is turned
    // down below.
    const QStringList parts = field.split(QLatin1Char('.'));
    bool ok = false;
    // value gives an empty string for a part that is not there, and toInt then sets ok to false,
    // so this line needs no test of the size first.
    const int member = parts.value(1).toInt(&ok);
    if (parts.size() != 3 || !ok || member < 1 || member > SaveLayout::members) {
        err << program << ": 没有“" << field << "”这个字段；队员是 member.1 到 member." << SaveLayout::members
            << "；请看 " << program << " --help" << Qt::endl;
        // A field that does not exist is a mistake in the command line and returns usage. A value
        // that does not fit its field returns failed.
        return usage;
    }
    // Indexing is allowed from here on, since the test above has made sure of three parts.
    const QString& name = parts[2];
    if (name == QStringLiteral("spells"))
        return setSpells(path, field, member, value, out, err, guard);
    // attribute gives a null pointer for a name it does not know, and the search then goes on to
    // the names that are printed but cannot be set.
    if (const MemberRules::Attribute* attribute = MemberRules::attribute(name))
        return setMemberAttribute(path, field, member, *attribute, value, out, err, guard);
    if (name == QStringLiteral("name") || name == QStringLiteral("member") ||
        name == QStringLiteral("attr_rows") || name == QStringLiteral("spell_slots")) {
        err << program << ": " << field << " 只由 dump 列出，不能设置：名字和编号是游戏自己的，"
            << "原始的行和法术栏请通过有名字的字段和 spells 来设置。" << Qt::endl;
        return usage;
    }
    err << program << ": 没有“" << field << "”这个字段；请看 " << program << " --help" << Qt::endl;
    return usage;
}

// Finds the setter for a field by its name. guard is only passed on, so nothing here depends on
// whether the run is real or a trial.
int set(const QString& path, const QString& field, const QString& value, QTextStream& out, QTextStream& err,
        WriteGuard& guard) {
    if (field.startsWith(QStringLiteral("member.")))
        return setMember(path, field, value, out, err, guard);
    // Two spellings of one field.
    if (field == QStringLiteral("funds") || field == QStringLiteral("money"))
        return setFunds(path, field, value, out, err, guard);
    for (const HeaderField& header : headerFields())
        if (field == header.name)
            return setHeaderWord(path, header, value, out, err, guard);
    // The 7 is the length of the prefix, so spells.2 leaves 2. A number that is missing or outside
    // the party falls through to the message for unknown fields below.
    if (field.startsWith(QStringLiteral("spells."))) {
        bool ok = false;
        const int member = field.mid(7).toInt(&ok);
        if (ok && member >= 1 && member <= SaveLayout::members)
            return setSpells(path, field, member, value, out, err, guard);
    }
    err << program << ": 没有“" << field << "”这个字段；请看 " << program << " --help" << Qt::endl;
    return usage;
}

// The copies of a save, newest first, numbered as `restore` takes them.
int listBackups(const QString& path, QTextStream& out, QTextStream& err, Backups& backups) {
    // Comes before the listing, so that trouble found by the check ends the command instead of
    // looking like a save without copies.
    if (const FileResult usable = backups.check(path); !usable)
        return fail(err, usable);
    const QList<Backups::Entry> entries = backups.list(path);
    out << native(path) << ": " << entries.size() << (entries.size() == 1 ? " copy" : " copies")
        << (entries.isEmpty() ? "" : ", newest first") << Qt::endl;
    // The number printed is the index plus one, and restoreBackup takes one off again, so both
    // depend on the same order of entries.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Backups::Entry& entry = entries[i];
        out << "  " << (i + 1) << "  " << Backups::timeText(entry.time, true);
        // Both values are optional and both must be there. A copy that lacks either is still
        // listed and keeps its number, so the numbers after it do not shift.
        if (entry.saveCount && entry.funds)
            out << "  save_count " << *entry.saveCount << "  funds " << *entry.funds;
        else
            out << "  (unreadable)";
        out << "  " << QDir::toNativeSeparators(entry.path);
        // With a single copy the remark is left out.
        if (entry.oldest && entries.size() > 1)
            out << "  (the oldest, kept: the save before its first edit)";
        // One write for the whole list, not one a line.
        out << '\n';
    }
    // The lines above end in a plain line feed, which does not flush, so the list is pushed out
    // here.
    out.flush();
    return done;
}

// Shared by real runs and dry runs, which differ only in the line printed before it. An empty list
// prints nothing.
void printChanges(QTextStream& out, const QList<SaveDiff::Change>& changes) {
    for (const SaveDiff::Change& change : changes)
        out << "  " << change.text() << Qt::endl;
}

// What a refused undo, redo or restore said, or its file failure.
int failOutcome(QTextStream& err, const History::Outcome& outcome) {
    err << program << ": " << lines(outcome.message()) << Qt::endl;
    return failed;
}

// A step as `history` numbers it: 1 is the newest.
const History::Step* stepNumbered(const QList<History::Step>& steps, int number) {
    // The list runs from oldest to newest and the numbers run the other way: of 5 steps, number 1
    // is index 4 and number 5 is index 0. Numbers out of range give null, as does the 0 that toInt
    // returns for text. The pointer leads into the caller's list, which must outlive it.
    return number >= 1 && number <= steps.size() ? &steps[steps.size() - number] : nullptr;
}

// number is text so that a restore can show just what was typed after the @, even when that was no
// number.
int noStep(QTextStream& err, const QString& path, const QString& number, qsizetype count) {
    err << program << ": " << native(path) << " 没有第 " << number << " 步（它有 " << count << " 步；请看 "
        << program << " history SAVE）。" << Qt::endl;
    return failed;
}

// COPY is a number from the list of backups, the path of one of the save's copies, or @N: the save as it
// was before step N of its history.
int restoreBackup(const QString& path, const QString& copy, bool dryRun, QTextStream& out, QTextStream& err,
                  Backups& backups, History& history) {
    // Both branches fill outcome and from, and the common end prints them. The one exception is a
    // save that no longer exists, which returns from inside the second branch.
    History::Outcome outcome;
    QString from;
    if (copy.startsWith(u'@')) {
        // Kept in a variable because step points into it.
        const QList<History::Step> steps = history.steps(path);
        const History::Step* step = stepNumbered(steps, copy.mid(1).toInt());
        if (!step)
            return noStep(err, path, copy.mid(1), steps.size());
        // Passes the id and not the number: numbers count from the newest step, so the same step
        // gets another number as soon as one is added.
        outcome = history.restoreBefore(path, step->id, dryRun);
        from = QStringLiteral("before step %1 (%2)").arg(copy.mid(1), step->action);
    } else {
        if (const FileResult usable = backups.check(path); !usable)
            return fail(err, usable);
        // The order has to be the one listBackups prints, or a number would pick another copy than
        // the one the user saw.
        const QList<Backups::Entry> entries = backups.list(path, false);
        QString chosen = copy;
        bool isNumber = false;
        const int number = copy.toInt(&isNumber);
        // Text that reads as a number is taken as one, even if a file has that name. Such a file
        // can still be given by a longer path, such as ./3.
        if (isNumber) {
            if (number < 1 || number > entries.size()) {
                err << program << ": " << native(path) << " 没有第 " << copy << " 个备份（它有 "
                    << entries.size() << " 个；请看 " << program << " backups SAVE）。" << Qt::endl;
                return failed;
            }
            chosen = entries[number - 1].path;
        }
        // Absolute paths are compared, so a copy may be given relative to the working directory.
        // chosen is captured by reference and already holds the path when a number was given.
        const auto sameFile = [&](const Backups::Entry& e) {
            return QFileInfo(e.path).absoluteFilePath() == QFileInfo(chosen).absoluteFilePath();
        };
        // Only a file from the list may replace the save; any other path is refused, even if it
        // exists.
        if (std::none_of(entries.begin(), entries.end(), sameFile))
            return fail(err, FileResult::failed(FileResult::Role::Save, path, FileResult::Failure::NoCopy)
                                 .withOther(chosen));
        QByteArray bytes;
        // The copy is read before the save is touched. If that fails, the message is about the
        // save not being restored and carries the read failure as its cause.
        if (const FileResult read = WholeFile::readOwn(chosen, bytes, FileResult::Role::Backup); !read)
            return fail(err, FileResult::because(FileResult::Role::Save, path,
                                                 FileResult::Failure::RestoredNot, read));
        from = QDir::toNativeSeparators(chosen);
        // A save that has gone has no bytes to name a step by: the copy is put back as the backups do it.
        if (!QFileInfo::exists(path) && !dryRun) {
            // There is no earlier save to compare with, so this way prints no changes.
            if (const FileResult restored = backups.restore(path, chosen); !restored)
                return fail(err, restored);
            out << native(path) << ": restored from " << from << Qt::endl;
            return done;
        }
        // Restores the bytes read above. The text of COPY as typed becomes part of the step's
        // action, so restore 2 shows up as such in the history.
        outcome = history.restoreBytes(path, bytes, QStringLiteral("restore %1").arg(copy), dryRun);
    }
    if (!outcome.ok())
        return failOutcome(err, outcome);
    // Reached only when outcome is ok. Nothing was written when dryRun is set, which the wording
    // has to say.
    out << native(path) << ": " << (dryRun ? "would restore from " : "restored from ") << from << Qt::endl;
    printChanges(out, outcome.changes);
    return done;
}

int undoOrRedo(const QString& path, bool undo, bool dryRun, QTextStream& out, QTextStream& err,
               History& history) {
    // Both calls give the same kind of outcome, so one function serves both commands and only the
    // words differ.
    const History::Outcome outcome = undo ? history.undo(path, 0, dryRun) : history.redo(path, 0, dryRun);
    if (!outcome.ok())
        return failOutcome(err, outcome);
    // The word is put together from pieces: undo and ne make undone, redo and ne make redone, and
    // a dry run says would undo. section drops the first word of the action, so undo set funds 500
    // would be quoted as set funds 500.
    out << native(path) << ": " << (dryRun ? "would " : "") << (undo ? "undo" : "redo")
        << (dryRun ? " " : "ne ") << "\"" << outcome.action.section(u' ', 1) << "\"" << Qt::endl;
    printChanges(out, outcome.changes);
    return done;
}

// These words appear in the JSON as well as in the text list, so changing one changes what scripts
// read. There is no default case, which lets a compiler warn when Kind gains a value.
QString kindKey(History::Kind kind) {
    switch (kind) {
    case History::Kind::Edit:
        return QStringLiteral("edit");
    case History::Kind::Undo:
        return QStringLiteral("undo");
    case History::Kind::Redo:
        return QStringLiteral("redo");
    case History::Kind::Restore:
        return QStringLiteral("restore");
    case History::Kind::Found:
        return QStringLiteral("found");
    }
    return QString();
}

// Text is written line by line as the loop runs, while JSON is gathered in list and written once
// at the end.
int listHistory(const QString& path, bool json, QTextStream& out, History& history) {
    const History::Listing listing = history.list(path);
    const QList<History::Step>& steps = listing.steps;
    const QList<int> undone = History::undoneSteps(steps);
    // Taken once, so that the ages in one listing are all measured from the same moment.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QJsonArray list;
    // The heading is for the text form only; in front of the JSON it would make the output
    // unparsable.
    if (!json)
        out << native(path) << ": " << steps.size() << (steps.size() == 1 ? " step" : " steps")
            << (steps.isEmpty() ? "" : ", newest first") << Qt::endl;
    // What changed on disk since the newest step comes first, unnumbered: no step made it.
    QList<History::Step> shown = steps;
    // Put at the end because the loop below runs backwards. The steps keep their indexes, so their
    // numbers are not shifted.
    if (listing.unrecorded)
        shown.append(*listing.unrecorded);
    const QSet<int>& damaged = listing.damaged;
    for (qsizetype i = shown.size() - 1; i >= 0; --i) {
        const History::Step& step = shown[i];
        // With 3 steps, index 2 gets number 1 and index 0 gets number 3. The unrecorded entry is
        // told apart by its id of 0 and gets number 0, which the text form prints as a star.
        const int number = step.id ? int(steps.size() - i) : 0;
        if (json) {
            // number is what the commands take and changes as steps are added; step is the id. A
            // reader that wants to recognise a step later needs the id.
            QJsonObject o{{QStringLiteral("number"), number},
                          {QStringLiteral("step"), step.id},
                          {QStringLiteral("time"), step.time.toString(Qt::ISODateWithMs)},
                          {QStringLiteral("age"), History::ageText(step.time, now)},
                          {QStringLiteral("source"), step.source},
                          {QStringLiteral("kind"), kindKey(step.kind)},
                          {QStringLiteral("action"), step.action},
                          {QStringLiteral("changes"), QJsonArray::fromStringList(step.changes)},
                          {QStringLiteral("more"), step.more},
                          {QStringLiteral("pinned"), step.pinned},
                          {QStringLiteral("undone"), undone.contains(step.id)},
                          {QStringLiteral("damaged"), damaged.contains(step.id)}};
            // The key is left out when there is no target, so a reader must not count on it.
            if (step.target)
                o.insert(QStringLiteral("target"), step.target);
            list.append(o);
            continue;
        }
        out << "  " << (number ? QString::number(number) : QStringLiteral("*")) << "  "
            << Backups::timeText(step.time) << "  " << History::ageText(step.time, now) << "  " << step.source
            << "  " << kindKey(step.kind) << "  " << step.action;
        if (step.pinned)
            out << "  (pinned)";
        if (undone.contains(step.id))
            out << "  (undone)";
        if (damaged.contains(step.id))
            out << "  (damaged: its copy no longer has its hash)";
        // One write for the whole list, not one a line.
        out << '\n';
        // A step may hold only part of its changes. more says how many others there were, and is
        // printed after those that are listed.
        for (const QString& change : step.changes)
            out << "       " << change << '\n';
        if (step.more > 0)
            out << "       ... " << step.more << " more" << '\n';
    }
    // The array is printed even when it is empty, so a reader gets valid JSON for a save without
    // steps.
    if (json)
        out << QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Indented));
    out.flush();
    return done;
}

// One side of a diff: a save's path, SAVE@N (the save before step N of its history), or a bare N for
// step N of the other side's save.
struct DiffSide {
    // Empty for a bare step number, until diff fills it in from the other side.
    QString save;
    // 0 stands for the file as it is now; steps count from 1, so no step is hidden by it.
    int step = 0;
};

// Sorts an argument by its form, but a file of that very name goes first: an existing save called
// 12 or a@3 is read as a file and not as a step.
std::optional<DiffSide> sideOf(const QString& argument) {
    static const QRegularExpression number(QStringLiteral("^[0-9]+$"));
    // The first group is greedy, so the last @ divides: a@2@3 is step 3 of the save a@2. With
    // nothing before the @ the save is empty, and @3 then works like a bare 3.
    static const QRegularExpression atStep(QStringLiteral("^(.*)@([0-9]+)$"));
    if (number.match(argument).hasMatch() && !QFileInfo::exists(argument))
        return DiffSide{QString(), argument.toInt()};
    if (const auto m = atStep.match(argument); m.hasMatch() && !QFileInfo::exists(argument))
        return DiffSide{m.captured(1), m.captured(2).toInt()};
    return DiffSide{argument, 0};
}

// Fills bytes with one side of the comparison. On false the message has already been printed, so
// the caller only has to return.
bool bytesOf(const DiffSide& side, QByteArray& bytes, QTextStream& err, History& history) {
    if (side.step == 0) {
        if (const FileResult read = WholeFile::read(side.save, bytes, FileResult::Role::Save); !read) {
            fail(err, read);
            return false;
        }
        return true;
    }
    const QList<History::Step> steps = history.steps(side.save);
    const History::Step* step = stepNumbered(steps, side.step);
    if (!step) {
        noStep(err, side.save, QString::number(side.step), steps.size());
        return false;
    }
    QString refusal;
    // before names the state of the save ahead of the step, which is what SAVE@N promises. When
    // the copy cannot be had, refusal brings back the reason to print.
    if (!history.copy(side.save, step->before, bytes, &refusal)) {
        err << program << ": " << lines(refusal) << Qt::endl;
        return false;
    }
    return true;
}

int diff(const QString& a, const QString& b, QTextStream& out, QTextStream& err, History& history) {
    // The usual failed will not do here, because 1 already means that the saves differ.
    constexpr int trouble = 2;
    std::optional<DiffSide> left = sideOf(a);
    std::optional<DiffSide> right = sideOf(b);
    // Each side lends its save to the other: for diff my.sav 3, the right side becomes step 3 of
    // my.sav. With two bare numbers both stay empty, and the test after this catches them.
    if (left->save.isEmpty())
        left->save = right->save;
    if (right->save.isEmpty())
        right->save = left->save;
    if (left->save.isEmpty()) {
        err << program << ": diff 需要一个进度文件，步数才有所指。" << Qt::endl;
        return trouble;
    }
    QByteArray before;
    QByteArray after;
    // The right side is not read when the left one fails, so only one message appears.
    if (!bytesOf(*left, before, err, history) || !bytesOf(*right, after, err, history))
        return trouble;
    const QList<SaveDiff::Change> changes = SaveDiff::compare(before, after);
    for (const SaveDiff::Change& change : changes)
        out << change.text() << Qt::endl;
    return changes.isEmpty() ? 0 : 1;
}

// Lets the write run up to the moment it would replace the save, keeps what it would write, and stops it.
class DryRun : public WriteGuard {
public:
    // Stops the write without noting anything, so a run that ends here does not count as asked and
    // its own message is shown.
    FileResult beforeWrite(const QString& path, const QByteArray&) override { return stop(path); }
    FileResult beforeReplace(const QString& path, const QByteArray& current,
                             const QByteArray& next) override {
        // Both versions are kept whole and compared later, when the changes are to be printed.
        m_current = current;
        m_next = next;
        m_asked = true;
        return stop(path);
    }
    // Tells a write that got as far as replacing the save from one that was refused or failed
    // earlier. The exit status of set cannot tell them apart, since stopping the write is itself a
    // failure.
    bool asked() const { return m_asked; }
    // Means something only once asked is true; before that both arrays are empty.
    QList<SaveDiff::Change> changes() const { return SaveDiff::compare(m_current, m_next); }

private:
    // An ordinary failure used as a brake. After beforeReplace its message ends up in the held
    // text of setOrDryRun and is dropped there.
    static FileResult stop(const QString& path) {
        return FileResult::failed(FileResult::Role::Save, path, FileResult::Failure::Changed);
    }
    QByteArray m_current;
    QByteArray m_next;
    bool m_asked = false;
};

// doing has a name so that it lives until the function returns and covers the write made by set.
// The trial runs the same set as the real one and then decides which output to show.
int setOrDryRun(const QString& path, const QString& field, const QString& value, bool dryRun,
                QTextStream& out, QTextStream& err, History& history) {
    // What the command line said is the step's action.
    const History::Doing doing(&history, QStringLiteral("set %1 %2").arg(field, value));
    // The history is itself the guard of a real write.
    if (!dryRun)
        return set(path, field, value, out, err, history);
    DryRun dry;
    QString quietOut;
    QString quietErr;
    // The streams write into strings, because what set says is wrong for a trial that went well:
    // it would report the stopped write as a failure.
    QTextStream heldOut(&quietOut);
    QTextStream heldErr(&quietErr);
    const int code = set(path, field, value, heldOut, heldErr, dry);
    // The strings are read below while their streams are still open, so both are flushed first.
    heldOut.flush();
    heldErr.flush();
    if (!dry.asked()) {
        // Refused, failed, or nothing to change: said as the real run says it.
        out << quietOut;
        err << quietErr;
        return code;
    }
    // The held text and code are dropped here, since the write was stopped on purpose. A value
    // that could have been stored counts as done.
    out << native(path) << ": would set " << field << " (nothing written)" << Qt::endl;
    printChanges(out, dry.changes());
    return done;
}

QString attributeNames() {
    QString names;
    const QList<MemberRules::Attribute>& attributes = MemberRules::attributes();
    // The last name is tested for first, so a list of exactly five would not end in a comma. After
    // the fifth name the line is broken and indented to the column where the names begin in the
    // help text.
    for (qsizetype i = 0; i < attributes.size(); ++i)
        names += attributes[i].name + (i + 1 == attributes.size() ? QString()
                                       : i == 4                   ? QStringLiteral(",\n"
                                                                                                     "                        ")
                                                                  : QStringLiteral(", "));
    return names;
}

} // namespace

// arg replaces every place of the lowest marker still left, so the calls must follow the numbers
// and not the order in the text, where %5 stands before %4. The other numbers in the text are
// written out and have to be changed by hand when the rules change.
QString helpText() {
    return QStringLiteral(
               "Usage: %1 dump SAVE\n"
               "       %1 set SAVE FIELD VALUE [--dry-run]\n"
               "       %1 backups SAVE\n"
               "       %1 restore SAVE COPY [--dry-run]\n"
               "       %1 history SAVE [--json]\n"
               "       %1 undo SAVE [--dry-run]\n"
               "       %1 redo SAVE [--dry-run]\n"
               "       %1 diff A B\n"
               "       %1 --help | --version\n"
               "\n"
               "The command-line companion of the Tarvolen save editor.\n"
               "\n"
               "dump SAVE\n"
               "  Prints the save as JSON: the header, the funds, each of the five party members'\n"
               "  attributes (all 16 rows, and the shown ones by name) and spells, and the item list.\n"
               "  The save layout only ever writes the item list; the items printed are the entries\n"
               "  read back at the item_list field (offset 1728), up to the first entry whose item\n"
               "  number is 0 or less, at most 234.\n"
               "\n"
               "set SAVE FIELD VALUE\n"
               "  Sets one field, with the checks of the editor's windows; a value they would not\n"
               "  store is refused and nothing is written. FIELD is one of:\n"
               "    funds (or money)  0 to 16000000\n"
               "    save_count        1 to 400\n"
               "    view_x, view_y    1 to 2000\n"
               "    party_size        0 to 10\n"
               "    scene             -32768 to 32767 (above 294 the game may hang)\n"
               "    spells.N          member N (1 to 5): spell numbers %2 to %3 or the spells'\n"
               "                      names, comma-separated, at most 32, or \"none\"\n"
               "    member.N.FIELD    member N (1 to 5), FIELD as dump names it:\n"
               "                        %5:\n"
               "                        0 to 32767; hp not above hp_max,\n"
               "                        mp not above mp_max; above what the boost writes\n"
               "                        (level 99, hp, mp and their maxima 999, the rest 5000) it is\n"
               "                        written, with a note\n"
               "                        spells: as spells.N\n"
               "                      (name, member, attr_rows and spell_slots are printed, not set)\n"
               "  A fraction is rounded to the nearest whole number, a half to the even one.\n"
               "  Before its first change in a run the save is backed up, as the editor backs it up.\n"
               "  When another program changed the save while it was being set, nothing is written.\n"
               "  Every change is recorded as a step of the save's history (see history).\n"
               "  With --dry-run, prints what would change and writes nothing.\n"
               "\n"
               "backups SAVE\n"
               "  Lists the save's backup copies, newest first, numbered, with the time each was\n"
               "  made and the save counter and funds it holds. The oldest copy, the save before\n"
               "  its first edit, is always kept besides the newest 20.\n"
               "\n"
               "restore SAVE COPY\n"
               "  Puts a copy back as the save: COPY is its number in the list of backups, or its\n"
               "  path, or @N for the save as it was before step N of its history. The save as it\n"
               "  is now is backed up first (when backups are on). A failed restore leaves the save\n"
               "  and every copy as they were. Prints what the restore changed, by name; with\n"
               "  --dry-run, what it would change, and writes nothing.\n"
               "\n"
               "history SAVE [--json]\n"
               "  Lists the save's steps, newest first, numbered: every write of this editor and of\n"
               "  this tool (sets, restores, undos and redos), and the changes found on disk that no\n"
               "  step made (the game saving, say), each with its time, its source, its action and\n"
               "  what it changed, by name. The first step, the pinned ones and the newest %4 are\n"
               "  kept. --json prints the list as JSON.\n"
               "\n"
               "undo SAVE [--dry-run]\n"
               "redo SAVE [--dry-run]\n"
               "  Undoes the newest change not undone yet (never an undo), or redoes the newest\n"
               "  undone one, as Ctrl+Z and Ctrl+Shift+Z do in the editor. Only the bytes of that\n"
               "  step are written, and only where the save still holds what the step left there;\n"
               "  where something else changed them since, nothing is written and the message\n"
               "  names what changed. Every other byte stays as it is now.\n"
               "\n"
               "diff A B\n"
               "  Names every difference between two saves: header fields and funds by name, the\n"
               "  members' attributes by the status panel's labels, spells gained and lost by name,\n"
               "  item-list entries, other bytes by offset. A or B is a save, SAVE@N (the save as it\n"
               "  was before step N of its history), or a bare N (step N of the other side's save).\n"
               "  Exit status as cmp's: 0 the same, 1 different, 2 trouble.\n"
               "\n"
               "Exit status: 0 done; 1 the save could not be read or written, or the value was\n"
               "refused; 2 the command line was wrong.\n")
        .arg(program)
        .arg(GameNames::firstSpell)
        .arg(GameNames::lastSpell)
        .arg(History::keepSteps)
        .arg(attributeNames());
}

// given starts with the command, without the program's own name. givenExact runs beside it and
// says for each argument whether it came through the system's encoding unchanged; entries it lacks
// count as unchanged.
int run(const QStringList& given, QTextStream& out, QTextStream& err, Backups& backups, History& history,
        const QList<bool>& givenExact) {
    // value gives an empty string when nothing was typed, which ends in the message about a
    // missing command below.
    const QString command = given.value(0);
    // Counts only when it stands alone: dump --help is taken as a save of that name, and --help
    // dump as an unknown command.
    if (given.size() == 1 && (command == QStringLiteral("--help") || command == QStringLiteral("-h"))) {
        out << helpText();
        return done;
    }
    if (given.size() == 1 && command == QStringLiteral("--version")) {
        out << program << " " << QStringLiteral(TARVOLEN_VERSION) << Qt::endl;
        return done;
    }
    // The options, wherever they stand, apart from the command's own arguments.
    QStringList arguments;
    // Filled together with arguments, because taking out an option shifts what follows: for set
    // --dry-run a.sav funds 5, the save is at 2 in given but at 1 in arguments.
    QList<bool> exact;
    QStringList options;
    for (qsizetype i = 0; i < given.size(); ++i) {
        // Only these two words are taken as options, so a value such as -5 stays an argument. The
        // first place is left alone, since it belongs to the command.
        if (i > 0 && (given[i] == QStringLiteral("--dry-run") || given[i] == QStringLiteral("--json"))) {
            options.append(given[i]);
            continue;
        }
        arguments.append(given[i]);
        exact.append(givenExact.value(i, true));
    }
    // A command's place in this list is also its place in the next two and its case in the switch,
    // so a new command has to be added to all of them at the same index.
    const QStringList commands{QStringLiteral("dump"),    QStringLiteral("set"),
                               QStringLiteral("backups"), QStringLiteral("restore"),
                               QStringLiteral("history"), QStringLiteral("undo"),
                               QStringLiteral("redo"),    QStringLiteral("diff")};
    // The command itself is counted: set SAVE FIELD VALUE makes 4.
    const QList<int> argumentCount{2, 4, 2, 3, 2, 2, 2, 3};
    const QList<QStringList> allowed{{},
                                     {QStringLiteral("--dry-run")},
                                     {},
                                     {QStringLiteral("--dry-run")},
                                     {QStringLiteral("--json")},
                                     {QStringLiteral("--dry-run")},
                                     {QStringLiteral("--dry-run")},
                                     {}};
    const qsizetype which = commands.indexOf(command);
    const bool dryRun = options.contains(QStringLiteral("--dry-run"));
    // which is tested first, so an unknown command, with index -1, does not reach allowed. Without
    // options all_of is true.
    const bool optionsFit = which >= 0 && std::all_of(options.begin(), options.end(), [&](const QString& o) {
                                return allowed[which].contains(o);
                            });
    // In the loop below, set has only its save checked, since FIELD and VALUE are no file names.
    // The other commands have every argument after the command checked, including COPY of restore
    // and both sides of diff.
    if (which >= 0 && arguments.size() == argumentCount[which] && optionsFit) {
        // A name the system's encoding could not give us unchanged would be looked for under another.
        for (qsizetype i = 1; i < arguments.size(); ++i)
            if (!exact.value(i, true) && (which != 1 || i == 1))
                return fail(err, FileResult::failed(FileResult::Role::Save, arguments[i],
                                                    FileResult::Failure::BadName));
        const QString& path = arguments[1];
        switch (which) {
        case 0:
            return dump(path, out, err);
        case 1:
            return setOrDryRun(path, arguments[2], arguments[3], dryRun, out, err, history);
        case 2:
            return listBackups(path, out, err, backups);
        case 3:
            return restoreBackup(path, arguments[2], dryRun, out, err, backups, history);
        case 4:
            return listHistory(path, options.contains(QStringLiteral("--json")), out, history);
        // Undo is 5 and redo is 6; they share a call, and the index tells it which one is meant.
        case 5:
        case 6:
            return undoOrRedo(path, which == 5, dryRun, out, err, history);
        default:
            return diff(path, arguments[2], out, err, history);
        }
    }
    // Goes from the broadest mistake to the narrowest, so one reason is given. When the command is
    // known and its options fit, only the number of arguments can be wrong.
    if (command.isEmpty())
        err << program << ": 没有给出命令。\n";
    else if (which < 0)
        err << program << ": 没有“" << command << "”这个命令。\n";
    else if (!optionsFit)
        err << program << ": " << options.join(u' ') << " 不能和命令 " << command << " 一起用。\n";
    else
        err << program << ": 命令 " << command << " 的参数个数不对。\n";
    // Follows whichever reason was printed, and its Qt::endl flushes both lines.
    err << "用法：" << program
        << " dump SAVE | set SAVE FIELD VALUE | backups SAVE | restore SAVE COPY | history SAVE | undo SAVE |"
           " redo SAVE | diff A B | --help | --version"
        << Qt::endl;
    return usage;
}

} // namespace SaveTool
