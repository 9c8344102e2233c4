#pragma once

#include "interchange.h"
#include "pofile.h"

namespace orva {

// Flags of our own on a PO message. An empty msgstr means "untranslated", so
// a text emptied on purpose is an empty msgstr with kEmptiedFlag; a text whose
// line feeds do not all follow a carriage return is carried unchanged under
// kBareLineFeedsFlag (see ToolString).
inline const QString kEmptiedFlag = QStringLiteral("orva-empty");
inline const QString kBareLineFeedsFlag = QStringLiteral("orva-bare-line-feeds");

struct PoExport {
    QString language; // the header's Language, may be empty
    QString version; // the language file's version
    int codePage = 0;
    bool all = false; // also texts that read as their standard text
};

// Whether a PO string can hold the text: gettext strings end at a NUL.
bool poCanCarry(QStringView text);

// One message per unit, msgctxt the unit's context, msgid its standard text,
// msgstr its text or, untranslated, empty; the conventions as extracted
// comments. The header names the version and the code page.
PoFile poFromUnits(const QList<ExchangeUnit> &units, const PoExport &options);

// The translations of a PO file, line breaks as the language file has them.
QList<IncomingTranslation> translationsFromPo(const PoFile &po);

// The code page the header names ("X-Orva-Codepage"), as written there.
std::optional<QString> poCodePage(const PoFile &po);

} // namespace orva
