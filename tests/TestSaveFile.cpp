/*
 * Checks that reads and writes of a save file touch exactly the intended bytes, and that unusable
 * files are refused and left as they were. A typical test builds an image in memory with
 * FixtureSave, writes it to m_path, runs one pass such as writeFunds, then compares the raw file
 * with the image. Comparing raw bytes matters because a wrong offset shared by a read pass and its
 * write pass would cancel out in a round trip. The tests share only m_dir and m_path, which init
 * sets anew before each test function and each data row.
 */
#include "FixtureSave.h"
#include "PlatformFiles.h"
#include "savefile/SaveFile.h"
#include "savefile/SaveLayout.h"
#include "savefile/SavePasses.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace SaveLayout;

// Lets QTest::addColumn and QFETCH carry this function type as test data.
Q_DECLARE_METATYPE(std::function<PassResult(const QString&)>)

class TestSaveFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every test starts in an empty folder of its own.
    void init() {
        // Assigning a new folder destroys the previous QTemporaryDir, which deletes the last
        // test's files.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // Only a name so far: no file exists until a test writes one, which the "missing" rows of
        // refusedSaves rely on.
        m_path = m_dir->filePath(QStringLiteral("1.RPG"));
    }
    // Some tests take the write permission away. It is given back while m_path still names that
    // file, so that a read-only file does not hinder the folder's removal. Where no file was
    // written the call just fails, and the result is ignored.
    void cleanup() { QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner); }

    // SaveFile counts positions from 1, FixtureSave offsets from 0, so seek(11) reaches the word
    // at offset 10. Reads, skips and writes all move one shared position.
    void positionsAreOneBasedAndShared() {
        FixtureSave save;
        save.word(10, 0x1234).word(12, -1).longAt(14, -2);
        save.writeTo(m_path);
        SaveFile file;
        QVERIFY(file.open(m_path, SaveFile::Access::Write, 100));
        file.seek(11);
        QCOMPARE(file.get16(), qint16(0x1234));
        QCOMPARE(file.get16(), qint16(-1)); // FF FF is a signed word
        QCOMPARE(file.get32(), qint32(-2));
        file.seek(11);
        file.skip16();
        // seek(11) plus a two-byte skip gives position 13, which is offset 12. The word there goes
        // from FF FF to 07 00, so both bytes show up as differences.
        file.put16(7); // the write lands where the skip left the position
        QVERIFY(file.close(WriteGuard::none()));
        const QByteArray after = FixtureSave::readFile(m_path);
        QCOMPARE(FixtureSave::wordIn(after, 12), qint16(7));
        QCOMPARE(FixtureSave::differences(save.bytes(), after), (QList<qint64>{12, 13}));
    }

    void attributeTablePositions() {
        FixtureSave save;
        // Rows are 12 bytes long, six words: row 16 starts at 580 + 15 * 12 = 760, and its fifth
        // column is at 760 + 4 * 2 = 768. Offset 770 is therefore column 6 of that row, marked
        // with 4444 to show up if it leaks into the table.
        save.word(580, 25).word(768, -1).word(770, 4444);
        save.writeTo(m_path);
        AttrTable attrs;
        QVERIFY(readAttrs(m_path, attrs).ok());
        QCOMPARE(attrs(1, 1), qint16(25));
        QCOMPARE(attrs(16, 5), qint16(-1));
        // Column 6 is never read into the table.
        for (int row = 1; row <= attrRows; ++row)
            QVERIFY(attrs(row, 1) != 4444);
    }

    void writingSelectedAttributeRowsLeavesTheRestAlone() {
        FixtureSave save;
        save.writeTo(m_path);
        AttrRowValues rows;
        // The index is the row number. Rows left without a value must keep their bytes, while a
        // row with a value gets it for every member.
        rows[1] = 99;
        rows[16] = 5000;
        QVERIFY(writeAttrRows(m_path, rows, WriteGuard::none()).ok());
        const QByteArray after = FixtureSave::readFile(m_path);
        QList<qint64> expected;
        for (int member = 1; member <= members; ++member) {
            const qint64 first = attr_table.offsetOf(1, member), last = attr_table.offsetOf(16, member);
            expected << first << first + 1 << last << last + 1;
            QCOMPARE(FixtureSave::wordIn(after, first), qint16(99));
            QCOMPARE(FixtureSave::wordIn(after, last), qint16(5000));
        }
        // The loop adds offsets member by member, alternating between row 1 and row 16, so they
        // must be put in ascending order before the comparison.
        std::sort(expected.begin(), expected.end());
        QCOMPARE(FixtureSave::differences(save.bytes(), after), expected);
    }

    void fundsAreALittleEndianLongAtOffset40() {
        FixtureSave save;
        save.writeTo(m_path);
        QVERIFY(writeFunds(m_path, 16000000, WriteGuard::none()).ok());
        const QByteArray after = FixtureSave::readFile(m_path);
        // 16000000 is 0x00F42400, stored lowest byte first as 00 24 F4 00.
        QCOMPARE(after.mid(40, 4), QByteArray::fromHex("0024f400"));
        QCOMPARE(FixtureSave::differences(save.bytes(), after), (QList<qint64>{40, 41, 42, 43}));
        qint32 read = 0;
        QVERIFY(readFunds(m_path, read).ok());
        QCOMPARE(read, 16000000);
    }

    void spellTableRoundTripKeepsColumnSix() {
        FixtureSave save;
        save.writeTo(m_path);
        SpellTable spells;
        QVERIFY(readSpells(m_path, spells).ok());
        for (int slot = 1; slot <= spellSlots; ++slot)
            for (int member = 1; member <= members; ++member)
                spells(slot, member) = qint16(slot * 10 + member);
        QVERIFY(writeSpells(m_path, spells, WriteGuard::none()).ok());
        const QByteArray after = FixtureSave::readFile(m_path);
        // Each changed byte must lie inside the table and in the first 10 bytes of its row, the
        // five members' words. Column 6 starts at byte 10.
        for (qint64 offset : FixtureSave::differences(save.bytes(), after)) {
            QVERIFY(offset >= spell_table.offset && offset < spell_table.end());
            QVERIFY2((offset - spell_table.offset) % spell_table.rowBytes() < 10, "column 6 changed");
        }
        SpellTable again;
        QVERIFY(readSpells(m_path, again).ok());
        QCOMPARE(again, spells);
    }

    void headerRoundTrip() {
        FixtureSave save;
        save.writeTo(m_path);
        // Five signed words fill the first 10 bytes. 1216 is 0x04C0 and appears as C0 04; -1
        // appears as FF FF.
        const Header written{12, 1216, 1008, -1, 279};
        QVERIFY(writeHeader(m_path, written, WriteGuard::none()).ok());
        const QByteArray after = FixtureSave::readFile(m_path);
        QCOMPARE(after.left(10), QByteArray::fromHex("0c00c004f003ffff1701"));
        QCOMPARE(after.mid(10), save.bytes().mid(10));
        Header read;
        QVERIFY(readHeader(m_path, read).ok());
        QCOMPARE(read, written);
    }

    void itemListChangesExactlyItsEntries() {
        FixtureSave save;
        save.writeTo(m_path);
        QList<ItemEntry> items;
        // Items 61 to 294 make 234 entries of 6 bytes, 1404 in all, so the list runs from offset
        // 1728 up to 3132. Everything outside that range must stay the same.
        for (int item = 61; item <= 294; ++item)
            items.append({qint16(item), qint16(item <= 262 ? 100 : 5)});
        QVERIFY(writeItems(m_path, items, WriteGuard::none()).ok());
        const QByteArray after = FixtureSave::readFile(m_path);
        QCOMPARE(after.size(), save.bytes().size());
        QCOMPARE(after.left(1728), save.bytes().left(1728));
        QCOMPARE(after.mid(3132), save.bytes().mid(3132));
        // The first entry is item 61 (3D 00) with amount 100 (64 00), then a zero word. The last
        // one is item 294, which is 0x0126, with amount 5.
        QCOMPARE(after.mid(1728, 6), QByteArray::fromHex("3d0064000000"));
        QCOMPARE(after.mid(3126, 6), QByteArray::fromHex("260105000000"));
    }

    // The reasons are fragments of the Chinese messages: does not exist, folder, read-only and too
    // short.
    void refusedSaves_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("write");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing, read") << "missing" << false << "不存在";
        QTest::newRow("missing, write") << "missing" << true << "不存在";
        QTest::newRow("folder") << "folder" << false << "文件夹";
        QTest::newRow("read-only, write") << "readonly" << true << "只读";
        QTest::newRow("too short, read") << "short" << false << "太短";
        QTest::newRow("too short, write") << "short" << true << "太短";
    }
    void refusedSaves() {
        QFETCH(QString, kind);
        QFETCH(bool, write);
        QFETCH(QString, reason);
        QString path = m_path;
        // 600 bytes reach past the start of the attribute table at 580 but not to its end at 772.
        FixtureSave save(kind == QLatin1String("short") ? 600 : FixtureSave::defaultSize);
        if (kind == QLatin1String("folder")) {
            path = m_dir->filePath(QStringLiteral("2.RPG"));
            QVERIFY(QDir().mkdir(path));
        } else if (kind != QLatin1String("missing"))
            save.writeTo(m_path);
        if (kind == QLatin1String("readonly"))
            QVERIFY(QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ReadUser));

        AttrTable attrs;
        // In the braces the first element is index 0, left empty, so 99 goes to row 1.
        const PassResult result =
            write ? writeAttrRows(path, AttrRowValues{std::nullopt, qint16(99)}, WriteGuard::none())
                  : readAttrs(path, attrs);
        QVERIFY(!result.ok());
        QVERIFY2(result.message().contains(reason), qPrintable(result.message()));
        QVERIFY2(result.message().contains(QDir::toNativeSeparators(path)), qPrintable(result.message()));
        // The missing and folder rows never create m_path, so there is nothing to compare for
        // them.
        if (QFile::exists(m_path))
            QCOMPARE(FixtureSave::readFile(m_path), save.bytes()); // nothing written, nothing made longer
    }

    // A file shorter than the end of the spell table is no save for any job, also for one whose own
    // fields it holds (the money, the header): nothing is read from it and nothing written. From that
    // length on, each job needs only its own fields.
    void aFileShorterThanEverySaveIsNoSave_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<std::function<PassResult(const QString&)>>("job");
        const QList<std::pair<const char*, std::function<PassResult(const QString&)>>> jobs{
            {"funds write", [](const QString& p) { return writeFunds(p, 5, WriteGuard::none()); }},
            {"funds update",
             [](const QString& p) {
                 return updateFunds(
                     p, [](qint32& f) { return (f = 5), true; }, WriteGuard::none());
             }},
            {"funds replace", [](const QString& p) { return replaceFunds(p, 0, 5, WriteGuard::none()); }},
            {"header write",
             [](const QString& p) {
                 return writeHeader(p, Header{1, 2, 3, 4, 5}, WriteGuard::none());
             }},
            {"header update",
             [](const QString& p) {
                 return updateHeader(
                     p, [](Header& h) { return (h.view_x = 9), true; }, WriteGuard::none());
             }},
            {"attribute rows",
             [](const QString& p) {
                 return writeAttrRows(p, AttrRowValues{std::nullopt, qint16(99)}, WriteGuard::none());
             }},
            {"funds read",
             [](const QString& p) {
                 qint32 f = 0;
                 return readFunds(p, f);
             }},
            {"header read",
             [](const QString& p) {
                 Header h;
                 return readHeader(p, h);
             }},
        };
        for (const auto& [name, job] : jobs) {
            QTest::addRow("%s, 100 bytes", name) << 100 << job;
            // The cast keeps the streamed value in the column's type, int, as QTest requires.
            QTest::addRow("%s, one byte short of a save", name) << int(smallestSave - 1) << job;
            QTest::addRow("%s, as long as the shortest save", name) << int(smallestSave) << job;
        }
    }
    void aFileShorterThanEverySaveIsNoSave() {
        QFETCH(int, size);
        QFETCH(std::function<PassResult(const QString&)>, job);
        // The money starts at 0, the number the "funds replace" job passes ahead of 5. Even the
        // 100-byte file has room for this field at offset 40.
        FixtureSave(size).longAt(funds.offset, 0).writeTo(m_path);
        const QByteArray before = FixtureSave::readFile(m_path);
        const PassResult result = job(m_path);
        // The limit is inclusive: a file of exactly smallestSave bytes must be accepted. The write
        // jobs may change it, so the check for unchanged bytes below applies only to refused
        // files.
        if (size >= smallestSave) {
            QVERIFY2(result.ok(), qPrintable(result.message()));
            return;
        }
        QCOMPARE(result.what(), FileResult::Failure::TooShort);
        // The message must name the length every save needs, not the end of the job's own fields.
        QVERIFY2(result.message().contains(QStringLiteral("至少需要 %1 字节").arg(smallestSave)),
                 qPrintable(result.message()));
        QCOMPARE(FixtureSave::readFile(m_path), before);
    }

    // Reading must not ask for write access: the same permissions make the write in refusedSaves
    // fail.
    void readOnlySaveCanStillBeRead() {
        FixtureSave save;
        save.word(580, 42).writeTo(m_path);
        QVERIFY(QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ReadUser));
        AttrTable attrs;
        QVERIFY(readAttrs(m_path, attrs).ok());
        QCOMPARE(attrs(1, 1), qint16(42));
    }

    void writesNeverGrowTheFile() {
        FixtureSave save(1730); // room for the attribute table, not for a single item entry
        save.writeTo(m_path);
        SaveFile file;
        QVERIFY(file.open(m_path, SaveFile::Access::Write, 0));
        // Position 1729 is offset 1728, so the first word fills the last two bytes of the file and
        // the second would need offsets 1730 and 1731. The failure is picked up at close, which
        // must return false.
        file.seek(1729);
        file.put16(1);
        file.put16(2); // would reach past the end
        QVERIFY(!file.close(WriteGuard::none()));
        QVERIFY(file.errorString().contains(QStringLiteral("太短")));
        QCOMPARE(QFileInfo(m_path).size(), qint64(1730));
    }

    // The save is replaced by a new file; it must keep the old one's permissions, and a link to the
    // save must still lead to it afterwards.
    void replacingTheSaveKeepsItsPermissionsAndLinks() {
        FixtureSave save;
        save.writeTo(m_path);
        // In Qt's flags this is 0x4000 + 0x2000 + 0x0040 + 0x0004 = 0x6044. The mask 0x7077 used
        // below keeps all of it and drops only the user digit.
        const auto permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        QVERIFY(QFile::setPermissions(m_path, permissions));
        const QString link = m_dir->filePath(QStringLiteral("2.RPG"));
        if (!PlatformFiles::symLink(m_path, link))
            QSKIP("no symbolic links here");
        // Writes through the link, while the checks below look at both the link and the file it
        // leads to.
        QVERIFY(writeFunds(link, 777, WriteGuard::none()).ok());
        QVERIFY(QFileInfo(link).isSymLink());
        // The user bits mirror whichever class applies to us; owner, group and others are the stored ones.
        QCOMPARE(QFile::permissions(m_path).toInt() & 0x7077,
                 QFileDevice::Permissions(permissions).toInt() & 0x7077);
        const QByteArray after = FixtureSave::readFile(m_path);
        QCOMPARE(FixtureSave::longIn(after, funds.offset), 777);
        QCOMPARE(FixtureSave::differences(save.bytes(), after).size(), 4);
        // Only the save and the link may remain. Hidden and system files are counted too, so a
        // leftover temporary file would make it three.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
    }

    // A write that changes nothing leaves the file as it was, not even rewritten.
    void writingTheSameValuesTouchesNothing() {
        FixtureSave save;
        save.longAt(funds.offset, 5000).writeTo(m_path);
        // An hour back, because a rewrite within the same second as the setup would otherwise look
        // like no rewrite.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-3600);
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(before, QFileDevice::FileModificationTime));
        file.close();
        QVERIFY(writeFunds(m_path, 5000, WriteGuard::none()).ok());
        // Compared in whole seconds, since file systems differ in how finely they store times.
        QCOMPARE(QFileInfo(m_path).lastModified().toSecsSinceEpoch(), before.toSecsSinceEpoch());
    }

private:
    // Owns the folder on disk: destroying or replacing the object deletes it with its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestSaveFile)
#include "TestSaveFile.moc"
