/*
 * Drives a whole editor window through undo and redo, replacing, reference files, recent files,
 * drops and the recovery of unsaved edits. Tests write small language files into a temporary
 * folder, load them, act through menu actions and dialogs, then check the document, the grid, the
 * undo stack and the files on disk. Questions and file dialogs are answered by a scripted
 * prompter, so an answer has to be queued before the step that asks. The recovery tests destroy
 * the window and build a new one on the same prompter, which stands for a crash and a restart.
 */
#include "../language/fixtures.h"
#include "document/documenthistory.h"
#include "document/languagedocument.h"
#include "document/recoveryfile.h"
#include "document/referencelanguage.h"
#include "editdialog/textchange.h"
#include "language/languagefile.h"
#include "language/standardtext.h"
#include "views/grid.h"
#include "views/gridmodel.h"
#include "mainwindow/filelocations.h"
#include "settings/editorsettings.h"
#include "mainwindow/orvatext.h"
#include "mainwindow/recentfiles.h"
#include "document/recoverykeeper.h"
#include "dialogs/replacedialog.h"
#include "gridorder/gridorder.h"
#include "scriptedprompter.h"
#include "mainwindow/searchcommands.h"
#include "windowtesting.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

using namespace orva;

namespace {

using testing::latin;
using testing::readBytes;
using testing::translated;

} // namespace

// The fixture owns the window, folder and prompter; the members below are only short ways to reach
// them, and init and cleanup pass straight on to it.
class TestUndoReference : public QObject {
    Q_OBJECT

    testing::WindowFixture m_fixture;

    testing::ScriptedPrompter &m_prompter = m_fixture.prompter;
    // Refers to the fixture's pointer and not to the window itself, so a test that resets or
    // replaces the window changes what the fixture holds, and cleanup deals with the window that
    // is there at the end.
    std::unique_ptr<ORVATEXT> &m_window = m_fixture.window;
    std::unique_ptr<QTemporaryDir> &m_dir = m_fixture.dir;

    // Writes the record into the temporary folder in the latin() encoding and returns the full
    // path, which tests later compare with the document's path.
    QString writeFile(const QString &name, const LanguageRecord &record)
    {
        const QString path = m_dir->filePath(name);
        writeLanguageFile(path, record, latin());
        return path;
    }

    QString loadTranslated()
    {
        const QString path = writeFile(QStringLiteral("de.lng"), translated(QStringLiteral("de")));
        // QVERIFY leaves its function with a plain return, which a function returning a QString
        // does not allow, so it sits in a lambda. A failed load is recorded as a failure, but the
        // path is still returned and the calling test goes on.
        [&] { QVERIFY(m_window->loadFile(path)); }();
        return path;
    }

    // This and the two helpers below ask the current window at each call, so they stay right after
    // a test has replaced it. A reference kept from before the replacement would not.
    LanguageDocument &document() const { return m_window->document(); }
    QUndoStack &stack() const { return m_window->history().stack(); }
    QAction *action(const char *name) const { return m_window->findChild<QAction *>(QString::fromLatin1(name)); }

    // What the edit dialog's Close writes back, as a person does it.
    void editThroughDialog(Section section, int index, const QString &text)
    {
        // Grid rows count from 1 where entries count from 0, so Messages 29 is edited in row 30.
        m_window->grid().setRow(index + 1);
        m_window->grid().setCol(gridColumnOf(section));
        m_window->Grid_dblclick();
        m_window->textChange().setCurrentText(text);
        m_window->textChange().cmdClose_Click();
    }

    // Sets the two texts and the case box and leaves the dialog's other boxes as they were. The
    // case box is written on each call, so a search with case does not carry over to the next one.
    void replaceAll(const QString &find, const QString &with, bool matchCase = false)
    {
        ReplaceDialog &dialog = m_window->searchCommands().replaceDialog();
        dialog.findBox().setText(find);
        dialog.replaceBox().setText(with);
        dialog.matchCaseBox().setChecked(matchCase);
        dialog.findChild<QPushButton *>(QStringLiteral("cmdReplaceAll"))->click();
    }

private Q_SLOTS:
    void initTestCase() { testing::WindowFixture::initTestCase(); }

    void init()
    {
        m_fixture.init();
    }

    void cleanup()
    {
        m_fixture.cleanup();
    }

