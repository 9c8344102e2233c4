// File > Save, where the file dialogs start and what they propose, and the
// status bar's entry name and unsaved mark.
#include "../language/fixtures.h"
#include "document/languagedocument.h"
#include "document/recoverykeeper.h"
#include "editdialog/textchange.h"
#include "language/languagefile.h"
#include "language/standardtext.h"
#include "mainwindow/cellstatus.h"
#include "mainwindow/filelocations.h"
#include "views/grid.h"
#include "mainwindow/orvatext.h"
#include "scriptedprompter.h"
#include "windowtesting.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace orva;

namespace {

using testing::latin;
using testing::readBytes;
using testing::translated;

} // namespace

// Qt Test runs the private slots: init() before a test and cleanup() after it, around a data row
// as well. A test queues answers in the prompter, drives the window through its actions or _Click
// methods, then checks the bytes on disk, the recorded dialog calls, messages and questions, and
// the status labels. An answer has to be queued before the click that opens its dialog.
class TestSaveFile : public QObject {
    Q_OBJECT

    testing::WindowFixture m_fixture;

    // These are references into m_fixture, which must stay declared above them because members are
    // initialized in declaration order. Referring to the smart pointers themselves, not to what
    // they hold, lets a test or the fixture replace the window and still reach the new one by the
    // same name.
    testing::ScriptedPrompter &m_prompter = m_fixture.prompter;
    std::unique_ptr<ORVATEXT> &m_window = m_fixture.window;
    std::unique_ptr<QTemporaryDir> &m_dir = m_fixture.dir;

    // Only builds the name inside the temporary folder; nothing is created. A subfolder such as
    // "work/DE.LNG" has to be made by the test first.
    QString path(const QString &name) const { return m_dir->filePath(name); }

