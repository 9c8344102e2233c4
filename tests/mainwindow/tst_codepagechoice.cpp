/*
 * Exercises the choice of a code page from three sides: real editor windows, the command line
 * parser called directly, and the program started as a process of its own. The window tests encode
 * a record of sample texts in a known page, write it to the fixture's folder, load it and compare
 * the grid, the dialog and the saved bytes with that record. The scripted prompter stands in for
 * the dialogs, so a file name has to be queued before the action that asks for it. All tests share
 * a C locale, which makes 1252 the automatic page, and the window tests also share the remembered
 * choice, which has to be back at none before each one starts.
 */
#include "document/languagedocument.h"
#include "editdialog/textchange.h"
#include "language/languagefile.h"
#include "language/standardtext.h"
#include "mainwindow/commandline.h"
#include "views/grid.h"
#include "mainwindow/orvatext.h"
#include "scriptedprompter.h"
#include "mainwindow/codepagecommand.h"
#include "windowtesting.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace orva;

namespace {

// The result of fromNumber is used unchecked, so the number has to be one that CodePage knows.
CodePage page(int number)
{
    return *CodePage::fromNumber(number);
}

// A file that cannot be opened reads as empty, so a comparison with a written record's bytes fails
// instead of passing unnoticed.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A text of the language each page is for, and one more to type.
struct Sample {
    // Goes into the file before the load. Seeing it unchanged in the grid shows that the file was
    // read in the right page.
    QString text;
    // Replaces an entry through the edit dialog. It differs from the text above, so a dropped edit
    // shows in the saved bytes.
    QString typed;
};

// Gives the texts for one of the four pages of the round trip. The escapes keep the source plain
// ASCII, and fromUtf8 relies on the compiler storing them as UTF-8.
Sample sample(int number)
{
    switch (number) {
    case 1250:
        return { QString::fromUtf8("Zapisz plik \u0105\u0142\u017c"),
            QString::fromUtf8("Za\u017c\u00f3\u0142\u0107 g\u0119\u015bl\u0105") };
    case 1251:
        return { QString::fromUtf8("\u0421\u043e\u0445\u0440\u0430\u043d\u0438\u0442\u044c \u0444\u0430\u0439\u043b"),
            QString::fromUtf8("\u041e\u0442\u043a\u0440\u044b\u0442\u044c \u0444\u0430\u0439\u043b") };
    case 1253:
        return { QString::fromUtf8("\u0391\u03c0\u03bf\u03b8\u03ae\u03ba\u03b5\u03c5\u03c3\u03b7"),
            QString::fromUtf8(
                "\u0386\u03bd\u03bf\u03b9\u03b3\u03bc\u03b1 \u03b1\u03c1\u03c7\u03b5\u03af\u03bf\u03c5") };
    // Any number without a case of its own also lands here. A page added to the round trip needs
    // its own case, or it is tested with the texts for 932.
    default: // 932
        return { QString::fromUtf8("\u30d5\u30a1\u30a4\u30eb\u3092\u4fdd\u5b58"),
            QString::fromUtf8("\u958b\u304f \uff8a\uff9d\uff76\uff78") };
    }
}

// The standard record with a sample text in many entries, as a translation
// into that language would hold it.
LanguageRecord translatedInto(int number)
{
    // Only the even Messages entries get the sample, each with its index behind it: entry 2 ends
    // in " 2", while entry 1 keeps its standard text. The numbers make a text that lands in the
    // wrong row visible.
    LanguageRecord record = standardRecord();
    for (int i = 0; i < record.entryCount(Section::Messages); i += 2)
        record.setEntry(Section::Messages, i, sample(number).text + QStringLiteral(" %1").arg(i));
    // This is the cell the tests look at first. The grid shows entry i in row i + 1, with Common
    // in column 1 and Messages in column 2, so Common 0 is TextMatrix(1, 1).
    record.setEntry(Section::Common, 0, sample(number).text);
    return record;
}

} // namespace

