#pragma once

#include "language/languagerecord.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace orva {

struct TmxLanguage {
    QString language; // a language tag: "de", "pt-BR"
    LanguageRecord record;
};

struct TmxContent {
    QByteArray document;
    int unitCount = 0;
    int notCarried = 0; // texts left out because XML cannot hold them
};

// A TMX 1.4 translation memory: one tu per entry that has a standard text and
// a translation in at least one of the files, with the English text and each
// translation (texts that read as the standard text are not translations).
// Line breaks are as a PO editor shows them, "\n", so that the memory matches
// the texts a translator works on.
TmxContent writeTmx(const LanguageRecord &standard, const QList<TmxLanguage> &languages);

// One tuv of a translation unit: its language tag as the file writes it
// (xml:lang, or TMX 1.1's lang) and its text.
struct TmxVariant {
    QString language;
    QString text;
};

struct TmxUnit {
    QString id; // tuid; may be empty
    int line = 0; // where the tu starts in the file
    QString sourceLanguage; // the tu's srclang, else the header's; may be "*all*" or empty
    QList<TmxVariant> variants; // in file order

    // The text of the first variant whose tag has the same primary subtag
    // ("de" finds "de-DE" and "de_AT"); nullopt when there is none.
    std::optional<QString> text(QStringView language) const;
};

struct TmxMemory {
    QString sourceLanguage; // the header's srclang
    QList<TmxUnit> units; // units without any tuv are left out
};

// Whether two language tags name the same language: the same primary
// subtag, case aside ("de", "DE-de", "de_AT"). An empty tag matches nothing.
bool sameLanguage(QStringView a, QStringView b);

// Reads any TMX 1.4 document (1.1 to 1.3 read alike). A seg's text is its
// character data and that of <hi> inside it; the native codes of <bpt>,
// <ept>, <it>, <ph> and <ut> and the sub-flows of <sub> are dropped, since a
// language file's text has no markup. Line breaks come back as a language
// file holds them: a seg with CR LF in it (which writeTmx writes for a text
// with line feeds of its own) is taken as it is, in any other each line feed
// is a CR LF, as the imports read them. Malformed XML, or a root that is not
// <tmx>, is a LanguageError whose message starts "line N: ".
TmxMemory readTmx(QByteArrayView bytes);
// The same, each unit handed to take as soon as it is read, so that a
// reader keeping only part of each holds no more; returns the header's
// srclang. The bytes are checked first (checkXmlBounds), and an entity the
// file does not define, or a seg longer than a language file's text can be,
// is a LanguageError with its line.
QString readTmxUnits(QByteArrayView bytes, const std::function<void(TmxUnit &&)> &take);

} // namespace orva
