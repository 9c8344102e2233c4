// The edit dialog while a translator types: one keystroke in a text of
// 64,000 characters with spelling, the findings line and the suggestions
// on, as the window answers it (the box, the underlining, the findings, and
// whatever follows the text). One figure per keystroke, in milliseconds;
// a frame is 16 ms. Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_editing

#include "editdialog/keypicker.h"
#include "editdialog/textchange.h"
#include "gridorder/gridorder.h"
#include "language/codepage.h"
#include "language/languagefile.h"
#include "language/standardtext.h"
#include "mainwindow/languagespanelcommand.h"
#include "mainwindow/memorycommands.h"
#include "mainwindow/orvatext.h"
#include "mainwindow/warningscommands.h"
#include "silentprompter.h"
#include "views/grid.h"
#include "views/warningspanel.h"

#include <QApplication>
#include <QCheckBox>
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

// A keystroke in a menu entry's text while the key picker shows its keys
// and the findings line its access-key conflicts, judged from a folder of
// 50 languages: each keystroke adds or takes away a letter, so the picker
// makes its buttons anew every time.
void BM_KeystrokeWithKeyPicker50(benchmark::State &state)
{
    QTemporaryDir dir;
    const CodePage latin = *CodePage::fromNumber(1252);
    const EntryRef options { Section::Common, 2 }; // "&Options"
    const EntryRef taxOptions { Section::Common, 4 }; // "&Tax Options"
    for (int language = 0; language < 50; ++language) {
        LanguageRecord other = standardRecord();
        for (Section section : recordOrder()) {
            for (int i = 0; i < other.entryCount(section); ++i)
                other.setEntry(section, i, QStringLiteral("l%1 %2 %3").arg(language).arg(sectionName(section)).arg(i));
        }
        other.setEntry(options.section, options.index, QStringLiteral("&Optionen %1").arg(language));
        other.setEntry(taxOptions.section, taxOptions.index, QStringLiteral("&Steuer %1").arg(language));
        writeLanguageFile(dir.filePath(QStringLiteral("l%1.lng").arg(language)), other, latin);
    }
    LanguageRecord record = standardRecord();
    record.setEntry(options.section, options.index, QStringLiteral("&Konfiguration"));
    record.setEntry(taxOptions.section, taxOptions.index, QStringLiteral("&Kfz-Steuer"));
    const QString path = dir.filePath(QStringLiteral("de.lng"));
    writeLanguageFile(path, record, latin);

    SilentPrompter prompter;
    ORVATEXT window(prompter);
    window.setCodePage(latin);
    window.show();
    if (!window.loadFile(path))
        std::abort();
    window.languagesCommands().languageFolder();
    window.warningsCommands().mnuWarningsPanel_Click();
    window.warningsCommands().warningsPanel()->acrossShown().setChecked(true);
    window.grid().setRow(options.index + 1);
    window.grid().setCol(gridColumnOf(options.section));
    window.Grid_dblclick();
    TextChange &dialog = window.textChange();
    auto *box = dialog.findChild<QPlainTextEdit *>(QStringLiteral("txtCurrent"));
    if (!box || !QTest::qWaitForWindowExposed(&dialog) || !dialog.keyPicker().isVisible())
        std::abort();
    box->moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();
    bool typed = false;
    for (auto _ : state) {
        QTest::keyClick(box, typed ? Qt::Key_Backspace : Qt::Key_X);
        typed = !typed;
        QCoreApplication::processEvents();
    }
    state.counters["keys"] = double(dialog.keyPicker().choices().size());
}

} // namespace

BENCHMARK(BM_KeystrokeWithKeyPicker50)->Unit(benchmark::kMillisecond);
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
