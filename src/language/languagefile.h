#pragma once

#include "codepage.h"
#include "languagerecord.h"
#include "progress.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace orva {

// Entries whose characters the code page could not hold and that were
// written with "?" in their place.
struct LossyEntries
{
    bool version = false;
    QList<EntryRef> entries;

    bool isEmpty() const { return !version && entries.isEmpty(); }
};

// A language file is the record's fields one after another: the version as a
// stored text (2-byte length, then that many bytes), then each section in
// record order as 1 (dimensions, 2 bytes), the entry count and the lower
// bound 0 (4 bytes each), and its entries as stored texts. Little-endian.

// Reads one record from the start of the bytes; trailing bytes are ignored.
// A file that ends early or is malformed is a LanguageError.
// The record keeps the bytes and reads each text from them when asked.
LanguageRecord readLanguageRecord(const QByteArray &bytes, const CodePage &codePage);
LanguageRecord readLanguageRecord(QByteArrayView bytes, const CodePage &codePage);
// The whole named file; a folder or a file that cannot be read is a
// LanguageError whose cause says why in a person's words.
// A progress hears of the bytes read and may stop the reading.
QByteArray readLanguageFileBytes(const QString &path, Progress *progress = nullptr);
// Reads the named file. A file that cannot be opened is a LanguageError too.
LanguageRecord readLanguageFile(const QString &path, const CodePage &codePage);

// The record in its stored form. A text longer than the format can hold, or
// a section without entries, is a LanguageError naming the entry or section.
QByteArray writeLanguageRecord(const LanguageRecord &record, const CodePage &codePage,
                               LossyEntries *lossy = nullptr);
// Writes the record to the named file, replacing it only once the whole
// record is written and flushed; on failure the earlier file is untouched.
// A progress hears of the bytes written and may stop the writing.
LossyEntries writeLanguageFile(
    const QString &path, const LanguageRecord &record, const CodePage &codePage, Progress *progress = nullptr);

} // namespace orva
