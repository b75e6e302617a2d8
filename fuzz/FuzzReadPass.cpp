// Arbitrary bytes as a save, through one read pass. The pass must refuse exactly the files too short to
// be a save or to hold its last field, with a message that names the file; otherwise return the words where
// they lie; and never change the file.
#include "savefile/SaveLayout.h"
#include "savefile/SavePasses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace SaveLayout;

namespace {

// The abort is what libFuzzer takes as a failure: it stops and keeps the input that led here.
void broken(const char* rule, qint64 size) {
    std::fprintf(stderr, "broken: %s (file of %lld bytes)\n", rule, static_cast<long long>(size));
    std::abort();
}

// Memory-backed when the system has it: every input is written and read back as a file.
const QString& savePath() {
    // Both statics are set up on the first call, so the inputs of a run overwrite one file in one
    // folder instead of each making its own.
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm/tarvolen-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/tarvolen-fuzz-XXXXXX"));
    static const QString path = dir.filePath(QStringLiteral("1.RPG"));
    return path;
}

// The offset is not checked: offset + 2 must not exceed the size of bytes. The low byte comes
// first whatever the machine's own order, so the bytes 34 12 in hex give 0x1234.
[[maybe_unused]] qint16 wordAt(const QByteArray& bytes, qint64 offset) {
    return qFromLittleEndian<qint16>(bytes.constData() + offset);
}

// Rows and members count from 1 here, for the table and for offsetOf alike.
template <typename Table> bool tableMatches(const Table& table, const Field& field, const QByteArray& bytes) {
    for (int row = 1; row <= field.rows; ++row)
        for (int member = 1; member <= members; ++member)
            if (table(row, member) != wordAt(bytes, field.offsetOf(row, member)))
                return false;
    return true;
}

#if defined(FUZZ_READ_HEADER)
// The macro defined for the build picks one pass. Its field tells the entry function how long a
// file must be, and its readMatches judges both outcomes, a read and a refusal, and hands the
// result out for the later checks.
const Field& field = header;
bool readMatches(const QString& path, const QByteArray& bytes, PassResult& result) {
    Header read;
    result = readHeader(path, read);
    // A refused read has to leave the Header equal to a fresh one, with no half-read values in it.
    if (!result.ok())
        return read == Header{};
    return read.save_count == wordAt(bytes, save_count.offset) &&
           read.view_x == wordAt(bytes, view_x.offset) && read.view_y == wordAt(bytes, view_y.offset) &&
           read.party_less_one == wordAt(bytes, party_less_one.offset) &&
           read.scene == wordAt(bytes, scene.offset);
}
#elif defined(FUZZ_READ_FUNDS)
const Field& field = funds;
bool readMatches(const QString& path, const QByteArray& bytes, PassResult& result) {
    // Starting from a value other than 0 also catches a refused read that sets the number to 0.
    qint32 read = 0x5a5a5a5a;
    result = readFunds(path, read);
    if (!result.ok())
        return read == 0x5a5a5a5a; // a refused read leaves the value alone
    return read == qFromLittleEndian<qint32>(bytes.constData() + funds.offset);
}
#elif defined(FUZZ_READ_ATTRS)
const Field& field = attr_table;
bool readMatches(const QString& path, const QByteArray& bytes, PassResult& result) {
    AttrTable read;
    result = readAttrs(path, read);
    return result.ok() ? tableMatches(read, attr_table, bytes) : read == AttrTable{};
}
#elif defined(FUZZ_READ_SPELLS)
const Field& field = spell_table;
bool readMatches(const QString& path, const QByteArray& bytes, PassResult& result) {
    SpellTable read;
    result = readSpells(path, read);
    return result.ok() ? tableMatches(read, spell_table, bytes) : read == SpellTable{};
}
#endif

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString& path = savePath();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile file(path);
        // The file is reused, so without truncation a shorter input would keep the tail of a
        // longer one before it. The block around this closes the file, and so flushes it, before
        // the read.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            broken("the fuzz input can be written", bytes.size());
    }
    PassResult result;
    if (!readMatches(path, bytes, result))
        broken("the read gives the words where they lie, or nothing", bytes.size());
    // This holds both ways: a file exactly as long as the larger of the two limits must be read,
    // and one a byte shorter must be refused.
    if (result.ok() != (bytes.size() >= std::max(field.end(), smallestSave)))
        broken("exactly the files too short to be a save or to hold the field are refused", bytes.size());
    if (!result.ok() && !result.message().contains(QDir::toNativeSeparators(path)))
        broken("a refusal names the file", bytes.size());
    // Compared whole and after refusals too, so a changed byte, a cut or an added tail all show.
    QFile back(path);
    if (!back.open(QIODevice::ReadOnly) || back.readAll() != bytes)
        broken("reading leaves the file as it was", bytes.size());
    return 0;
}
