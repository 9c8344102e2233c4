// lngtool dump and a load into the editor's document of the large file (17
// sections of 30,000 entries, about 46 MB), beside glibc's iconv decoding the
// same bytes from code page 1252 to UTF-8: the least that turning those bytes
// into text costs. Each case shows its time as a multiple of iconv's in the
// counter x_iconv; the load shows the memory it keeps as a multiple of the
// file's size in x_file.
#include "document/languagedocument.h"
#include "language/codepage.h"
#include "language/languageerror.h"
#include "language/languagefile.h"
#include "lngtool/recordjson.h"

#include "largefiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace orva;

namespace {

using Clock = std::chrono::steady_clock;

const QByteArray &largeBytes()
{
    static const QByteArray bytes = writeLanguageRecord(bench::manyEntriesRecord(), bench::westernCodePage());
    return bytes;
}

// One pass of iconv over the bytes, 64 KB at a time into a reused buffer.
void iconvOnce(iconv_t converter, const QByteArray &bytes, std::vector<char> &out)
{
    constexpr std::size_t kChunk = 64 * 1024;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    for (qsizetype offset = 0; offset < bytes.size(); offset += qsizetype(kChunk)) {
        char *in = const_cast<char *>(bytes.constData()) + offset;
        std::size_t inLeft = std::min<std::size_t>(kChunk, std::size_t(bytes.size() - offset));
        while (inLeft > 0) {
            char *target = out.data();
            std::size_t outLeft = out.size();
            // Code page 1252 has five unassigned bytes, which glibc refuses;
            // the large file has none of them.
            if (iconv(converter, &in, &inLeft, &target, &outLeft) == std::size_t(-1) && errno != E2BIG)
                std::abort();
            benchmark::DoNotOptimize(out.data());
        }
    }
}

// Seconds per pass of iconv, as the iconv case measured it; measured here
// when that case did not run (a --benchmark_filter left it out).
double g_iconvSeconds = 0;

double iconvSeconds()
{
    if (g_iconvSeconds == 0) {
        iconv_t converter = iconv_open("UTF-8", "CP1252");
        if (converter == iconv_t(-1))
            std::abort();
        std::vector<char> out(3 * 64 * 1024);
        constexpr int kPasses = 5;
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < kPasses; ++i)
            iconvOnce(converter, largeBytes(), out);
        g_iconvSeconds = std::chrono::duration<double>(Clock::now() - start).count() / kPasses;
        iconv_close(converter);
    }
    return g_iconvSeconds;
}

// Sets the peak back to what is resident now, so that a later peak is the
// peak of what ran since; false where the kernel does not allow it.
bool resetPeak()
{
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5";
    clearRefs.flush();
    return bool(clearRefs);
}

void BM_IconvLarge(benchmark::State &state)
{
    iconv_t converter = iconv_open("UTF-8", "CP1252");
    if (converter == iconv_t(-1)) {
        state.SkipWithError("iconv cannot convert from CP1252");
        return;
    }
    std::vector<char> out(3 * 64 * 1024);
    Clock::duration spent {};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        iconvOnce(converter, largeBytes(), out);
        spent += Clock::now() - start;
    }
    iconv_close(converter);
    g_iconvSeconds = std::chrono::duration<double>(spent).count() / double(state.iterations());
    state.SetBytesProcessed(state.iterations() * largeBytes().size());
}

// What lngtool dump does with the file's bytes: read the record and write
// its JSON, here into a sink that only counts.
void BM_DumpLarge(benchmark::State &state)
{
    const double iconv = iconvSeconds();
    qsizetype written = 0;
    Clock::duration spent {};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const LanguageRecord record = readLanguageRecord(largeBytes(), bench::westernCodePage());
        writeRecordJson(record, [&written](QByteArrayView bytes) { written += bytes.size(); });
        spent += Clock::now() - start;
    }
    benchmark::DoNotOptimize(written);
    state.counters["x_iconv"] = std::chrono::duration<double>(spent).count() / double(state.iterations()) / iconv;
    state.SetBytesProcessed(state.iterations() * largeBytes().size());
}

// The JSON alone, the record already read: the writer's own time, and how
// far memory grows while it writes (its buffer; never the output).
void BM_DumpJsonOnlyLarge(benchmark::State &state)
{
    const double iconv = iconvSeconds();
    const LanguageRecord record = readLanguageRecord(largeBytes(), bench::westernCodePage());
    const bool peakReset = resetPeak();
    const long before = bench::statusKiB("VmRSS:");
    qsizetype written = 0;
    Clock::duration spent {};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        writeRecordJson(record, [&written](QByteArrayView bytes) { written += bytes.size(); });
        spent += Clock::now() - start;
    }
    if (peakReset)
        state.counters["peak_growth_KiB"] = double(bench::statusKiB("VmHWM:") - before);
    state.counters["json_MB"] = double(written) / double(state.iterations()) / 1e6;
    state.counters["x_iconv"] = std::chrono::duration<double>(spent).count() / double(state.iterations()) / iconv;
    state.SetBytesProcessed(state.iterations() * largeBytes().size());
}

// What Load does with the file once it is chosen: read it from disk, index
// it, merge it, in a document that keeps it. The memory kept is what the
// document holds afterwards, beside the file's size.
void BM_LoadDocumentLarge(benchmark::State &state)
{
    const double iconv = iconvSeconds();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.lng"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(largeBytes()) != largeBytes().size())
        std::abort();
    file.close();
    Clock::duration spent {};
    long kept = 0;
    for (auto _ : state) {
        const long before = bench::statusKiB("VmRSS:");
        LanguageDocument document;
        const Clock::time_point start = Clock::now();
        document.load(path, bench::westernCodePage());
        spent += Clock::now() - start;
        kept = std::max(kept, bench::statusKiB("VmRSS:") - before);
    }
    state.counters["x_iconv"] = std::chrono::duration<double>(spent).count() / double(state.iterations()) / iconv;
    state.counters["x_file"] = double(kept) * 1024 / double(largeBytes().size());
    state.SetBytesProcessed(state.iterations() * largeBytes().size());
}

// A 3 GB file of zeros (sparse, so it takes no room on disk), as the
// editor's Load and lngtool read it: refused at its first section header,
// with the memory that takes beside the file's size.
void BM_RefuseHugeZeroFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zeros.lng"));
    constexpr qint64 kSize = qint64(3) << 30;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(kSize))
        std::abort();
    file.close();
    const bool peakReset = resetPeak();
    const long before = bench::statusKiB("VmRSS:");
    for (auto _ : state) {
        try {
            readLanguageFileBytes(path);
            std::abort(); // the file was taken
        } catch (const LanguageError &) {
        }
    }
    if (peakReset)
        state.counters["peak_growth_KiB"] = double(bench::statusKiB("VmHWM:") - before);
}

} // namespace

BENCHMARK(BM_IconvLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DumpLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DumpJsonOnlyLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDocumentLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefuseHugeZeroFile)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
