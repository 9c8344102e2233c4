// The Concordance panel's look-up: a word or a phrase over the open file, 49
// other language files of its folder and a memory of 100,000 segments, for
// a word that many texts hold, a phrase of two words, and a word found
// nowhere (every text is read then). It runs beside the window's thread;
// the panel wants it under 100 ms.

#include "language/standardtext.h"
#include "memory/concordance.h"
#include "memory/segmentindex.h"

#include <benchmark/benchmark.h>

#include <QStringList>

#include <random>

using namespace orva;

namespace {

constexpr int kFiles = 50;
constexpr int kSegments = 100'000;

const QStringList &wordList()
{
    static const QStringList words = QStringLiteral(
        "the a of to in for on with from by customer supplier product order invoice quote statement report file "
        "record entry price amount total tax discount payment date number name address phone account balance stock "
        "quantity unit cost sale purchase delivery note print preview save open close delete new edit copy find "
        "search replace select settings options style page column row field value text window button list item")
                                         .split(QLatin1Char(' '));
    return words;
}

QString sentence(std::mt19937 &random)
{
    std::uniform_int_distribution<int> length(3, 12);
    std::uniform_int_distribution<qsizetype> pick(0, wordList().size() - 1);
    QStringList chosen;
    for (int i = length(random); i > 0; --i)
        chosen.append(wordList()[pick(random)]);
    return chosen.join(QLatin1Char(' '));
}

struct Sources {
    LanguageRecord standard = standardRecord();
    QList<LanguageRecord> records;
    QList<ConcordanceFile> files;
    SegmentIndex memories;
};

// 50 translations of the standard record, each text in a language's words
// with the English word it translates kept in it now and then, as names
// are; a share of each file still in English.
const Sources &sources()
{
    static const Sources made = [] {
        Sources s;
        std::mt19937 random(20270105);
        for (int language = 0; language < kFiles; ++language) {
            LanguageRecord record = s.standard;
            for (Section section : recordOrder()) {
                for (int i = 0; i < record.entryCount(section); ++i) {
                    const QString english = s.standard.entry(section, i);
                    if (english.isEmpty() || (language + i * 3) % 11 == 0)
                        continue;
                    const QString kept = (language + i) % 7 == 0 ? english.section(u' ', 0, 0) : QString();
                    record.setEntry(section, i, QStringLiteral("Wort%1 Text%2 %3").arg(language).arg(i).arg(kept));
                }
            }
            s.records.append(record);
        }
        for (int language = 0; language < kFiles; ++language)
            s.files.append({ QStringLiteral("lang%1.lng").arg(language), &s.records[language], language == 0 });
        QList<Segment> segments;
        for (int i = 0; i < kSegments; ++i)
            segments.append({ sentence(random), QStringLiteral("Übersetzung %1").arg(i), QStringLiteral("memory.tmx"),
                std::nullopt });
        s.memories.add(segments);
        return s;
    }();
    return made;
}

void lookUp(benchmark::State &state, const QString &phrase)
{
    const Sources &s = sources();
    qsizetype groups = 0;
    qsizetype hits = 0;
    for (auto _ : state) {
        const Concordance found = findConcordance(phrase, s.standard, s.files, &s.memories);
        groups = found.groups.size();
        hits = 0;
        for (const ConcordanceGroup &group : found.groups)
            hits += group.hits.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["groups"] = double(groups);
    state.counters["hits"] = double(hits);
}

void BM_ConcordanceWord(benchmark::State &state)
{
    lookUp(state, QStringLiteral("invoice"));
}
BENCHMARK(BM_ConcordanceWord)->Unit(benchmark::kMillisecond);

void BM_ConcordancePhrase(benchmark::State &state)
{
    lookUp(state, QStringLiteral("customer address"));
}
BENCHMARK(BM_ConcordancePhrase)->Unit(benchmark::kMillisecond);

void BM_ConcordanceNowhere(benchmark::State &state)
{
    lookUp(state, QStringLiteral("Zwischensumme"));
}
BENCHMARK(BM_ConcordanceNowhere)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
