#include "SaveTool.h"

#include "history/Backups.h"
#include "savefile/GameNames.h"
#include "savefile/SavePasses.h"
#include "rules/HeaderRules.h"
#include "rules/MoneyRules.h"
#include "rules/SpellRules.h"
#include "rules/TextNumbers.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <functional>
#include <optional>

namespace SaveTool {

namespace {

const QString program = QStringLiteral("tarvolen-save");

QString native(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// A message's lines are joined by carriage returns for the message boxes; a terminal wants line feeds.
QString lines(const QString& message) {
    QString text = message;
    return text.replace(u'\r', u'\n');
}

int fail(QTextStream& err, const FileResult& result) {
    err << program << ": " << lines(result.message()) << Qt::endl;
    return failed;
}

QJsonObject memberJson(const AttrTable& attrs, const SpellTable& spells, int member) {
    QJsonArray rows;
    for (int row = 1; row <= SaveLayout::attrRows; ++row)
        rows.append(attrs(row, member));
    QJsonArray slots;
    QJsonArray known;
    for (int slot = 1; slot <= SaveLayout::spellSlots; ++slot) {
        const qint16 spell = spells(slot, member);
        slots.append(spell);
        if (spell <= 0)
            continue;
        const int box = SpellRules::boxOfSpell(spell);
        known.append(QJsonObject{
            {QStringLiteral("number"), spell},
            {QStringLiteral("name"), box ? QJsonValue(GameNames::spellName(box)) : QJsonValue()}});
    }
    return {
        {QStringLiteral("member"), member},
        {QStringLiteral("name"), GameNames::member(member)},
        {QStringLiteral("level"), attrs(SaveLayout::level, member)},
        {QStringLiteral("hp_max"), attrs(SaveLayout::maxHitPoints, member)},
        {QStringLiteral("mp_max"), attrs(SaveLayout::maxMagicPoints, member)},
        {QStringLiteral("hp"), attrs(SaveLayout::hitPoints, member)},
        {QStringLiteral("mp"), attrs(SaveLayout::magicPoints, member)},
        {QStringLiteral("martial"), attrs(SaveLayout::martialArts, member)},
        {QStringLiteral("spirit"), attrs(SaveLayout::spiritPower, member)},
        {QStringLiteral("defence"), attrs(SaveLayout::defence, member)},
        {QStringLiteral("agility"), attrs(SaveLayout::agility, member)},
        {QStringLiteral("luck"), attrs(SaveLayout::luck, member)},
        {QStringLiteral("attr_rows"), rows},
        {QStringLiteral("spell_slots"), slots},
        {QStringLiteral("spells"), known},
    };
}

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
    out << QString::fromUtf8(QJsonDocument(save).toJson(QJsonDocument::Indented));
    return done;
}

// A refusal: the value and what the field takes. Nothing has been written.
int refuse(QTextStream& err, const QString& field, const QString& value, const QString& takes) {
    err << program << ": refused " << field << " = \"" << value << "\": " << takes
        << ". The save was not changed." << Qt::endl;
    return failed;
}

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
    const std::optional<qint32> amount = TextNumbers::toLong(value);
    if (!amount || MoneyRules::checkedAmount(value).text != value)
        return refuse(err, field, value,
                      QStringLiteral("the funds take a number from 0 to %1").arg(MoneyRules::maxAmount));
    qint32 before = 0;
    const PassResult result = updateFunds(
        path,
        [&](qint32& funds) {
            before = funds;
            funds = *amount;
            return true;
        },
        guard);
    return report(out, err, result, path, QStringLiteral("funds"), before, *amount);
}

struct HeaderField {
    QString name;
    QString takes;
    // The word to store, or nothing when the special edits window would not store the text as it is.
    std::function<std::optional<qint16>(const QString&)> convert;
    qint16 Header::*word;
    int shownOffset; // the party size is shown one above its word
};

std::optional<qint16> limited(const QString& text, HeaderRules::Limits limits) {
    if (HeaderRules::limitChecked(text, limits).text != text)
        return std::nullopt;
    return TextNumbers::toWord(text);
}

const QList<HeaderField>& headerFields() {
    using namespace HeaderRules;
    static const QList<HeaderField> fields{
        {QStringLiteral("save_count"), QStringLiteral("the save counter takes a number from 1 to 400"),
         [](const QString& t) { return limited(t, saveCountLimits); }, &Header::save_count, 0},
        {QStringLiteral("view_x"), QStringLiteral("the x position takes a number from 1 to 2000"),
         [](const QString& t) { return limited(t, positionLimits); }, &Header::view_x, 0},
        {QStringLiteral("view_y"), QStringLiteral("the y position takes a number from 1 to 2000"),
         [](const QString& t) { return limited(t, positionLimits); }, &Header::view_y, 0},
        // The window changes the party size only by its spin button, 0 to 10.
        {QStringLiteral("party_size"), QStringLiteral("the party size takes a number from 0 to 10"),
         [](const QString& t) -> std::optional<qint16> {
             const auto size = TextNumbers::toWord(t);
             if (!size || *size < partySizeSpin.minimum || *size > partySizeSpin.maximum)
                 return std::nullopt;
             return qint16(*size - 1);
         },
         &Header::party_less_one, 1},
        {QStringLiteral("scene"), QStringLiteral("the scene takes a whole number from -32768 to 32767"),
         [](const QString& t) { return TextNumbers::toWord(t); }, &Header::scene, 0},
    };
    return fields;
}

int setHeaderWord(const QString& path, const HeaderField& field, const QString& value, QTextStream& out,
                  QTextStream& err, WriteGuard& guard) {
    const std::optional<qint16> word = field.convert(value);
    if (!word)
        return refuse(err, field.name, value, field.takes);
    qint16 before = 0;
    const PassResult result = updateHeader(
        path,
        [&](Header& header) {
            before = header.*field.word;
            header.*field.word = *word;
            return true;
        },
        guard);
    if (result.ok() && field.name == QStringLiteral("scene") && *word > 294)
        err << program << ": note: a scene above 294 may make the game hang." << Qt::endl;
    return report(out, err, result, path, field.name, before + field.shownOffset, *word + field.shownOffset);
}

// The spell window's rules: spells 295 to 397, each once, no more than the member's 32 slots hold
// beside the spells kept that have no box; written in ascending order.
int setSpells(const QString& path, const QString& field, int member, const QString& value, QTextStream& out,
              QTextStream& err, WriteGuard& guard) {
    const QString takes =
        QStringLiteral("the spells are a comma-separated list of spell numbers from %1 to %2, "
                       "at most %3, or \"none\"")
            .arg(GameNames::firstSpell)
            .arg(GameNames::lastSpell)
            .arg(SpellRules::limit);
    QList<int> boxes;
    if (value.trimmed() != QStringLiteral("none") && !value.trimmed().isEmpty()) {
        for (const QString& part : value.split(QLatin1Char(','))) {
            const auto spell = TextNumbers::toWord(part);
            const int box = spell ? SpellRules::boxOfSpell(*spell) : 0;
            if (box == 0)
                return refuse(err, field, value, takes);
            if (!boxes.contains(box))
                boxes.append(box);
        }
    }
    // Checked and changed on the table as the save holds it when it is written.
    std::optional<int> tooMany;
    qsizetype before = 0;
    const PassResult written = updateSpells(
        path,
        [&](SpellTable& spells) {
            const int limit = SpellRules::boxLimit(spells, member);
            if (boxes.size() > limit) {
                tooMany = limit;
                return false;
            }
            before = SpellRules::boxesOf(spells, member).size();
            spells = SpellRules::writtenBack(spells, member, boxes);
            return true;
        },
        guard);
    if (!written.ok())
        return fail(err, written);
    if (tooMany)
        return refuse(
            err, field, value,
            QStringLiteral("the game keeps at most %1 spells per member (here %2, beside the spells "
                           "without a box that the save keeps)")
                .arg(SpellRules::limit)
                .arg(*tooMany));
    out << native(path) << ": " << field << " " << before << " -> " << boxes.size() << " spells" << Qt::endl;
    return done;
}

int set(const QString& path, const QString& field, const QString& value, QTextStream& out, QTextStream& err,
        WriteGuard& guard) {
    if (field == QStringLiteral("funds") || field == QStringLiteral("money"))
        return setFunds(path, field, value, out, err, guard);
    for (const HeaderField& header : headerFields())
        if (field == header.name)
            return setHeaderWord(path, header, value, out, err, guard);
    if (field.startsWith(QStringLiteral("spells."))) {
        bool ok = false;
        const int member = field.mid(7).toInt(&ok);
        if (ok && member >= 1 && member <= SaveLayout::members)
            return setSpells(path, field, member, value, out, err, guard);
    }
    err << program << ": unknown field \"" << field << "\"; see " << program << " --help" << Qt::endl;
    return usage;
}

// The copies of a save, newest first, numbered as `restore` takes them.
int listBackups(const QString& path, QTextStream& out, Backups& backups) {
    const QList<Backups::Entry> entries = backups.list(path);
    out << native(path) << ": " << entries.size() << (entries.size() == 1 ? " copy" : " copies")
        << (entries.isEmpty() ? "" : ", newest first") << Qt::endl;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Backups::Entry& entry = entries[i];
        out << "  " << (i + 1) << "  " << Backups::timeText(entry.time, true);
        if (entry.saveCount && entry.funds)
            out << "  save_count " << *entry.saveCount << "  funds " << *entry.funds;
        else
            out << "  (unreadable)";
        out << "  " << QDir::toNativeSeparators(entry.path);
        if (entry.oldest && entries.size() > 1)
            out << "  (the oldest, kept: the save before its first edit)";
        out << Qt::endl;
    }
    return done;
}

