/*
 * Pins down the binary form of a language file: a version text, then seventeen sections, each with
 * a header and its texts, every text led by a two-byte length. Many tests start from a 214-byte
 * worked example or the standard record, patch bytes or entries, and compare what the reader and
 * writer make of them. Others feed damaged, huge or endless inputs and expect a LanguageError, or
 * check that a failed save leaves the folder as it was. The last group covers records whose texts
 * still lie in the bytes they were read from.
 */
#include "fifowriter.h"
#include "fixtures.h"

#include "language/languageerror.h"
#include "language/languagefile.h"
#include "language/standardtext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <functional>
#include <optional>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

using namespace orva;

namespace {

const CodePage &latin()
{
    static const CodePage codePage = *CodePage::fromNumber(1252);
    return codePage;
}

// QVERIFY and QCOMPARE return from this helper only. A failed write marks the test as failed, but
// by default the calling test carries on with whatever is on disk.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty result as an empty file, so the callers
    // compare with bytes that are not empty.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The offset of the block of the given section in the worked example.
qsizetype workedExampleBlock(Section section)
{
    // The version takes 6 bytes and Main 16, so the first section after Main starts at 22. Each
    // later one is 12 bytes: 2 for the dimensions, 4 for the count, 4 for the lower bound and 2
    // for the length of its one empty text. A section with the value 3 thus starts at 22 + 12 * 2
    // = 46. This needs the enum values to follow the order in the file.
    return section == Section::Main ? 6 : 22 + 12 * (static_cast<int>(section) - 1);
}

} // namespace

class tst_LanguageFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void workedExampleBothWays();
    void emptyVersionAndSmallestSection();
    void trailingBytesAreIgnored();
    void shortSectionsReadWithTheirSizes();
    void everyByteValueRoundTrips_data();
    void everyByteValueRoundTrips();
    void doubleByteLengthsCountBytes();
    void doubleByteTextsReadOneByOne_data();
    void doubleByteTextsReadOneByOne();
    void standardRecordRoundTrips();
    void malformedFilesFail_data();
    void malformedFilesFail();
    void everyTruncationFails();
    void walkInPiecesAgreesWithTheWholeRead_data();
    void walkInPiecesAgreesWithTheWholeRead();
    void hostileInputsAreRefusedEarly_data();
    void hostileInputsAreRefusedEarly();
    void hugeEntryCountFailsWithoutAllocating();
    void textsTooLongAreRefused();
    void sectionWithoutEntriesIsRefused();
    void lossyEntriesAreReported();
    void fileRoundTripReplacesLongerFile();
    void failedWriteLeavesOldFileWhole();
    void missingOrUnreadableFileFails();
    void recordReadFromBytesBehavesAsOneBuilt_data();
    void recordReadFromBytesBehavesAsOneBuilt();
    void untouchedTextsWriteAsTheirOwnBytes();
    void recordKeepsTheBytesItReads();
};

void tst_LanguageFile::workedExampleBothWays()
{
    const QByteArray bytes = fixtures::workedExampleBytes();
    // 6 bytes of version, 16 of Main and sixteen blocks of 12: 6 + 16 + 192 = 214. The offsets
    // patched in other tests rest on this layout.
    QCOMPARE(bytes.size(), 214);
    QCOMPARE(readLanguageRecord(bytes, latin()), fixtures::workedExampleRecord());
    QCOMPARE(writeLanguageRecord(fixtures::workedExampleRecord(), latin()), bytes);
}

void tst_LanguageFile::emptyVersionAndSmallestSection()
{
    LanguageRecord record = fixtures::workedExampleRecord();
    record.setVersion(QString());
    // The size is given as an upper bound, so 0 leaves Main with one entry, which is then emptied.
    record.resizeSection(Section::Main, 0);
    record.setEntry(Section::Main, 0, QString());

    const QByteArray bytes = writeLanguageRecord(record, latin());
    QCOMPARE(bytes.left(2), QByteArray::fromHex("0000"));
    // Version (2 bytes) and seventeen sections of one empty entry (12 bytes each).
    QCOMPARE(bytes.size(), 2 + 17 * 12);
    const LanguageRecord back = readLanguageRecord(bytes, latin());
    QCOMPARE(back, record);
    QVERIFY(back.version().isEmpty());
}

