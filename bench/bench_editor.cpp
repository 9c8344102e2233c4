// The editor's start-up and its load of a real-sized language file, each
// beside the toolkit's floor: a bare Qt main window with a menu bar and a
// table, the least a window of this kind costs. Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_editor
#if __has_include("ui/prompter.h")
#include "ui/prompter.h"
#else
#include "mainwindow/prompter.h"
#endif
#if __has_include("document/languagedocument.h")
#include "document/languagedocument.h"
#endif
#include "document/translationoverview.h"
#include "gridorder/gridorder.h"
#include "language/codepage.h"
#include "language/languagefile.h"
#include "language/merge.h"
#include "language/standardtext.h"
#include "languageset/languagefolder.h"
#include "views/grid.h"
#include "mainwindow/languagespanelcommand.h"
#include "mainwindow/orvatext.h"
#include "mainwindow/searchcommands.h"
#include "mainwindow/warningscommands.h"
#include "views/warningspanel.h"
#include "ui/qtprompter.h"

#include "largefiles.h"
#include "silentprompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QMainWindow>
#include <QMenuBar>
#include <QSaveFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

#include <cstdio>
#include <cstring>
#include <memory>

using namespace orva;

namespace {

using orva::bench::SilentPrompter;

// Resident memory in KiB.
long residentKiB()
{
    return bench::statusKiB("VmRSS:");
}

// Shows the window and waits until it is on screen, as a start-up does.
void showAndSettle(QWidget &window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::abort();
    QCoreApplication::processEvents();
}

// The bare window: what any program of this kind costs at the least.
void buildBareWindow(QMainWindow &window)
{
    QMenu *file = window.menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Load Text File"));
    file->addAction(QStringLiteral("&Quit"));
    window.menuBar()->addMenu(QStringLiteral("&Tools"))->addAction(QStringLiteral("&Search for Text"));
    window.menuBar()->addMenu(QStringLiteral("&Help"))->addAction(QStringLiteral("Help"));
    window.setCentralWidget(new QTableView(&window));
    window.resize(631, 368);
}

// Memory is counted over the first start only: later ones reuse what it
// allocated. The bare window runs first and pays for what Qt sets up once.
void BM_StartBareWindow(benchmark::State &state)
{
    const long before = residentKiB();
    long after = -1;
    for (auto _ : state) {
        QMainWindow window;
        buildBareWindow(window);
        showAndSettle(window);
        if (after < 0)
            after = residentKiB();
    }
    state.counters["rss_growth_KiB"] = double(after - before);
}

void BM_StartEditor(benchmark::State &state)
{
    SilentPrompter prompter;
    const long before = residentKiB();
    long after = -1;
    for (auto _ : state) {
        ORVATEXT window(prompter);
        showAndSettle(window);
        if (after < 0)
            after = residentKiB();
    }
    state.counters["rss_growth_KiB"] = double(after - before);
}

// What Load does with a standard-sized file once it is chosen: read, merge,
// restamp; the grid is filled separately below.
void BM_LoadStandardFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("standard.lng"));
    const CodePage codePage = *CodePage::fromNumber(1252);
    LanguageRecord older = standardRecord();
    older.setVersion(QStringLiteral("1.40"));
    writeLanguageFile(path, older, codePage);
    for (auto _ : state) {
#if __has_include("document/languagedocument.h")
        LanguageDocument document;
        benchmark::DoNotOptimize(document.load(path, codePage));
#else
        LanguageRecord record = readLanguageFile(path, codePage);
        AddNewStandardText(record);
        if (QString::compare(record.version(), editorVersionText(), Qt::CaseSensitive) < 0)
            record.setVersion(editorVersionText());
        benchmark::DoNotOptimize(record);
#endif
    }
}

// The whole Load command after the dialog, grid included.
void BM_LoadStandardFileIntoWindow(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("standard.lng"));
    writeLanguageFile(path, standardRecord(), CodePage::forLocale(QLocale::system()));
    class OneFile : public SilentPrompter {
    public:
        QString path;
        QString showFileDialog(quint32 *, const QString &, const QString &, int, const QString &, const QString &,
            const QString &, QWidget *, bool) override
        {
            return path;
        }
    } prompter;
    prompter.path = path;
    ORVATEXT window(prompter);
    showAndSettle(window);
    for (auto _ : state) {
        window.mnuOpen_Click();
        QCoreApplication::processEvents();
    }
}

