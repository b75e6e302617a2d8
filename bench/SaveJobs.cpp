/*
 * Builds the table of save jobs and the save they run on. readJob and writeJob wrap an editor pass
 * and its plain counterpart as two callables of the same shape, reducing the editor's PassResult
 * to a bool. Read jobs also return the value as raw bytes for comparison, while write jobs leave
 * that argument alone. The written values are fixed or computed afresh by the same call on both
 * sides, so the two ways have equal work to do beyond the file access.
 */
#include "SaveJobs.h"

#include "PlainPasses.h"
#include "rules/PartyEdits.h"
#include "savefile/SavePasses.h"

#include "FixtureSave.h"

#include <type_traits>

using namespace SaveLayout;

namespace {

// Copies the object's memory as it stands, which is meaningful only for a type without pointers to
// data elsewhere; the assertion turns away types that cannot be copied bytewise.
template <class T> QByteArray bytesOf(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
}

// What the spell editor would write: every member knows 32 spells, a different run of them each.
SpellTable chosenSpells() {
    // The remainder is 0 to 102, so the numbers stay within 295 to 397. Member 1 starts at 295 +
    // 18 = 313 and member 2 at 330: the runs are shifted by 17 from one member to the next.
    SpellTable spells;
    for (int slot = 1; slot <= spellSlots; ++slot)
        for (int member = 1; member <= members; ++member)
            spells(slot, member) = qint16(295 + (member * 17 + slot) % 103);
    return spells;
}

// Apart from the 4, these numbers differ from the ones fixtureSave puts in the header, so the
// write changes the file.
const Header chosenHeader{41, 320, 208, 4, 12};
// Too large for a 16-bit word, so the upper half of the long is exercised too.
constexpr qint32 chosenFunds = 16000000;

} // namespace

QByteArray fixtureSave() {
    FixtureSave save;
    // A party in the middle of the game, so the edits change real values.
    save.word(save_count.offset, 40).word(view_x.offset, 300).word(view_y.offset, 200);
    save.word(party_less_one.offset, 4).word(scene.offset, 11).longAt(funds.offset, 123456);
    // Member 1 gets 21 in row 1, 310 in rows 2 to 5, 112 to 116 in rows 12 to 16, and spells 295
    // to 302; member 2 gets every second number from 296 to 310. Cells not set here keep what
    // FixtureSave starts with.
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

namespace {

// A read job hands back what it read, so the two ways can be compared.
template <class Value>
SaveJob readJob(const char* id, const char* name, bool overTable, PassResult (*ours)(const QString&, Value&),
                bool (*plain)(const QString&, Value&)) {
    return {QLatin1String(id),
            QLatin1String(name),
            false,
            overTable,
            [ours](const QString& path, QByteArray& values) {
                // Value-initialised, so that a pass which fails early does not hand back
                // indeterminate bytes; `values` is filled on failure as well.
                Value read{};
                const bool ok = ours(path, read).ok();
                values = bytesOf(read);
                return ok;
            },
            [plain](const QString& path, QByteArray& values) {
                Value read{};
                const bool ok = plain(path, read);
                values = bytesOf(read);
                return ok;
            }};
}

// Ours and Plain are separate types because each lambda has its own; both must be callable with
// just the path, so the values to write are bound inside them.
template <class Ours, class Plain>
SaveJob writeJob(const char* id, const char* name, bool overTable, Ours ours, Plain plain) {
    return {QLatin1String(id),
            QLatin1String(name),
            true,
            overTable,
            [ours](const QString& path, QByteArray&) { return ours(path).ok(); },
            [plain](const QString& path, QByteArray&) { return plain(path); }};
}

} // namespace

QList<SaveJob> saveJobs() {
    using namespace PartyEdits;
    // The unqualified pass names are the editor's, the qualified ones the plain versions. The
    // lambdas build their values on every run, so that cost is part of both timings.
    return {
        readJob<AttrTable>("attrs-read", "attribute read", true, readAttrs, PlainPasses::readAttrs),
        writeJob(
            "boost", "party boost", true,
            [](const QString& p) { return writeAttrRows(p, boostRows(), WriteGuard::none()); },
            [](const QString& p) { return PlainPasses::writeAttrRows(p, boostRows()); }),
        writeJob(
            "inventory", "full inventory", true,
            [](const QString& p) { return writeItems(p, fullInventory(), WriteGuard::none()); },
            [](const QString& p) { return PlainPasses::writeItems(p, fullInventory()); }),
        readJob<SpellTable>("spells-read", "spell read", true, readSpells, PlainPasses::readSpells),
        writeJob(
            "spells-write", "spell write", true,
            [](const QString& p) { return writeSpells(p, chosenSpells(), WriteGuard::none()); },
            [](const QString& p) { return PlainPasses::writeSpells(p, chosenSpells()); }),
        readJob<qint32>("money-read", "money read", false, readFunds, PlainPasses::readFunds),
        writeJob(
            "money-write", "money write", false,
            [](const QString& p) { return writeFunds(p, chosenFunds, WriteGuard::none()); },
            [](const QString& p) { return PlainPasses::writeFunds(p, chosenFunds); }),
        readJob<Header>("header-read", "header read", false, readHeader, PlainPasses::readHeader),
        writeJob(
            "header-write", "header write", false,
            [](const QString& p) { return writeHeader(p, chosenHeader, WriteGuard::none()); },
            [](const QString& p) { return PlainPasses::writeHeader(p, chosenHeader); }),
    };
}

const SaveJob* findJob(const QString& id) {
    // Built on the first call and not changed afterwards, so the returned pointer stays valid
    // between calls. An unknown id gives nullptr.
    static const QList<SaveJob> jobs = saveJobs();
    for (const SaveJob& job : jobs)
        if (job.id == id)
            return &job;
    return nullptr;
}
