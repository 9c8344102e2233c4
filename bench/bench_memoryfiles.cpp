// Reading memory files as Tools > Translation Memories reads them, and
// lngtool's XLIFF import: a TMX whose units carry many attributes each, one
// element with very many attributes, elements nested deep each declaring a
// namespace, and a large TMX of plain units. Beside
// the time, peak_heap_MB is the most heap in use at once while reading and
// x_input that peak as a multiple of the file's size; error is 1 where the
// file was refused.
//
// The heap is counted here by standing in for malloc and its kin, so that
// every allocation of Qt's and of the readers' is seen.

#include "interchange/tmx.h"
#include "interchange/xliff.h"
#include "language/languageerror.h"
#include "memory/memorysources.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <malloc.h>

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *pointer, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void __libc_free(void *pointer);
}

namespace {

std::atomic<long long> g_inUse { 0 };
std::atomic<long long> g_peak { 0 };

void *counted(void *pointer)
{
    if (pointer) {
        const long long now = g_inUse.fetch_add(static_cast<long long>(malloc_usable_size(pointer)))
            + static_cast<long long>(malloc_usable_size(pointer));
        long long peak = g_peak.load();
        while (now > peak && !g_peak.compare_exchange_weak(peak, now)) { }
    }
    return pointer;
}

void uncount(void *pointer)
{
    if (pointer)
        g_inUse.fetch_sub(static_cast<long long>(malloc_usable_size(pointer)));
}

} // namespace

extern "C" {
void *malloc(size_t size)
{
    return counted(__libc_malloc(size));
}
void *calloc(size_t count, size_t size)
{
    return counted(__libc_calloc(count, size));
}
void *realloc(void *pointer, size_t size)
{
    uncount(pointer);
    void *moved = __libc_realloc(pointer, size);
    if (!moved && size != 0) {
        counted(pointer); // the old block stays
        return nullptr;
    }
    return counted(moved);
}
void free(void *pointer)
{
    uncount(pointer);
    __libc_free(pointer);
}
void *memalign(size_t alignment, size_t size)
{
    return counted(__libc_memalign(alignment, size));
}
void *aligned_alloc(size_t alignment, size_t size)
{
    return counted(__libc_memalign(alignment, size));
}
int posix_memalign(void **pointer, size_t alignment, size_t size)
{
    *pointer = counted(__libc_memalign(alignment, size));
    return *pointer || size == 0 ? 0 : ENOMEM;
}
}

using namespace orva;

namespace {

// The heap the work needs at its most, beyond what was in use before it.
template <typename Work> double peakHeapMB(Work work)
{
    const long long before = g_inUse.load();
    g_peak.store(before);
    work();
    return double(g_peak.load() - before) / 1e6;
}

QByteArray tmxOf(const QByteArray &units)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tmx version=\"1.4\">\n<header srclang=\"en\"/>\n<body>\n"
        + units + "</body>\n</tmx>\n";
}

QByteArray unit(int i, const QByteArray &attributes = {})
{
    const QByteArray n = QByteArray::number(i);
    return "<tu tuid=\"Messages/" + n + "\"" + attributes + ">\n<tuv xml:lang=\"en\"><seg>Save the invoice number " + n
        + " before printing it</seg></tuv>\n<tuv xml:lang=\"de\"><seg>Rechnung Nummer " + n
        + " vor dem Drucken speichern</seg></tuv>\n</tu>\n";
}

// Units that each carry attributes a tool of its own wrote, about 2.3 MB.
QByteArray manyAttributesTmx(int perUnit)
{
    QByteArray units;
    for (int i = 0; units.size() < 2'300'000; ++i) {
        QByteArray attributes;
        for (int a = 0; a < perUnit; ++a)
            attributes += " x-p" + QByteArray::number(a) + "=\"v\"";
        units += unit(i, attributes);
    }
    return tmxOf(units);
}

// One unit with the attributes.
QByteArray oneElementTmx(int attributes)
{
    QByteArray list;
    for (int a = 0; a < attributes; ++a)
        list += " x-p" + QByteArray::number(a) + "=\"v\"";
    return tmxOf(unit(0, list) + unit(1));
}

