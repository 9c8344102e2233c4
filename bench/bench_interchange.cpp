// Export and import through PO and XLIFF, on the standard record with every
// text translated (about 580 messages, the size of a real language file).

#include "language/codepage.h"
#include "interchange/interchange.h"
#include "interchange/poexchange.h"
#include "interchange/pofile.h"
#include "language/standardtext.h"
#include "interchange/xliff.h"

#include <benchmark/benchmark.h>

using namespace orva;

namespace {

// Built on the first call and kept for the whole run, so the exports and the bytes made for the
// imports start from the same texts.
const LanguageRecord &translatedRecord()
{
    static const LanguageRecord record = [] {
        LanguageRecord translated = standardRecord();
        for (Section section : recordOrder()) {
            // The added suffix makes even an empty or all-capitals text differ from the standard
            // one: "Save" becomes "SAVE ü" and "" becomes " ü".
            for (int i = 0; i < translated.entryCount(section); ++i)
                translated.setEntry(section, i, translated.entry(section, i).toUpper() + QStringLiteral(" \u00FC"));
        }
        return translated;
    }();
    return record;
}

// Serves only the byte builders below; the export benchmarks call exchangeUnits themselves, so
// that its cost is timed.
const QList<ExchangeUnit> &units()
{
    static const QList<ExchangeUnit> list = exchangeUnits(translatedRecord(), standardRecord()).units;
    return list;
}

const QByteArray &poBytes()
{
    // The 1252 given here is the code page the import benchmarks check against.
    static const QByteArray bytes
        = writePo(poFromUnits(units(), PoExport { QStringLiteral("de"), "1.50", 1252, false }));
    return bytes;
}

const QByteArray &xliffBytes()
{
    static const QByteArray bytes = writeXliff(units(), XliffExport { "de.lng", "de", "1.50", 1252, false });
    return bytes;
}

void BM_ExportPo(benchmark::State &state)
{
    // Each round gathers the units again, converts them and writes the bytes, the whole way from
    // record to PO.
    for (auto _ : state)
        benchmark::DoNotOptimize(
            writePo(poFromUnits(exchangeUnits(translatedRecord(), standardRecord()).units, PoExport {})));
}

void BM_ImportPo(benchmark::State &state)
{
    // Looked up before the loop to stay out of the timing; the dereference needs 1252 to be a
    // known code page.
    const CodePage codePage = *CodePage::fromNumber(1252);
    // Each round parses the same bytes and imports into the untranslated standard record, so no
    // round builds on the one before.
    for (auto _ : state)
        benchmark::DoNotOptimize(importTranslations(
            standardRecord(), standardRecord(), translationsFromPo(readPo(poBytes())), codePage, {}));
}

void BM_ExportXliff(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(writeXliff(exchangeUnits(translatedRecord(), standardRecord()).units, XliffExport {}));
}

void BM_ImportXliff(benchmark::State &state)
{
    const CodePage codePage = *CodePage::fromNumber(1252);
    // readXliff yields the translations itself, so there is no conversion step as with PO.
    for (auto _ : state)
        benchmark::DoNotOptimize(
            importTranslations(standardRecord(), standardRecord(), readXliff(xliffBytes()).translations, codePage, {}));
}

} // namespace

BENCHMARK(BM_ExportPo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ImportPo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExportXliff)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ImportXliff)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
