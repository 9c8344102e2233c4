// The edit dialog while a translator types: one keystroke in a text of
// 64,000 characters with spelling, the findings line and the suggestions
// on, as the window answers it (the box, the underlining, the findings, and
// whatever follows the text). One figure per keystroke, in milliseconds;
// a frame is 16 ms. Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_editing

#include "editdialog/textchange.h"
#include "language/codepage.h"
#include "language/languagefile.h"
#include "language/standardtext.h"
#include "views/grid.h"
#include "mainwindow/memorycommands.h"
#include "mainwindow/orvatext.h"
#include "gridorder/gridorder.h"
#include "silentprompter.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

using namespace orva;

namespace {

using orva::bench::SilentPrompter;

// German words, a few of them misspelt, to about the given length; with
// lines, a line break every dozen words.
QString longGermanText(int length, bool lines)
{
    const QStringList words { QStringLiteral("Rechnung"), QStringLiteral("Kunde"), QStringLiteral("Lieferung"),
        QStringLiteral("Bestellung"), QStringLiteral("Betrag"), QStringLiteral("Rechnnung"), QStringLiteral("wird"),
        QStringLiteral("gedruckt"), QStringLiteral("und"), QStringLiteral("gespeichert"), QStringLiteral("Angebott"),
        QStringLiteral("Zahlung") };
    QString text;
    text.reserve(length);
    for (int i = 0; text.size() < length - 12; ++i) {
        if (i > 0)
            text += lines && i % 12 == 0 ? QStringLiteral("\r\n") : QStringLiteral(" ");
        text += words.at(i % words.size());
    }
    return text;
}

void keystrokeInLongText(benchmark::State &state, bool lines)
{
    QTemporaryDir dir;
    LanguageRecord record = standardRecord();
    const CodePage latin = *CodePage::fromNumber(1252);
    for (Section section : recordOrder()) {
        for (int i = 0; i < record.entryCount(section); ++i)
            record.setEntry(section, i, QStringLiteral("de %1 %2").arg(sectionName(section)).arg(i));
    }
    record.setEntry(Section::Messages, 29, longGermanText(64000, lines));
    const QString path = dir.filePath(QStringLiteral("de.lng"));
    writeLanguageFile(path, record, latin);

    SilentPrompter prompter;
    ORVATEXT window(prompter);
    window.setCodePage(latin);
    window.show();
    if (!window.loadFile(path))
        std::abort();
    window.chooseSpellingLanguage(QStringLiteral("de_DE"));
    window.memoryCommands().setSuggestionsShown(true);
    window.grid().setRow(30);
    window.grid().setCol(gridColumnOf(Section::Messages));
    window.Grid_dblclick();
    TextChange &dialog = window.textChange();
    auto *box = dialog.findChild<QPlainTextEdit *>(QStringLiteral("txtCurrent"));
    if (!box || !QTest::qWaitForWindowExposed(&dialog))
        std::abort();
    box->moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QTest::keyClick(box, Qt::Key_A);
        QCoreApplication::processEvents();
    }
    state.counters["characters"] = double(dialog.currentText().size());
}

void BM_KeystrokeInLongParagraph(benchmark::State &state)
{
    keystrokeInLongText(state, false);
}

void BM_KeystrokeInLongTextOfLines(benchmark::State &state)
{
    keystrokeInLongText(state, true);
}

} // namespace

BENCHMARK(BM_KeystrokeInLongParagraph)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeInLongTextOfLines)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // The benchmark's choices (spelling, suggestions shown) stay out of the
    // translator's own settings and data.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