void tst_LanguageFile::trailingBytesAreIgnored()
{
    // The length 9 is passed because the literal holds a zero byte, where the array would
    // otherwise end. The tail begins like another text of length 5, but the reader stops after the
    // last section.
    const QByteArray bytes = fixtures::workedExampleBytes() + QByteArray("\x05\x00garbage", 9);
    QCOMPARE(readLanguageRecord(bytes, latin()), fixtures::workedExampleRecord());
}

void tst_LanguageFile::shortSectionsReadWithTheirSizes()
{
    const LanguageRecord record = fixtures::shortSectionsRecord();
    const LanguageRecord back = readLanguageRecord(writeLanguageRecord(record, latin()), latin());
    QCOMPARE(back.upperBound(Section::Messages), 49);
    QCOMPARE(back.upperBound(Section::Common), 21);
    QCOMPARE(back, record);
}

void tst_LanguageFile::everyByteValueRoundTrips_data()
{
    QTest::addColumn<int>("number");
    for (int number : CodePage::supportedNumbers())
        QTest::addRow("%d", number) << number;
}

void tst_LanguageFile::everyByteValueRoundTrips()
{
    QFETCH(int, number);
    const CodePage codePage = *CodePage::fromNumber(number);

    // A file whose Main entry 1 holds all 256 byte values, its version every
    // byte but the length's.
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte)
        all.append(static_cast<char>(byte));
    QByteArray file = fixtures::workedExampleBytes();
    // Main entry 1 is empty and its length sits at offset 20. The two bytes give way to 0001,
    // little-endian for 256, and the 256 bytes of text, so the file grows to 470 bytes.
    file.replace(20, 2, QByteArray::fromHex("0001") + all);

    const LanguageRecord record = readLanguageRecord(file, codePage);
    // The check expects one character for each byte, so it suits single-byte pages only. Bytes
    // that a page leaves undefined must also become a character of their own to come back
    // unchanged.
    QCOMPARE(record.entry(Section::Main, 1).size(), 256);
    LossyEntries lossy;
    QCOMPARE(writeLanguageRecord(record, codePage, &lossy), file);
    QVERIFY(lossy.isEmpty());
}

// The stored length counts bytes, not characters: "日本" takes four.
void tst_LanguageFile::doubleByteLengthsCountBytes()
{
    const CodePage japanese = *CodePage::fromNumber(932);
    LanguageRecord record = fixtures::workedExampleRecord();
    record.setEntry(Section::Main, 0, QString::fromUtf8("日本"));
    QByteArray file = fixtures::workedExampleBytes();
    // Entry 0 fills offsets 16 to 19, a length of 2 and two bytes. It becomes the length 4 with
    // 93FA for 日 and 967B for 本, though the text has two characters.
    file.replace(16, 4, QByteArray::fromHex("040093FA967B"));

    LossyEntries lossy;
    QCOMPARE(writeLanguageRecord(record, japanese, &lossy), file);
    QVERIFY(lossy.isEmpty());
    QCOMPARE(readLanguageRecord(file, japanese), record);
}

void tst_LanguageFile::doubleByteTextsReadOneByOne_data()
{
    QTest::addColumn<int>("number");
    for (int number : CodePage::doubleByteNumbers())
        QTest::addRow("%d", number) << number;
}

// Every text is read on its own: a lead byte that ends one text does not
// take the first byte of the next one, and every byte value, alone or in a
// pair, comes back.
void tst_LanguageFile::doubleByteTextsReadOneByOne()
{
    QFETCH(int, number);
    const CodePage codePage = *CodePage::fromNumber(number);

    QByteArray all;
    for (int byte = 0; byte < 256; ++byte)
        all.append(static_cast<char>(byte));
    // Main entry 0 ends in a lead byte (0xE5 leads in every one of these
    // pages), entry 1 starts with a byte that would pair with it.
    QByteArray file = fixtures::workedExampleBytes();
    // Both entries of Main are replaced. The first has length 3 and holds 41 42 E5; the second has
    // length 0101, that is 257, and holds A1 followed by the 256 values.
    file.replace(16, 6, QByteArray::fromHex("03004142E50101A1") + all);

    const LanguageRecord record = readLanguageRecord(file, codePage);
    QCOMPARE(record.entry(Section::Main, 0).size(), 3);
    // A lead byte without a partner becomes a private use character that carries the byte in its
    // low half, E5 in U+F5E5. The writer can thus put back the single byte.
    QCOMPARE(record.entry(Section::Main, 0).back(), QChar(0xF5E5));
    // Fewer characters than bytes shows that pairs were really joined and the bytes were not
    // merely taken one by one.
    QVERIFY(record.entry(Section::Main, 1).size() < 257);
    LossyEntries lossy;
    QCOMPARE(writeLanguageRecord(record, codePage, &lossy), file);
    QVERIFY(lossy.isEmpty());
    QCOMPARE(readLanguageRecord(writeLanguageRecord(record, codePage), codePage), record);
}

