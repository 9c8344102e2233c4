// A folder of 50 languages, each the standard file translated in its own code
// page with its own slips (a lost "!*!", access key or closing mark, an
// entry left in English): lngtool status and check --across over all of them,
// as the command runs them (reading every file, guessing its code page,
// writing the JSON to a string), and the checks across languages alone on
// records already read, for the whole folder and for one file as the
// editor's Warnings panel asks. And lngtool status over ten large files,
// with the most memory it held at once (peak_growth_KiB, the growth of the
// process's resident peak over what was resident before).
#include "largefiles.h"

#include "checks/checks.h"
#include "language/accesskey.h"
#include "language/codepage.h"
#include "language/languagefile.h"
#include "language/standardtext.h"
#include "languageset/accesskeyconflict.h"
#include "languageset/acrosscheck.h"
#include "languageset/keychoices.h"
#include "languageset/textwidths.h"
#if __has_include("languageset/samelanguage.h")
#include "languageset/samelanguage.h"
#endif
#include "languageset/setmember.h"
#include "lngtool/lngtool.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include <malloc.h>

using namespace orva;

namespace {

constexpr int kLanguages = 50;

struct Language {
    int codePage;
    QString word;
};

// A word of each page's own script, so that every file's bytes tell its page.
const QList<Language> &languages()
{
    static const QList<Language> list = {
        { 1250, QString::fromUtf8("Zażółć gęślą") },
        { 1251, QString::fromUtf8("Сохранить счёт") },
        { 1252, QString::fromUtf8("Rechnung öffnen") },
        { 1253, QString::fromUtf8("Αποθήκευση αρχείου") },
        { 1254, QString::fromUtf8("Faturayı yazdır") },
        { 1255, QString::fromUtf8("שמור קובץ") },
        { 1256, QString::fromUtf8("حفظ الملف") },
        { 1257, QString::fromUtf8("Išsaugoti sąskaitą") },
        { 932, QString::fromUtf8("請求書を保存") },
        { 936, QString::fromUtf8("保存发票") },
        { 949, QString::fromUtf8("송장 저장") },
        { 950, QString::fromUtf8("儲存發票") },
    };
    return list;
}

// The standard text's conventions kept, most of the time.
QString translation(const QString &standard, const QString &word, int language, int index)
{
    const int slip = (language * 31 + index * 7) % 97;
    QString text;
    // The key on a letter of the word that changes from entry to entry, as
    // each language gives its menus keys of its own.
    const qsizetype key = (index * 5 + language) % word.size();
    if (accessKeysOf(standard).hasKey() && slip != 1)
        text += word.left(key) + u'&' + word.mid(key);
    else
        text += word;
    // The language's number too: languages of one page write other words,
    // as other languages do, and are not taken for one language.
    text += QStringLiteral(" %1-%2").arg(language).arg(index);
    for (int i = 0; i < lineBreakCount(standard); ++i)
        text += QStringLiteral("\r\n") + word;
    for (int i = 0; i < placeholderCount(standard) - (slip == 2 ? 1 : 0); ++i)
        text += QStringLiteral(" !*!");
    switch (textEnding(standard)) {
    case TextEnding::Colon:
        text += slip == 3 ? QString() : QStringLiteral(":");
        break;
    case TextEnding::Ellipsis:
        text += slip == 4 ? QStringLiteral("…") : QStringLiteral("...");
        break;
    case TextEnding::Period:
        text += u'.';
        break;
    case TextEnding::Question:
        text += u'?';
        break;
    case TextEnding::Exclamation:
        text += u'!';
        break;
    case TextEnding::Other:
        break;
    }
    return text;
}

// The 50 files, written once into a folder that lasts as long as the program.
const QStringList &languageFiles()
{
    static QTemporaryDir dir;
    static const QStringList files = [] {
        QStringList paths;
        const LanguageRecord &standard = standardRecord();
        for (int language = 0; language < kLanguages; ++language) {
            const Language &page = languages()[language % languages().size()];
            LanguageRecord record = standard;
            for (Section section : recordOrder()) {
                for (int i = 0; i < record.entryCount(section); ++i) {
                    const QString text = standard.entry(section, i);
                    // A share of each language's entries is still English.
                    if (section != Section::Spare && !text.isEmpty() && (language + i * 3) % 11 != 0)
                        record.setEntry(section, i, translation(text, page.word, language, i));
                }
            }
            paths.append(dir.filePath(QStringLiteral("lang%1.lng").arg(language)));
            const QByteArray bytes = writeLanguageRecord(record, *CodePage::fromNumber(page.codePage));
            QFile file(paths.last());
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                std::abort();
        }
        return paths;
    }();
    return files;
}

// Runs lngtool in-process over the 50 files as often as the benchmark asks;
// the status it must end with tells a run that went wrong. Returns how much
// it wrote to standard output.
qsizetype timeTool(benchmark::State &state, const QStringList &args, int expectedStatus)
{
    const QStringList all = args + languageFiles();
    qsizetype written = 0;
    for (auto _ : state) {
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        if (runLngtool(all, outStream, errStream) != expectedStatus)
            std::abort();
        written = out.size();
    }
    benchmark::DoNotOptimize(written);
    return written;
}

// lngtool status --format json over the 50 files, each in the page its bytes suggest.
void BM_Status50(benchmark::State &state)
{
    timeTool(state, { QStringLiteral("status"), QStringLiteral("--format"), QStringLiteral("json") }, kLngtoolOk);
}

// lngtool report over the 50 files, as one page and as CSV.
void BM_Report50Html(benchmark::State &state)
{
    const qsizetype written = timeTool(state, { QStringLiteral("report") }, kLngtoolOk);
    state.counters["html_KB"] = double(written) / 1e3;
}

void BM_Report50Csv(benchmark::State &state)
{
    timeTool(state, { QStringLiteral("report"), QStringLiteral("--format"), QStringLiteral("csv") }, kLngtoolOk);
}

// The same with --codepage: no guessing, every file read in one page.
void BM_Status50GivenPage(benchmark::State &state)
{
    timeTool(state,
        { QStringLiteral("status"), QStringLiteral("--format"), QStringLiteral("json"), QStringLiteral("--codepage"),
            QStringLiteral("1252") },
        kLngtoolOk);
}

// lngtool check --across --format json over the 50 files.
void BM_CheckAcross50(benchmark::State &state)
{
    const qsizetype written = timeTool(state,
        { QStringLiteral("check"), QStringLiteral("--across"), QStringLiteral("--format"), QStringLiteral("json") },
        kLngtoolFindings);
    state.counters["json_KB"] = double(written) / 1e3;
}

QList<SetMember> readMembers()
{
    QList<SetMember> members;
    for (const QString &path : languageFiles())
        members.append(readSetMember(path, std::nullopt, *CodePage::fromNumber(1252)));
    return members;
}

QList<const LanguageRecord *> recordsOf(const QList<SetMember> &members)
{
    QList<const LanguageRecord *> records;
    for (const SetMember &member : members)
        records.append(member.record ? &*member.record : nullptr);
    return records;
}

// The checks across languages alone, the 50 records read.
void BM_AcrossOnly50(benchmark::State &state)
{
    const QList<SetMember> members = readMembers();
    const QList<const LanguageRecord *> records = recordsOf(members);
    qsizetype found = 0;
    for (auto _ : state)
        found = checkAcross(records, standardRecord()).size();
    state.counters["findings"] = double(found);
}

// One file's findings against the 49 others: the open file in the editor.
void BM_AcrossOneOf50(benchmark::State &state)
{
    const QList<SetMember> members = readMembers();
    const QList<const LanguageRecord *> records = recordsOf(members);
    qsizetype found = 0;
    for (auto _ : state)
        found = checkAcross(records, standardRecord(), 0).size();
    state.counters["findings"] = double(found);
}

#if __has_include("languageset/samelanguage.h")
// Telling which of the 50 files hold one language, the records read: each
// compared with every earlier one, as none is of another's language. The
// editor does as much for the open file and its folder as either changes.
void BM_SameLanguages50(benchmark::State &state)
{
    const QList<SetMember> members = readMembers();
    const QList<const LanguageRecord *> records = recordsOf(members);
    qsizetype repeated = 0;
    for (auto _ : state) {
        const QList<SameLanguage> found = findSameLanguages(records, standardRecord());
        repeated = std::count_if(found.begin(), found.end(), [](const SameLanguage &one) { return one.as >= 0; });
    }
    if (repeated != 0)
        std::abort(); // 50 languages, each its own
}
BENCHMARK(BM_SameLanguages50)->Unit(benchmark::kMillisecond);
#endif

// Reading the 50 files for comparing, each in the page its bytes suggest.
void BM_ReadMembers50(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(readMembers());
}

// Ten files of about 8 MB each: every standard entry a text of 14,000
// characters, within what the editor and lngtool read as a language file.
const QStringList &largeFiles()
{
    static QTemporaryDir dir;
    static const QStringList files = [] {
        LanguageRecord record = standardRecord();
        const QString sentence = QString::fromUtf8("Die Rechnung wird gedruckt, sobald alle Posten geprüft sind. ");
        QString text = sentence.repeated(14'000 / sentence.size() + 1);
        text.truncate(14'000);
        for (Section section : recordOrder()) {
            for (int i = 0; i < record.entryCount(section); ++i)
                record.setEntry(section, i, text);
        }
        const QByteArray bytes = writeLanguageRecord(record, *CodePage::fromNumber(1252));
        QStringList paths;
        for (int i = 0; i < 10; ++i) {
            paths.append(dir.filePath(QStringLiteral("large%1.lng").arg(i)));
            QFile file(paths.last());
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                std::abort();
        }
        return paths;
    }();
    return files;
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

// lngtool status over the ten large files: what it holds at once is what
// grows with the number of files.
void BM_StatusLarge10(benchmark::State &state)
{
    const QStringList args = QStringList { QStringLiteral("status") } + largeFiles();
    const qint64 fileBytes = QFileInfo(largeFiles().first()).size();
    long growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // What an earlier pass freed is given back first, or the peak
        // would be that of the process's heap rather than of this pass.
        malloc_trim(0);
        const bool peakReset = resetPeak();
        const long before = bench::statusKiB("VmRSS:");
        state.ResumeTiming();
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        if (runLngtool(args, outStream, errStream) != kLngtoolOk)
            std::abort();
        benchmark::DoNotOptimize(out);
        if (peakReset)
            growth = std::max(growth, bench::statusKiB("VmHWM:") - before);
    }
    state.counters["peak_growth_KiB"] = double(growth);
    state.counters["file_KiB"] = double(fileBytes) / 1024;
}

// lngtool check --access-keys on one file of the folder: the 49 others read
// and judged from, as the command runs it.
void BM_CheckAccessKeys50(benchmark::State &state)
{
    const QStringList args { QStringLiteral("check"), languageFiles().first(), QStringLiteral("--access-keys") };
    qsizetype written = 0;
    for (auto _ : state) {
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        if (runLngtool(args, outStream, errStream) == kLngtoolError)
            std::abort();
        written = out.size();
    }
    benchmark::DoNotOptimize(written);
}

// The access-key conflicts of one file against the 49 others, the records
// read: the evidence made (every record's keys) and the whole file judged,
// as the editor does when the Warnings panel's box is ticked.
void BM_AccessKeysOneOf50(benchmark::State &state)
{
    const QList<SetMember> members = readMembers();
    QList<const LanguageRecord *> others = recordsOf(members);
    const LanguageRecord *own = others.takeFirst();
    qsizetype found = 0;
    for (auto _ : state) {
        const AccessKeyEvidence evidence(standardRecord(), others, {});
        found = findAccessKeyConflicts(evidence, *own).size();
    }
    state.counters["conflicts"] = double(found);
}

// What a keystroke in the edit dialog asks of the layer below once the
// evidence is made: the keys the typed text can take, each with who takes
// it, and the text's conflicts, on the largest section's menu entry.
void BM_KeysPerKeystroke50(benchmark::State &state)
{
    const QList<SetMember> members = readMembers();
    QList<const LanguageRecord *> others = recordsOf(members);
    const LanguageRecord *own = others.takeFirst();
    const AccessKeyEvidence evidence(standardRecord(), others, {});
    const EntryRef entry { Section::Common, 2 };
    const QString typed = QStringLiteral("&Konfiguration der Optionen 12");
    const CodePage codePage = *CodePage::fromNumber(1252);
    const LanguageRecord standard = standardRecord();
    qsizetype offered = 0;
    for (auto _ : state) {
        offered = keyChoices(&evidence, standard, *own, entry, typed, codePage).size();
        benchmark::DoNotOptimize(findAccessKeyConflicts(evidence, *own, entry, typed));
    }
    state.counters["keys"] = double(offered);
    state.counters["shown_together"] = double(evidence.shownWith(entry).size());
}

// Both checks that judge one file from the folder, as one lngtool run: the
// 49 other files read once, the access keys judged and every text measured.
void BM_CheckAccessKeysAndWidths50(benchmark::State &state)
{
    const QStringList args { QStringLiteral("check"), languageFiles().first(), QStringLiteral("--access-keys"),
        QStringLiteral("--widths") };
    for (auto _ : state) {
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        if (runLngtool(args, outStream, errStream) == kLngtoolError)
            std::abort();
        benchmark::DoNotOptimize(out);
    }
}

// The rooms of every entry from the 49 records read, and the whole file
// measured against them, as ticking the Warnings panel's box does.
void BM_WidthsOneOf50(benchmark::State &state)
{
    const QList<SetMember> members = readMembers();
    QList<const LanguageRecord *> others = recordsOf(members);
    const LanguageRecord *own = others.takeFirst();
    QStringList names;
    for (const SetMember &member : members.mid(1))
        names.append(member.path);
    qsizetype found = 0;
    for (auto _ : state) {
        const WidthRooms rooms(gridFont(), standardRecord(), others, names);
        found = findWidths(rooms, *own, kWidthTolerancePercent).size();
    }
    state.counters["findings"] = double(found);
}

} // namespace

BENCHMARK(BM_CheckAccessKeysAndWidths50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WidthsOneOf50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckAccessKeys50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AccessKeysOneOf50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeysPerKeystroke50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Status50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatusLarge10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Report50Html)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Report50Csv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Status50GivenPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckAcross50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMembers50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AcrossOnly50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AcrossOneOf50)->Unit(benchmark::kMillisecond);

// The widths are measured in a font: Qt's GUI library, offscreen.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