// The code page as the translator's choice: the File > Code Page menu, the
// command line, what is remembered, the reread with a file open, and the
// suggestion after a load.
class TestCodePageChoice : public QObject {
    Q_OBJECT

    testing::WindowFixture m_fixture;

    // These three are references into the fixture, which therefore has to be declared before them.
    // The window and folder are references to the owning pointers, not to the objects, so they
    // follow whatever the fixture puts there for each test.
    testing::ScriptedPrompter &m_prompter = m_fixture.prompter;
    std::unique_ptr<ORVATEXT> &m_window = m_fixture.window;
    std::unique_ptr<QTemporaryDir> &m_dir = m_fixture.dir;

    QString path(const QString &name) const { return m_dir->filePath(name); }

    // Encodes the record in the given page, whatever page the window uses; the tests of a wrong
    // page depend on that. The file is closed on return, so its bytes are on disk before a window
    // opens it. The path is empty if the file could not be opened.
    QString writeFile(const QString &name, const LanguageRecord &record, int number)
    {
        QFile file(path(name));
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(writeLanguageRecord(record, page(number)));
        return path(name);
    }

    // Number 0 is the Automatic item. An unknown number gives null, which the callers do not
    // check.
    QAction *menuItem(int number) const
    {
        return m_window->findChild<QAction *>(QStringLiteral("mnuCodePage%1").arg(number));
    }

    void save(const QString &file)
    {
        // The answer has to be queued first, because the dialog is asked for inside the click.
        // With an empty queue the prompter would answer with an empty name.
        m_prompter.fileDialogAnswers.enqueue(file);
        m_window->mnuSave_Click();
    }

private Q_SLOTS:
    void initTestCase()
    {
        testing::WindowFixture::initTestCase();
        // Fixes what Automatic means, whatever the locale of the machine: the tests expect 1252.
        // It is set before the first window is made, and the processes started further down
        // inherit it.
        qputenv("LC_ALL", "C");
    }

    // Runs before every data row, not just every test. A choice stored by one row must not reach
    // the next: a command line row of roundTrip expects 0 remembered although the menu row before
    // it stored its own page.
    void init()
    {
        m_fixture.init(testing::WindowFixture::CodePageSetting::AsStarted);
    }

    void cleanup()
    {
        m_fixture.cleanup();
    }

    void menuListsEveryPage()
    {
        const auto *menu = m_window->findChild<QMenu *>(QStringLiteral("mnuCodePage"));
        QVERIFY(menu);
        // Separators are left out, so the count below compares only items that can be chosen.
        QStringList captions;
        for (const QAction *item : menu->actions()) {
            if (!item->isSeparator())
                captions.append(item->text());
        }
        QCOMPARE(captions.first(), QStringLiteral("&Automatic (1252)")); // C locale
        QVERIFY(captions.contains(QStringLiteral("1250 Central European")));
        QVERIFY(captions.contains(QStringLiteral("1251 Cyrillic")));
        // One item for each known page and one for Automatic, so a page missing from the menu or
        // listed twice changes the count.
        QCOMPARE(captions.size(), 1 + CodePage::allNumbers().size());
        QVERIFY(menuItem(0)->isChecked());
        QCOMPARE(
            m_window->findChild<QLabel *>(QStringLiteral("lblCodePage"))->text(), QStringLiteral("code page 1252"));

        // File keeps Load, Save and Quit in their order, the submenu between.
        const auto *file = m_window->findChild<QMenu *>(QStringLiteral("mnuFile"));
        // Separators are kept here as "-", so that the position of Quit behind one can be checked.
        QStringList items;
        for (const QAction *item : file->actions())
            items.append(item->isSeparator() ? QStringLiteral("-") : item->text());
        QCOMPARE(items.mid(0, 2), (QStringList { "&Load Text File", "Save Text" }));
        QCOMPARE(items.mid(items.size() - 2), (QStringList { "-", "&Quit" }));
        // indexOf gives -1 for a missing item, so this checks both that the submenu is there and
        // that it comes after Load and Save, which hold places 0 and 1.
        QVERIFY(items.indexOf(QStringLiteral("&Code Page")) > 1);
    }

