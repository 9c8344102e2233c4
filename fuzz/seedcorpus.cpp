/*
 * Builds the fuzzer's starting inputs by writing records with the language core, then cutting or
 * patching copies of the resulting bytes. The small worked example is written first, because the
 * header seeds further down are made from its bytes at fixed offsets. Readable seeds cover valid
 * but unusual content, such as very long texts and all byte values in each code page. The
 * unreadable ones are cut short or carry a wrong length, count or bound.
 */
#include "seedcorpus.h"

#include "language/codepage.h"
#include "language/languagefile.h"
#include "language/standardtext.h"

#include <QtEndian>

namespace orva::fuzz {

namespace {

constexpr int kWestern = 1252;
// Offset of the Main block's entry count, after the stored version "1.50".
constexpr qsizetype kMainCountOffset = 2 + 4 + 2;

// The number must be one CodePage knows, since the lookup result is dereferenced without a test.
QByteArray write(const LanguageRecord &record, int codePage)
{
    return writeLanguageRecord(record, *CodePage::fromNumber(codePage));
}

// Every section with one empty entry: the smallest file of each shape.
LanguageRecord minimalRecord(const QString &version)
{
    LanguageRecord record;
    record.setVersion(version);
    for (Section section : recordOrder())
        record.createSection(section, 0);
    return record;
}

QByteArray withInt32At(QByteArray bytes, qsizetype offset, qint32 value)
{
    // The array comes in by value and data() detaches it, so the caller's bytes stay whole for the
    // next seed. All four bytes from the offset on must lie inside the array.
    qToLittleEndian(value, bytes.data() + offset);
    return bytes;
}

QByteArray withUInt16At(QByteArray bytes, qsizetype offset, quint16 value)
{
    qToLittleEndian(value, bytes.data() + offset);
    return bytes;
}

} // namespace

QList<Seed> seedCorpus()
{
    QList<Seed> seeds;

    LanguageRecord example = minimalRecord(QStringLiteral("1.50"));
    // In bytes, Main then has its dimension count at 6, entry count at 8, lower bound at 12, and
    // from 16 the two-byte length and letters of "Ab", followed by the two-byte length of the
    // empty text.
    example.setEntries(Section::Main, {QStringLiteral("Ab"), QString()});
    const QByteArray exampleBytes = write(example, kWestern);
    seeds.append({QStringLiteral("worked-example"), kWestern, exampleBytes, true});

    const QByteArray standard = write(standardRecord(), kWestern);
    seeds.append({QStringLiteral("standard"), kWestern, standard, true});
    seeds.append({QStringLiteral("empty-version"), kWestern, write(minimalRecord(QString()), kWestern), true});
    // The length 4 is passed because the second byte is zero, where a plain C string would end.
    seeds.append({QStringLiteral("trailing-bytes"), kWestern, exampleBytes + QByteArray("\x01\x00\xff\xff", 4), true});

    LanguageRecord longSections = minimalRecord(QStringLiteral("1.50"));
    QStringList many;
    for (int i = 0; i < 3000; ++i)
        many.append(i % 7 == 0 ? QString() : QStringLiteral("Entry %1\r\n!*! &x").arg(i));
    longSections.setEntries(Section::Messages, many);
    longSections.setEntries(Section::Spare, {QString(4000, QLatin1Char('S'))});
    seeds.append({QStringLiteral("long-sections"), kWestern, write(longSections, kWestern), true});

    LanguageRecord longest = minimalRecord(QStringLiteral("9.99"));
    // 65535 characters is the most that a two-byte length can state.
    longest.setEntry(Section::Reports, 0, QString(0xFFFF, QLatin1Char('x')));
    seeds.append({QStringLiteral("longest-text"), kWestern, write(longest, kWestern), true});

    // Every byte value inside one entry, read in each code page.
    QByteArray allBytes(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i)
        allBytes[i] = char(i);
    for (int number : CodePage::allNumbers()) {
        const CodePage codePage = *CodePage::fromNumber(number);
        LanguageRecord record = minimalRecord(QStringLiteral("1.50"));
        record.setEntry(Section::Common, 0, codePage.decode(allBytes));
        seeds.append({QStringLiteral("all-bytes-%1").arg(number), number, write(record, number), true});
    }

    // Texts of a double-byte page: pairs, a lead byte that ends one text
    // before a byte that would pair with it, an undefined pair.
    for (int number : CodePage::doubleByteNumbers()) {
        const CodePage codePage = *CodePage::fromNumber(number);
        LanguageRecord record = minimalRecord(QStringLiteral("1.50"));
        record.setEntries(Section::Main,
                          {codePage.decode("\x93\xFA\xD6\xD0\xC7\xD1\xA4\xA4\r\n!*!"), codePage.decode("a\xE5"),
                           codePage.decode("\xA1\x85\x40\xFF")});
        seeds.append({QStringLiteral("double-byte-%1").arg(number), number, write(record, number), true});
    }

    seeds.append({QStringLiteral("empty-file"), kWestern, QByteArray(), false});
    seeds.append({QStringLiteral("truncated-in-entry"), kWestern, standard.first(standard.size() / 2), false});
    // Keeps 9 bytes, so the file stops after the first of the four bytes of the entry count.
    seeds.append({QStringLiteral("truncated-in-header"), kWestern, exampleBytes.first(kMainCountOffset + 1), false});
    seeds.append({QStringLiteral("truncated-last-byte"), kWestern, exampleBytes.chopped(1), false});
    seeds.append({QStringLiteral("huge-entry-count"), kWestern,
                  withInt32At(exampleBytes, kMainCountOffset, 0x7FFFFFFF), false});
    seeds.append({QStringLiteral("negative-entry-count"), kWestern,
                  withInt32At(exampleBytes, kMainCountOffset, -1), false});
    // With a count of 0 the texts have to go too: bytes 16 to 21 hold "Ab" with its length (4
    // bytes) and the empty text's length (2). Left in, they would be read as the start of the next
    // section.
    seeds.append({QStringLiteral("zero-entry-count"), kWestern,
                  withInt32At(exampleBytes, kMainCountOffset, 0).remove(16, 6), true});
    seeds.append({QStringLiteral("two-dimensions"), kWestern,
                  withUInt16At(exampleBytes, kMainCountOffset - 2, 2), false});
    seeds.append({QStringLiteral("lower-bound-one"), kWestern,
                  withInt32At(exampleBytes, kMainCountOffset + 4, 1), false});
    seeds.append({QStringLiteral("version-runs-past-end"), kWestern, withUInt16At(exampleBytes, 0, 0xFFFF), false});
    return seeds;
}

} // namespace orva::fuzz
