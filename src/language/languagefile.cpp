#include "languagefile.h"

#include "atomicfile.h"
#include "fileinput.h"
#include "languageerror.h"
#include "nativepath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QtEndian>

#include <algorithm>
#include <functional>

namespace orva {

namespace {

constexpr int kDimensions = 1;
constexpr int kLowerBound = 0;
constexpr qsizetype kMaxStoredText = 0xFFFF;
constexpr qsizetype kLengthSize = 2;
constexpr qsizetype kBlockHeaderSize = 2 + 4 + 4;

quint16 uint16At(const char *data)
{
    return qFromLittleEndian<quint16>(data);
}

} // namespace

void StructureWalk::advance(QByteArrayView bytes, qint64 size)
{
    walk(bytes, size, false);
}

void StructureWalk::finish(QByteArrayView bytes)
{
    walk(bytes, bytes.size(), true);
}

QList<quint32> StructureWalk::takePositions(Section section)
{
    return std::move(m_positions[std::size_t(section)]);
}

QString StructureWalk::place() const
{
    if (m_step == Step::VersionLength || m_step == Step::VersionText)
        return QStringLiteral("its version text");
    return QStringLiteral("section %1").arg(sectionDisplayName(recordOrder()[m_section]));
}

bool StructureWalk::have(QByteArrayView bytes, qint64 count, const char *what, bool final) const
{
    if (count <= bytes.size() - m_pos)
        return true;
    if (!final)
        return false;
    const QString cause = bytes.isEmpty() ? QStringLiteral("The file is empty.")
                                          : QStringLiteral("The file ends inside %1.").arg(place());
    throw LanguageError(
        QStringLiteral("The file ends in the middle of %1 at byte %2").arg(QLatin1StringView(what)).arg(m_pos))
        .withCause(cause);
}

void StructureWalk::walk(QByteArrayView bytes, qint64 size, bool final)
{
    // Where a text is stored is kept in 32 bits; a language file that size
    // would hold billions of texts.
    if (quint64(size) >= quint64(LanguageRecord::kNotStored))
        throw LanguageError(QStringLiteral("The file has %1 bytes, more than a language file can have").arg(size))
            .withCause(QStringLiteral("The file is too large to be a language file (4 GB or more)."));
    const char *data = bytes.data();
    for (;;) {
        switch (m_step) {
        case Step::VersionLength:
            if (!have(bytes, kLengthSize, "the version", final))
                return;
            m_versionLength = uint16At(data + m_pos);
            m_pos += kLengthSize;
            m_step = Step::VersionText;
            break;
        case Step::VersionText:
            if (!have(bytes, m_versionLength, "the version", final))
                return;
            m_pos += m_versionLength;
            m_step = Step::Dimensions;
            break;
        case Step::Dimensions: {
            if (!have(bytes, 2, "a section header", final))
                return;
            const quint16 dimensions = uint16At(data + m_pos);
            m_pos += 2;
            // A header unlike the ones the editor writes means the bytes are
            // no language file at all, or one damaged beyond reading.
            if (dimensions != kDimensions)
                throw LanguageError(QStringLiteral("Section %1 has %2 dimensions instead of 1")
                                        .arg(sectionName(section()))
                                        .arg(dimensions))
                    .withCause(garbled());
            m_step = Step::Count;
            break;
        }
        case Step::Count:
            if (!have(bytes, 4, "a section header", final))
                return;
            m_count = qFromLittleEndian<qint32>(data + m_pos);
            m_pos += 4;
            m_step = Step::LowerBound;
            break;
        case Step::LowerBound:
            if (!have(bytes, 4, "a section header", final))
                return;
            {
                const qint32 lowerBound = qFromLittleEndian<qint32>(data + m_pos);
                m_pos += 4;
                checkSectionHeader(lowerBound, size);
                m_entry = 0;
                if (m_keepPositions)
                    m_positions[std::size_t(section())].resize(m_count);
                m_step = Step::Entries;
                break;
            }
        case Step::Entries:
            if (!walkEntries(bytes, final))
                return;
            m_step = ++m_section < recordOrder().size() ? Step::Dimensions : Step::Done;
            break;
        case Step::Done:
            return;
        }
    }
}

Section StructureWalk::section() const
{
    return recordOrder()[m_section];
}

QString StructureWalk::garbled() const
{
    return QStringLiteral("Section %1 is damaged or the file is of another kind.").arg(sectionDisplayName(section()));
}

void StructureWalk::checkSectionHeader(qint32 lowerBound, qint64 size) const
{
    const QString name = sectionName(section());
    if (m_count < 0)
        throw LanguageError(QStringLiteral("Section %1 has a negative entry count (%2)").arg(name).arg(m_count))
            .withCause(garbled());
    if (lowerBound != kLowerBound)
        throw LanguageError(QStringLiteral("Section %1 starts at index %2 instead of 0").arg(name).arg(lowerBound))
            .withCause(garbled());
    // Each entry takes at least its two length bytes: a count that the rest
    // of the file cannot hold is refused before anything is allocated.
    if (m_count > (size - m_pos) / kLengthSize)
        throw LanguageError(
            QStringLiteral("Section %1 claims %2 entries, more than the file can hold").arg(name).arg(m_count))
            .withCause(QStringLiteral("Section %1 says it has %2 texts, more than the file holds.")
                           .arg(sectionDisplayName(section()), QLocale(QLocale::English).toString(m_count)));
}

// Passes over the stored texts of the section, noting where each starts (its
// length). The texts lie one after another, so the memory ahead is fetched
// while the lengths are read. Returns whether the section's end was reached.
bool StructureWalk::walkEntries(QByteArrayView bytes, bool final)
{
    const char *data = bytes.data();
    const qsizetype size = bytes.size();
    constexpr qsizetype kAhead = 1024;
    quint32 *positions = m_keepPositions ? m_positions[std::size_t(section())].data() : nullptr;
    for (; m_entry < m_count; ++m_entry) {
        __builtin_prefetch(data + std::min(m_pos + kAhead, size - 1));
        if (size - m_pos < kLengthSize && !have(bytes, kLengthSize, "an entry", final))
            return false;
        const quint16 length = uint16At(data + m_pos);
        if (size - m_pos - kLengthSize < length) {
            if (!final)
                return false;
            m_pos += kLengthSize;
            have(bytes, length, "an entry", final);
        }
        if (positions)
            positions[m_entry] = quint32(m_pos);
        m_pos += kLengthSize + length;
    }
    return true;
}

namespace {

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
    StructureWalk walk(true);
    walk.finish(bytes);
    LanguageRecord record;
    record.setVersion(codePage.decode(QByteArrayView(bytes).sliced(kLengthSize, walk.versionLength())));
    // The texts stay in the bytes until they are asked for.
    for (Section section : recordOrder())
        record.setStoredEntries(section, walk.takePositions(section));
    record.setStorage(std::make_shared<const LanguageRecord::Storage>(LanguageRecord::Storage { bytes, codePage }));
    return record;
}

QByteArrayView bytesAfterRecord(QByteArrayView bytes)
{
    StructureWalk walk;
    walk.finish(bytes);
    return bytes.sliced(walk.position());
}

LanguageRecord readLanguageRecord(QByteArrayView bytes, const CodePage &codePage)
{
    return readLanguageRecord(bytes.toByteArray(), codePage);
}

namespace {

[[noreturn]] void failToRead(const QString &path, const InputFailure &failure)
{
    switch (failure.reason) {
    case InputFailure::Reason::Folder:
        throw LanguageError(QStringLiteral("%1 is a folder").arg(shownPath(path)))
            .withCause(QStringLiteral("It is a folder, not a file."));
    case InputFailure::Reason::NotAFile:
    case InputFailure::Reason::OverLimit: // pipes are refused
    case InputFailure::Reason::NoWriter:
    case InputFailure::Reason::Stalled:
        throw LanguageError(QStringLiteral("%1 is %2, not a file").arg(shownPath(path), inputKindName(failure.kind)))
            .withCause(QStringLiteral("It is %1, not a file.").arg(inputKindName(failure.kind)));
    case InputFailure::Reason::CannotOpen:
        // Qt's reason is the system's own wording ("Permission denied").
        throw LanguageError(QStringLiteral("Cannot open %1: %2").arg(shownPath(path), failure.systemText))
            .withCause(failure.kind != InputKind::Missing ? failure.systemText + u'.'
                                                          : QStringLiteral("The file does not exist."));
    case InputFailure::Reason::ReadFailed:
        throw LanguageError(QStringLiteral("Cannot read %1: %2").arg(shownPath(path), failure.systemText))
            .withCause(failure.systemText + u'.');
    }
    throw LanguageError(QStringLiteral("Cannot read %1").arg(shownPath(path)));
}

} // namespace

QByteArray readLanguageFileBytes(const QString &path, Progress *progress)
{
    StructureWalk walk;
    // A pipe has no size to check before it is read and may never end.
    return readWholeFile(path, Pipes::Refused, [&](const InputFailure &failure) { failToRead(path, failure); },
        [&walk](QByteArrayView soFar, qint64 size) { walk.advance(soFar, size); }, progress);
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

LossyEntries writeLanguageFile(const QString &path, const LanguageRecord &record, const CodePage &codePage,
    Progress *progress, const BackupPolicy *backup, QByteArrayView after)
{
    // The pieces go to the file as they come: a file of many megabytes is
    // never built whole in memory. A text found too long, a failed write or
    // a cancel leaves the earlier file as it was.
    const qsizetype total = storedSize(record, codePage);
    qsizetype done = 0;
    AtomicFileWriter file(path);
    file.setBackup(backup);
    QByteArray buffer;
    buffer.reserve(std::min<qsizetype>(total, 1 << 20) + kLengthSize + kMaxStoredText);
    const LossyEntries lossy = writeRecordPieces(record, codePage, buffer, [&](QByteArrayView piece) {
        reportProgress(progress, done, total);
        file.write(piece);
        done += piece.size();
    });
    if (!after.isEmpty())
        file.write(after);
    file.commit();
    return lossy;
}

QString languageFileKey(const QString &path)
{
    return path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace orva
