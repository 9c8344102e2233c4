// The checks that read the whole record: the consistency check after a load
// and on every keystroke, over the standard file and the long-texts file.
#include "checks/consistency.h"
#include "language/languagefile.h"
#include "language/standardtext.h"

#include "largefiles.h"

#include <benchmark/benchmark.h>

using namespace orva;

namespace {

// Every text translated, and every second entry of each shared English said
// otherwise than the first: as many findings as the standard file can have.
LanguageRecord inconsistentStandardRecord()
{
    LanguageRecord record = standardRecord();
    int n = 0;
    for (Section section : recordOrder()) {
        for (int i = 0; i < record.entryCount(section); ++i)
            record.setEntry(section, i, record.entry(section, i) + QLatin1StringView(n++ % 2 ? " eins" : " zwei"));
    }
    return record;
}

// The entries that share their English the most often.
EntryRef mostShared(const ConsistencyCheck &check)
{
    EntryRef best { Section::Main, 0 };
    for (Section section : recordOrder()) {
        for (int i = 0; i < standardRecord().entryCount(section); ++i) {
            if (check.sharing({ section, i }).size() > check.sharing(best).size())
                best = { section, i };
        }
    }
    return best;
}

void BM_ConsistencyIndex(benchmark::State &state)
{
    const LanguageRecord standard = standardRecord();
    for (auto _ : state)
        benchmark::DoNotOptimize(ConsistencyCheck(standard));
}

// After a load: every entry of the standard file.
void BM_ConsistencyStandard(benchmark::State &state)
{
    const ConsistencyCheck check(standardRecord());
    const LanguageRecord record = inconsistentStandardRecord();
    for (auto _ : state)
        benchmark::DoNotOptimize(check.checkRecord(record));
    state.counters["findings"] = double(check.checkRecord(record).size());
}

// After a load of 580 texts of 64,000 characters, read from their bytes.
void BM_ConsistencyLongTexts(benchmark::State &state)
{
    const QByteArray bytes = writeLanguageRecord(bench::longTextsRecord(), bench::westernCodePage());
    const LanguageRecord record = readLanguageRecord(bytes, bench::westernCodePage());
    const ConsistencyCheck check(standardRecord());
    for (auto _ : state)
        benchmark::DoNotOptimize(check.checkRecord(record));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// A keystroke: the typed text against the entries that share its English
// the most, and the recheck of them all once it is closed.
void BM_ConsistencyKeystroke(benchmark::State &state)
{
    const ConsistencyCheck check(standardRecord());
    const LanguageRecord record = inconsistentStandardRecord();
    const EntryRef entry = mostShared(check);
    const QString typed = QStringLiteral("Etwas anderes");
    for (auto _ : state) {
        benchmark::DoNotOptimize(check.checkTyped(record, entry, typed));
        benchmark::DoNotOptimize(check.checkSharing(record, entry));
    }
    state.counters["sharing"] = double(check.sharing(entry).size());
}

} // namespace

BENCHMARK(BM_ConsistencyIndex)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConsistencyStandard)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConsistencyLongTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConsistencyKeystroke)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