    // Encodes with the same writeLanguageRecord and latin() that the expectations use, so a test
    // can compare whole files byte for byte. Failing to open or write ends the run, since the
    // checks after it would mean nothing.
    QString writeFile(const QString &name, const LanguageRecord &record)
    {
        QFile file(path(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(writeLanguageRecord(record, latin())) < 0)
            qFatal("cannot write the fixture");
        return path(name);
    }

    // Loads the way a user does, through the open dialog. This adds one entry to fileDialogCalls,
    // so tests that count dialogs start from 1 after it.
    void load(const QString &file)
    {
        m_prompter.fileDialogAnswers.enqueue(file);
        m_window->mnuOpen_Click();
    }

    // Null when no action has that name; callers use the result unchecked.
    QAction *action(const char *name) const { return m_window->findChild<QAction *>(QLatin1String(name)); }
    // A missing label gives "(no field)" instead of an empty text, so it can't pass a check that
    // expects an empty status.
    QString status(const char *name) const
    {
        const auto *label = m_window->findChild<QLabel *>(QLatin1String(name));
        return label ? label->text() : QStringLiteral("(no field)");
    }

    // The record the grid would save: the loaded one with the grid's edits.
    LanguageRecord withEdit(LanguageRecord record, Section section, int index, const QString &text)
    {
        // The record came in by value, so the caller's stays as loaded and can still serve as the
        // expected content of the backup or of an untouched file.
        record.setEntry(section, index, text);
        return record;
    }

private Q_SLOTS:
    void initTestCase() { testing::WindowFixture::initTestCase(); }

    void init()
    {
        m_fixture.init();
    }

    // Also runs after a failed check, which merely returns from the test function.
    void cleanup()
    {
        m_fixture.cleanup();
    }

    void saveIsInTheFileMenuWithCtrlS()
    {
        // Separators are among a menu's actions too, so comparing the first three names also shows
        // that nothing stands between them.
        QStringList items;
        for (QAction *item : m_window->findChild<QMenu *>(QStringLiteral("mnuFile"))->actions())
            items.append(item->objectName());
        // Right after Save Text; the items the menu had keep their order.
        QCOMPARE(items.mid(0, 3), (QStringList { "mnuOpen", "mnuSave", "mnuSaveFile" }));
        QCOMPARE(items.last(), QStringLiteral("mnuQuit"));
        QCOMPARE(action("mnuSaveFile")->text(), QStringLiteral("&Save"));
        QCOMPARE(action("mnuSaveFile")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
        // The shortcut must belong to one action alone: Qt treats a key sequence shared by two
        // enabled actions as ambiguous and triggers neither.
        QCOMPARE(action("mnuSave")->shortcut(), QKeySequence());
    }

    void saveWritesTheFileBeingEditedWithoutADialog()
    {
        const LanguageRecord file = translated(QStringLiteral("a"));
        const QString a = writeFile(QStringLiteral("a.lng"), file);
        load(a);
        m_window->show();
        // Row 0 is not an entry, so row r shows entry r - 1: row 30 in column 2 is Messages 29,
        // the index given to withEdit below.
        m_window->grid().setTextMatrix(30, 2, QStringLiteral("edited"));
        QCOMPARE(status("modifiedStatus"), QStringLiteral("Not saved"));

        action("mnuSaveFile")->trigger();
        QCOMPARE(m_prompter.fileDialogCalls.size(), 1); // only the load's
        QVERIFY(m_prompter.messages.isEmpty());
        // Comparing the whole file shows both that the edit arrived and that no other entry
        // changed. The listing after it includes hidden files, so a leftover temporary file would
        // fail it.
        QCOMPARE(readBytes(a), writeLanguageRecord(withEdit(file, Section::Messages, 29, "edited"), latin()));
        // Beside the file only the version it replaced, kept as its backup.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
            QStringList({ "a.lng", "a.lng~" }));
        QCOMPARE(readBytes(a + QLatin1Char('~')), writeLanguageRecord(file, latin()));
        QVERIFY(!m_window->grid().isModified());
        QCOMPARE(status("modifiedStatus"), QString());
        // Nothing left to ask about on quitting.
        m_window->mnuQuit_Click();
        QVERIFY(m_prompter.questions.isEmpty());
    }

    // After Save Text has written to another name, Save must go to that file and leave the one
    // first loaded alone.
    void saveFollowsTheLastSaveText()
    {
        const LanguageRecord file = translated(QStringLiteral("a"));
        const QString a = writeFile(QStringLiteral("a.lng"), file);
        load(a);
        // Given without an extension; the document's path then ends in "copy.lng".
        m_prompter.fileDialogAnswers.enqueue(path(QStringLiteral("copy")));
        m_window->mnuSave_Click();
        QCOMPARE(m_window->document().path(), path(QStringLiteral("copy.lng")));

        m_window->grid().setTextMatrix(1, 1, QStringLiteral("second"));
        m_window->mnuSaveFile_Click();
        // One dialog from the load and one from Save Text; Save added none.
        QCOMPARE(m_prompter.fileDialogCalls.size(), 2);
        QCOMPARE(readBytes(path(QStringLiteral("copy.lng"))),
            writeLanguageRecord(withEdit(file, Section::Common, 0, "second"), latin()));
        QCOMPARE(readBytes(a), writeLanguageRecord(file, latin()));
    }

    void saveBeforeAnyFileIsSaveText()
    {
        // Nothing loaded: the same message as Save Text, no dialog, no file.
        m_window->mnuSaveFile_Click();
        QCOMPARE(m_prompter.messages,
            QStringList(QStringLiteral("There is no language file loaded. Load a language file before saving.")));
        QVERIFY(m_prompter.fileDialogCalls.isEmpty());

        // Texts that never came from a file: Save asks where, as Save Text does.
        QVERIFY(m_window->loadFile(writeFile(QStringLiteral("n.lng"), translated(QStringLiteral("n")))));
        // Clears the path but keeps the texts. The file was loaded through loadFile, without a
        // dialog, so the count of 1 below is the save dialog's alone.
        m_window->document().setPath(QString());
        m_prompter.fileDialogAnswers.enqueue(path(QStringLiteral("new")));
        m_window->mnuSaveFile_Click();
        QCOMPARE(m_prompter.fileDialogCalls.size(), 1);
        QVERIFY(!m_prompter.fileDialogCalls.first().showOpen);
        QVERIFY(QFile::exists(path(QStringLiteral("new.lng"))));
        QCOMPARE(m_window->document().path(), path(QStringLiteral("new.lng")));
    }

    void failedSaveSaysWhyAndKeepsTheEdits()
    {
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("gone")));
        const QString file = writeFile(QStringLiteral("gone/a.lng"), translated(QStringLiteral("a")));
        load(file);
        m_window->grid().setTextMatrix(1, 1, QStringLiteral("edited"));
        // The folder goes after the load, so the document still has its path but the save has
        // nowhere to write.
        QVERIFY(QDir(path(QStringLiteral("gone"))).removeRecursively());