// Search for Text with a pattern found nowhere, over the long-texts file (37
// MB) loaded in the window: every text is folded and searched. Beside it, as
// "x_indexOf", how many times a plain QString::indexOf over the same texts
// the search takes.
void BM_SearchLongTextsNotFound(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.lng"));
    writeLanguageFile(path, bench::longTextsRecord(), bench::westernCodePage());
    const QString pattern = QStringLiteral("Zahlungserinnerung");
    class Asker : public SilentPrompter {
    public:
        QString pattern;
        QString askText(QWidget *, const QString &) override { return pattern; }
    } prompter;
    prompter.pattern = pattern;
    ORVATEXT window(prompter);
    window.setCodePage(bench::westernCodePage());
    showAndSettle(window);
    if (!window.loadFile(path))
        std::abort();

    QStringList texts;
    const Grid &grid = window.grid();
    for (int c = 1; c < grid.Cols(); ++c) {
        for (int r = 1; r < grid.Rows(); ++r)
            texts.append(grid.TextMatrix(r, c));
    }
    using Clock = std::chrono::steady_clock;
    constexpr int kFloorRounds = 5;
    const auto floorStart = Clock::now();
    qsizetype found = 0;
    for (int round = 0; round < kFloorRounds; ++round) {
        for (const QString &text : std::as_const(texts))
            found += text.indexOf(pattern) >= 0;
    }
    const double floorSeconds = std::chrono::duration<double>(Clock::now() - floorStart).count() / kFloorRounds;
    benchmark::DoNotOptimize(found);

    const auto start = Clock::now();
    for (auto _ : state)
        window.searchCommands().mnuSearch_Click();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count() / double(state.iterations());
    if (window.searchCommands().searchCol() != 0)
        std::abort(); // the pattern was found after all
    state.counters["indexOf_ms"] = floorSeconds * 1e3;
    state.counters["x_indexOf"] = seconds / floorSeconds;
}