// COPY is a number from the list, or the path of one of the save's copies.
int restoreBackup(const QString& path, const QString& copy, QTextStream& out, QTextStream& err,
                  Backups& backups) {
    const QList<Backups::Entry> entries = backups.list(path);
    QString chosen = copy;
    bool isNumber = false;
    const int number = copy.toInt(&isNumber);
    if (isNumber) {
        if (number < 1 || number > entries.size()) {
            err << program << ": " << native(path) << " has no copy " << copy << " (it has " << entries.size()
                << "; see " << program << " backups SAVE)." << Qt::endl;
            return failed;
        }
        chosen = entries[number - 1].path;
    }
    if (const FileResult restored = backups.restore(path, chosen); !restored)
        return fail(err, restored);
    out << native(path) << ": restored from " << QDir::toNativeSeparators(chosen) << Qt::endl;
    return done;
}

} // namespace

QString helpText() {
    return QStringLiteral(
               "Usage: %1 dump SAVE\n"
               "       %1 set SAVE FIELD VALUE\n"
               "       %1 backups SAVE\n"
               "       %1 restore SAVE COPY\n"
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
               "    spells.N          member N (1 to 5): spell numbers %2 to %3, comma-separated,\n"
               "                      at most 32, or \"none\"\n"
               "  A fraction is rounded to the nearest whole number, a half to the even one.\n"
               "  Before its first change in a run the save is backed up, as the editor backs it up.\n"
               "  When another program changed the save while it was being set, nothing is written.\n"
               "\n"
               "backups SAVE\n"
               "  Lists the save's backup copies, newest first, numbered, with the time each was\n"
               "  made and the save counter and funds it holds. The oldest copy, the save before\n"
               "  its first edit, is always kept besides the newest 20.\n"
               "\n"
               "restore SAVE COPY\n"
               "  Puts a copy back as the save: COPY is its number in the list of backups, or its\n"
               "  path. The save as it is now is backed up first (when backups are on). A failed\n"
               "  restore leaves the save and every copy as they were.\n"
               "\n"
               "Exit status: 0 done; 1 the save could not be read or written, or the value was\n"
               "refused; 2 the command line was wrong.\n")
        .arg(program)
        .arg(GameNames::firstSpell)
        .arg(GameNames::lastSpell);
}

