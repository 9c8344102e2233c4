#pragma once

#include "interchange.h"
#include "tmx.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace orva {

// What an export writes besides the units.
struct ExportOptions {
    QString fileName; // the language file's name, without its folder
    QString language; // a language tag, may be empty
    QString version; // the language file's version
    int codePage = 0;
    bool all = false; // also texts that read as their standard text
};

// What an import reads from a tool's file.
struct IncomingFile {
    std::optional<QString> codePage; // the code page the file names, as written there
    QList<IncomingTranslation> translations;
};

// A file format of translation tools, as lngtool's export-NAME and
// import-NAME commands use it. A format takes the units of one language file
// (exportUnits, importTranslations), or the texts of several languages at
// once as a translation memory (exportMemory); the commands a format has
// follow from what it sets.
struct ExchangeFormat {
    QString name; // "po": the commands are export-po and import-po
    QString extension; // "po", "xlf": of the files written
    QString holder; // "PO", "XML": what cannot hold a text
    QString lostCharacter; // "a NUL character": what it cannot hold
    std::function<bool(QStringView)> canCarry;
    std::function<QByteArray(const QList<ExchangeUnit> &, const ExportOptions &)> exportUnits;
    // Malformed input is a LanguageError.
    std::function<IncomingFile(QByteArrayView)> importTranslations;
    std::function<TmxContent(const LanguageRecord &standard, const QList<TmxLanguage> &)> exportMemory;
};

// Every format, one registered by each format's own file.
const QList<ExchangeFormat> &exchangeFormats();
// The format a name gives, or none.
const ExchangeFormat *exchangeFormat(QStringView name);

// The registrations; a new format adds its function here and to the table.
ExchangeFormat poFormat(); // poexchange.cpp
ExchangeFormat xliffFormat(); // xliff.cpp
ExchangeFormat tmxFormat(); // tmx.cpp

} // namespace orva
