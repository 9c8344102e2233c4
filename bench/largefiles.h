// The large language files the benchmarks measure, made here rather than
// stored: the standard record grown to 17 sections of 30,000 entries (about
// 50 MB), and the standard record's shape with every text 64,000
// characters long (about 37 MB).
#pragma once

#include "language/codepage.h"
#include "language/languagefile.h"
#include "language/languagerecord.h"
#include "language/standardtext.h"

#include <QString>

namespace orva::bench {

inline const CodePage &westernCodePage()
{
    static const CodePage cp = *CodePage::fromNumber(1252);
    return cp;
}

// Every section 30,000 entries of translated-looking text, accents included.
inline LanguageRecord manyEntriesRecord()
{
    LanguageRecord r = standardRecord();
    const QString text = QString::fromUtf8("Übersetzter Text für die Rechnung Nr. !*! – bitte prüfen, "
                                           "danach speichern.\r\nZweite Zeile");
    for (Section section : recordOrder()) {
        r.createSection(section, 29'999);
        for (int i = 0; i < 30'000; ++i)
            r.setEntry(section, i, text);
    }
    return r;
}

// The standard entries, each text a long run of translated prose.
inline LanguageRecord longTextsRecord()
{
    LanguageRecord r = standardRecord();
    const QString sentence = QString::fromUtf8("Die Rechnung wird gedruckt, sobald alle Posten geprüft sind. ");
    QString text = sentence.repeated(64'000 / sentence.size() + 1);
    text.truncate(64'000);
    for (Section section : recordOrder()) {
        for (int i = 0; i < r.entryCount(section); ++i)
            r.setEntry(section, i, text);
    }
    return r;
}

} // namespace orva::bench