void tst_LanguageFile::standardRecordRoundTrips()
{
    const LanguageRecord standard = standardRecord();
    const QByteArray bytes = writeLanguageRecord(standard, latin());
    QCOMPARE(readLanguageRecord(bytes, latin()), standard);
    QCOMPARE(writeLanguageRecord(readLanguageRecord(bytes, latin()), latin()), bytes);
}

void tst_LanguageFile::malformedFilesFail_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray example = fixtures::workedExampleBytes();
    // Overwrites as many bytes as it is given, so the file keeps its length and the later blocks
    // keep their offsets; each patched row thus has a single damaged field.
    auto patched = [&](qsizetype offset, const QByteArray &with) {
        QByteArray bytes = example;
        bytes.replace(offset, with.size(), with);
        return bytes;
    };
    const qsizetype quote = workedExampleBlock(Section::Quote);

    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("one byte") << QByteArray(1, '\x04');
    QTest::newRow("version longer than file") << QByteArray::fromHex("ff00414243");
    QTest::newRow("two dimensions") << patched(6, QByteArray::fromHex("0200"));
    QTest::newRow("no dimensions") << patched(quote, QByteArray::fromHex("0000"));
    QTest::newRow("lower bound 1") << patched(12, QByteArray::fromHex("01000000"));
    QTest::newRow("lower bound -1") << patched(quote + 6, QByteArray::fromHex("ffffffff"));
    QTest::newRow("negative count") << patched(quote + 2, QByteArray::fromHex("ffffffff"));
    // Little-endian 00000080 is -2147483648, the one count whose negation does not fit in 32 bits.
    QTest::newRow("most negative count") << patched(quote + 2, QByteArray::fromHex("00000080"));
    // The count becomes 100. A hundred texts need at least 200 bytes for their lengths alone, more
    // than the file has left after Quote's header.
    QTest::newRow("count past end") << patched(quote + 2, QByteArray::fromHex("64000000"));
    QTest::newRow("entry length past end")
        << patched(workedExampleBlock(Section::Spare) + 10, QByteArray::fromHex("0500"));
    // The first two letters, 54 and 68, read as a version length of 26,708, far more than the text
    // holds.
    QTest::newRow("text file") << QByteArray("This is not a language file at all, just some text.\r\n");
}

void tst_LanguageFile::malformedFilesFail()
{
    QFETCH(QByteArray, bytes);
    QVERIFY_THROWS_EXCEPTION(LanguageError, readLanguageRecord(bytes, latin()));
}

void tst_LanguageFile::everyTruncationFails()
{
    const QByteArray bytes = writeLanguageRecord(fixtures::shortSectionsRecord(), latin());
    // No shorter length may pass for a whole file: the end is known only from the counts and
    // lengths, so each cut has to be met by a check somewhere in the reader. The full length is
    // left out of the loop, as it reads well.
    for (qsizetype length = 0; length < bytes.size(); ++length) {
        try {
            readLanguageRecord(QByteArrayView(bytes).first(length), latin());
            QFAIL(qPrintable(QStringLiteral("a file cut to %1 bytes read").arg(length)));
        } catch (const LanguageError &) {
        }
    }
}

void tst_LanguageFile::walkInPiecesAgreesWithTheWholeRead_data()
{
    // The rows of the other test come first because that call also adds the bytes column used
    // below.
    malformedFilesFail_data();
    QTest::newRow("worked example") << fixtures::workedExampleBytes();
    QTest::newRow("worked example, trailing bytes") << fixtures::workedExampleBytes() + "after";
    QTest::newRow("standard record") << writeLanguageRecord(standardRecord(), latin());
    QTest::newRow("cut inside a text") << writeLanguageRecord(standardRecord(), latin()).left(5000);
}

