#pragma once

#include "interchange.h"
#include "pofile.h"

namespace orva {

// Markers of our own on a PO message, as extracted comments ("#.") that start
// with them: gettext's tools drop flags they do not know, but keep comments.
// An empty msgstr means "untranslated", so a text emptied on purpose is an
// empty msgstr under kEmptiedMarker; a text whose line feeds do not all follow
// a carriage return is carried unchanged under kBareLineFeedsMarker (see
// ToolString).
inline const QString kEmptiedMarker = QStringLiteral("orva-empty");
inline const QString kBareLineFeedsMarker = QStringLiteral("orva-bare-line-feeds");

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
// comments. The header names the version and the code page. A text that
// begins or ends with a line break where its standard text does not is
// marked fuzzy, since gettext refuses it otherwise.
PoFile poFromUnits(const QList<ExchangeUnit> &units, const PoExport &options);

// The translations of a PO file, line breaks as the language file has them.
QList<IncomingTranslation> translationsFromPo(const PoFile &po);

// The code page the header names ("X-Orva-Codepage"), as written there.
std::optional<QString> poCodePage(const PoFile &po);

} // namespace orva
