#pragma once

#include "segmentindex.h"

#include "language/languagerecord.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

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
// variant of the language.
QList<Segment> segmentsFromTmx(QByteArrayView bytes, const QString &language, const QString &origin);
// A PO file: msgid and msgstr of every message but fuzzy and plural ones,
// line breaks as the imports read them.
QList<Segment> segmentsFromPo(QByteArrayView bytes, const QString &origin);

// The kinds of memory files, by their names' endings.
enum class MemoryKind { Tmx, Po, LanguageFile, Unknown };
MemoryKind memoryKindOf(const QString &path);

// The short name segments of a file give as their origin: the folder's and
// the file's name, "old/German.lng".
QString memoryOrigin(const QString &path);

// Reads a TMX (.tmx), PO (.po, .pot) or language file (.lng) now. A language
// file is read in the code page its bytes suggest, else in the one of the
// user's locale. A file that cannot be read, is malformed, is of another kind
// or holds no translation into the language is a LanguageError whose cause
// says so in a person's words.
QList<Segment> readMemoryFile(const QString &path, const QString &language);

} // namespace orva