// The bytes arriving a few at a time are refused where, and with the words
// with which, the whole bytes are: the walk picks up where it stopped.
void tst_LanguageFile::walkInPiecesAgreesWithTheWholeRead()
{
    QFETCH(QByteArray, bytes);
    // Gives message and cause as one string, or an empty one if nothing was thrown, so a single
    // comparison covers success, the place of the refusal and its wording.
    const auto failureOf = [](const std::function<void()> &read) {
        try {
            read();
        } catch (const LanguageError &error) {
            return error.message() + u'|' + error.cause();
        }
        return QString();
    };
    const QString whole = failureOf([&] { readLanguageRecord(bytes, latin()); });
    for (const qsizetype piece : { qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(7), qsizetype(1000) }) {
        StructureWalk walk;
        const QString inPieces = failureOf([&] {
            // advance gets all bytes so far, not just the new ones, and the final size. For 214
            // bytes in pieces of 7 the calls end at 7, 14 and so on to 210, and finish takes the
            // whole. With pieces of 1000, or with an empty file, the loop does not run for such
            // input and finish does all the work.
            for (qsizetype end = std::min(piece, bytes.size()); end < bytes.size(); end += piece)
                walk.advance(QByteArrayView(bytes).first(end), bytes.size());
            walk.finish(bytes);
        });
        QCOMPARE(inPieces, whole);
        QCOMPARE(walk.isComplete(), whole.isEmpty());
    }
}

namespace {

// Hears how far a reading came.
class FurthestProgress : public Progress {
public:
    qint64 furthest = 0;
    bool advance(qint64 done, qint64) override
    {
        furthest = std::max(furthest, done);
        return true;
    }
};

} // namespace

void tst_LanguageFile::hostileInputsAreRefusedEarly_data()
{
    QTest::addColumn<QString>("input"); // a name in the test's folder, or a device
    QTest::addColumn<QByteArray>("head"); // what a made input starts with
    QTest::addColumn<QString>("message"); // {path} stands for the input
    QTest::addColumn<QString>("cause");

    // Main with ten million empty texts: 20 MB that read well, then zeros
    // where Customers should begin.
    QByteArray longMain = QByteArray::fromHex("0000"
                                              "0100");
    char count[4];
    qToLittleEndian<qint32>(10'000'000, count);
    // With the empty version this head is 12 bytes: dimensions 1, the count and a lower bound of
    // 0. The zeros of the enlarged file then serve as ten million lengths of 0, so the walk
    // reaches Customers at offset 20,000,012.
    longMain.append(count, 4).append(4, '\0');

    // The first two zeros are an empty version, the next two are Main's dimensions, so four bytes
    // are enough to refuse the file.
    QTest::newRow("3 GB of zeros") << u"zeros.lng"_s << QByteArray() << u"Section Main has 0 dimensions instead of 1"_s
                                   << u"Section Main is damaged or the file is of another kind."_s;
    QTest::newRow("3 GB, damaged after 20 MB")
        << u"long.lng"_s << longMain << u"Section Customers has 0 dimensions instead of 1"_s
        << u"Section Customers is damaged or the file is of another kind."_s;
    QTest::newRow("a device without end")
        << u"/dev/zero"_s << QByteArray() << u"{path} is a device, not a file"_s << u"It is a device, not a file."_s;
    QTest::newRow("a pipe") << u"pipe.lng"_s << QByteArray() << u"{path} is a pipe, not a file"_s
                            << u"It is a pipe, not a file."_s;
}

