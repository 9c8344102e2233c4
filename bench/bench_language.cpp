// Throughput of the language core, each beside a plain memory copy of the
// same bytes so that the ratio to memory bandwidth shows.
#include "checks/checks.h"
#include "language/codepage.h"
#include "language/codepagedetector.h"
#include "language/languagefile.h"
#include "language/merge.h"
#include "language/standardtext.h"

#include "largefiles.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

using namespace orva;

namespace {

const CodePage &codePage()
{
    return bench::westernCodePage();
}

const QByteArray &standardBytes()
{
    static const QByteArray bytes = writeLanguageRecord(standardRecord(), codePage());
    return bytes;
}

// About 50 MB: the standard record with every section grown to many entries
// of translated-looking text, accents included.
const LanguageRecord &largeRecord()
{
    static const LanguageRecord record = bench::manyEntriesRecord();
    return record;
}

const QByteArray &largeBytes()
{
    static const QByteArray bytes = writeLanguageRecord(largeRecord(), codePage());
    return bytes;
}

const CodePage &japanese()
{
    static const CodePage cp = *CodePage::fromNumber(932);
    return cp;
}

// The same shape in Japanese, code page 932: two bytes for most characters.
const LanguageRecord &largeJapaneseRecord()
{
    static const LanguageRecord record = bench::manyEntriesRecord(
        QString::fromUtf8("請求書番号 !*! の合計金額を確認してから保存してください。\r\n二行目 ABC-123"));
    return record;
}

const QByteArray &largeJapaneseBytes()
{
    static const QByteArray bytes = writeLanguageRecord(largeJapaneseRecord(), japanese());
    return bytes;
}

void memoryCopy(benchmark::State &state, const QByteArray &source)
{
    QByteArray target(source.size(), Qt::Uninitialized);
    for (auto _ : state) {
        std::memcpy(target.data(), source.constData(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * source.size());
}

void BM_MemoryCopyStandard(benchmark::State &state)
{
    memoryCopy(state, standardBytes());
}
void BM_MemoryCopyLarge(benchmark::State &state)
{
    memoryCopy(state, largeBytes());
}

void read(benchmark::State &state, const QByteArray &bytes, const CodePage &cp = codePage())
{
    for (auto _ : state)
        benchmark::DoNotOptimize(readLanguageRecord(bytes, cp));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void write(benchmark::State &state, const LanguageRecord &record, qsizetype size, const CodePage &cp = codePage())
{
    for (auto _ : state)
        benchmark::DoNotOptimize(writeLanguageRecord(record, cp));
    state.SetBytesProcessed(state.iterations() * size);
}

void BM_ReadStandard(benchmark::State &state)
{
    read(state, standardBytes());
}
void BM_WriteStandard(benchmark::State &state)
{
    write(state, standardRecord(), standardBytes().size());
}
// The reader on the large file, with its speed as a share of a memory copy
// of the same bytes in the counter of_memcpy.
void BM_ReadLarge(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const QByteArray &bytes = largeBytes();
    QByteArray target(bytes.size(), Qt::Uninitialized);
    // The first copy pays for the target's pages; the ones timed do not.
    std::memcpy(target.data(), bytes.constData(), bytes.size());
    constexpr int kCopies = 10;
    const Clock::time_point copyStart = Clock::now();
    for (int i = 0; i < kCopies; ++i) {
        std::memcpy(target.data(), bytes.constData(), bytes.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    const double copySeconds = std::chrono::duration<double>(Clock::now() - copyStart).count() / kCopies;
    Clock::duration spent {};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(readLanguageRecord(bytes, codePage()));
        spent += Clock::now() - start;
    }
    state.counters["of_memcpy"]
        = copySeconds / (std::chrono::duration<double>(spent).count() / double(state.iterations()));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
void BM_WriteLarge(benchmark::State &state)
{
    write(state, largeRecord(), largeBytes().size());
}
void BM_ReadLarge932(benchmark::State &state)
{
    read(state, largeJapaneseBytes(), japanese());
}
void BM_WriteLarge932(benchmark::State &state)
{
    write(state, largeJapaneseRecord(), largeJapaneseBytes().size(), japanese());
}

// Merging a file of an older release: every section one entry short, so the
// whole merge runs, the temporary standard record included.
void BM_MergeStandard(benchmark::State &state)
{
    LanguageRecord older = standardRecord();
    for (Section section : recordOrder()) {
        if (section != Section::Spare)
            older.resizeSection(section, builtInUpperBound(section) - 1);
    }
    for (auto _ : state) {
        LanguageRecord record = older;
        AddNewStandardText(record);
        benchmark::DoNotOptimize(record);
    }
    state.SetBytesProcessed(state.iterations() * standardBytes().size());
}

// The editor checks every entry after a load and one entry on every keystroke.
// A translated record makes every check run to the end: no text is skipped
// as empty, and each one passes through the code page.
LanguageRecord translatedStandardRecord()
{
    LanguageRecord record = standardRecord();
    for (Section section : recordOrder()) {
        for (int i = 0; i < record.entryCount(section); ++i)
            record.setEntry(section, i, record.entry(section, i) + QString::fromUtf8(" übersetzt"));
    }
    return record;
}

void BM_CheckStandardUntranslated(benchmark::State &state)
{
    const LanguageRecord standard = standardRecord();
    const TextChecker checker(codePage());
    for (auto _ : state)
        benchmark::DoNotOptimize(checker.checkRecord(standard, standard));
}

void BM_CheckStandardTranslated(benchmark::State &state)
{
    const LanguageRecord standard = standardRecord();
    const LanguageRecord record = translatedStandardRecord();
    const TextChecker checker(codePage());
    for (auto _ : state)
        benchmark::DoNotOptimize(checker.checkRecord(record, standard));
}

// Every one of the 510,000 entries of the large record has a standard text of
// its own here, so every entry is checked.
void BM_CheckLarge(benchmark::State &state)
{
    LanguageRecord standard = largeRecord();
    const QString english
        = QStringLiteral("Translated text for invoice no. !*! - please check, then save.\r\nSecond line");
    for (Section section : recordOrder()) {
        for (int i = 0; i < standard.entryCount(section); ++i)
            standard.setEntry(section, i, english);
    }
    const TextChecker checker(codePage());
    for (auto _ : state)
        benchmark::DoNotOptimize(checker.checkRecord(largeRecord(), standard));
    state.SetItemsProcessed(state.iterations() * 17 * 30'000);
}

// The checks after a load of the long-texts file (580 texts of 64,000
// characters, about 37 MB), read from its bytes as a load reads it.
void BM_CheckLongTexts(benchmark::State &state)
{
    const QByteArray bytes = writeLanguageRecord(bench::longTextsRecord(), codePage());
    const LanguageRecord record = readLanguageRecord(bytes, codePage());
    const LanguageRecord standard = standardRecord();
    const TextChecker checker(codePage());
    for (auto _ : state)
        benchmark::DoNotOptimize(checker.checkRecord(record, standard));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// One keystroke in the edit dialog: a text of a few words, and a long one.
void BM_CheckOneText(benchmark::State &state)
{
    const TextChecker checker(codePage());
    const QString standard = standardRecord().entry(Section::Messages, 52);
    QString text = QString::fromUtf8("Fehler beim Sichern nach: !*!\r\nOK drücken, um es weiter zu versuchen");
    text = text.repeated(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(checker.checkText(text, standard));
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

// The worst text for the code page check: 65,535 characters that code page
// 1252 cannot hold, 20,000 of them distinct.
void BM_CheckOneLossyText(benchmark::State &state)
{
    const TextChecker checker(codePage());
    QString text;
    for (int i = 0; i < 65'535; ++i)
        text += QChar(char16_t(0x4E00 + i % 20'000));
    for (auto _ : state)
        benchmark::DoNotOptimize(checker.checkText(text, u"Text"));
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

// The code page detector after a load: the standard record in Japanese
// (every text Japanese, read as 1252), and the English one, which it skips.
void BM_SuggestJapaneseStandard(benchmark::State &state)
{
    LanguageRecord record = standardRecord();
    const QString text = QString::fromUtf8("請求書番号 !*! の合計金額を確認してから保存してください。");
    for (Section section : recordOrder())
        for (int i = 0; i < record.entryCount(section); ++i)
            record.setEntry(section, i, text);
    const QByteArray bytes = writeLanguageRecord(record, japanese());
    const LanguageRecord misread = readLanguageRecord(bytes, codePage());
    for (auto _ : state)
        benchmark::DoNotOptimize(suggestCodePage(misread, codePage()));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_SuggestEnglishStandard(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(suggestCodePage(standardRecord(), codePage()));
    state.SetBytesProcessed(state.iterations() * standardBytes().size());
}

} // namespace

BENCHMARK(BM_MemoryCopyStandard);
BENCHMARK(BM_ReadStandard);
BENCHMARK(BM_WriteStandard);
BENCHMARK(BM_MergeStandard);
BENCHMARK(BM_CheckStandardUntranslated)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckStandardTranslated)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckOneText)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckOneLossyText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryCopyLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckLongTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuggestEnglishStandard);
BENCHMARK(BM_SuggestJapaneseStandard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLarge932)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteLarge932)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