    void roundTrip_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("fromCommandLine");
        // Four pages, each chosen in two ways, make eight rows. The menu row of a page comes after
        // its command line row.
        for (int number : { 1250, 1251, 1253, 932 }) {
            QTest::addRow("%d, command line", number) << number << true;
            QTest::addRow("%d, menu", number) << number << false;
        }
    }

    // Under a C locale: the file is read in the chosen page, and a save of an
    // edit writes every other text byte for byte as it was.
    void roundTrip()
    {
        QFETCH(int, number);
        QFETCH(bool, fromCommandLine);
        const LanguageRecord record = translatedInto(number);
        const QString file = writeFile(QStringLiteral("in.lng"), record, number);
        const QString saved = path(QStringLiteral("out.lng"));

        if (fromCommandLine) {
            // The first argument is the program's name, as in argv, and is not taken for a file.
            const StartOptions options = parseCommandLine(
                { QStringLiteral("orvatext"), QStringLiteral("--codepage"), QString::number(number), file });
            QVERIFY(options.run);
            applyStartOptions(*m_window, options);
            // Waits with the event loop running, so the load may finish after applyStartOptions
            // has returned.
            QTRY_VERIFY(m_window->document().isLoaded());
        } else {
            // The page is chosen while nothing is loaded, so the file is read in it the first time
            // and no reread takes part in this row.
            menuItem(number)->trigger();
            m_prompter.fileDialogAnswers.enqueue(file);
            m_window->mnuOpen_Click();
        }
        QCOMPARE(m_window->codePage().number(), number);
        QVERIFY(menuItem(number)->isChecked());
        QCOMPARE(m_window->grid().TextMatrix(1, 1), sample(number).text);
        // 0 means no suggestion: a file read in its own page must not bring an offer for another.
        QCOMPARE(m_window->codePageCommands().suggestedCodePage(), 0);

        // Typed into the edit dialog key by key, as a keyboard of the language gives it.
        m_window->grid().setRow(2); // Messages 1
        m_window->grid().setCol(2);
        m_window->Grid_dblclick();
        auto *box = m_window->textChange().findChild<QPlainTextEdit *>(QStringLiteral("txtCurrent"));
        QVERIFY(box);
        // With everything selected, the first key replaces the standard text instead of adding to
        // it.
        box->selectAll();
        // The key code is unknown and only the event's text carries the letter, so no keyboard
        // layout is needed. Going by single QChars works because no sample needs a surrogate pair.
        for (const QChar letter : sample(number).typed)
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(letter), Qt::NoModifier);
        QCOMPARE(m_window->textChange().currentText(), sample(number).typed);
        m_window->textChange().cmdClose_Click();
        save(saved);
        QVERIFY(m_prompter.questions.isEmpty());
        // Built from the record as it was before the load, with just the typed entry changed.
        // Comparing whole files then catches a change in any other text as well.
        LanguageRecord expected = record;
        expected.setEntry(Section::Messages, 1, sample(number).typed);
        QCOMPARE(readBytes(saved), writeLanguageRecord(expected, page(number)));
        // Only the menu's choice is remembered.
        QCOMPARE(CodePageCommands::rememberedCodePageChoice(), fromCommandLine ? 0 : number);
    }

    void switchingRereadsAndKeepsEdits_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::newRow("without edits") << false;
        QTest::newRow("with an edit") << true;
    }

    void switchingRereadsAndKeepsEdits()
    {
        QFETCH(bool, edited);
        const LanguageRecord record = translatedInto(1251);
        // The bytes are in 1251 but the window is still on the automatic page, so the load
        // misreads them as 1252. The check on the first cell makes sure that there is something
        // for the switch to put right.
        m_prompter.fileDialogAnswers.enqueue(writeFile(QStringLiteral("ru.lng"), record, 1251));
        m_window->mnuOpen_Click();
        QCOMPARE(m_window->codePage().number(), 1252);
        QVERIFY(m_window->grid().TextMatrix(1, 1) != sample(1251).text);
        // The last letter exists in 1252 but not in 1251. The edit can therefore survive the
        // switch only if it is carried over as text: its 1252 byte read again as 1251 would give
        // another letter.
        const QString typed = QString::fromUtf8("typed \u00e9");
        if (edited)
            m_window->grid().setTextMatrix(2, 2, typed);
        // Common 0 open in the edit dialog, not typed in.
        m_window->show();
        m_window->grid().setRow(1);
        m_window->grid().setCol(1);
        m_window->Grid_dblclick();
        QVERIFY(m_window->textChange().isVisible());

        // Switches with the file and the dialog open. The texts are decoded again from the file,
        // except those edited since the load.
        menuItem(1251)->trigger();
        QCOMPARE(m_window->codePage().number(), 1251);
        QCOMPARE(m_window->grid().TextMatrix(1, 1), sample(1251).text);
        QCOMPARE(m_window->textChange().currentText(), sample(1251).text);
        // The dialog has taken the reread text as its new starting point; otherwise the switch
        // would count as something typed there.
        QVERIFY(!m_window->textChange().isEdited());
        QCOMPARE(m_window->grid().TextMatrix(3, 2), record.entry(Section::Messages, 2));
        // Messages 1 is the cell that may hold the edit. Messages 2, checked above, is never
        // edited and has to show the file's text in both rows.
        QCOMPARE(m_window->grid().TextMatrix(2, 2), edited ? typed : record.entry(Section::Messages, 1));
        // A reread alone must not mark the file as modified, and it must not clear the mark that
        // an earlier edit has set.
        QCOMPARE(m_window->grid().isModified(), edited);
        QVERIFY(m_window->statusBar()->currentMessage().contains(QStringLiteral("1251 Cyrillic")));
        QCOMPARE(
            m_window->findChild<QLabel *>(QStringLiteral("lblCodePage"))->text(), QStringLiteral("code page 1251"));
        QCOMPARE(CodePageCommands::rememberedCodePageChoice(), 1251);
        QVERIFY(m_prompter.questions.isEmpty());

        // A new window starts with the remembered page.
        ORVATEXT next(m_prompter);
        // No page is given here, so the choice stored by the menu a moment ago applies.
        applyStartOptions(next, parseCommandLine({ QStringLiteral("orvatext") }));
        QCOMPARE(next.codePage().number(), 1251);
        // The command line wins for its run.
        ORVATEXT overridden(m_prompter);
        // 1251 is still remembered while 1250 is given, so getting 1250 shows which of the two
        // comes first.
        applyStartOptions(
            overridden, parseCommandLine({ QStringLiteral("orvatext"), QStringLiteral("--codepage=1250") }));
        QCOMPARE(overridden.codePage().number(), 1250);
    }

    // A Cyrillic file read as 1252 gets an offer, which changes nothing until
    // taken; the standard English file gets none.
    void detectorSuggestsAndNeverActs()
    {
        // A child widget counts as visible only when its window is shown, so without this the
        // checks on the offer's button could not succeed.
        m_window->show();
        const LanguageRecord record = translatedInto(1251);
        // The bytes that writeFile puts on disk, kept to show at the end that taking the offer
        // rereads the file without writing it.
        const QByteArray before = writeLanguageRecord(record, page(1251));
        m_prompter.fileDialogAnswers.enqueue(writeFile(QStringLiteral("ru.lng"), record, 1251));
        m_window->mnuOpen_Click();
        QCOMPARE(m_window->codePageCommands().suggestedCodePage(), 1251);
        QCOMPARE(m_window->codePage().number(), 1252);
        auto *offer = m_window->findChild<QToolButton *>(QStringLiteral("cmdCodePageSuggestion"));
        QVERIFY(offer);
        QVERIFY(offer->isVisible());
        QVERIFY(offer->text().contains(QStringLiteral("1251 Cyrillic")));
        // The offer is the button alone: a load must not stop the translator with a message or a
        // question.
        QVERIFY(m_prompter.messages.isEmpty());
        QVERIFY(m_prompter.questions.isEmpty());

        offer->click();
        QCOMPARE(m_window->codePage().number(), 1251);
        QCOMPARE(m_window->grid().TextMatrix(1, 1), sample(1251).text);
        QVERIFY(!offer->isVisible());
        QCOMPARE(readBytes(path(QStringLiteral("ru.lng"))), before);

        // English: silent.
        menuItem(1252)->trigger();
        // The window was put back to 1252 first, because taking the offer had left it on 1251. The
        // English file is thus read under the same page that brought the offer for the Cyrillic
        // one.
        m_prompter.fileDialogAnswers.enqueue(writeFile(QStringLiteral("en.lng"), standardRecord(), 1252));
        m_window->mnuOpen_Click();
        QCOMPARE(m_window->codePageCommands().suggestedCodePage(), 0);
        QVERIFY(!offer->isVisible());
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("run");
        // Status 2 stands for a fault in the arguments. Help and version also do not run the
        // editor, but they end with 0.
        QTest::addColumn<int>("exitCode");
        // 0 when the command line names no page, which leaves the choice to what is remembered.
        QTest::addColumn<int>("codePage");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("output"); // a part of it
        QTest::newRow("nothing") << QStringList() << true << 0 << 0 << QString() << QString();
        QTest::newRow("file") << QStringList { "a.lng" } << true << 0 << 0 << "a.lng" << QString();
        QTest::newRow("page and file") << QStringList { "--codepage", "932", "a.lng" } << true << 0 << 932 << "a.lng"
                                       << QString();
        // A number that is no known page and a word that is no number get the same kind of
        // message, quoting what was given.
        QTest::newRow("unknown page") << QStringList { "--codepage", "1200" } << false << 2 << 0 << QString()
                                      << "\"1200\" is not a code page";
        QTest::newRow("no number") << QStringList { "--codepage=cyrillic" } << false << 2 << 0 << QString()
                                   << "\"cyrillic\" is not a code page";
        QTest::newRow("missing value") << QStringList { "--codepage" } << false << 2 << 0 << QString() << "codepage";
        QTest::newRow("two files") << QStringList { "a.lng", "b.lng" } << false << 2 << 0 << QString()
                                   << "one file at a time";
        QTest::newRow("unknown option") << QStringList { "--frobnicate" } << false << 2 << 0 << QString()
                                        << "frobnicate";
        QTest::newRow("help") << QStringList { "--help" } << false << 0 << 0 << QString() << "--codepage <N>";
        QTest::newRow("version") << QStringList { "--version" } << false << 0 << 0 << QString() << "orvatext 1.50";
        // Qt's own options are Qt's: taken with their values, left to the
        // application object, with one dash or two.
        QTest::newRow("Qt's style") << QStringList { "-style", "Fusion", "a.lng" } << true << 0 << 0 << "a.lng"
                                    << QString();
        QTest::newRow("Qt's style with =") << QStringList { "-style=Fusion", "a.lng" } << true << 0 << 0 << "a.lng"
                                           << QString();
        // --reverse takes no value, so the --codepage behind it has to be read as an option of its
        // own and not swallowed.
        QTest::newRow("Qt's options with two dashes")
            << QStringList { "--platform", "offscreen", "--reverse", "--codepage", "1250", "a.lng" } << true << 0
            << 1250 << "a.lng" << QString();
        QTest::newRow("Qt's switches") << QStringList { "-reverse", "-widgetcount", "-qmljsdebugger=port:1234" }
                                       << true << 0 << 0 << QString() << QString();
        // After the bare dashes even the name of a known option is a file.
        QTest::newRow("a file after --") << QStringList { "--", "-style" } << true << 0 << 0 << "-style" << QString();
        // Fusion has to be taken as the value of -style here too. The message is expected to name
        // the option that is really unknown.
        QTest::newRow("Qt's option among faults") << QStringList { "-style", "Fusion", "--frobnicate" } << false << 2
                                                  << 0 << QString() << "Unknown option 'frobnicate'";
        QTest::newRow("help names the program") << QStringList { "--help" } << false << 0 << 0 << QString()
                                                << "Usage: orvatext [options] [FILE]";
        QTest::newRow("help with Qt's options")
            << QStringList { "--help-all" } << false << 0 << 0 << QString() << "--style <style>";
        QTest::newRow("help with Qt's options names the program")
            << QStringList { "--help-all" } << false << 0 << 0 << QString() << "Usage: orvatext [options] [FILE]";
    }

    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, run);
        QFETCH(int, exitCode);
        QFETCH(int, codePage);
        QFETCH(QString, file);
        QFETCH(QString, output);
        const StartOptions options = parseCommandLine(QStringList { QStringLiteral("orvatext") } + arguments);
        QCOMPARE(options.run, run);
        QCOMPARE(options.exitCode, exitCode);
        QCOMPARE(options.codePage, codePage);
        QCOMPARE(options.file, file);
        // Text that comes with a failure belongs on standard error; help and version, which end
        // with 0, belong on standard output.
        QCOMPARE(options.outputIsError, exitCode != 0);
        // Every string contains the empty one, so a row without an expected output does not check
        // the text at all.
        QVERIFY2(options.output.contains(output), qPrintable(options.output));
    }

    // The program itself: faults on standard error with status 2, before
    // any window is made.
    void programExitsOnBadArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("stdErr");
        QTest::addColumn<QString>("stdOut");
        QTest::newRow("bad page") << QStringList { "--codepage", "65001", "a.lng" } << 2
                                  << "\"65001\" is not a code page" << QString();
        QTest::newRow("two files") << QStringList { "a.lng", "b.lng" } << 2 << "one file at a time" << QString();
        QTest::newRow("help") << QStringList { "--help" } << 0 << QString() << "[FILE]";
        QTest::newRow("version") << QStringList { "--version" } << 0 << QString() << "orvatext 1.50";
    }

    void programExitsOnBadArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, stdErr);
        QFETCH(QString, stdOut);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Lets the program start on a machine without a display, so that only the arguments decide
        // how it ends.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(ORVATEXT_PROGRAM), arguments);
        // If the program opened its window instead of ending, it would still be running after 20
        // seconds and the test fails here.
        QVERIFY(program.waitForFinished(20000));
        // Checked before the exit code, which means nothing after a crash.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), exitCode);
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
        // A row without an expected error demands silence on standard error, not just any text.
        // Standard output is only searched for a part.
        if (stdErr.isEmpty())
            QVERIFY2(err.isEmpty(), qPrintable(err));
        else
            QVERIFY2(err.contains(stdErr), qPrintable(err));
        QVERIFY2(out.contains(stdOut), qPrintable(out));
    }

    // Without any display: what only prints must not need one, and must
    // not start the editor.
    void programPrintsWithoutDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("stdOutStart");
        QTest::newRow("help") << QStringList { "--help" } << "Usage: orvatext [options] [FILE]\n";
        QTest::newRow("help with Qt's options") << QStringList { "--help-all" } << "Usage: orvatext [options] [FILE]\n";
        // The row names a platform that needs a display, so the version has to be printed before
        // Qt tries to connect to one.
        QTest::newRow("version after Qt's options")
            << QStringList { "-style", "Fusion", "-platform", "xcb", "--version" } << "orvatext 1.50\n";
    }

    void programPrintsWithoutDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, stdOutStart);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM goes as well: a value such as offscreen, set for the test run, would
        // hide that the program needs a display.
        for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
            environment.remove(QLatin1StringView(name));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(ORVATEXT_PROGRAM), arguments);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()), QString());
        const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
        // The expected text has to come first, so nothing may be printed ahead of it.
        QVERIFY2(out.startsWith(stdOutStart), qPrintable(out));
    }
};

// The tests build real widgets, so they need the application object that this macro's main makes.
// The class is declared in a source file, which is why its moc output has to be included after it.
QTEST_MAIN(TestCodePageChoice)
#include "tst_codepagechoice.moc"