        m_window->mnuSaveFile_Click();
        QCOMPARE(m_prompter.messages.size(), 1);
        // Only the start and the end of the message are compared; the reason between them is left
        // open.
        QVERIFY2(m_prompter.messages.first().startsWith(
                     QStringLiteral("The language file %1 could not be saved.").arg(file)),
            qPrintable(m_prompter.messages.first()));
        QVERIFY(m_prompter.messages.first().endsWith(QStringLiteral("Nothing was written.")));
        // The edits must still count as unsaved, or quitting after the failure could drop them
        // without a question.
        QVERIFY(m_window->grid().isModified());
        QCOMPARE(status("modifiedStatus"), QStringLiteral("Not saved"));
    }

    // An empty answer stands for a cancelled dialog. The call is recorded all the same, so the
    // proposed folder and name can be checked without loading or saving anything.
    void dialogsStartWhereTheTranslatorWorks()
    {
        // First run: the program's folder, no name proposed.
        m_prompter.fileDialogAnswers.enqueue(QString());
        m_window->mnuOpen_Click();
        QCOMPARE(m_prompter.fileDialogCalls.last().initialDir, QCoreApplication::applicationDirPath());

        // Loading from a folder: both dialogs start there, Save Text proposes the file's name.
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("work")));
        const QString file = writeFile(QStringLiteral("work/DE.LNG"), translated(QStringLiteral("d")));
        load(file);
        m_prompter.fileDialogAnswers.enqueue(QString());
        m_window->mnuSave_Click();
        QCOMPARE(m_prompter.fileDialogCalls.last().initialDir, path(QStringLiteral("work")));
        QCOMPARE(m_prompter.fileDialogCalls.last().fileName, QStringLiteral("DE.LNG"));
        m_prompter.fileDialogAnswers.enqueue(QString());
        m_window->mnuOpen_Click();
        QCOMPARE(m_prompter.fileDialogCalls.last().initialDir, path(QStringLiteral("work")));
        // The open dialog shares the folder with Save Text but not the proposed name.
        QCOMPARE(m_prompter.fileDialogCalls.last().fileName, QString());

        // The next run, before any load, starts in the folder used last.
        m_window = std::make_unique<ORVATEXT>(m_prompter);
        // The new window uses the same prompter, so earlier calls are still in the list and last()
        // picks out this one.
        m_prompter.fileDialogAnswers.enqueue(QString());
        m_window->mnuOpen_Click();
        QCOMPARE(m_prompter.fileDialogCalls.last().initialDir, path(QStringLiteral("work")));

        // A remembered folder that is gone since: the program's folder again.
        QVERIFY(QDir(path(QStringLiteral("work"))).removeRecursively());
        // The same window started in "work" a moment ago, so the folder has to be checked when a
        // dialog opens, not just once at startup.
        m_prompter.fileDialogAnswers.enqueue(QString());
        m_window->mnuOpen_Click();
        QCOMPARE(m_prompter.fileDialogCalls.last().initialDir, QCoreApplication::applicationDirPath());
    }

    // An extension in capitals has to count as one. Were it not recognized, the save would go to
    // another name, such as "DE.LNG.lng", and the listing at the end would show it.
    void saveTextReplacesAFileInCapitals()
    {
        const LanguageRecord file = translated(QStringLiteral("w"));
        const QString windows = writeFile(QStringLiteral("DE.LNG"), file);
        load(windows);
        m_window->grid().setTextMatrix(1, 1, QStringLiteral("edited"));
        m_prompter.fileDialogAnswers.enqueue(windows);
        m_window->mnuSave_Click();
        QCOMPARE(readBytes(windows), writeLanguageRecord(withEdit(file, Section::Common, 0, "edited"), latin()));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files, QDir::Name), QStringList({ "DE.LNG", "DE.LNG~" }));
    }

    // Save and Save Text ask about a text typed in the edit dialog before
    // anything is written: Yes closes it into the texts as Close does (a text
    // Close refuses stops the save), No saves without it and leaves it open,
    // Cancel saves nothing.
    void saveAsksAboutTheTypedText_data()
    {
        // Two commands with four cases make eight rows. "Yes, refused" differs from "Yes" only in
        // keepsPlaceholder, which decides whether the typed text still has the entry's "!*!".
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("answer"); // Prompter::Answer
        QTest::addColumn<bool>("keepsPlaceholder");
        for (const char *name : { "mnuSaveFile", "mnuSave" }) {
            const QString command = QString::fromLatin1(name);
            QTest::addRow("%s, Yes", name) << command << int(Prompter::Answer::Yes) << true;
            QTest::addRow("%s, No", name) << command << int(Prompter::Answer::No) << true;
            QTest::addRow("%s, Cancel", name) << command << int(Prompter::Answer::Cancel) << true;
            QTest::addRow("%s, Yes, refused", name) << command << int(Prompter::Answer::Yes) << false;
        }
    }

    // Two edits are in play: Main 1, already closed into the texts, and Messages 29, still open in
    // the dialog. The first gives even the answer No something to write.
    void saveAsksAboutTheTypedText()
    {
        QFETCH(QString, command);
        QFETCH(int, answer);
        QFETCH(bool, keepsPlaceholder);
        LanguageRecord file = translated(QStringLiteral("a"));
        // The entry needs a placeholder in the file, so that typing a text without it is what
        // Close refuses.
        file.setEntry(Section::Messages, 29, QStringLiteral("a Messages 29 !*!"));
        const QString a = writeFile(QStringLiteral("a.lng"), file);
        load(a);
        m_window->show();
        m_fixture.editThroughDialog(Section::Main, 1, QStringLiteral("closed"));
        m_fixture.openEntry(Section::Messages, 29);
        TextChange &dialog = m_window->textChange();
        const QString typed = keepsPlaceholder ? QStringLiteral("typed !*!") : QStringLiteral("typed");
        dialog.setCurrentText(typed);
        QCOMPARE(status("modifiedStatus"), QStringLiteral("Not saved"));

        const auto given = Prompter::Answer(answer);
        // No goes on even with a text Close would refuse, as that text is not taken over. Yes goes
        // on only with the placeholder kept, and Cancel never.
        const bool goesOn = given == Prompter::Answer::No || (given == Prompter::Answer::Yes && keepsPlaceholder);
        const bool saveText = command == QLatin1String("mnuSave");
        const QString written = saveText ? path(QStringLiteral("b.lng")) : a;
        m_prompter.yesNoCancelAnswers.enqueue(given);
        // Queued only when the save dialog is expected, so no unused answer is left over in the
        // rows that stop.
        if (saveText && goesOn)
            m_prompter.fileDialogAnswers.enqueue(written);
        const int dialogs = m_prompter.fileDialogCalls.size();
        action(qPrintable(command))->trigger();

        QCOMPARE(m_prompter.questions, QStringList(QStringLiteral("Keep the changes to Messages 29?")));
        // Asked before the save dialog, which a stop never shows.
        QCOMPARE(m_prompter.fileDialogCalls.size(), dialogs + (saveText && goesOn ? 1 : 0));
        // The refusal is the one case with a message.
        QCOMPARE(m_prompter.messages.size(), given == Prompter::Answer::Yes && !keepsPlaceholder ? 1 : 0);
        if (!goesOn) {
            QCOMPARE(readBytes(a), writeLanguageRecord(file, latin()));
            QVERIFY(!QFile::exists(path(QStringLiteral("b.lng"))));
            QVERIFY(dialog.isVisible());
            QCOMPARE(dialog.currentText(), typed);
            // Modified because of the Main 1 edit, which the stopped save leaves unsaved.
            QVERIFY(m_window->document().isModified());
            QCOMPARE(status("modifiedStatus"), QStringLiteral("Not saved"));
            return;
        }
        // After No, Messages 29 is expected as it was in the file, with just the closed edit
        // added.
        LanguageRecord saved = withEdit(file, Section::Main, 1, QStringLiteral("closed"));
        if (given == Prompter::Answer::Yes)
            saved.setEntry(Section::Messages, 29, typed);
        QCOMPARE(readBytes(written), writeLanguageRecord(saved, latin()));
        QVERIFY(!m_window->document().isModified());
        QCOMPARE(dialog.isVisible(), given == Prompter::Answer::No);
        if (given == Prompter::Answer::Yes) {
            QCOMPARE(status("modifiedStatus"), QString());
            QVERIFY(m_window->recoveryKeeper().keptPath().isEmpty());
            return;
        }
        // Not saved: the text open in the dialog, which is kept for recovery
        // against the file as saved.
        QCOMPARE(dialog.currentText(), typed);
        QVERIFY(dialog.isEdited());
        // The document is unmodified here, so the mark comes from the typed text alone.
        QCOMPARE(status("modifiedStatus"), QStringLiteral("Not saved"));
        const auto kept = readRecoveryFile(m_window->recoveryKeeper().keptPath());
        QVERIFY(kept);
        // The Main 1 edit is in the saved file now, so the recovery file must no longer list it;
        // only the typed text remains.
        QVERIFY(kept->edits.isEmpty());
        QVERIFY(kept->typed);
        QCOMPARE(kept->typed->text, typed);
        QVERIFY(fitsLanguageFile(*kept));
    }

    // "Not saved" counts a text typed in the edit dialog; the document's own
    // modified state stays the texts'.
    void notSavedCountsTheTypedText()
    {
        load(writeFile(QStringLiteral("a.lng"), translated(QStringLiteral("a"))));
        m_window->show();
        m_fixture.openEntry(Section::Messages, 29);
        QCOMPARE(status("modifiedStatus"), QString());
        auto *box = m_window->textChange().findChild<QPlainTextEdit *>(QStringLiteral("txtCurrent"));
        QVERIFY(box);
        // With the cursor at the end, the X is appended and the Backspace below removes exactly
        // that letter.
        box->moveCursor(QTextCursor::End);
        QTest::keyClick(box, Qt::Key_X);
        QCOMPARE(status("modifiedStatus"), QStringLiteral("Not saved"));
        QVERIFY(!m_window->document().isModified());
        QVERIFY(!m_window->grid().isModified());
        // Typed back to the entry's text: nothing unsaved.
        QTest::keyClick(box, Qt::Key_Backspace);
        // The mark has to follow a comparison with the entry's text; a flag set by the first key
        // would still be on here.
        QCOMPARE(status("modifiedStatus"), QString());
        QTest::keyClick(box, Qt::Key_Y);
        QCOMPARE(status("modifiedStatus"), QStringLiteral("Not saved"));
        // Escape drops it.
        QTest::keyClick(&m_window->textChange(), Qt::Key_Escape);
        QCOMPARE(status("modifiedStatus"), QString());
        // Closed, it is in the texts.
        m_fixture.openEntry(Section::Messages, 29);
        QTest::keyClick(box, Qt::Key_Z);
        // Closing moves the text into the document, so the mark stays while its cause changes from
        // the typed text to the document's own state.
        m_window->textChange().cmdClose_Click();
        QCOMPARE(status("modifiedStatus"), QStringLiteral("Not saved"));
        QVERIFY(m_window->document().isModified());
    }

    void statusBarNamesTheCurrentEntry()
    {
        QCOMPARE(status("entryStatus"), QString());
        load(writeFile(QStringLiteral("a.lng"), translated(QStringLiteral("a"))));
        Grid &grid = m_window->grid();
        QCOMPARE(status("entryStatus"), QStringLiteral("Common 0")); // the load makes row 1 current
        // Row and column together choose the entry: the column gives the section and the row less
        // one the index, so 30 and 2 give Messages 29.
        grid.setRow(30);
        grid.setCol(2);
        QCOMPARE(status("entryStatus"), QStringLiteral("Messages 29"));
        grid.setCol(9);
        QCOMPARE(status("entryStatus"), QStringLiteral("Main Settings 29"));
        // Below a shorter section there is no entry: the section alone.
        grid.setRow(grid.Rows() - 1);
        grid.setCol(1);
        // The last row belongs to the longest section. Common ends above it, so a number here
        // would name an entry that doesn't exist.
        QCOMPARE(status("entryStatus"), QStringLiteral("Common"));
    }
};

// Supplies main() with the application object that widgets need. The moc include after it is
// required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestSaveFile)
#include "tst_savefile.moc"
