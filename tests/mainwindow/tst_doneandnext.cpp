// Done and next: the keys of the edit dialog that close the text as Close
// does and open the next entry, and the dialog's place kept across entries
// and runs.

#include "document/documenthistory.h"
#include "document/languagedocument.h"
#include "document/translationoverview.h"
#include "windowtesting.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QUndoStack>

using namespace orva;
using namespace orva::testing;

using Onward = TextChange::Onward;

// Needed before addColumn and QFETCH can carry an EntryRef. It stands outside the namespaces, as
// the macro specialises a template of Qt's at global scope.
Q_DECLARE_METATYPE(orva::EntryRef)

namespace {

// Entries still in English in three columns: Common (column 1), Messages
// (column 2) and Reports (column 16).
const EntryRef kCommon { Section::Common, 3 };
// Indexes count from 0 and grid rows from 1, so this entry is in row 11.
const EntryRef kMessages { Section::Messages, 10 };
const EntryRef kReports { Section::Reports, 5 };

// Translates everything, then puts the standard text back in three places. An entry equal to its
// standard text counts as untranslated, which gives the walk exactly three stops.
LanguageRecord recordWithThreeLeft()
{
    LanguageRecord record = translated(QStringLiteral("de"));
    const LanguageRecord standard = standardRecord();
    for (const EntryRef &entry : { kCommon, kMessages, kReports })
        record.setEntry(entry.section, entry.index, standard.entry(entry.section, entry.index));
    return record;
}

// One key of the dialog and what follows it: the entry open afterwards
// (none: the dialog is closed) and the status bar's note.
struct Step {
    // The key is pressed in the entry the step before it opened, or in the start entry for the
    // first step.
    Onward key;
    QString typed; // empty: nothing typed before the key
    // May also be the entry the key was pressed in: then the key found nowhere to go and the
    // dialog stays on it.
    std::optional<EntryRef> opened;
    // The whole message expected. Empty means the bar shows nothing, as it is cleared before each
    // key.
    QString note;
};

} // namespace

// Has to follow the definition of Step, and lets a whole list of steps be one column of the test
// data.
Q_DECLARE_METATYPE(QList<Step>)

class TestDoneAndNext : public QObject {
    Q_OBJECT

    WindowFixture f;

    ORVATEXT &window() const { return *f.window; }
    // Fetched through the window on each call, since f.restart() puts another window, with its own
    // dialog, in place of the old one.
    TextChange &dialog() const { return f.window->textChange(); }
    QPlainTextEdit *txtCurrent() const { return dialog().findChild<QPlainTextEdit *>(QStringLiteral("txtCurrent")); }

    void load()
    {
        const QString path = f.writeFile(QStringLiteral("de.lng"), recordWithThreeLeft());
        QVERIFY(window().loadFile(path));
        for (const EntryRef &entry : { kCommon, kMessages, kReports })
            QVERIFY(window().overview().isUntranslated(entry.section, entry.index));
        // The loop shows that the three are untranslated, the total that nothing else is. The
        // expected steps rest on both: a fourth entry left in English would be a stop of its own.
        QCOMPARE(window().overview().untranslated(), 3);
    }

