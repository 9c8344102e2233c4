// The Entries panel's filter, per keystroke: the rows the list shows are
// filtered again for each character typed into its box. Over the standard
// file, and over the 17-section file of 30,000 entries each, whose rows are
// its entries with a standard text; and, as the worst case, over that file
// checked against a standard record of the same size, so that every one of
// its 480,000 entries is a row. Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_entries

#include "document/languagedocument.h"
#include "document/translationoverview.h"
#include "language/codepage.h"
#include "language/standardtext.h"
#include "views/entriesmodel.h"

#include "largefiles.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace orva;

namespace {

// What a translator types, one character at a time, and takes back again.
const QString kTyped = QStringLiteral("Rechnung");

void filterPerKeystroke(benchmark::State &state, const LanguageRecord &texts, const LanguageRecord &standard)
{
    LanguageDocument document;
    document.setLoaded(texts, QStringLiteral("bench.lng"), bench::westernCodePage());
    TranslationOverview overview(document, standard, bench::westernCodePage());
    EntriesModel entries(overview);
    EntriesFilter filter;
    filter.setSourceModel(&entries);
    filter.sort(EntriesModel::EntryColumn);
    qsizetype keystrokes = 0;
    for (auto _ : state) {
        for (qsizetype length = 1; length <= kTyped.size(); ++length, ++keystrokes)
            filter.setPattern(kTyped.left(length));
        for (qsizetype length = kTyped.size() - 1; length >= 0; --length, ++keystrokes)
            filter.setPattern(kTyped.left(length));
    }
    state.counters["rows"] = double(entries.rowCount());
    // The figure that matters: the time of one keystroke.
    state.counters["ms_per_keystroke"] = benchmark::Counter(double(keystrokes) / 1000.0,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FilterStandardFile(benchmark::State &state)
{
    filterPerKeystroke(state, standardRecord(), standardRecord());
}

void BM_FilterManyEntriesFile(benchmark::State &state)
{
    static const LanguageRecord large = bench::manyEntriesRecord();
    filterPerKeystroke(state, large, standardRecord());
}

void BM_FilterManyEntriesEveryEntryARow(benchmark::State &state)
{
    static const LanguageRecord large = bench::manyEntriesRecord();
    static const LanguageRecord standard = bench::manyEntriesRecord(QStringLiteral("Invoice &number !*! printed"));
    filterPerKeystroke(state, large, standard);
}

} // namespace

BENCHMARK(BM_FilterStandardFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterManyEntriesFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterManyEntriesEveryEntryARow)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