// What the program's progress costs a piece of work that tells it of every
// step, between the 50 ms at which it lets the windows repaint.
void BM_ProgressDialogAdvance(benchmark::State &state)
{
    QWidget owner;
    QtPrompter prompter;
    const std::unique_ptr<Progress> progress = prompter.startProgress(&owner, QStringLiteral("Searching..."));
    qint64 done = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(progress->advance(done++, 1'000'000'000));
}

} // namespace

BENCHMARK(BM_StartBareWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartEditor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadStandardFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadStandardFileIntoWindow)->Unit(benchmark::kMillisecond);
// File > Save of the long-texts file (about 37 MB) with one text edited:
// the save guard, the write and its flush, beside a plain safe write of the
// same bytes (QSaveFile, which syncs to disk as the save does), as the
// counter x_write.
void BM_SaveLongTextsFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.lng"));
    writeLanguageFile(path, bench::longTextsRecord(), bench::westernCodePage());
    SilentPrompter prompter;
    ORVATEXT window(prompter);
    window.setCodePage(bench::westernCodePage());
    showAndSettle(window);
    if (!window.loadFile(path))
        std::abort();
    window.grid().setTextMatrix(1, 1, QStringLiteral("Bearbeitet"));

    using Clock = std::chrono::steady_clock;
    const QByteArray bytes = readLanguageFileBytes(path);
    const QString plain = dir.filePath(QStringLiteral("plain.bin"));
    const auto floorStart = Clock::now();
    QSaveFile file(plain);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        std::abort();
    const double floorSeconds = std::chrono::duration<double>(Clock::now() - floorStart).count();

    const auto start = Clock::now();
    for (auto _ : state) {
        window.grid().setModified(true);
        window.mnuSaveFile_Click();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count() / double(state.iterations());
    if (readLanguageFileBytes(path).size() != bytes.size() - 64'000 + 10)
        std::abort(); // the edit was not saved
    state.counters["x_write"] = seconds / floorSeconds;
}

// A text changed in the grid while the Warnings panel shows the differences
// across a folder of 50 languages (the open file and 49 others, each with a
// share left in English and slips of its own: a lost "!*!", a lost colon):
// the file's checks and those across languages for that entry, the figures
// and the panel's list, as a Close of the edit dialog costs them. Beside it,
// as the counter whole_folder_ms, the whole folder checked across languages
// once, as ticking the box does.
template <typename Overview>
constexpr bool kHoldsAcross = requires(Overview &o) { o.recheckAcross(); };

void BM_TextChangeAcross50(benchmark::State &state)
{
    constexpr int kLanguages = 50;
    QTemporaryDir dir;
    const LanguageRecord &standard = standardRecord();
    for (int language = 0; language < kLanguages; ++language) {
        LanguageRecord record = standard;
        for (Section section : recordOrder()) {
            for (int i = 0; i < record.entryCount(section); ++i) {
                const QString english = standard.entry(section, i);
                if (section == Section::Spare || english.isEmpty() || (language + i * 3) % 11 == 0)
                    continue;
                QString text = QStringLiteral("L%1 ").arg(language) + english;
                const int slip = (language * 31 + i * 7) % 97;
                if (slip == 2)
                    text.remove(QStringLiteral("!*!"));
                if (slip == 3 && text.endsWith(u':'))
                    text.chop(1);
                record.setEntry(section, i, text);
            }
        }
        writeLanguageFile(dir.filePath(QStringLiteral("lang%1.lng").arg(language)), record, bench::westernCodePage());
    }
    SilentPrompter prompter;
    ORVATEXT window(prompter);
    window.setCodePage(bench::westernCodePage());
    showAndSettle(window);
    if (!window.loadFile(dir.filePath(QStringLiteral("lang0.lng"))))
        std::abort();
    window.languagesCommands().languageFolder();
    window.warningsCommands().mnuWarningsPanel_Click();
    window.warningsCommands().warningsPanel()->acrossShown().setChecked(true);
    QCoreApplication::processEvents();
    TranslationOverview &overview = window.overview();
    // Editors before the overview held the differences across languages
    // (for a run beside them) check the folder their own way.
    constexpr bool holdsAcross = kHoldsAcross<TranslationOverview>;
    const auto recheckAcross = [](auto &o) {
        if constexpr (requires { o.recheckAcross(); })
            o.recheckAcross();
    };
    const bool checking = [](auto &o) {
        if constexpr (requires { o.isCheckingAcross(); })
            return o.isCheckingAcross();
        else
            return true;
    }(overview);
    if (!checking || window.languagesCommands().languageFolder().members().size() != kLanguages - 1)
        std::abort();

    using Clock = std::chrono::steady_clock;
    const auto wholeStart = Clock::now();
    recheckAcross(overview);
    const double wholeSeconds = std::chrono::duration<double>(Clock::now() - wholeStart).count();

    // The edit puts a "!" at the text's end and takes it away again: a
    // difference across languages comes and goes.
    EntryRef entry { Section::Messages, 0 };
    // One that ends in a letter in English and in most languages, and is
    // translated in the open file.
    while (entry.index < standard.entryCount(entry.section)
        && (standard.entry(entry.section, entry.index).isEmpty()
            || !standard.entry(entry.section, entry.index).back().isLetter() || (entry.index * 3) % 11 == 0))
        ++entry.index;
    const QString text = window.document().text(entry.section, entry.index);
    const int row = entry.index + 1;
    const int col = gridColumnOf(entry.section);
    const int before = overview.warnings();
    window.grid().setTextMatrix(row, col, text + QStringLiteral(" !"));
    QCoreApplication::processEvents();
    const int changed = overview.warnings();
    window.grid().setTextMatrix(row, col, text);
    QCoreApplication::processEvents();
    if ((holdsAcross && (changed == before || overview.warnings() != before)) || !window.warningsCommands().warningsPanel()->isVisible())
        std::abort(); // the edit must change the findings the panel lists
    int round = 0;
    for (auto _ : state) {
        window.grid().setTextMatrix(row, col, round++ % 2 == 0 ? text + QStringLiteral(" !") : text);
        QCoreApplication::processEvents();
    }
    state.counters["whole_folder_ms"] = wholeSeconds * 1e3;
    state.counters["warnings"] = double(overview.warnings());
}

BENCHMARK(BM_SearchLongTextsNotFound)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextChangeAcross50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveLongTextsFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgressDialogAdvance);

// A whole process start, as a user has it: "--start-once bare" or
// "--start-once editor" starts, shows one window, prints the wall clock in
// nanoseconds and its resident memory, and ends. bench/startup.sh runs it.
int startOnce(const QString &which)
{
    SilentPrompter prompter;
    QMainWindow bare;
    std::unique_ptr<ORVATEXT> editor;
    QWidget *window = &bare;
    if (which == QLatin1String("editor")) {
        editor = std::make_unique<ORVATEXT>(prompter);
        window = editor.get();
    } else {
        buildBareWindow(bare);
    }
    showAndSettle(*window);
    // The wall clock now; bench/startup.sh takes it before starting us.
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    std::printf(
        "%s %lld %ld\n", qPrintable(which), (long long)now.tv_sec * 1'000'000'000LL + now.tv_nsec, residentKiB());
    return 0;
}


// "--make-large many|long FILE" writes one of the large files;
// "--load-once FILE" starts the editor, loads the file into it in code page
// 1252 and prints the load's wall time in milliseconds, the resident memory
// after it and the peak, in KiB.
int makeLarge(const QString &kind, const QString &path)
{
    const LanguageRecord record = kind == QLatin1String("many") ? bench::manyEntriesRecord() : bench::longTextsRecord();
    writeLanguageFile(path, record, bench::westernCodePage());
    return 0;
}

int loadOnce(const QString &path)
{
    SilentPrompter prompter;
    ORVATEXT window(prompter);
    window.setCodePage(bench::westernCodePage());
    showAndSettle(window);
    const long before = residentKiB();
    timespec start {}, end {};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const bool loaded = window.loadFile(path);
    QCoreApplication::processEvents();
    clock_gettime(CLOCK_MONOTONIC, &end);
    const double ms = (end.tv_sec - start.tv_sec) * 1e3 + (end.tv_nsec - start.tv_nsec) / 1e6;
    std::printf("loaded=%d %.1f ms, resident before %ld KiB, after %ld KiB, peak %ld KiB\n", loaded, ms, before,
        residentKiB(), bench::statusKiB("VmHWM:"));
    return loaded ? 0 : 1;
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--start-once") == 0)
        return startOnce(QString::fromLocal8Bit(argv[2]));
    if (argc == 4 && std::strcmp(argv[1], "--make-large") == 0)
        return makeLarge(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc == 3 && std::strcmp(argv[1], "--load-once") == 0)
        return loadOnce(QString::fromLocal8Bit(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
