#pragma once

#include "segmentindex.h"

#include "interchange/xmlbounds.h"
#include "language/languagerecord.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

namespace orva {

// What each kind of translation memory gives: for every English text it
// holds a translation of in the language, one segment. Only translations
// count, as the editor counts them (isTranslated), and of them only those
// with text: an empty text, or one that reads as its English, is none.

// The entries of a record, translated, each a segment naming its entry:
// origin and the entry's name ("this file, Messages 12"). For suggestions
// from the file being translated itself.
QList<Segment> suggestionsFromRecord(
    const LanguageRecord &record, const LanguageRecord &standard, const QString &origin);

// A TMX memory: of every unit, the English variant (the one the source
// language names when that is English, else the first English one) and the
// first variant of a tag the language takes (languageTakes: "de" takes
// "de-CH", "pt-BR" does not take "pt-PT").
QList<Segment> segmentsFromTmx(QByteArrayView bytes, const QString &language, const QString &origin);

// What a memory file gives, with the language it says its translations are
// in: a PO file's Language header, a language file's name; nullopt when it
// names none.
struct MemoryContent {
    QList<Segment> segments;
    std::optional<QString> language;
};

// A PO file: msgid and msgstr of every message but fuzzy and plural ones,
// line breaks as the imports read them; its language as the header's
// Language names it (a tag, or a language's name).
MemoryContent readPoMemory(QByteArrayView bytes, const QString &origin);

// The kinds of memory files, by their names' endings.
enum class MemoryKind { Tmx, Po, LanguageFile, Unknown };
MemoryKind memoryKindOf(const QString &path);

// The short name segments of a file give as their origin: the folder's and
// the file's name, "old/German.lng".
QString memoryOrigin(const QString &path);

// The largest memory file read, of any kind: as large as an XML file may
// be (kXmlFileLimit), far larger than any real memory.
inline constexpr qint64 kMemoryFileLimit = kXmlFileLimit;

// Reads a TMX (.tmx), PO (.po, .pot) or language file (.lng) now, for a
// language. A language file is read in the code page its bytes suggest,
// else in the one of the user's locale. A file that cannot be read (missing, not a
// regular file: a folder, a pipe, a device or a link to one; larger than
// kMemoryFileLimit), is malformed (for XML, past a bound of checkXmlBounds),
// is of another kind, names a language that the language does
// not take (languageTakes) or holds no translation into the language is a
// LanguageError whose cause says so in a person's words. A TMX names the
// language of each variant, so only its variants of the language are read;
// a file that names no language gives its translations with the content's
// language nullopt: whether they are of the language is the person's to say.
MemoryContent readMemoryFile(const QString &path, const QString &language);

} // namespace orva
