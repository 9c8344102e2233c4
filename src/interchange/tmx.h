#pragma once

#include "language/languagerecord.h"

#include <QByteArray>
#include <QList>
#include <QString>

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

} // namespace orva
