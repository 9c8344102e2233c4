#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace orva::fuzz {

// One start for the fuzzer, made by the project's own writers.
struct SeedInput {
    QString name;
    QByteArray bytes;
};

// A reader under the fuzzer: its name (the binary is fuzz_<name>, its found
// faults are kept in fuzz/regressions/<name>/), its seeds, what runs once
// before the first input, and the check of one input, which returns an empty
// string when every property holds, else what went wrong.
struct FuzzTarget {
    const char *name;
    QList<SeedInput> (*seeds)();
    void (*prepare)();
    QString (*check)(QByteArrayView input);
};

// A folder for the files that checks write an input to or read it back
// from: in memory where the system offers it, as that happens for every
// input. It goes when the process ends.
QString scratchFolder();

// The language file reader (lngcheck.h).
const FuzzTarget &languageRecordTarget();
// The PO and XLIFF readers and the import, the TMX writer and the TMX reader
// (interchangecheck.h).
const FuzzTarget &poTarget();
const FuzzTarget &xliffTarget();
const FuzzTarget &tmxTarget();
const FuzzTarget &tmxReadTarget();
// The glossary's CSV and TBX readers and writers (glossarycheck.cpp).
const FuzzTarget &glossaryCsvTarget();
const FuzzTarget &glossaryTbxTarget();
// The notes file's reader and writer (notescheck.cpp).
const FuzzTarget &notesTarget();
// The recovery file reader (recoverycheck.h).
const FuzzTarget &recoveryTarget();
// The settings the editor reads at start (settingscheck.h).
const FuzzTarget &settingsTarget();

} // namespace orva::fuzz