// Plain units up to the size.
QByteArray bigTmx(qsizetype size)
{
    QByteArray units;
    for (int i = 0; units.size() < size; ++i)
        units += unit(i);
    return tmxOf(units);
}

QString written(QTemporaryDir &folder, const QByteArray &bytes)
{
    QFile file(folder.filePath(QStringLiteral("memory.tmx")));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(file.fileName()));
    return file.fileName();
}

// Reads the file as a memory of German, as the window does.
void readMemory(benchmark::State &state, const QByteArray &bytes)
{
    QTemporaryDir folder;
    const QString path = written(folder, bytes);
    double peak = 0;
    bool refused = false;
    qsizetype segments = 0;
    for (auto _ : state) {
        peak = std::max(peak, peakHeapMB([&] {
            try {
                segments = readMemoryFile(path, QStringLiteral("de")).segments.size();
            } catch (const LanguageError &) {
                refused = true;
            }
        }));
    }
    state.counters["input_MB"] = double(bytes.size()) / 1e6;
    state.counters["peak_heap_MB"] = peak;
    state.counters["x_input"] = peak / (double(bytes.size()) / 1e6);
    state.counters["segments"] = double(segments);
    state.counters["error"] = refused ? 1 : 0;
}

void BM_MemoryManyAttributesPerUnit(benchmark::State &state)
{
    readMemory(state, manyAttributesTmx(int(state.range(0))));
}
BENCHMARK(BM_MemoryManyAttributesPerUnit)->Arg(10)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MemoryOneElementManyAttributes(benchmark::State &state)
{
    readMemory(state, oneElementTmx(int(state.range(0))));
}
BENCHMARK(BM_MemoryOneElementManyAttributes)
    ->Arg(10'000)
    ->Arg(20'000)
    ->Arg(40'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Elements nested inside a unit, each declaring a namespace of its own: the
// XML reader looks each name's namespace up among all those in scope.
void BM_MemoryNestedNamespaces(benchmark::State &state)
{
    const int depth = int(state.range(0));
    QByteArray nested;
    for (int i = 0; i < depth; ++i)
        nested += "<n xmlns:p" + QByteArray::number(i) + "=\"urn:n\">";
    for (int i = 0; i < depth; ++i)
        nested += "</n>";
    QByteArray bytes = unit(0);
    bytes.insert(bytes.indexOf('>') + 1, nested);
    readMemory(state, tmxOf(bytes));
}
BENCHMARK(BM_MemoryNestedNamespaces)->Arg(10'000)->Arg(40'000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MemoryBigTmx(benchmark::State &state)
{
    readMemory(state, bigTmx(state.range(0) << 20));
}
BENCHMARK(BM_MemoryBigTmx)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond)->Iterations(1);

// lngtool import-xliff's reading of an XLIFF whose trans-units carry many
// attributes each, about 2.3 MB.
void BM_XliffManyAttributesPerUnit(benchmark::State &state)
{
    const int perUnit = int(state.range(0));
    QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xliff version=\"1.2\"><file original=\"de.lng\" "
                       "source-language=\"en\" datatype=\"plaintext\"><body>\n";
    for (int i = 0; bytes.size() < 2'300'000; ++i) {
        bytes += "<trans-unit id=\"Messages/" + QByteArray::number(i) + "\"";
        for (int a = 0; a < perUnit; ++a)
            bytes += " x-p" + QByteArray::number(a) + "=\"v\"";
        bytes += "><source>Save the invoice</source><target state=\"translated\">Rechnung speichern</target>"
                 "</trans-unit>\n";
    }
    bytes += "</body></file></xliff>\n";
    double peak = 0;
    bool refused = false;
    for (auto _ : state) {
        peak = std::max(peak, peakHeapMB([&] {
            try {
                benchmark::DoNotOptimize(readXliff(bytes));
            } catch (const LanguageError &) {
                refused = true;
            }
        }));
    }
    state.counters["input_MB"] = double(bytes.size()) / 1e6;
    state.counters["peak_heap_MB"] = peak;
    state.counters["x_input"] = peak / (double(bytes.size()) / 1e6);
    state.counters["error"] = refused ? 1 : 0;
}
BENCHMARK(BM_XliffManyAttributesPerUnit)->Arg(10)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
