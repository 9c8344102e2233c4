#include "languagefile.h"

#include "atomicfile.h"
#include "languageerror.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QtEndian>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <algorithm>
#include <functional>

namespace orva {

namespace {

constexpr int kDimensions = 1;
constexpr int kLowerBound = 0;
constexpr qsizetype kMaxStoredText = 0xFFFF;
constexpr qsizetype kLengthSize = 2;
constexpr qsizetype kBlockHeaderSize = 2 + 4 + 4;

class Reader {
public:
    Reader(QByteArrayView bytes, const CodePage &codePage)
        : m_bytes(bytes)
        , m_codePage(codePage)
    {
    }

    qsizetype remaining() const { return m_bytes.size() - m_pos; }

    quint16 readUInt16(const char *what)
    {
        need(2, what);
        const auto value = qFromLittleEndian<quint16>(m_bytes.data() + m_pos);
        m_pos += 2;
        return value;
    }

    qint32 readInt32(const char *what)
    {
        need(4, what);
        const auto value = qFromLittleEndian<qint32>(m_bytes.data() + m_pos);
        m_pos += 4;
        return value;
    }

    QString readText(const char *what)
    {
        const quint16 length = readUInt16(what);
        need(length, what);
        const QString text = m_codePage.decode(m_bytes.sliced(m_pos, length));
        m_pos += length;
        return text;
    }

    // Passes over stored texts, one for each position, noting where each
    // starts (its length). The texts lie one after another, so the memory
    // ahead is fetched while the lengths are read.
    void skipTexts(QList<quint32> &positions, const char *what)
    {
        const char *data = m_bytes.data();
        const qsizetype size = m_bytes.size();
        constexpr qsizetype kAhead = 1024;
        for (quint32 &position : positions) {
            __builtin_prefetch(data + std::min(m_pos + kAhead, size - 1));
            if (size - m_pos < kLengthSize)
                need(kLengthSize, what);
            const quint16 length = qFromLittleEndian<quint16>(data + m_pos);
            if (size - m_pos - kLengthSize < length) {
                m_pos += kLengthSize;
                need(length, what);
            }
            position = quint32(m_pos);
            m_pos += kLengthSize + length;
        }
    }

    // Where the reader is, in the words of a failure's cause: "its version
    // text", "section Messages".
    void setPlace(QString place) { m_place = std::move(place); }

private:
    void need(qsizetype count, const char *what) const
    {
        if (count <= remaining())
            return;
        const QString cause = m_bytes.isEmpty() ? QStringLiteral("The file is empty.")
                                                : QStringLiteral("The file ends inside %1.").arg(m_place);
        throw LanguageError(
            QStringLiteral("The file ends in the middle of %1 at byte %2").arg(QLatin1StringView(what)).arg(m_pos))
            .withCause(cause);
    }

