// The checks that read the whole record: the consistency check after a load
// and on every keystroke, over the standard file and the long-texts file.
#include "checks/consistency.h"
#include "checks/glossary.h"
#include "language/languagefile.h"
#include "language/standardtext.h"

#include "largefiles.h"

#include <benchmark/benchmark.h>

#include <QRegularExpression>
#include <QSet>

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

// 5,000 terms: every distinct word of the standard English and its pairs
// of words, the rest made up, a tenth of them forbidden.
QList<GlossaryTerm> glossaryOf5000()
{
    QList<GlossaryTerm> terms;
    QSet<QString> seen;
    const QRegularExpression words(QStringLiteral("[A-Za-z]{3,}"));
    const LanguageRecord standard = standardRecord();
    const auto add = [&](const QString &english) {
        if (terms.size() < 5000 && !seen.contains(english.toLower())) {
            seen.insert(english.toLower());
            const int n = int(terms.size());
            terms.append({ english, QStringLiteral("wort%1").arg(n),
                n % 10 == 0 ? TermStatus::Forbidden : TermStatus::Preferred, QString() });
        }
    };
    for (Section section : recordOrder()) {
        for (const QString &text : standard.entries(section)) {
            QString previous;
            for (const QRegularExpressionMatch &word : words.globalMatch(text)) {
                add(word.captured());
                if (!previous.isEmpty())
                    add(previous + u' ' + word.captured());
                previous = word.captured();
            }
        }
    }
    for (int i = 0; terms.size() < 5000; ++i)
        add(QStringLiteral("Madeup%1").arg(i));
    return terms;
}

// The glossary's checks over the standard file, and the three checks of
// the request together: the default ones, the glossary's and consistency.
void BM_GlossaryStandard(benchmark::State &state)
{
    const QList<GlossaryTerm> terms = glossaryOf5000();
    const TextChecker checker(bench::westernCodePage(), glossaryChecks(std::make_shared<GlossaryCheck>(terms)));
    const LanguageRecord standard = standardRecord();
    const LanguageRecord record = inconsistentStandardRecord();
    for (auto _ : state)
        benchmark::DoNotOptimize(checker.checkRecord(record, standard));
    state.counters["terms"] = double(terms.size());
    state.counters["findings"] = double(checker.checkRecord(record, standard).findings.size());
}

void BM_AllChecksStandardWithGlossary(benchmark::State &state)
{
    const auto glossary = std::make_shared<GlossaryCheck>(glossaryOf5000());
    const TextChecker checker(bench::westernCodePage(), defaultChecks() + glossaryChecks(glossary));
    const ConsistencyCheck consistency(standardRecord());
    const LanguageRecord standard = standardRecord();
    const LanguageRecord record = inconsistentStandardRecord();
    for (auto _ : state) {
        benchmark::DoNotOptimize(checker.checkRecord(record, standard));
        benchmark::DoNotOptimize(consistency.checkRecord(record));
    }
}

// A keystroke's glossary checks in the longest English text of the file.
void BM_GlossaryOneText(benchmark::State &state)
{
    const auto glossary = std::make_shared<GlossaryCheck>(glossaryOf5000());
    const TextChecker checker(bench::westernCodePage(), glossaryChecks(glossary));
    const QString english = standardRecord().entry(Section::Messages, 23);
    const QString text = english + QStringLiteral(" übersetzt");
    for (auto _ : state)
        benchmark::DoNotOptimize(checker.checkText(text, english));
}

void BM_GlossaryIndex(benchmark::State &state)
{
    const QList<GlossaryTerm> terms = glossaryOf5000();
    for (auto _ : state)
        benchmark::DoNotOptimize(GlossaryCheck(terms));
}

} // namespace

BENCHMARK(BM_GlossaryIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlossaryStandard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllChecksStandardWithGlossary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlossaryOneText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConsistencyIndex)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConsistencyStandard)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConsistencyLongTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConsistencyKeystroke)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