    // The menus are compared as whole lists of texts, so an item added, renamed or moved fails the
    // test along with one that is missing.
    void editMenuSitsBetweenFileAndTools()
    {
        QStringList menus;
        for (QAction *menu : m_window->menuWidget()->actions())
            menus.append(menu->text());
        QCOMPARE(menus, (QStringList { "&File", "&Edit", "&Tools", "&Help" }));
        QStringList file;
        for (QAction *item : m_window->findChild<QMenu *>(QStringLiteral("mnuFile"))->actions())
            file.append(item->isSeparator() ? QStringLiteral("-") : item->text());
        // After the saving items, before the separator and Quit, in this order.
        const qsizetype reference = file.indexOf(QStringLiteral("Open &Reference File..."));
        // A missing reference item gives index -1, which fails here before mid() is used with it.
        QVERIFY(reference > file.indexOf(QStringLiteral("Save Text")));
        // The list runs to the end of the menu, so nothing may come after Quit.
        QCOMPARE(file.mid(reference),
            (QStringList { "Open &Reference File...", "Close R&eference", "Recent &Files", "-", "&Quit" }));
        QCOMPARE(file.first(), QStringLiteral("&Load Text File"));
        QCOMPARE(action("mnuUndo")->shortcuts(), QList<QKeySequence> { QKeySequence(QStringLiteral("Ctrl+Z")) });
        // The lists are compared in order, so Ctrl+Shift+Z has to stay the first shortcut and
        // Ctrl+Y the second.
        QCOMPARE(action("mnuRedo")->shortcuts(),
            (QList<QKeySequence> {
                QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y")) }));
        QCOMPARE(action("mnuReplace")->shortcut(), QKeySequence(QStringLiteral("Ctrl+H")));
        QVERIFY(!action("mnuUndo")->isEnabled());
    }

    // The history ends up with four steps: two edits, a save, a third edit and a Replace All. The
    // save makes the state after step two the clean one, and the test walks back over that point
    // and forward again to see the modified state follow it both ways.
    void undoAndRedoBackToTheSavedState()
    {
        const QString path = loadTranslated();
        editThroughDialog(Section::Messages, 29, QStringLiteral("first"));
        editThroughDialog(Section::Common, 2, QStringLiteral("second"));
        QCOMPARE(action("mnuUndo")->text(), QStringLiteral("Undo Edit Common 2"));

        // Saved here: this is the clean state from now on.
        m_prompter.fileDialogAnswers.enqueue(path);
        m_window->mnuSave_Click();
        QVERIFY(!document().isModified());
        const QByteArray saved = readBytes(path);

        editThroughDialog(Section::Messages, 29, QStringLiteral("third, with de too"));
        // Every mark, in every section but Spare, which has no column.
        int marked = 0;
        for (Section section : columnOrder()) {
            // Counts occurrences and not entries, since that is what the status bar reports. For
            // Spare the loop condition is false at once, so its texts are left out here just as
            // Replace All leaves them alone.
            for (int i = 0; section != Section::Spare && i < document().texts().entryCount(section); ++i)
                marked += int(document().text(section, i).count(QStringLiteral("de ")));
        }
        // Keeps the comparison below from passing on a handful of matches.
        QVERIFY(marked > 500);
        replaceAll(QStringLiteral("de "), QStringLiteral("fr "));
        QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Replaced %1 occurrences.").arg(marked));
        QCOMPARE(document().text(Section::Spare, 0), QStringLiteral("de Spare 0"));
        QCOMPARE(document().text(Section::Main, 3), QStringLiteral("fr Main 3"));
        QVERIFY(m_window->grid().isModified());
        QCOMPARE(action("mnuUndo")->text(), QStringLiteral("Undo Replace All"));

        // Replace All goes back in one step.
        action("mnuUndo")->trigger();
        QCOMPARE(document().text(Section::Main, 3), QStringLiteral("de Main 3"));
        QCOMPARE(document().text(Section::Messages, 29), QStringLiteral("third, with de too"));
        QCOMPARE(action("mnuUndo")->text(), QStringLiteral("Undo Edit Messages 29"));
        QVERIFY(document().isModified());
        action("mnuUndo")->trigger();
        QCOMPARE(document().text(Section::Messages, 29), QStringLiteral("first"));
        // Back at the texts as saved: nothing to save, no question on load.
        QVERIFY(!document().isModified());
        QVERIFY(!m_window->grid().isModified());
        QVERIFY(m_window->mayDiscardEdits());

        // Further back than the save is unsaved again.
        action("mnuUndo")->trigger();
        QCOMPARE(document().text(Section::Common, 2), QStringLiteral("de Common 2"));
        QVERIFY(document().isModified());
        // One redo returns to the saved state, and the next two repeat the third edit and the
        // Replace All.
        action("mnuRedo")->trigger();
        QVERIFY(!document().isModified());
        action("mnuRedo")->trigger();
        action("mnuRedo")->trigger();
        QCOMPARE(document().text(Section::Main, 3), QStringLiteral("fr Main 3"));
        // Row 30 is Messages 29. Reading it from the grid shows that redo reaches the cells as
        // well as the document.
        QCOMPARE(
            m_window->grid().TextMatrix(30, gridColumnOf(Section::Messages)), QStringLiteral("third, with fr too"));
        QVERIFY(!action("mnuRedo")->isEnabled());

        // Undone all the way, the file saves to the very bytes it had.
        while (stack().canUndo())
            stack().undo();
        QCOMPARE(document().texts(), document().loadedTexts());
        QVERIFY(document().isModified()); // the save came after two edits
        // Undo and redo work on the texts in memory, so the file still has the bytes of the save
        // although the document is now back before it.
        QCOMPARE(readBytes(path), saved);
    }

    // Steps recorded against the earlier texts would make no sense after a load, so loading has to
    // leave an empty and clean stack even when the same file is opened again.
    void aLoadEmptiesTheHistory()
    {
        const QString path = loadTranslated();
        editThroughDialog(Section::Main, 0, QStringLiteral("edited"));
        QVERIFY(stack().canUndo());
        // The edit is unsaved, so mayDiscardEdits asks, and this is the answer it gets.
        m_prompter.yesNoAnswers.enqueue(true);
        QVERIFY(m_window->mayDiscardEdits());
        QVERIFY(m_window->loadFile(path));
        QVERIFY(!stack().canUndo());
        QVERIFY(stack().isClean());
        QVERIFY(!document().isModified());
        QCOMPARE(action("mnuUndo")->isEnabled(), false);
    }

    // Follows one search through two entries. Common 1 holds two matches, one of them with an
    // ampersand inside the word, and Messages 4 holds one whole word and one longer word.
    void replaceStepsThroughTheMatches()
    {
        LanguageRecord record = translated(QStringLiteral("de"));
        record.setEntry(Section::Common, 1, QStringLiteral("Sa&ve and save"));
        record.setEntry(Section::Messages, 4, QStringLiteral("SAVE saved"));
        const QString path = writeFile(QStringLiteral("r.lng"), record);
        QVERIFY(m_window->loadFile(path));
        // Puts the cursor on Common 0, just before the first entry that matches.
        m_window->grid().setRow(1);
        m_window->grid().setCol(1);

        ReplaceDialog &dialog = m_window->searchCommands().replaceDialog();
        dialog.findBox().setText(QStringLiteral("save"));
        dialog.replaceBox().setText(QStringLiteral("keep"));
        // Without this box "Sa&ve" would not match "save", and without the next one "saved" would
        // match as well.
        dialog.ignoreAmpersandBox().setChecked(true);
        dialog.wholeWordsBox().setChecked(true);
        QPushButton *replace = dialog.findChild<QPushButton *>(QStringLiteral("cmdReplace"));

        // The first press only finds; each next one replaces and moves on.
        replace->click();
        QCOMPARE(m_window->grid().Row(), 2);
        QCOMPARE(m_window->grid().Col(), gridColumnOf(Section::Common));
        QCOMPARE(document().text(Section::Common, 1), QStringLiteral("Sa&ve and save"));
        replace->click();
        // The ampersand goes with the word it stood in, so "Sa&ve" becomes "keep" and not "ke&ep".
        // The row stays at 2 because the next match is in the same entry.
        QCOMPARE(document().text(Section::Common, 1), QStringLiteral("keep and save"));
        QCOMPARE(m_window->grid().Row(), 2);
        replace->click();
        QCOMPARE(document().text(Section::Common, 1), QStringLiteral("keep and keep"));
        // "saved" is no whole word; the standard English is never searched.
        QCOMPARE(m_window->grid().Row(), 5);
        QCOMPARE(m_window->grid().Col(), gridColumnOf(Section::Messages));
        replace->click();
        // The replacement goes in as typed, so "SAVE" turns into "keep" without taking over the
        // capitals.
        QCOMPARE(document().text(Section::Messages, 4), QStringLiteral("keep saved"));
        QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Not found: save"));
        // Each replacement is a step of its own.
        QCOMPARE(stack().count(), 3);

        // A text changed under the match is not replaced blindly.
        dialog.wholeWordsBox().setChecked(false);
        replace->click();
        QCOMPARE(m_window->grid().Row(), 5);
        document().setText(Section::Messages, 4, QStringLiteral("kept saved"));
        replace->click();
        // Only the "save" within "saved" is replaced, giving "keepd", and the new word "kept"
        // stays. Writing back the text as it was when the match was found would have brought
        // "keep" back.
        QCOMPARE(document().text(Section::Messages, 4), QStringLiteral("kept keepd"));
    }

    void replaceAllWithMatchCase()
    {
        LanguageRecord record = translated(QStringLiteral("de"));
        record.setEntry(Section::Main, 0, QStringLiteral("Datei datei"));
        QVERIFY(m_window->loadFile(writeFile(QStringLiteral("c.lng"), record)));
        // With case on, "Datei datei" has one match, which also shows the singular form of the
        // message.
        replaceAll(QStringLiteral("Datei"), QStringLiteral("Fichier"), true);
        QCOMPARE(document().text(Section::Main, 0), QStringLiteral("Fichier datei"));
        QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Replaced 1 occurrence."));
        // Nothing to replace is no step.
        replaceAll(QStringLiteral("nowhere"), QStringLiteral("x"));
        QCOMPARE(stack().count(), 1);
        QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Replaced 0 occurrences."));
    }

    void referenceTextInTheDialogAndTooltips()
    {
        loadTranslated();
        TextChange &dialog = m_window->textChange();
        // Size and box position are noted before there is a reference, to compare with the larger
        // dialog and again after the reference is closed.
        const QSize plain = dialog.size();
        const QRect currentBox = dialog.findChild<QPlainTextEdit *>(QStringLiteral("txtCurrent"))->geometry();

        // A shorter, older reference: Common has two entries only.
        LanguageRecord shorter = fixtures::shortSectionsRecord();
        shorter.setVersion(QStringLiteral("1.20"));
        shorter.setEntry(Section::Common, 1, QStringLiteral("Soubor"));
        const QString cs = writeFile(QStringLiteral("cs.lng"), shorter);
        // The part about a missing entry depends on this difference; with equal lengths it would
        // test nothing.
        QVERIFY(shorter.entryCount(Section::Common) < standardRecord().entryCount(Section::Common));
        QVERIFY(m_window->loadReference(cs));
        QVERIFY(action("mnuCloseReference")->isEnabled());

        m_window->grid().setRow(2);
        m_window->grid().setCol(1);
        m_window->Grid_dblclick();
        QVERIFY(dialog.hasReference());
        QCOMPARE(dialog.referenceText(), QStringLiteral("Soubor"));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lblReference"))->text(),
            QStringLiteral("Reference Text From cs.lng"));
        // The dialog grows below its boxes, which stay where they are.
        QCOMPARE(dialog.width(), plain.width());
        QVERIFY(dialog.height() > plain.height());
        QCOMPARE(dialog.findChild<QPlainTextEdit *>(QStringLiteral("txtCurrent"))->geometry(), currentBox);
        const QRect referenceBox = dialog.findChild<QPlainTextEdit *>(QStringLiteral("txtReference"))->geometry();
        // The reference box has to lie wholly below the current text and still within the dialog's
        // height.
        QVERIFY(referenceBox.top() > currentBox.bottom());
        QVERIFY(referenceBox.bottom() < dialog.height());

        // An entry the reference lacks shows nothing, not the standard English.
        const int missing = shorter.entryCount(Section::Common);
        m_window->grid().setRow(missing + 1);
        m_window->Grid_dblclick();
        QVERIFY(dialog.hasReference());
        QCOMPARE(dialog.referenceText(), QString());

        const GridModel &model = m_window->grid().gridModel();
        // Model rows count from 0 and grid rows from 1, so model row 1 is Common 1, the entry
        // edited above in grid row 2.
        const QString tip = model.data(model.index(1, 1), Qt::ToolTipRole).toString();
        QVERIFY2(tip.contains(QStringLiteral("cs.lng")) && tip.contains(QStringLiteral("Soubor")), qPrintable(tip));
        QVERIFY(!model.data(model.index(missing, 1), Qt::ToolTipRole).toString().contains(QStringLiteral("Common")));

        m_window->mnuCloseReference_Click();
        QVERIFY(!dialog.hasReference());
        // Closing the reference takes back the extra height, and the tooltips and the menu item
        // follow at once without a reload.
        QCOMPARE(dialog.size(), plain);
        QVERIFY(!model.data(model.index(1, 1), Qt::ToolTipRole).toString().contains(QStringLiteral("cs.lng")));
        QVERIFY(!action("mnuCloseReference")->isEnabled());
    }

    // A reference that fails to load must be dropped before it replaces the working one, and the
    // user is told exactly once.
    void aBrokenReferenceKeepsTheOneBefore()
    {
        loadTranslated();
        const QString cs = writeFile(QStringLiteral("cs.lng"), translated(QStringLiteral("cs")));
        QVERIFY(m_window->loadReference(cs));
        QFile broken(m_dir->filePath(QStringLiteral("broken.lng")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // A version text of 5 bytes, and only 2 of them.
        broken.write(QByteArray::fromHex("0500") + "ab");
        broken.close();
        QVERIFY(!m_window->loadReference(broken.fileName()));
        QCOMPARE(m_prompter.messages.size(), 1);
        QVERIFY(m_prompter.messages.first().startsWith(QStringLiteral("The reference file could not be opened.")));
        QCOMPARE(m_window->reference().text(Section::Main, 0), QStringLiteral("cs Main 0"));
    }

    // Every setting is in the editor's one settings file; the recent files an
    // earlier release kept under "Unknown Organization" move into it.
    void settingsLiveInOneNamedFile()
    {
        const QString file = writeFile(QStringLiteral("kept.lng"), translated(QStringLiteral("x")));
        QSettings earlier(QStringLiteral("Unknown Organization"), QStringLiteral("orvatext"));
        earlier.setValue(QStringLiteral("recentFiles"), QStringList { file });
        // Written out before the new window is built, since that window is the one expected to
        // pick the old list up.
        earlier.sync();

        // The fixture's window was already there when the old settings were written, so a new one
        // is made to see the move happen at start.
        m_window = std::make_unique<ORVATEXT>(m_prompter);
        QCOMPARE(m_window->recentFiles().files(), QStringList { file });
        // The old place has to be empty afterwards: the list is moved, not copied, so it cannot be
        // taken over a second time.
        QVERIFY(QSettings(QStringLiteral("Unknown Organization"), QStringLiteral("orvatext")).allKeys().isEmpty());
        QVERIFY(!editorSettings().fileName().contains(QStringLiteral("Unknown Organization")));
        QCOMPARE(editorSettings().value(QStringLiteral("recentFiles")).toStringList(), QStringList { file });

        // What the editor writes goes to its own file only.
        QVERIFY(m_window->loadFile(writeFile(QStringLiteral("new.lng"), translated(QStringLiteral("y")))));
        // The file moved over and the one just loaded make two, so a new entry is added to the old
        // list and does not replace it.
        QCOMPARE(editorSettings().value(QStringLiteral("recentFiles")).toStringList().size(), 2);
        QVERIFY(QSettings(QStringLiteral("Unknown Organization"), QStringLiteral("orvatext")).allKeys().isEmpty());
    }

    void recentFilesKeepTheLastEight()
    {
        QStringList written;
        for (int i = 0; i < 10; ++i) {
            // Prepending keeps the newest first, as the menu does: after ten files the list runs
            // from f9 down to f0.
            written.prepend(writeFile(QStringLiteral("f%1.lng").arg(i), translated(QStringLiteral("x"))));
            QVERIFY(m_window->loadFile(written.first()));
        }
        QVERIFY(m_window->loadFile(written.at(3)));
        // Loading f6 again moves it to the front without listing it twice. The first eight names
        // are f9 to f2, and with f6 moved up they read f6, f9, f8, f7, f5 and on to f2; f1 and f0
        // have dropped out.
        QStringList expected = written.mid(0, 8);
        expected.move(3, 0);
        QCOMPARE(m_window->recentFiles().files(), expected);
        QMenu *menu = m_window->findChild<QMenu *>(QStringLiteral("mnuRecentFiles"));
        QCOMPARE(menu->actions().size(), 8);
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("&1 f6.lng"));

        // Choosing one asks about unsaved edits first.
        editThroughDialog(Section::Main, 0, QStringLiteral("edited"));
        m_prompter.yesNoAnswers.enqueue(false);
        // The third item is f8. After the answer no, the document stays at f6 and the list keeps
        // its order, so the same item can be chosen again with yes.
        menu->actions().at(2)->trigger();
        QCOMPARE(document().path(), written.at(3));
        m_prompter.yesNoAnswers.enqueue(true);
        menu->actions().at(2)->trigger();
        QCOMPARE(document().path(), expected.at(2));
        QCOMPARE(m_prompter.questions.size(), 2);
    }

    // The recovery file should exist only while memory holds something the disk does not. The test
    // makes it three times and sees it go by undo, by save and by quitting.
    void recoveryIsKeptWhileThereAreUnsavedEdits()
    {
        const QString path = loadTranslated();
        RecoveryKeeper &keeper = m_window->recoveryKeeper();
        // An empty result is what the test expects of keepNow both when it writes a file and when
        // there is nothing to write, so keptPath tells the two apart.
        QVERIFY(keeper.keepNow().isEmpty());
        QVERIFY(keeper.keptPath().isEmpty()); // nothing to keep

        editThroughDialog(Section::Messages, 29, QStringLiteral("kept"));
        QVERIFY(keeper.keepNow().isEmpty());
        const QString kept = keeper.keptPath();
        QCOMPARE(kept, recoveryPathFor(path));
        // The file lies in the application's data folder and not beside the language file.
        QVERIFY(kept.startsWith(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
        const auto data = readRecoveryFile(kept);
        QVERIFY(data);
        QCOMPARE(data->languagePath, QFileInfo(path).absoluteFilePath());
        QCOMPARE(data->size, QFileInfo(path).size());
        QCOMPARE(data->codePage, 1252);
        // Only the changed entry is stored, together with the path, size and code page of the
        // language file it belongs to.
        QCOMPARE(data->edits.size(), 1);
        QCOMPARE(data->edits.first().section, Section::Messages);
        QCOMPARE(data->edits.first().index, 29);
        QCOMPARE(data->edits.first().text, QStringLiteral("kept"));
        QVERIFY(fitsLanguageFile(*data));

        // Undoing back to the texts as loaded leaves nothing to keep.
        action("mnuUndo")->trigger();
        // The undo itself removes the file, with no call to keepNow in between. After the redo it
        // takes keepNow to write it again.
        QVERIFY(!QFile::exists(kept));
        action("mnuRedo")->trigger();
        QVERIFY(keeper.keepNow().isEmpty());
        QVERIFY(QFile::exists(kept));
        // So does a save.
        m_prompter.fileDialogAnswers.enqueue(path);
        m_window->mnuSave_Click();
        QVERIFY(!QFile::exists(kept));

        // And a normal quit, after the question.
        editThroughDialog(Section::Messages, 29, QStringLiteral("again"));
        QVERIFY(keeper.keepNow().isEmpty());
        QVERIFY(QFile::exists(kept));
        // Closing with unsaved edits asks first, and the recovery file goes only because the
        // answer lets the window close.
        m_prompter.yesNoAnswers.enqueue(true);
        QVERIFY(m_window->close());
        QVERIFY(!QFile::exists(kept));
    }

    // The four rows pair both answers with both states of the file on disk, since the warning
    // depends on the file and the outcome on the answer.
    void recoveryOffer_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("changeOnDisk");
        QTest::newRow("yes") << true << false;
        QTest::newRow("no") << false << false;
        QTest::newRow("file changed, yes") << true << true;
        QTest::newRow("file changed, no") << false << true;
    }

    void recoveryOffer()
    {
        QFETCH(bool, answer);
        QFETCH(bool, changeOnDisk);
        const QString path = loadTranslated();
        editThroughDialog(Section::Messages, 29, QStringLiteral("kept 29"));
        editThroughDialog(Section::Reports, 0, QStringLiteral("kept report"));
        QVERIFY(m_window->recoveryKeeper().keepNow().isEmpty());
        const QString kept = m_window->recoveryKeeper().keptPath();
        // As if killed: the window goes without a quit.
        m_window.reset();
        QVERIFY(QFile::exists(kept));
        if (changeOnDisk) {
            LanguageRecord changed = translated(QStringLiteral("de"));
            // The change on disk touches an entry that was not edited, so the kept edits and the
            // new text can be told apart after the restore.
            changed.setEntry(Section::Main, 0, QStringLiteral("changed elsewhere"));
            writeLanguageFile(path, changed, latin());
        }

        m_window = std::make_unique<ORVATEXT>(m_prompter);
        // Queued before the offer, which asks its question during the call.
        m_prompter.yesNoAnswers.enqueue(answer);
        m_window->offerRecovery();
        QCOMPARE(m_prompter.questions.size(), 1);
        const QString question = m_prompter.questions.first();
        QVERIFY2(question.contains(QDir::toNativeSeparators(path)), qPrintable(question));
        QVERIFY(question.contains(QStringLiteral("2 texts")));
        // Compared as two truth values, so a warning about an unchanged file fails as much as a
        // missing one.
        QCOMPARE(question.contains(QStringLiteral("WARNING: the file has been changed on disk")), changeOnDisk);

        if (answer) {
            QCOMPARE(document().path(), path);
            QCOMPARE(document().text(Section::Messages, 29), QStringLiteral("kept 29"));
            QCOMPARE(document().text(Section::Reports, 0), QStringLiteral("kept report"));
            // The edits are laid over the file as it is now, so Main 0 has the text from disk
            // while the two kept entries have the user's.
            QCOMPARE(document().text(Section::Main, 0),
                changeOnDisk ? QStringLiteral("changed elsewhere") : QStringLiteral("de Main 0"));
            // The restored edits are not in the language file yet, so the document counts as
            // modified, and the recovery file stays for as long as that is so. After a no it is
            // deleted and no document is loaded.
            QVERIFY(document().isModified());
            QVERIFY(m_window->grid().isModified());
            // One step undoes the restore.
            QCOMPARE(action("mnuUndo")->text(), QStringLiteral("Undo Restore Unsaved Changes"));
            QVERIFY(QFile::exists(kept));
        } else {
            QVERIFY(!document().isLoaded());
            QVERIFY(!QFile::exists(kept));
        }

        // Offered once: the next start asks nothing unless there is something new to keep.
        if (answer)
            m_window->recoveryKeeper().discard();
        m_prompter.questions.clear();
        m_window->offerRecovery();
        QVERIFY(m_prompter.questions.isEmpty());
    }

    void droppedLanguageFilesLoad()
    {
        const QString path = loadTranslated();
        // The capitals in the ending are deliberate: a drop has to know a language file by its
        // ending whatever the case.
        const QString other = writeFile(QStringLiteral("Other.LNG"), translated(QStringLiteral("fr")));
        QFile text(m_dir->filePath(QStringLiteral("notes.txt")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.close();
        // Sends the drag first and then the drop, and returns whether the drag was accepted. The
        // drop is sent even after a refusal, so the text file also shows that a drop by itself
        // loads nothing. Pending events are handled before returning, in case the load is not done
        // within the drop itself.
        auto drop = [this](const QString &file) {
            QMimeData mime;
            mime.setUrls({ QUrl::fromLocalFile(file) });
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(m_window.get(), &enter);
            const bool accepted = enter.isAccepted();
            QDropEvent event(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(m_window.get(), &event);
            QCoreApplication::processEvents();
            return accepted;
        };
        QVERIFY(!drop(text.fileName()));
        QCOMPARE(document().path(), path);

        // Unsaved edits are asked about first.
        editThroughDialog(Section::Main, 0, QStringLiteral("edited"));
        m_prompter.yesNoAnswers.enqueue(false);
        // The drag is accepted although the answer is no: accepting depends on the file, and the
        // question about edits comes with the drop.
        QVERIFY(drop(other));
        QCOMPARE(document().path(), path);
        m_prompter.yesNoAnswers.enqueue(true);
        QVERIFY(drop(other));
        QCOMPARE(document().path(), other);
        QCOMPARE(document().text(Section::Main, 0), QStringLiteral("fr Main 0"));
        QCOMPARE(m_prompter.questions.size(), 2);
    }

    // The first row is cut off and does not parse. The others are valid JSON with one thing wrong
    // each, first in the header and then in a single edit, so one bad edit is enough to refuse the
    // whole file.
    void brokenRecoveryFilesAreNotOffered_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("not JSON") << QByteArray("{\"kind\": \"orvatext-recovery\", ");
        QTest::newRow("another kind") << QByteArray(R"({"kind": "x", "format": 1, "file": "/a.lng", "edits": []})");
        QTest::newRow("later format") << QByteArray(
            R"({"kind": "orvatext-recovery", "format": 2, "file": "/a.lng", "edits": []})");
        QTest::newRow("unknown section") << QByteArray(R"({"kind": "orvatext-recovery", "format": 1, "file": "/a.lng",
            "edits": [{"section": "Nowhere", "index": 1, "text": "x"}]})");
        QTest::newRow("text not a string") << QByteArray(R"({"kind": "orvatext-recovery", "format": 1,
            "file": "/a.lng", "edits": [{"section": "Main", "index": 1, "text": 5}]})");
    }

    void brokenRecoveryFilesAreNotOffered()
    {
        QFETCH(QByteArray, json);
        // No edits have been kept in this test, so the folder may not exist yet and the file could
        // not be opened without it.
        QDir().mkpath(recoveryFolder());
        const QString path = recoveryFolder() + QStringLiteral("/broken.json");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(json);
        file.close();
        QVERIFY(!readRecoveryFile(path));
        // The window passes over the file without a question or a message, unlike edits whose
        // language file is gone, which are reported.
        m_window->offerRecovery();
        QVERIFY(m_prompter.questions.isEmpty());
        QVERIFY(m_prompter.messages.isEmpty());
        // Left as it was, for a person to look at.
        QCOMPARE(readBytes(path), json);
    }

    // With no language file to lay the edits over there is nothing to offer, so the user gets a
    // message instead of a question, and the edits are kept under another name.
    void editsOfAFileGoneAreSetAside()
    {
        const QString path = loadTranslated();
        editThroughDialog(Section::Main, 1, QStringLiteral("orphan"));
        QVERIFY(m_window->recoveryKeeper().keepNow().isEmpty());
        const QString kept = m_window->recoveryKeeper().keptPath();
        m_window.reset();
        QVERIFY(QFile::remove(path));

        m_window = std::make_unique<ORVATEXT>(m_prompter);
        m_window->offerRecovery();
        QVERIFY(m_prompter.questions.isEmpty());
        QCOMPARE(m_prompter.messages.size(), 1);
        QVERIFY(m_prompter.messages.first().contains(QStringLiteral("no longer exists")));
        QVERIFY(!QFile::exists(kept));
        // The new name is the old one with an ending added. The text of the edit must still be in
        // it, so the work can be taken from there by hand.
        QVERIFY(readBytes(kept + QStringLiteral(".orphaned")).contains("orphan"));
        // Told once.
        m_window->offerRecovery();
        QCOMPARE(m_prompter.messages.size(), 1);
    }

    void aRecoveryFileOfAnotherRunningEditorIsLeftAlone()
    {
        const QString path = loadTranslated();
        editThroughDialog(Section::Main, 1, QStringLiteral("mine"));
        // This editor keeps its edits, and holds the file's lock while it runs.
        QVERIFY(m_window->recoveryKeeper().keepNow().isEmpty());
        // Both windows share one prompter, so a question from the second would show up in the list
        // checked below. The first window stays alive throughout, which is what keeps its recovery
        // file locked; in the other tests it is destroyed before the offer.
        ORVATEXT other(m_prompter);
        other.offerRecovery();
        QVERIFY(m_prompter.questions.isEmpty());
        QVERIFY(QFile::exists(recoveryPathFor(path)));
    }
};

QTEST_MAIN(TestUndoReference)
#include "tst_undoreference.moc"
