#include "lngcheck.h"

#include "fuzztarget.h"
#include "seedcorpus.h"

#include "language/codepage.h"
#include "language/codepagedetector.h"
#include "language/languageerror.h"
#include "language/languagefile.h"
#include "language/merge.h"
#include "language/standardtext.h"

#include <QtEndian>

#include <algorithm>

namespace orva::fuzz {

namespace {

constexpr qsizetype kVersionHeader = 2;
constexpr qsizetype kBlockHeader = 2 + 4 + 4;
constexpr qsizetype kEntryHeader = 2;

CodePage codePageFor(unsigned char selector)
{
    const QList<int> numbers = CodePage::allNumbers();
    return *CodePage::fromNumber(numbers[selector % numbers.size()]);
}

// How many bytes the record takes from the start of a file it was read
// from, walked from the lengths and counts alone.
qsizetype recordSize(QByteArrayView file)
{
    auto uint16At = [&](qsizetype at) { return qsizetype(qFromLittleEndian<quint16>(file.data() + at)); };
    qsizetype at = kVersionHeader + uint16At(0);
    for (int section = 0; section < kSectionCount; ++section) {
        const qint32 count = qFromLittleEndian<qint32>(file.data() + at + 2);
        at += kBlockHeader;
        for (qint32 i = 0; i < count; ++i)
            at += kEntryHeader + uint16At(at);
    }
    return at;
}

bool hasEmptySection(const LanguageRecord &record)
{
    for (Section section : recordOrder())
        if (!record.hasEntries(section))
            return true;
    return false;
}

// The record with every text read out of the bytes it came from: writing
// it encodes each text again, where the record itself writes a text it has
// not changed as the bytes it was read from.
LanguageRecord decodedCopy(const LanguageRecord &record)
{
    LanguageRecord copy;
    copy.setVersion(record.version());
    for (Section section : recordOrder())
        copy.setEntries(section, record.entries(section));
    return copy;
}

// Writes the record's texts, reads them back and compares; empty when both
// agree.
QString roundTrip(const LanguageRecord &record, const CodePage &codePage, QByteArray *written)
{
    LossyEntries lossy;
    *written = writeLanguageRecord(decodedCopy(record), codePage, &lossy);
    if (!lossy.isEmpty())
        return QStringLiteral("a text read in code page %1 did not write back in it").arg(codePage.number());
    if (writeLanguageRecord(record, codePage) != *written)
        return QStringLiteral("the texts as read and as stored write differently");
    if (readLanguageRecord(*written, codePage) != record)
        return QStringLiteral("the written record reads back differently");
    return {};
}

// Any text, typed or pasted, writes so that it reads back as itself (or a
// canonical equivalent) with "?" exactly where the code page's guard marks
// it: the private use characters that stand for undefined bytes cannot make
// the written bytes read as other characters.
QString checkTypedText(const CodePage &codePage, QStringView text)
{
    const QList<CodePage::Span> spans = codePage.unrepresentableSpans(text);
    // Replaced from the end, so that earlier positions stay valid.
    QString expected = text.toString();
    for (qsizetype i = spans.size() - 1; i >= 0; --i)
        expected.replace(spans[i].position, spans[i].length, QLatin1Char('?'));
    bool lossy = false;
    const QByteArray bytes = codePage.encode(text, &lossy);
    if (lossy != !spans.isEmpty())
        return QStringLiteral("code page %1 writes a text lossily without marking it, or the reverse")
            .arg(codePage.number());
    // A character the page holds only decomposed ("ế" in 1258, the
    // Kelvin sign as "K") reads back as its canonical equivalent.
    const QString back = codePage.decode(bytes);
    if (back != expected
        && back.normalized(QString::NormalizationForm_D) != expected.normalized(QString::NormalizationForm_D))
        return QStringLiteral("a text written in code page %1 reads back as something else").arg(codePage.number());
    return {};
}

} // namespace

void prepareCodePages()
{
    for (int number : CodePage::allNumbers())
        CodePage::fromNumber(number);
}

const LanguageRecord &builtInRecord()
{
    static const LanguageRecord record = standardRecord();
    return record;
}

QByteArray makeInput(int codePageNumber, QByteArrayView file)
{
    QByteArray input;
    input.append(char(CodePage::allNumbers().indexOf(codePageNumber)));
    input.append(file);
    return input;
}

QString checkLanguageInput(QByteArrayView input)
{
    if (input.isEmpty())
        return {};
    const CodePage codePage = codePageFor(static_cast<unsigned char>(input.front()));
    const QByteArrayView file = input.sliced(1);

    // The start of the file, taken as UTF-16 text, as if typed.
    constexpr qsizetype kTypedUnits = 256;
    const qsizetype units = std::min(file.size() / 2, kTypedUnits);
    const QString typed = QString::fromUtf16(reinterpret_cast<const char16_t *>(file.data()), units);
    if (QString fault = checkTypedText(codePage, typed); !fault.isEmpty())
        return fault;

    LanguageRecord record;
    try {
        record = readLanguageRecord(file, codePage);
    } catch (const LanguageError &error) {
        return error.message().isEmpty() ? QStringLiteral("a refused file gave an empty message") : QString();
    }

    // Every character and every entry comes from bytes of the file (a
    // character from one byte, or two in a double-byte page): nothing may be
    // made up beyond what the file holds.
    qsizetype characters = record.version().size();
    qsizetype entries = 0;
    for (Section section : recordOrder()) {
        entries += record.entryCount(section);
        for (const QString &text : record.entries(section))
            characters += text.size();
    }
    const qsizetype stored = kVersionHeader + characters + qsizetype(recordOrder().size()) * kBlockHeader
        + entries * kEntryHeader;
    if (stored > file.size())
        return QStringLiteral("the record holds %1 bytes' worth of texts and entries, the file only %2")
            .arg(stored)
            .arg(file.size());

    try {
        if (hasEmptySection(record)) {
            // The format has no way to write a section without entries, and
            // the merge has nothing to upgrade: both must refuse it cleanly.
            try {
                writeLanguageRecord(record, codePage);
                return QStringLiteral("a record with a section without entries was written");
            } catch (const LanguageError &) {
            }
            const LanguageRecord before = record;
            try {
                AddNewStandardText(record);
                return QStringLiteral("a record with a section without entries was merged");
            } catch (const LanguageError &) {
            }
            if (record != before)
                return QStringLiteral("a refused merge changed the record");
            return {};
        }

        QByteArray written;
        if (QString fault = roundTrip(record, codePage, &written); !fault.isEmpty())
            return fault;
        // The detector reads the file in every page: small files only, to
        // keep the fuzzer fast.
        constexpr qsizetype kDetectedFileSize = 4096;
        if (file.size() <= kDetectedFileSize) {
            const std::optional<CodePage> suggestion = suggestCodePage(record, codePage);
            if (suggestion && suggestion->number() == codePage.number())
                return QStringLiteral("the detector offered the code page the file was read in");
        }
        // Every byte sequence reads as characters that write back as the same
        // bytes, so the record re-encodes to the very bytes it was read from;
        // in a single-byte page each character is one byte.
        const qsizetype read = recordSize(file);
        if (written.size() != read || !file.startsWith(written) || (!codePage.isDoubleByte() && read != stored))
            return QStringLiteral("the record writes %1 bytes that are not the first %2 bytes read")
                .arg(written.size())
                .arg(read);

        AddNewStandardText(record);
        for (Section section : recordOrder())
            if (record.upperBound(section) != builtInUpperBound(section))
                return QStringLiteral("the merge left %1 with upper bound %2")
                    .arg(sectionName(section))
                    .arg(record.upperBound(section));
        // Built-in texts the code page cannot hold come back as "?", so only
        // a lossless write has to read back the same.
        LossyEntries lossy;
        const QByteArray merged = writeLanguageRecord(record, codePage, &lossy);
        if (lossy.isEmpty() && readLanguageRecord(merged, codePage) != record)
            return QStringLiteral("the merged record reads back differently");
    } catch (const LanguageError &error) {
        return QStringLiteral("a record that was read failed later: %1").arg(error.message());
    }
    return {};
}

const FuzzTarget &languageRecordTarget()
{
    static const FuzzTarget target { "language_record",
        [] {
            QList<SeedInput> seeds;
            for (const Seed &seed : seedCorpus())
                seeds.append({ seed.name, makeInput(seed.codePage, seed.file) });
            return seeds;
        },
        prepareCodePages, checkLanguageInput };
    return target;
}

} // namespace orva::fuzz
