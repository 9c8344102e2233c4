// lngtool merge of three versions of one file, beside lngtool dump of one of
// them: the standard file, the large file of 17 sections of 30,000 entries
// (about 46 MB, of which the merge keeps the editor's sizes, as Load does)
// and the standard file with every text 64,000 characters long (about 37
// MB, all kept). Each side changes every hundredth entry, a few of them
// alike and a few differently. The counter x_dump is the merge's time as a
// multiple of the dump's; x_files the most memory the merge adds at once
// as a multiple of the three files' size together. Both run in-process, as
// the executable runs them, writing to the disk and to /dev/null.
#include "lngtool/lngtool.h"

#include "largefiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <map>

using namespace orva;

namespace {

using Clock = std::chrono::steady_clock;

enum class Files { Standard, ManyEntries, LongTexts };

LanguageRecord baseRecord(Files files)
{
    switch (files) {
    case Files::Standard:
        return standardRecord();
    case Files::ManyEntries:
        return bench::manyEntriesRecord();
    case Files::LongTexts:
        return bench::longTextsRecord();
    }
    return {};
}

// Every hundredth entry of each section changed by one side; of those, every
// third by the other side as well, alike, and every seventh differently.
LanguageRecord sideRecord(const LanguageRecord &base, bool mine)
{
    LanguageRecord record = base;
    for (Section section : recordOrder()) {
        for (int i = mine ? 0 : 50; i < record.entryCount(section); i += 100)
            record.setEntry(
                section, i, record.entry(section, i) + (mine ? QStringLiteral(" mein") : QStringLiteral(" ihr")));
        for (int i = 1; i < record.entryCount(section); i += 300)
            record.setEntry(section, i, QStringLiteral("beide gleich"));
        for (int i = 2; i < record.entryCount(section); i += 700)
            record.setEntry(section, i, mine ? QStringLiteral("meins") : QStringLiteral("ihres"));
    }
    return record;
}

struct Versions {
    QTemporaryDir dir;
    QString base, mine, theirs, out;
    qint64 bytes = 0; // the three together
};

const Versions &versions(Files files)
{
    static std::map<Files, std::unique_ptr<Versions>> made;
    std::unique_ptr<Versions> &versions = made[files];
    if (!versions) {
        versions = std::make_unique<Versions>();
        const LanguageRecord base = baseRecord(files);
        const auto write = [&](const QString &name, const LanguageRecord &record) {
            const QString path = versions->dir.filePath(name);
            writeLanguageFile(path, record, bench::westernCodePage());
            versions->bytes += QFile(path).size();
            return path;
        };
        versions->base = write(QStringLiteral("base.lng"), base);
        versions->mine = write(QStringLiteral("mine.lng"), sideRecord(base, true));
        versions->theirs = write(QStringLiteral("theirs.lng"), sideRecord(base, false));
        versions->out = versions->dir.filePath(QStringLiteral("out.lng"));
    }
    return *versions;
}

bool resetPeak()
{
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5";
    clearRefs.flush();
    return bool(clearRefs);
}

int lngtool(const QStringList &args)
{
    QFile sink(QStringLiteral("/dev/null"));
    if (!sink.open(QIODevice::WriteOnly))
        std::abort();
    QString errors;
    QTextStream out(&sink);
    QTextStream err(&errors);
    return runLngtool(args, out, err);
}

double dumpSeconds(Files files)
{
    static std::map<Files, double> seconds;
    if (!seconds.count(files)) {
        constexpr int kPasses = 3;
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < kPasses; ++i)
            if (lngtool({ "dump", versions(files).mine, "--codepage", "1252" }) != kLngtoolOk)
                std::abort();
        seconds[files] = std::chrono::duration<double>(Clock::now() - start).count() / kPasses;
    }
    return seconds[files];
}

void BM_Dump(benchmark::State &state, Files files)
{
    const Versions &made = versions(files);
    for (auto _ : state)
        if (lngtool({ "dump", made.mine, "--codepage", "1252" }) != kLngtoolOk)
            state.SkipWithError("dump failed");
    state.counters["file_MB"] = double(QFile(made.mine).size()) / 1e6;
}

void BM_Merge(benchmark::State &state, Files files)
{
    const Versions &made = versions(files);
    const double dump = dumpSeconds(files);
    const bool peakReset = resetPeak();
    const long before = bench::statusKiB("VmRSS:");
    Clock::duration spent {};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const int status = lngtool(
            { "merge", made.base, made.mine, made.theirs, "-o", made.out, "--codepage", "1252", "--no-backup" });
        spent += Clock::now() - start;
        if (status != kLngtoolFindings) // every side has conflicts
            state.SkipWithError("merge did not end with conflicts");
    }
    state.counters["x_dump"] = std::chrono::duration<double>(spent).count() / double(state.iterations()) / dump;
    if (peakReset)
        state.counters["x_files"] = double(bench::statusKiB("VmHWM:") - before) * 1024 / double(made.bytes);
    state.counters["files_MB"] = double(made.bytes) / 1e6;
}

} // namespace

BENCHMARK_CAPTURE(BM_Dump, standard, Files::Standard)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Merge, standard, Files::Standard)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Dump, manyEntries, Files::ManyEntries)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Merge, manyEntries, Files::ManyEntries)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Dump, longTexts, Files::LongTexts)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Merge, longTexts, Files::LongTexts)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
