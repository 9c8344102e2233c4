#pragma once

#include "interchange.h"

#include <QByteArray>

namespace orva {

struct XliffExport {
    QString original; // the language file's name
    QString language; // target-language, may be empty
    QString version;
    int codePage = 0;
    bool all = false;
};

// Whether XML 1.0 can hold the text: it has no way to write most control
// characters, not even as character references.
bool xmlCanCarry(QStringView text);

// An XLIFF 1.2 document: one trans-unit per unit, id its context, source its
// standard text, target its text with a state ("translated", or
// "needs-translation" for an untranslated, empty target). Line breaks are
// mapped as in PO (ToolString); a carriage return is written as "&#13;" so
// that XML's line-end handling cannot drop it.
QByteArray writeXliff(const QList<ExchangeUnit> &units, const XliffExport &options);

struct XliffContent {
    std::optional<QString> codePage; // as the file's header note gives it
    QList<IncomingTranslation> translations;
};

// Reads the trans-units of every file element. An empty target is the
// standard text unless its state says it is translated; "needs-review-..."
// and "needs-adaptation"/"needs-l10n" states count as fuzzy. Malformed XML
// or inline markup in a source or target is a LanguageError.
XliffContent readXliff(QByteArrayView bytes);

} // namespace orva