// A huge file is refused at its first impossible length, a device or pipe
// before a byte is read: the reading never takes the memory of the input.
void tst_LanguageFile::hostileInputsAreRefusedEarly()
{
    QFETCH(QString, input);
    QFETCH(QByteArray, head);
    QFETCH(QString, message);
    QFETCH(QString, cause);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = input.startsWith(u'/') ? input : dir.filePath(input);
    std::optional<testing::FifoWriter> pipe;
    constexpr qint64 kHuge = qint64(3) << 30;
    if (input == u"pipe.lng"_s) {
        pipe.emplace(path, QByteArray(), '\0', -1);
        QVERIFY(pipe->isMade());
    } else if (!input.startsWith(u'/')) {
        writeBytes(path, head);
        QVERIFY(QFile::resize(path, kHuge)); // sparse: it takes no room on disk
    }

    FurthestProgress progress;
    try {
        readLanguageFileBytes(path, &progress);
        QFAIL("the input was read");
    } catch (const LanguageError &error) {
        QCOMPARE(error.message(), QString(message).replace(u"{path}"_s, path));
        QCOMPARE(error.cause(), cause);
    }
    // A hundredth of 3 GB is about 32 million bytes. That leaves room for the 20 million which the
    // long Main needs, yet shows that the bulk of the input was not read.
    QVERIFY2(progress.furthest < kHuge / 100, qPrintable(QString::number(progress.furthest)));
    if (pipe)
        QCOMPARE(pipe->written(), 0);
    // The same through the reader of whole records.
    QVERIFY_THROWS_EXCEPTION(LanguageError, readLanguageFile(path, latin()));
}

void tst_LanguageFile::hugeEntryCountFailsWithoutAllocating()
{
    // 20 bytes that claim 2,000,000,000 entries for Main. Allocating for them
    // would take gigabytes; the reader must refuse the count instead.
    QByteArray bytes = QByteArray::fromHex("0000"
                                           "0100");
    char count[4];
    // The number is below 2,147,483,647, so it stays positive in 32 bits and cannot be caught as a
    // negative count.
    qToLittleEndian<qint32>(2'000'000'000, count);
    bytes.append(count, 4);
    // The lower bound and room for four empty texts, 8 bytes where the count would need 4 billion.
    bytes.append(QByteArray::fromHex("00000000"
                                     "0000"
                                     "0000"
                                     "0000"
                                     "0000"));
    QCOMPARE(bytes.size(), 20);
    try {
        readLanguageRecord(bytes, latin());
        QFAIL("the claim was accepted");
    } catch (const LanguageError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("2000000000")), qPrintable(error.message()));
    }
}

void tst_LanguageFile::textsTooLongAreRefused()
{
    LanguageRecord record = standardRecord();
    record.setEntry(Section::Reports, 7, QString(65535, QLatin1Char('x')));
    // 65,535 is the largest value of a two-byte length. The count is 1 only if the run of x is
    // exactly that long; a longer run would match more than once.
    QCOMPARE(writeLanguageRecord(record, latin()).count(QByteArray(65535, 'x')), 1);

    record.setEntry(Section::Reports, 7, QString(65536, QLatin1Char('x')));
    try {
        writeLanguageRecord(record, latin());
        QFAIL("a text of 65,536 bytes was written");
    } catch (const LanguageError &error) {
        QVERIFY(error.entry() == (EntryRef { Section::Reports, 7 }));
        QVERIFY(error.message().contains(QStringLiteral("Reports 7")));
    }

    // A fresh record, since the one above still holds the long text and would fail for that
    // instead of its version.
    record = standardRecord();
    record.setVersion(QString(70000, QLatin1Char('9')));
    QVERIFY_THROWS_EXCEPTION(LanguageError, writeLanguageRecord(record, latin()));
}

void tst_LanguageFile::sectionWithoutEntriesIsRefused()
{
    LanguageRecord record = standardRecord();
    record.setEntries(Section::Quote, {});
    try {
        writeLanguageRecord(record, latin());
        QFAIL("a section without entries was written");
    } catch (const LanguageError &error) {
        QVERIFY(error.message().contains(QStringLiteral("Quote")));
    }
}

void tst_LanguageFile::lossyEntriesAreReported()
{
    LanguageRecord record = standardRecord();
    record.setEntry(Section::Main, 3, QString::fromUtf8("\u0416urnal"));
    record.setEntry(Section::Spare, 0, QString::fromUtf8("\u4e2d"));
    record.setEntry(Section::Common, 1, QString::fromUtf8("caf\u00e9"));

    LossyEntries lossy;
    // Characters outside the page do not stop the writing; they become "?" and their entries are
    // listed, here Main 3 before Spare 0, as the comparison below depends on the order.
    const QByteArray bytes = writeLanguageRecord(record, latin(), &lossy);
    QVERIFY(!lossy.version);
    // café fits the code page; the Cyrillic and Chinese letters do not.
    QVERIFY(lossy.entries == QList<EntryRef>({ { Section::Main, 3 }, { Section::Spare, 0 } }));
    const LanguageRecord back = readLanguageRecord(bytes, latin());
    QCOMPARE(back.entry(Section::Main, 3), QStringLiteral("?urnal"));
    QCOMPARE(back.entry(Section::Common, 1), QString::fromUtf8("caf\u00e9"));
}

