// Suggestions while a text is edited: a look-up among 100,000 segments, as a
// large memory gives them, for English that is close to a segment (one word
// changed), exactly one, and unlike any. Building the index is the baseline
// the editor pays once per language; the window stays free meanwhile.
#if __has_include("memory/memoryservice.h")
#include "memory/memoryservice.h"
#define ORVA_MEMORY_SERVICE
#endif
#include "memory/segmentindex.h"
#include "memory/similarity.h"
#include "memory/translationmemory.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <random>

using namespace orva;

namespace {

constexpr int kSegments = 100'000;

// Words of the kind the application's texts use, for sentences made at
// random with a fixed seed.
const QStringList &wordList()
{
    static const QStringList words = QStringLiteral(
        "the a an of to in for on with from by at as is are was be been not no all any each every this that these "
        "those it its you your we our they their customer customers supplier suppliers product products order orders "
        "invoice invoices quote quotes statement statements report reports file files record records entry entries "
        "price prices amount amounts total totals tax taxes discount discounts payment payments date dates number "
        "numbers name names address addresses phone email account accounts balance balances stock quantity "
        "quantities unit units cost costs sale sales purchase purchases delivery deliveries note notes print "
        "printer printed preview save saved open opened close closed delete deleted new edit edited copy paste cut "
        "find search replace select selected settings options style styles page pages column columns row rows "
        "field fields value values text texts window windows button list lists item items line lines due paid "
        "unpaid overdue current previous next first last default custom standard backup restore import export "
        "cannot could should must will would please check enter choose create update remove add show hide")
                                         .split(QLatin1Char(' '));
    return words;
}

QString sentence(std::mt19937 &random)
{
    const QStringList &words = wordList();
    std::uniform_int_distribution<int> length(3, 14);
    std::uniform_int_distribution<qsizetype> pick(0, words.size() - 1);
    std::uniform_int_distribution<int> percent(0, 99);
    QStringList chosen;
    const int count = length(random);
    for (int i = 0; i < count; ++i)
        chosen.append(words[pick(random)]);
    chosen[0][0] = chosen[0][0].toUpper();
    if (percent(random) < 15)
        chosen.insert(std::uniform_int_distribution<qsizetype>(1, chosen.size())(random), QStringLiteral("!*!"));
    if (percent(random) < 20)
        chosen[0].insert(0, QLatin1Char('&'));
    QString text = chosen.join(QLatin1Char(' '));
    const int end = percent(random);
    text += end < 50 ? QStringLiteral(".")
        : end < 65   ? QStringLiteral("?")
        : end < 80   ? QStringLiteral(":")
                     : QString();
    if (percent(random) < 5)
        text += QStringLiteral("\r\n") + chosen.mid(1).join(QLatin1Char(' '));
    return text;
}

struct Corpus {
    QList<Segment> segments;
    SegmentIndex index;
};

const Corpus &corpus()
{
    static const Corpus made = [] {
        Corpus c;
        std::mt19937 random(20261217);
        for (int i = 0; i < kSegments; ++i) {
            const QString english = sentence(random);
            c.segments.append(Segment {
                english, QStringLiteral("Übersetzung %1").arg(i), QStringLiteral("memory.tmx"), std::nullopt });
        }
        c.index.add(c.segments);
        return c;
    }();
    return made;
}

// English for the look-ups, each made once: a segment's with one word
// replaced, a segment's as it is, or a new sentence.
QStringList queries(int kind)
{
    std::mt19937 random(7 + kind);
    const Corpus &c = corpus();
    QStringList list;
    std::uniform_int_distribution<qsizetype> segment(0, c.segments.size() - 1);
    for (int i = 0; i < 200; ++i) {
        QString english = c.segments[segment(random)].english;
        if (kind == 0) {
            QStringList words = english.split(QLatin1Char(' '));
            words[std::uniform_int_distribution<qsizetype>(0, words.size() - 1)(random)] = QStringLiteral("changed");
            english = words.join(QLatin1Char(' '));
        } else if (kind == 2) {
            english = sentence(random);
        }
        list.append(english);
    }
    return list;
}

void lookUp(benchmark::State &state, int kind)
{
    const Corpus &c = corpus();
    const QStringList english = queries(kind);
    qsizetype i = 0;
    qsizetype found = 0;
    for (auto _ : state) {
        const QList<Suggestion> suggestions = c.index.lookup(english[i++ % english.size()]);
        found += suggestions.size();
        benchmark::DoNotOptimize(suggestions);
    }
    state.counters["suggestions"] = benchmark::Counter(double(found) / double(state.iterations()));
}

void BM_LookUpSimilar(benchmark::State &state)
{
    lookUp(state, 0);
}
BENCHMARK(BM_LookUpSimilar)->Unit(benchmark::kMillisecond);

void BM_LookUpExact(benchmark::State &state)
{
    lookUp(state, 1);
}
BENCHMARK(BM_LookUpExact)->Unit(benchmark::kMillisecond);

void BM_LookUpNew(benchmark::State &state)
{
    lookUp(state, 2);
}
BENCHMARK(BM_LookUpNew)->Unit(benchmark::kMillisecond);

// Fill Exact Matches asks for 100 % only, per entry.
void BM_LookUpExactOnly(benchmark::State &state)
{
    const Corpus &c = corpus();
    const QStringList english = queries(1);
    qsizetype i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(c.index.lookup(english[i++ % english.size()], 1, 100));
}
BENCHMARK(BM_LookUpExactOnly)->Unit(benchmark::kMicrosecond);

void BM_BuildIndex(benchmark::State &state)
{
    const Corpus &c = corpus();
    for (auto _ : state) {
        SegmentIndex index;
        index.add(c.segments);
        benchmark::DoNotOptimize(index);
    }
}
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same segments as a PO memory of 100,000 messages: adding it (reading
// the file and keeping its segments in the database), and what a session
// pays once per language to look them up, the segments read from the
// database into an index.
struct PoMemory {
    QTemporaryDir folder;
    QString path;
};

const PoMemory &poMemory()
{
    static const PoMemory *made = [] {
        auto *memory = new PoMemory;
        memory->path = memory->folder.filePath(QStringLiteral("memory.po"));
        QByteArray po = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
        const auto quoted = [](const QString &text) {
            return QString(text).replace(QLatin1String("\r\n"), QLatin1String("\\n")).toUtf8();
        };
        for (const Segment &segment : corpus().segments)
            po += "msgid \"" + quoted(segment.english) + "\"\nmsgstr \"" + quoted(segment.translation) + "\"\n\n";
        QFile file(memory->path);
        if (!file.open(QIODevice::WriteOnly) || file.write(po) != po.size())
            qFatal("cannot write %s", qPrintable(memory->path));
        return memory;
    }();
    return *made;
}

void BM_AddMemory(benchmark::State &state)
{
    const PoMemory &memory = poMemory();
    int round = 0;
    for (auto _ : state) {
        TranslationMemories memories(memory.folder.filePath(QStringLiteral("add-%1.sqlite").arg(round++)));
        benchmark::DoNotOptimize(memories.add(memory.path, QStringLiteral("de")));
    }
}
BENCHMARK(BM_AddMemory)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_IndexFromDatabase(benchmark::State &state)
{
    const PoMemory &memory = poMemory();
    TranslationMemories memories(memory.folder.filePath(QStringLiteral("index.sqlite")));
    const MemoryFile added = memories.add(memory.path, QStringLiteral("de"));
    for (auto _ : state) {
        const SegmentIndex index = memories.indexFor(QStringLiteral("de"));
        benchmark::DoNotOptimize(index);
    }
    state.counters["segments"] = added.segments;
}
BENCHMARK(BM_IndexFromDatabase)->Unit(benchmark::kMillisecond)->Iterations(3);

// A database that holds the PO memory's 100,000 segments, as an earlier run
// of the editor left it.
const QString &memoryDatabase()
{
    static const QString path = [] {
        const QString database = poMemory().folder.filePath(QStringLiteral("window.sqlite"));
        TranslationMemories(database).add(poMemory().path, QStringLiteral("de"));
        return database;
    }();
    return path;
}

// The longest the window's thread goes without turning its event loop while
// the work runs, from its start to its call of done: a timer at 1 ms on the
// thread notes the longest gap between its ticks.
double longestGapMs(const std::function<void(const std::function<void()> &done)> &work)
{
    QEventLoop loop;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    clock.start();
    tick.start();
    QTimer::singleShot(0, &loop, [&] { work([&] { loop.quit(); }); });
    loop.exec();
    longest = std::max(longest, clock.nsecsElapsed() - last);
    return double(longest) / 1e6;
}

#ifdef ORVA_MEMORY_SERVICE
// The suggestions' index of the 100,000 segments, as the window has it made
// the first time the edit dialog asks: the memories opened, their files
// checked, the segments read and indexed. longest_gap_ms is the window's
// longest unresponsive stretch meanwhile (the aim: below 50 ms).
void BM_WindowWhileIndexing(benchmark::State &state)
{
    const QString &database = memoryDatabase();
    double longest = 0;
    qsizetype segments = 0;
    for (auto _ : state) {
        MemoryService service(database);
        longest = std::max(longest, longestGapMs([&](const std::function<void()> &done) {
            QObject::connect(&service, &MemoryService::indexReady, &service, [&, done] {
                if (const auto index = service.index(QStringLiteral("de"))) {
                    segments = index->segmentCount();
                    done();
                }
            });
            if (service.index(QStringLiteral("de")))
                done();
        }));
    }
    state.counters["longest_gap_ms"] = longest;
    state.counters["segments"] = double(segments);
}
BENCHMARK(BM_WindowWhileIndexing)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

// The same work all on the window's thread, as the editor did it before:
// the whole of it is one unresponsive stretch.
void BM_WindowWhileIndexingOnItsThread(benchmark::State &state)
{
    const QString &database = memoryDatabase();
    double longest = 0;
    for (auto _ : state) {
        longest = std::max(longest, longestGapMs([&](const std::function<void()> &done) {
            TranslationMemories memories(database);
            memories.refresh();
            benchmark::DoNotOptimize(memories.indexFor(QStringLiteral("de")));
            done();
        }));
    }
    state.counters["longest_gap_ms"] = longest;
}
BENCHMARK(BM_WindowWhileIndexingOnItsThread)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // Qt SQL finds its SQLite driver through the application's plugin paths.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
