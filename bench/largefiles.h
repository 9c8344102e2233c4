// The large language files the benchmarks measure, made here rather than
// stored: the standard record grown to 17 sections of 30,000 entries (about
// 50 MB), and the standard record's shape with every text 64,000
// characters long (about 37 MB); and the memory figures the benchmarks
// print beside them.
#pragma once

#include "language/codepage.h"
#include "language/languagefile.h"
#include "language/languagerecord.h"
#include "language/standardtext.h"

#include <QString>

#include <fstream>
#include <string>

namespace orva::bench {

inline const CodePage &westernCodePage()
{
    static const CodePage cp = *CodePage::fromNumber(1252);
    return cp;
}

// Every section 30,000 entries of the text: by default translated-looking
// text, accents included.
inline LanguageRecord manyEntriesRecord(const QString &text
    = QString::fromUtf8("Übersetzter Text für die Rechnung Nr. !*! – bitte prüfen, danach speichern.\r\nZweite Zeile"))
{
    LanguageRecord r = standardRecord();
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

// A field of this process's status in KiB ("VmRSS:", resident memory;
// "VmHWM:", its peak), from the kernel's own account; -1 where there is none.
inline long statusKiB(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::string(field).size()));
    }
    return -1;
}

} // namespace orva::bench
