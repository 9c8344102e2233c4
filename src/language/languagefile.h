#pragma once

#include "codepage.h"
#include "languagerecord.h"
#include "progress.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

namespace orva {

struct BackupPolicy;

// Entries whose characters the code page could not hold and that were
// written with "?" in their place.
struct LossyEntries {
    bool version = false;
    QList<EntryRef> entries;

    bool isEmpty() const { return !version && entries.isEmpty(); }
};

// A language file is the record's fields one after another: the version as a
// stored text (2-byte length, then that many bytes), then each section in
// record order as 1 (dimensions, 2 bytes), the entry count and the lower
// bound 0 (4 bytes each), and its entries as stored texts. Little-endian.

// Walks a language file's structure, its version and each section's header
// and text lengths, as far as the bytes go, and throws the reader's
// LanguageError at the first length or header that cannot be. Handed the
// same bytes again, longer, it goes on where it stopped: a file is checked
// while it arrives and refused at its first impossible length instead of
// once it is all in memory.
class StructureWalk {
public:
    // With positions kept, where each section's texts start is noted.
    explicit StructureWalk(bool keepPositions = false)
        : m_keepPositions(keepPositions)
    {
    }

    // bytes: the input from its first byte, as far as it has come; size: how
    // large the whole input is, or at most may be.
    void advance(QByteArrayView bytes, qint64 size);
    // bytes: the whole input. What is still missing is a file that ends
    // too early.
    void finish(QByteArrayView bytes);
    bool isComplete() const { return m_step == Step::Done; }
    // How far the walk came: once complete, where the record's bytes end.
    qsizetype position() const { return m_pos; }

    quint16 versionLength() const { return m_versionLength; }
    QList<quint32> takePositions(Section section);

private:
    enum class Step { VersionLength, VersionText, Dimensions, Count, LowerBound, Entries, Done };

    void walk(QByteArrayView bytes, qint64 size, bool final);
    bool walkEntries(QByteArrayView bytes, bool final);
    bool have(QByteArrayView bytes, qint64 count, const char *what, bool final) const;
    void checkSectionHeader(qint32 lowerBound, qint64 size) const;
    Section section() const;
    QString place() const;
    QString garbled() const;

    bool m_keepPositions;
    Step m_step = Step::VersionLength;
    qsizetype m_pos = 0;
    quint16 m_versionLength = 0;
    std::size_t m_section = 0; // in record order
    qint32 m_count = 0;
    qint32 m_entry = 0;
    std::array<QList<quint32>, kSectionCount> m_positions;
};

// Reads one record from the start of the bytes; trailing bytes are ignored.
// A file that ends early or is malformed is a LanguageError.
// The record keeps the bytes and reads each text from them when asked.
LanguageRecord readLanguageRecord(const QByteArray &bytes, const CodePage &codePage);
LanguageRecord readLanguageRecord(QByteArrayView bytes, const CodePage &codePage);
// The bytes after the record, which the reader passes over; a
// LanguageError when the bytes do not read as a record.
QByteArrayView bytesAfterRecord(QByteArrayView bytes);
// The whole named file; a folder, a pipe or a device, or a file that cannot
// be read, is a LanguageError whose cause says why in a person's words. The
// structure is checked as the bytes arrive: a file that cannot be a language
// file is refused at its first impossible length with the error the reader
// would give, before the rest is read.
// A progress hears of the bytes read and may stop the reading.
QByteArray readLanguageFileBytes(const QString &path, Progress *progress = nullptr);
// Reads the named file. A file that cannot be opened is a LanguageError too.
LanguageRecord readLanguageFile(const QString &path, const CodePage &codePage);

// The one name a language file goes by wherever something is kept for it
// (its recovery data, the choices made for it): its absolute, clean path.
QString languageFileKey(const QString &path);

// The record in its stored form. A text longer than the format can hold, or
// a section without entries, is a LanguageError naming the entry or section.
QByteArray writeLanguageRecord(const LanguageRecord &record, const CodePage &codePage, LossyEntries *lossy = nullptr);
// Writes the record to the named file, replacing it only once the whole
// record is written and flushed; on failure the earlier file is untouched.
// A progress hears of the bytes written and may stop the writing.
// With a backup policy, the earlier file is kept as it says just before the
// new one takes its place (see writeFileAtomically). The bytes after, if
// any, follow the record: what a file held after its record, kept.
LossyEntries writeLanguageFile(const QString &path, const LanguageRecord &record, const CodePage &codePage,
    Progress *progress = nullptr, const BackupPolicy *backup = nullptr, QByteArrayView after = {});

} // namespace orva