    QByteArrayView m_bytes;
    const CodePage &m_codePage;
    qsizetype m_pos = 0;
    QString m_place = QStringLiteral("its version text");
};

void readSection(Reader &reader, Section section, LanguageRecord &record)
{
    const QString name = sectionName(section);
    const QString shownName = sectionDisplayName(section);
    reader.setPlace(QStringLiteral("section %1").arg(shownName));
    // A header unlike the ones the editor writes means the bytes are no
    // language file at all, or one damaged beyond reading.
    const QString garbled = QStringLiteral("Section %1 is damaged or the file is of another kind.").arg(shownName);
    const quint16 dimensions = reader.readUInt16("a section header");
    if (dimensions != kDimensions)
        throw LanguageError(QStringLiteral("Section %1 has %2 dimensions instead of 1").arg(name).arg(dimensions))
            .withCause(garbled);
    const qint32 count = reader.readInt32("a section header");
    const qint32 lowerBound = reader.readInt32("a section header");
    if (count < 0)
        throw LanguageError(QStringLiteral("Section %1 has a negative entry count (%2)").arg(name).arg(count))
            .withCause(garbled);
    if (lowerBound != kLowerBound)
        throw LanguageError(QStringLiteral("Section %1 starts at index %2 instead of 0").arg(name).arg(lowerBound))
            .withCause(garbled);
    // Each entry takes at least its two length bytes: a count that the rest
    // of the file cannot hold is refused before anything is allocated.
    if (count > reader.remaining() / kLengthSize)
        throw LanguageError(
            QStringLiteral("Section %1 claims %2 entries, more than the file can hold").arg(name).arg(count))
            .withCause(QStringLiteral("Section %1 says it has %2 texts, more than the file holds.")
                           .arg(shownName, QLocale(QLocale::English).toString(count)));

    // The texts stay in the bytes until they are asked for.
    QList<quint32> positions(count);
    reader.skipTexts(positions, "an entry");
    record.setStoredEntries(section, std::move(positions));
}

void appendUInt16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void appendInt32(QByteArray &out, qint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// Appends the text as a stored text; returns false when it does not fit, and
// then leaves out as it was.
bool appendText(QByteArray &out, const QString &text, const CodePage &codePage, bool *lossy)
{
    const qsizetype lengthAt = out.size();
    appendUInt16(out, 0);
    *lossy = codePage.appendEncoded(text, out);
    const qsizetype length = out.size() - lengthAt - kLengthSize;
    if (length > kMaxStoredText) {
        out.truncate(lengthAt);
        return false;
    }
    qToLittleEndian(static_cast<quint16>(length), out.data() + lengthAt);
    return true;
}

} // namespace

LanguageRecord readLanguageRecord(const QByteArray &bytes, const CodePage &codePage)
{
    // Where a text is stored is kept in 32 bits; a language file that size
    // would hold billions of texts.
    if (quint64(bytes.size()) >= quint64(LanguageRecord::kNotStored))
        throw LanguageError(
            QStringLiteral("The file has %1 bytes, more than a language file can have").arg(bytes.size()))
            .withCause(QStringLiteral("The file is too large to be a language file (4 GB or more)."));
    Reader reader(bytes, codePage);
    LanguageRecord record;
    record.setVersion(reader.readText("the version"));
    for (Section section : recordOrder())
        readSection(reader, section, record);
    record.setStorage(std::make_shared<const LanguageRecord::Storage>(LanguageRecord::Storage { bytes, codePage }));
    return record;
}

LanguageRecord readLanguageRecord(QByteArrayView bytes, const CodePage &codePage)
{
    return readLanguageRecord(bytes.toByteArray(), codePage);
}

namespace {

void openForReading(QFile &file)
{
    const QFileInfo info(file.fileName());
    if (info.isDir())
        throw LanguageError(QStringLiteral("%1 is a folder").arg(file.fileName()))
            .withCause(QStringLiteral("It is a folder, not a file."));
    if (!file.open(QIODevice::ReadOnly)) {
        // Qt's reason is the system's own wording ("Permission denied").
        const QString cause = info.exists() ? file.errorString() + u'.' : QStringLiteral("The file does not exist.");
        throw LanguageError(QStringLiteral("Cannot open %1: %2").arg(file.fileName(), file.errorString()))
            .withCause(cause);
    }
}

[[noreturn]] void failReading(const QFile &file)
{
    throw LanguageError(QStringLiteral("Cannot read %1: %2").arg(file.fileName(), file.errorString()))
        .withCause(file.errorString() + u'.');
}

// Fresh memory costs the system a fault per 4 KB page on first touch, which
// for a file of many megabytes takes longer than reading it. Large pages,
// mapped in one go, cost next to nothing; a system without them ignores
// the advice.
void prepareForFile(QByteArray &bytes)
{
#if defined(__linux__)
    constexpr quintptr kPage = 4096;
    if (bytes.size() < qsizetype(2 << 20))
        return;
    const quintptr begin = (quintptr(bytes.data()) + kPage - 1) & ~(kPage - 1);
    const quintptr end = (quintptr(bytes.data()) + quintptr(bytes.size())) & ~(kPage - 1);
    madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#if defined(MADV_POPULATE_WRITE)
    madvise(reinterpret_cast<void *>(begin), end - begin, MADV_POPULATE_WRITE);
#endif
#else
    Q_UNUSED(bytes);
#endif
}

QByteArray readAllOf(QFile &file, Progress *progress = nullptr)
{
    const qint64 size = file.size();
    // A file of a known size is read in pieces into one buffer, so that the
    // progress can follow; anything else (a pipe, a file that grows) whole.
    if (!file.isSequential() && size > 0) {
        constexpr qint64 kPiece = 4 << 20;
        QByteArray bytes(qsizetype(size), Qt::Uninitialized);
        prepareForFile(bytes);
        qint64 at = 0;
        while (at < size) {
            reportProgress(progress, at, size);
            const qint64 read = file.read(bytes.data() + at, std::min(kPiece, size - at));
            if (read < 0)
                failReading(file);
            if (read == 0)
                break;
            at += read;
        }
        bytes.truncate(qsizetype(at));
        // Whatever the file grew by meanwhile is read too.
        const QByteArray rest = file.readAll();
        if (file.error() != QFileDevice::NoError)
            failReading(file);
        bytes += rest;
        reportProgress(progress, size, size);
        return bytes;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        failReading(file);
    return bytes;
}

} // namespace

QByteArray readLanguageFileBytes(const QString &path, Progress *progress)
{
    QFile file(path);
    openForReading(file);
    return readAllOf(file, progress);
}

LanguageRecord readLanguageFile(const QString &path, const CodePage &codePage)
{
    // The record keeps the bytes it reads its texts from.
    return readLanguageRecord(readLanguageFileBytes(path), codePage);
}

namespace {

// The size of the record in its stored form, near enough to size a buffer.
qsizetype storedSize(const LanguageRecord &record, const CodePage &codePage)
{
    qsizetype size = kLengthSize + record.version().size();
    for (Section section : recordOrder()) {
        size += kBlockHeaderSize;
        for (int i = 0; i < record.entryCount(section); ++i) {
            const QByteArrayView stored = record.storedText(section, i, codePage);
            size += stored.isEmpty() ? kLengthSize + record.entry(section, i).size() : stored.size();
        }
    }
    return size;
}

// The record in its stored form, appended to out, or with a sink piece by
// piece in order to the sink: headers and encoded texts through out as a
// buffer, texts still stored one after another straight from the bytes they
// were read from. A text still as read in this code page is its bytes: every
// byte reads as a character that writes back as that byte.
LossyEntries writeRecordPieces(const LanguageRecord &record, const CodePage &codePage, QByteArray &out,
    const std::function<void(QByteArrayView)> &sink = {})
{
    constexpr qsizetype kBufferSize = 1 << 20;
    QByteArrayView run; // stored texts not passed on yet, one after another
    const auto passRun = [&] {
        if (!run.isEmpty())
            sink(run);
        run = {};
    };
    const auto passOut = [&] {
        if (sink && !out.isEmpty()) {
            sink(out);
            out.resize(0);
        }
    };

    LossyEntries found;
    if (!appendText(out, record.version(), codePage, &found.version))
        throw LanguageError(QStringLiteral("The version text is longer than a language file can hold (65,535 bytes)"));
    for (Section section : recordOrder()) {
        const int count = record.entryCount(section);
        if (count == 0)
            throw LanguageError(
                QStringLiteral("Section %1 has no entries; a language file cannot hold it").arg(sectionName(section)));
        passRun();
        appendUInt16(out, kDimensions);
        appendInt32(out, static_cast<qint32>(count));
        appendInt32(out, kLowerBound);
        for (int i = 0; i < count; ++i) {
            const QByteArrayView stored = record.storedText(section, i, codePage);
            if (!stored.isEmpty()) {
                if (!sink) {
                    out.append(stored);
                } else if (!run.isEmpty() && run.end() == stored.begin()) {
                    run = QByteArrayView(run.data(), run.size() + stored.size());
                } else {
                    passOut();
                    passRun();
                    run = stored;
                }
                continue;
            }
            passRun();
            bool replaced = false;
            if (!appendText(out, record.entry(section, i), codePage, &replaced))
                throw LanguageError(
                    QStringLiteral("The text of %1 %2 is longer than a language file can hold (65,535 bytes)")
                        .arg(sectionName(section))
                        .arg(i),
                    EntryRef { section, i });
            if (replaced)
                found.entries.append(EntryRef { section, i });
            if (out.size() >= kBufferSize)
                passOut();
        }
    }
    passRun();
    passOut();
    return found;
}

} // namespace

QByteArray writeLanguageRecord(const LanguageRecord &record, const CodePage &codePage, LossyEntries *lossy)
{
    // Sizing the buffer first avoids regrowing it for large records.
    QByteArray bytes;
    bytes.reserve(storedSize(record, codePage));
    const LossyEntries found = writeRecordPieces(record, codePage, bytes);
    if (lossy)
        *lossy = found;
    return bytes;
}

LossyEntries writeLanguageFile(
    const QString &path, const LanguageRecord &record, const CodePage &codePage, Progress *progress)
{
    // The pieces go to the file as they come: a file of many megabytes is
    // never built whole in memory. A text found too long, a failed write or
    // a cancel leaves the earlier file as it was.
    const qsizetype total = storedSize(record, codePage);
    qsizetype done = 0;
    AtomicFileWriter file(path);
    QByteArray buffer;
    buffer.reserve(std::min<qsizetype>(total, 1 << 20) + kLengthSize + kMaxStoredText);
    const LossyEntries lossy = writeRecordPieces(record, codePage, buffer, [&](QByteArrayView piece) {
        reportProgress(progress, done, total);
        file.write(piece);
        done += piece.size();
    });
    file.commit();
    return lossy;
}

} // namespace orva