int run(const QStringList& arguments, QTextStream& out, QTextStream& err, Backups& backups,
        const QList<bool>& exact) {
    const QString command = arguments.value(0);
    if (arguments.size() == 1 && (command == QStringLiteral("--help") || command == QStringLiteral("-h"))) {
        out << helpText();
        return done;
    }
    if (arguments.size() == 1 && command == QStringLiteral("--version")) {
        out << program << " " << QStringLiteral(TARVOLEN_VERSION) << Qt::endl;
        return done;
    }
    const QStringList commands{QStringLiteral("dump"), QStringLiteral("set"), QStringLiteral("backups"),
                               QStringLiteral("restore")};
    const QList<int> argumentCount{2, 4, 2, 3};
    const qsizetype which = commands.indexOf(command);
    if (which >= 0 && arguments.size() == argumentCount[which]) {
        // A name the system's encoding could not give us unchanged would be looked for under another.
        if (!exact.value(1, true))
            return fail(err, FileResult::failed(FileResult::Role::Save, arguments[1], FileResult::Failure::BadName));
        const QString& path = arguments[1];
        switch (which) {
        case 0:
            return dump(path, out, err);
        case 1:
            return set(path, arguments[2], arguments[3], out, err, backups);
        case 2:
            return listBackups(path, out, backups);
        default:
            return restoreBackup(path, arguments[2], out, err, backups);
        }
    }
    if (command.isEmpty())
        err << program << ": no command given.\n";
    else if (which < 0)
        err << program << ": unknown command \"" << command << "\".\n";
    else
        err << program << ": wrong number of arguments for " << command << ".\n";
    err << "Usage: " << program
        << " dump SAVE | set SAVE FIELD VALUE | backups SAVE | restore SAVE COPY | --help | --version"
        << Qt::endl;
    return usage;
}

} // namespace SaveTool