    // The key as the translator presses it, in the text box.
    void press(Onward key)
    {
        // The keys go to the text box and not to the dialog, because the box has its own use for
        // Return and the arrows; a key it kept for itself would lead nowhere.
        switch (key) {
        case Onward::NextUntranslated:
            QTest::keyClick(txtCurrent(), Qt::Key_Return, Qt::ControlModifier);
            break;
        case Onward::PreviousUntranslated:
            QTest::keyClick(txtCurrent(), Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
            break;
        case Onward::NextInColumn:
            QTest::keyClick(txtCurrent(), Qt::Key_Down, Qt::AltModifier);
            break;
        case Onward::PreviousInColumn:
            QTest::keyClick(txtCurrent(), Qt::Key_Up, Qt::AltModifier);
            break;
        }
    }

    void showWindowAndDialog()
    {
        // Shows the main window only; the dialog appears when a test calls f.openEntry. The window
        // must be on screen before focus and activation can be checked.
        window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
    }

private Q_SLOTS:
    void initTestCase() { WindowFixture::initTestCase(); }
    void init() { f.init(); }
    void cleanup() { f.cleanup(); }

    void keysLeadOn_data()
    {
        QTest::addColumn<EntryRef>("start");
        QTest::addColumn<QList<Step>>("steps");
        const QString first = QStringLiteral("Continued from the first text.");
        const QString last = QStringLiteral("Continued from the last text.");
        const QString none = QStringLiteral("Every text is translated.");
        // Each text typed takes its entry off the list, so the third key finds nothing left: the
        // dialog closes and the note says so.
        QTest::newRow("translating the three in a row") << kCommon
                                                         << QList<Step> {
                                                                { Onward::NextUntranslated, "eins", kMessages, {} },
                                                                { Onward::NextUntranslated, "zwei", kReports, {} },
                                                                { Onward::NextUntranslated, "drei", std::nullopt, none },
                                                            };
        // Nothing is typed, so the entries stay untranslated and the walk could go round for ever.
        // Only the step from Reports to Common passes the end, so only it has a note.
        QTest::newRow("untouched texts, wrapping past the last column")
            << kMessages
            << QList<Step> {
                   { Onward::NextUntranslated, {}, kReports, {} },
                   { Onward::NextUntranslated, {}, kCommon, first },
                   { Onward::NextUntranslated, {}, kMessages, {} },
               };
        QTest::newRow("backwards, wrapping past the first column")
            << kMessages
            << QList<Step> {
                   { Onward::PreviousUntranslated, {}, kCommon, {} },
                   { Onward::PreviousUntranslated, {}, kReports, last },
               };
        // Messages 30 lies beyond Messages 10, so going forward the next one left is Reports 5.
        // The walk goes by position, not from the first entry left.
        QTest::newRow("from a translated entry to the next one left")
            << EntryRef { Section::Messages, 30 }
            << QList<Step> { { Onward::NextUntranslated, "anders", kReports, {} } };
        // "fuenf" takes Reports 5 off the list, so the key wraps to Common 3. Going back from
        // there wraps to the last one still left, which is now Messages 10 and no longer Reports
        // 5.
        QTest::newRow("translating the last one left while wrapping")
            << kReports
            << QList<Step> {
                   { Onward::NextUntranslated, "fuenf", kCommon, first },
                   { Onward::PreviousUntranslated, "drei", kMessages, last },
               };
        // The column keys take the neighbouring entry, translated or not: Common 4 and 5 are both
        // translated. "vier" lands in Common 3, the entry being left.
        QTest::newRow("down and up the same column")
            << kCommon
            << QList<Step> {
                   { Onward::NextInColumn, "vier", EntryRef { Section::Common, 4 }, {} },
                   { Onward::NextInColumn, {}, EntryRef { Section::Common, 5 }, {} },
                   { Onward::PreviousInColumn, {}, EntryRef { Section::Common, 4 }, {} },
               };
        // With no entry above, the dialog is not closed, so "oben" stays in the box and does not
        // reach the document.
        QTest::newRow("up from the first text stays")
            << EntryRef { Section::Reports, 0 }
            << QList<Step> { { Onward::PreviousInColumn, "oben", EntryRef { Section::Reports, 0 },
                   QStringLiteral("This is the first text of Reports.") } };
        // Taken from the standard record, so the row holds however many entries Common has.
        const int lastCommon = standardRecord().entryCount(Section::Common) - 1;
        QTest::newRow("down from the last text stays")
            << EntryRef { Section::Common, lastCommon }
            << QList<Step> { { Onward::NextInColumn, "unten", EntryRef { Section::Common, lastCommon },
                   QStringLiteral("This is the last text of Common.") } };
    }

    // Every key closes the text as Close would (what was typed is in the
    // file, one step of the history each) and opens the entry it leads to,
    // with Ctrl+J's note when the walk wraps.
    void keysLeadOn()
    {
        QFETCH(EntryRef, start);
        QFETCH(QList<Step>, steps);
        load();
        showWindowAndDialog();
        f.openEntry(start.section, start.index);
        QVERIFY(dialog().isVisible());
        // Keyboard focus, checked after each step, needs the dialog to be the active window.
        QVERIFY(QTest::qWaitForWindowActive(&dialog()));
        // Taken once, before any key, so that a small shift at each step cannot add up unnoticed.
        const QRect placed = dialog().geometry();
        // A copy of the texts, kept up to date by the loop with what each key should have written;
        // at the end the document must equal it.
        LanguageRecord meant = window().document().texts();
        int historySteps = 0;
        for (const Step &step : steps) {
            // Read before the key is pressed, as the target is a different entry afterwards.
            const EntryRef from = dialog().target().ref();
            // Otherwise a note left by an earlier step could pass for this one's.
            window().statusBar()->clearMessage();
            if (!step.typed.isEmpty()) {
                // The typed text is to replace the old one, not to be added to it.
                txtCurrent()->selectAll();
                QTest::keyClicks(txtCurrent(), step.typed);
            }
            press(step.key);
            const bool stays = step.opened && *step.opened == from;
            // A key that stays does not close the text, so what was typed is not written yet and
            // makes no step of the history. For "oben" the expected texts stay as loaded and the
            // count stays 0.
            if (!step.typed.isEmpty() && !stays) {
                meant.setEntry(from.section, from.index, step.typed);
                ++historySteps;
            }
            QCOMPARE(dialog().isVisible(), step.opened.has_value());
            if (step.opened) {
                QCOMPARE(dialog().target().ref(), *step.opened);
                QCOMPARE(window().grid().Row(), step.opened->index + 1);
                QCOMPARE(window().grid().Col(), gridColumnOf(step.opened->section));
                // After a key that stays, the box holds the typed text while the document has the
                // old one, so the two are not compared.
                if (!stays)
                    QCOMPARE(dialog().currentText(), meant.entry(step.opened->section, step.opened->index));
                QCOMPARE(dialog().standardText(),
                    standardRecord().entry(step.opened->section, step.opened->index));
                // Where the translator put it, the size given it.
                QCOMPARE(dialog().geometry(), placed);
                QVERIFY(txtCurrent()->hasFocus());
            }
            QCOMPARE(window().statusBar()->currentMessage(), step.note);
        }
        // Compares the whole record, so a text written to a wrong entry fails here even though
        // each step looked right.
        QCOMPARE(window().document().texts(), meant);
        // One undo step for each text that was changed and none for a text passed through: three
        // for the first row, none for the untouched one.
        QCOMPARE(window().history().stack().count(), historySteps);
        QCOMPARE(window().document().isModified(), historySteps > 0);
    }

    // The refusal for a lost placeholder stops the key as it stops Close:
    // the text stays open, as typed, and nothing is written.
    void aRefusedTextStaysOpen_data()
    {
        QTest::addColumn<Onward>("key");
        QTest::newRow("Ctrl+Enter") << Onward::NextUntranslated;
        QTest::newRow("Ctrl+Shift+Enter") << Onward::PreviousUntranslated;
        QTest::newRow("Alt+Down") << Onward::NextInColumn;
        QTest::newRow("Alt+Up") << Onward::PreviousInColumn;
    }

    void aRefusedTextStaysOpen()
    {
        QFETCH(Onward, key);
        LanguageRecord record = recordWithThreeLeft();
        const EntryRef held { Section::Messages, 20 };
        // The file's text has the !*!, and the text typed below leaves it out.
        record.setEntry(held.section, held.index, QStringLiteral("Datei !*! fehlt"));
        QVERIFY(window().loadFile(f.writeFile(QStringLiteral("de.lng"), record)));
        showWindowAndDialog();
        f.openEntry(held.section, held.index);
        QVERIFY(QTest::qWaitForWindowActive(&dialog()));
        txtCurrent()->selectAll();
        QTest::keyClicks(txtCurrent(), QStringLiteral("Datei fehlt"));
        // Drops whatever was reported up to here, so the single message counted below comes from
        // the key.
        f.prompter.messages.clear();
        press(key);
        QCOMPARE(f.prompter.messages.size(), 1);
        QVERIFY(f.prompter.messages.constFirst().startsWith(QStringLiteral("This text required a !*!")));
        QVERIFY(dialog().isVisible());
        QCOMPARE(dialog().target().ref(), held);
        QCOMPARE(dialog().currentText(), QStringLiteral("Datei fehlt"));
        // The document still has the file's text while the box has the typed one: the refusal
        // neither writes nor throws away.
        QCOMPARE(window().document().text(held.section, held.index), QStringLiteral("Datei !*! fehlt"));
        QVERIFY(!window().document().isModified());
    }

    // Closed and opened again, and in a new run, the dialog comes back where
    // it was left, at its size.
    void thePlaceIsKeptAcrossRuns()
    {
        load();
        showWindowAndDialog();
        f.openEntry(kCommon.section, kCommon.index);
        // Larger than the size the dialog opened with, so a dialog merely coming back at its
        // default size fails the test.
        const QSize size = dialog().size() + QSize(120, 80);
        dialog().resize(size);
        dialog().move(140, 90);
        // Moved by the translator through the window manager, not by the
        // program: Qt takes the place as one it may choose anew.
        dialog().setAttribute(Qt::WA_Moved, false);
        // Lets pending move and resize events arrive before the geometry is read as the one to be
        // restored.
        QCoreApplication::processEvents();
        const QRect placed = dialog().geometry();
        dialog().cmdClose_Click();
        // A different entry than before, as the place belongs to the dialog and not to the text
        // shown in it.
        f.openEntry(kMessages.section, kMessages.index);
        QCOMPARE(dialog().geometry(), placed);
        dialog().cmdClose_Click();
        // From here window() and dialog() are those of the new run, so the place can only have
        // come from what the last run stored.
        f.restart();
        QVERIFY(window().loadFile(f.dir->filePath(QStringLiteral("de.lng"))));
        f.openEntry(kCommon.section, kCommon.index);
        // The geometry below includes the size; checked first on its own, a failure tells a lost
        // size from a lost position.
        QCOMPARE(dialog().size(), size);
        QCOMPARE(dialog().geometry(), placed);
    }
};

// The moc output included below needs the complete class, so it stays at the end of the file.
QTEST_MAIN(TestDoneAndNext)
#include "tst_doneandnext.moc"