void tst_LanguageFile::fileRoundTripReplacesLongerFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("german.lng"));
    writeBytes(path, writeLanguageRecord(standardRecord(), latin()));

    const LanguageRecord small = fixtures::workedExampleRecord();
    QVERIFY(writeLanguageFile(path, small, latin()).isEmpty());
    // The reader ignores bytes after the last section, so a tail left from the longer file would
    // show in this comparison but not in the next.
    QCOMPARE(readBytes(path), fixtures::workedExampleBytes());
    QCOMPARE(readLanguageFile(path, latin()), small);
    // Hidden files are listed too, so that a temporary file left behind is noticed under a dotted
    // name as well.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({ "german.lng" }));
}

void tst_LanguageFile::failedWriteLeavesOldFileWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("german.lng"));
    const QByteArray old = fixtures::workedExampleBytes();
    writeBytes(path, old);

    LanguageRecord broken = standardRecord();
    broken.setEntry(Section::Messages, 23, QString(70000, QLatin1Char('m')));
    QVERIFY_THROWS_EXCEPTION(LanguageError, writeLanguageFile(path, broken, latin()));
    broken = standardRecord();
    broken.setEntries(Section::Spare, {});
    QVERIFY_THROWS_EXCEPTION(LanguageError, writeLanguageFile(path, broken, latin()));
    QVERIFY_THROWS_EXCEPTION(LanguageError, writeLanguageFile(dir.path(), standardRecord(), latin()));
    QVERIFY_THROWS_EXCEPTION(
        LanguageError, writeLanguageFile(dir.filePath(QStringLiteral("missing/x.lng")), standardRecord(), latin()));
    // A large file goes out in pieces: a text found too long after megabytes
    // were written still leaves the earlier file whole.
    LanguageRecord large = standardRecord();
    large.createSection(Section::Main, 99);
    for (int i = 0; i < 100; ++i)
        large.setEntry(Section::Main, i, QString(60'000, QLatin1Char('a' + i % 26)));
    // Writing and reading once more turns the texts, 6 million bytes in all, into stored bytes of
    // a file. The text that is too long comes after them in Spare, so the error shows only once
    // Main has gone out.
    large = readLanguageRecord(writeLanguageRecord(large, latin()), latin());
    large.setEntry(Section::Spare, 0, QString(70'000, QLatin1Char('s')));
    QVERIFY_THROWS_EXCEPTION(LanguageError, writeLanguageFile(path, large, latin()));
    // Nor does a save put a file where something else than a file was.
    const QString pipe = dir.filePath(QStringLiteral("pipe.lng"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QVERIFY_THROWS_EXCEPTION(LanguageError, writeLanguageFile(pipe, standardRecord(), latin()));
    // Still not a regular file, so the pipe was not replaced; it is then removed for the listing
    // below, which allows one name only.
    QVERIFY(!QFileInfo(pipe).isFile());
    QVERIFY(QFile::remove(pipe));

    QCOMPARE(readBytes(path), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({ "german.lng" }));
}

void tst_LanguageFile::missingOrUnreadableFileFails()
{
    QTemporaryDir dir;
    QVERIFY_THROWS_EXCEPTION(LanguageError, readLanguageFile(dir.filePath(QStringLiteral("none.lng")), latin()));
    QVERIFY_THROWS_EXCEPTION(LanguageError, readLanguageFile(dir.path(), latin()));
    const QString empty = dir.filePath(QStringLiteral("empty.lng"));
    writeBytes(empty, {});
    QVERIFY_THROWS_EXCEPTION(LanguageError, readLanguageFile(empty, latin()));
}

namespace {

// A record of the same texts built one by one, with no bytes behind it.
LanguageRecord builtCopy(const LanguageRecord &record)
{
    // Only decoded texts pass through here, so the page the source was read in plays no further
    // part. The copy is the yardstick for how a record that was read must behave.
    LanguageRecord built;
    built.setVersion(record.version());
    for (Section section : recordOrder()) {
        QStringList texts;
        for (int i = 0; i < record.entryCount(section); ++i)
            texts.append(record.entry(section, i));
        built.setEntries(section, texts);
    }
    return built;
}

void compareEntries(const LanguageRecord &got, const LanguageRecord &want)
{
    for (Section section : recordOrder()) {
        QCOMPARE(got.entryCount(section), want.entryCount(section));
        for (int i = 0; i < want.entryCount(section); ++i) {
            QCOMPARE(got.entry(section, i), want.entry(section, i));
            // The buffer is filled beforehand because readEntry has to replace what it holds, also
            // when the entry is empty.
            QString buffer = QStringLiteral("left over from before");
            got.readEntry(section, i, buffer);
            QCOMPARE(buffer, want.entry(section, i));
        }
    }
    QVERIFY(got == want);
    QVERIFY(want == got);
}

using Change = std::function<void(LanguageRecord &)>;

} // namespace

// Texts read from a file stay in its bytes until replaced; whatever is done
// to the record, it reads as a record built from the same texts.
void tst_LanguageFile::recordReadFromBytesBehavesAsOneBuilt_data()
{
    QTest::addColumn<Change>("change");
    QTest::newRow("untouched") << Change([](LanguageRecord &) {});
    QTest::newRow("one text replaced") << Change([](LanguageRecord &r) { r.setEntry(Section::Messages, 3, u"Neu"_s); });
    QTest::newRow("text replaced by an empty one")
        << Change([](LanguageRecord &r) { r.setEntry(Section::Main, 0, QString()); });
    QTest::newRow("section grown") << Change([](LanguageRecord &r) {
        r.resizeSection(Section::Common, r.upperBound(Section::Common) + 3);
        r.setEntry(Section::Common, r.upperBound(Section::Common), u"last"_s);
    });
    QTest::newRow("section grown, new texts left empty")
        << Change([](LanguageRecord &r) { r.resizeSection(Section::Invoice, r.upperBound(Section::Invoice) + 2); });
    // Growing again must not bring back from the file's bytes the texts that shrinking cut off,
    // while the edited text 1 lies below the cut and stays.
    QTest::newRow("edited, then shrunk, then grown") << Change([](LanguageRecord &r) {
        r.setEntry(Section::Order, 1, u"eins"_s);
        r.resizeSection(Section::Order, 2);
        r.resizeSection(Section::Order, 5);
    });
    QTest::newRow("shrunk to one") << Change([](LanguageRecord &r) { r.resizeSection(Section::Spare, 0); });
    QTest::newRow("section created") << Change([](LanguageRecord &r) { r.createSection(Section::Quote, 4); });
    QTest::newRow("section replaced") << Change([](LanguageRecord &r) {
        r.setEntries(Section::Reports, { u"a"_s, u"b"_s });
    });
    QTest::newRow("every text replaced") << Change([](LanguageRecord &r) {
        for (Section section : recordOrder())
            for (int i = 0; i < r.entryCount(section); ++i)
                r.setEntry(section, i, r.entry(section, i) + u'!');
    });
}

void tst_LanguageFile::recordReadFromBytesBehavesAsOneBuilt()
{
    QFETCH(Change, change);
    LanguageRecord texts = standardRecord();
    // € is U+20AC but the byte 80 in 1252, so one text takes part whose bytes are not simply its
    // character codes.
    texts.setEntry(Section::Main, 1, QString::fromUtf8("Größe € – “Anführung”"));
    const QByteArray bytes = writeLanguageRecord(texts, latin());

    LanguageRecord read = readLanguageRecord(bytes, latin());
    const LanguageRecord before = read;
    LanguageRecord built = builtCopy(read);
    change(read);
    change(built);
    compareEntries(read, built);
    const QByteArray written = writeLanguageRecord(built, latin());
    QCOMPARE(writeLanguageRecord(read, latin()), written);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("written.lng"));
    writeLanguageFile(path, read, latin());
    QCOMPARE(readBytes(path), written);
    // A copy taken before shares nothing that the change touched.
    compareEntries(before, builtCopy(readLanguageRecord(bytes, latin())));
}

// An untouched text goes back as the bytes it came from, whatever they are;
// a text that was replaced, or a file written in another code page, is
// encoded as the text it now is.
void tst_LanguageFile::untouchedTextsWriteAsTheirOwnBytes()
{
    QByteArray bytes = writeLanguageRecord(fixtures::workedExampleRecord(), latin());
    // Every byte value in one text of Main, undefined ones of 1252 included.
    LanguageRecord record = fixtures::workedExampleRecord();
    QByteArray every(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b)
        every[b] = char(b);
    // 1252 leaves a few bytes undefined, 81 among them, so decode has to give them characters that
    // encode turns back into the same byte.
    record.setEntry(Section::Main, 0, latin().decode(every));
    bytes = writeLanguageRecord(record, latin());
    QVERIFY(bytes.contains(every));

    LanguageRecord read = readLanguageRecord(bytes, latin());
    QCOMPARE(writeLanguageRecord(read, latin()), bytes);
    // storedText gives bytes here because the text is still the one that was read and the page
    // asked for is the one it was read in; the checks below show it empty when either no longer
    // holds.
    QVERIFY(!read.storedText(Section::Main, 0, latin()).isEmpty());

    // In Cyrillic the same bytes are other characters, written in 1252 as
    // the characters they are: "?" where 1252 has none.
    const CodePage cyrillic = *CodePage::fromNumber(1251);
    const LanguageRecord asCyrillic = readLanguageRecord(bytes, cyrillic);
    QVERIFY(asCyrillic.storedText(Section::Main, 0, latin()).isEmpty());
    LossyEntries lossy;
    // The page differs, so the bytes cannot be copied over and the texts are encoded again,
    // exactly as for the built copy.
    QCOMPARE(writeLanguageRecord(asCyrillic, latin(), &lossy), writeLanguageRecord(builtCopy(asCyrillic), latin()));
    QCOMPARE(lossy.entries, QList<EntryRef>({ EntryRef { Section::Main, 0 } }));

    // The same text set again stays the bytes it was; another one does not.
    read.setEntry(Section::Main, 0, read.entry(Section::Main, 0));
    QVERIFY(!read.storedText(Section::Main, 0, latin()).isEmpty());
    // A second reading of the bytes does not share entries with the first, while a copy of the
    // record does. sameEntry, tested further down, asks a looser question and also holds between
    // two readings.
    QVERIFY(read.sharesEntry(readLanguageRecord(bytes, latin()), Section::Main, 0) == false);
    QVERIFY(read.sharesEntry(LanguageRecord(read), Section::Main, 0));

    // One text replaced: only its bytes change.
    read.setEntry(Section::Main, 0, u"x"_s);
    QVERIFY(read.storedText(Section::Main, 0, latin()).isEmpty());
    QByteArray expected = bytes;
    // Main's first entry starts after its 10 header bytes, at offset 16. The length of 256 and its
    // text, 258 bytes, shrink to the three bytes 01 00 78, which is "x".
    expected.replace(workedExampleBlock(Section::Main) + 10, 2 + 256, QByteArray::fromHex("010078"));
    QCOMPARE(writeLanguageRecord(read, latin()), expected);
}

// The record holds on to the bytes: the buffer it was read from may go.
void tst_LanguageFile::recordKeepsTheBytesItReads()
{
    const LanguageRecord want = standardRecord();
    QByteArray buffer = writeLanguageRecord(want, latin());
    const LanguageRecord fromView = readLanguageRecord(QByteArrayView(buffer), latin());
    LanguageRecord fromArray = readLanguageRecord(buffer, latin());
    // Overwriting, clearing and releasing the buffer would make a record that still pointed into
    // it show wrong texts. Where fromArray shares the array, fill detaches buffer first and leaves
    // the shared bytes alone.
    buffer.fill('\xff');
    buffer.clear();
    buffer.squeeze();
    compareEntries(fromView, want);
    compareEntries(fromArray, want);
    // The same entry of two readings of one buffer is the same entry;
    // of readings of equal bytes, an equal one.
    const LanguageRecord again = fromArray;
    QVERIFY(again.sameEntry(fromArray, Section::Messages, 5));
    QVERIFY(fromView.sameEntry(fromArray, Section::Messages, 5));
    // The copy keeps the old text when the record it came from is changed, so the two entries
    // part.
    fromArray.setEntry(Section::Messages, 5, u"other"_s);
    QVERIFY(!again.sameEntry(fromArray, Section::Messages, 5));
}

QTEST_APPLESS_MAIN(tst_LanguageFile)
#include "tst_languagefile.moc"
