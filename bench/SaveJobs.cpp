#include "SaveJobs.h"

#include "PlainPasses.h"
#include "editor/PartyEdits.h"
#include "savefile/SavePasses.h"

#include "FixtureSave.h"

#include <type_traits>

using namespace SaveLayout;

namespace {

template <class T> QByteArray bytesOf(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
}

// What the spell editor would write: every member knows 32 spells, a different run of them each.
SpellTable chosenSpells() {
    SpellTable spells;
    for (int slot = 1; slot <= spellSlots; ++slot)
        for (int member = 1; member <= members; ++member)
            spells(slot, member) = qint16(295 + (member * 17 + slot) % 103);
    return spells;
}

const Header chosenHeader{41, 320, 208, 4, 12};
constexpr qint32 chosenFunds = 16000000;

} // namespace

QByteArray fixtureSave() {
    FixtureSave save;
    // A party in the middle of the game, so the edits change real values.
    save.word(save_count.offset, 40).word(view_x.offset, 300).word(view_y.offset, 200);
    save.word(party_less_one.offset, 4).word(scene.offset, 11).longAt(funds.offset, 123456);
    for (int member = 1; member <= members; ++member) {
        save.word(attr_table.offsetOf(1, member), qint16(20 + member));
        for (int row = 2; row <= 5; ++row)
            save.word(attr_table.offsetOf(row, member), qint16(300 + 10 * member));
        for (int row = 12; row <= 16; ++row)
            save.word(attr_table.offsetOf(row, member), qint16(100 + row));
        for (int slot = 1; slot <= 8; ++slot)
            save.word(spell_table.offsetOf(slot, member), qint16(294 + slot * member));
    }
    return save.bytes();
}

QList<SaveJob> saveJobs() {
    QList<SaveJob> jobs;
    jobs.append({QStringLiteral("attrs-read"), QStringLiteral("attribute read"), false, true,
                 [](const QString& path, QByteArray& values) {
                     AttrTable attrs;
                     const bool ok = readAttrs(path, attrs).ok();
                     values = bytesOf(attrs);
                     return ok;
                 },
                 [](const QString& path, QByteArray& values) {
                     AttrTable attrs;
                     const bool ok = PlainPasses::readAttrs(path, attrs);
                     values = bytesOf(attrs);
                     return ok;
                 }});
    jobs.append(
        {QStringLiteral("boost"), QStringLiteral("party boost"), true, true,
         [](const QString& path, QByteArray&) { return writeAttrRows(path, PartyEdits::boostRows()).ok(); },
         [](const QString& path, QByteArray&) {
             return PlainPasses::writeAttrRows(path, PartyEdits::boostRows());
         }});
    jobs.append(
        {QStringLiteral("inventory"), QStringLiteral("full inventory"), true, true,
         [](const QString& path, QByteArray&) { return writeItems(path, PartyEdits::fullInventory()).ok(); },
         [](const QString& path, QByteArray&) {
             return PlainPasses::writeItems(path, PartyEdits::fullInventory());
         }});
    jobs.append({QStringLiteral("spells-read"), QStringLiteral("spell read"), false, true,
                 [](const QString& path, QByteArray& values) {
                     SpellTable spells;
                     const bool ok = readSpells(path, spells).ok();
                     values = bytesOf(spells);
                     return ok;
                 },
                 [](const QString& path, QByteArray& values) {
                     SpellTable spells;
                     const bool ok = PlainPasses::readSpells(path, spells);
                     values = bytesOf(spells);
                     return ok;
                 }});
    jobs.append(
        {QStringLiteral("spells-write"), QStringLiteral("spell write"), true, true,
         [](const QString& path, QByteArray&) { return writeSpells(path, chosenSpells()).ok(); },
         [](const QString& path, QByteArray&) { return PlainPasses::writeSpells(path, chosenSpells()); }});
    jobs.append({QStringLiteral("money-read"), QStringLiteral("money read"), false, false,
                 [](const QString& path, QByteArray& values) {
                     qint32 value = 0;
                     const bool ok = readFunds(path, value).ok();
                     values = bytesOf(value);
                     return ok;
                 },
                 [](const QString& path, QByteArray& values) {
                     qint32 value = 0;
                     const bool ok = PlainPasses::readFunds(path, value);
                     values = bytesOf(value);
                     return ok;
                 }});
    jobs.append(
        {QStringLiteral("money-write"), QStringLiteral("money write"), true, false,
         [](const QString& path, QByteArray&) { return writeFunds(path, chosenFunds).ok(); },
         [](const QString& path, QByteArray&) { return PlainPasses::writeFunds(path, chosenFunds); }});
    jobs.append({QStringLiteral("header-read"), QStringLiteral("header read"), false, false,
                 [](const QString& path, QByteArray& values) {
                     Header header;
                     const bool ok = readHeader(path, header).ok();
                     values = bytesOf(header);
                     return ok;
                 },
                 [](const QString& path, QByteArray& values) {
                     Header header;
                     const bool ok = PlainPasses::readHeader(path, header);
                     values = bytesOf(header);
                     return ok;
                 }});
    jobs.append(
        {QStringLiteral("header-write"), QStringLiteral("header write"), true, false,
         [](const QString& path, QByteArray&) { return writeHeader(path, chosenHeader).ok(); },
         [](const QString& path, QByteArray&) { return PlainPasses::writeHeader(path, chosenHeader); }});
    return jobs;
}

const SaveJob* findJob(const QString& id) {
    static const QList<SaveJob> jobs = saveJobs();
    for (const SaveJob& job : jobs)
        if (job.id == id)
            return &job;
    return nullptr;
}
