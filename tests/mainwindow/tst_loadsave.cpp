/*
 * Drives the main window through its Open, Save and Quit commands and checks what ends up in the
 * grid, in the record behind it, in the messages and on disk. A scripted prompter stands in for
 * the user: answers are queued before a command runs, and its calls, messages and questions are
 * compared afterwards. Test files are built as records, encoded by the language writer and put in
 * a temporary folder, so a saved file can be compared byte for byte with an encoded record. Grid
 * edits stay in the grid until a save brings them into the record, which is why many tests look at
 * both. Functions ending in _data supply rows, and the test of the same name runs once per row.
 */
#include "../language/fixtures.h"
#include "document/languagedocument.h"
#include "editdialog/textchange.h"
#include "filedialog/filedialog.h"
#include "language/languagefile.h"
#include "language/merge.h"
#include "language/standardtext.h"
#include "mainwindow/filelocations.h"
#include "views/grid.h"
#include "mainwindow/orvatext.h"
#include "gridorder/gridorder.h"
#include "scriptedprompter.h"
#include "windowtesting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace orva;

namespace {

using testing::latin;
using testing::readBytes;
using testing::translated;

// First line of the message for a file that does not load; the tests append "\r\n" and the cause
// as a second line.
const QString kNotALanguageFile = QStringLiteral("This File is not a ORVA Language File");
const QString kDiscardQuestion = QStringLiteral("The texts have been changed and not saved. Discard the changes?");

// Returns nothing because QVERIFY and QCOMPARE leave the function with a plain return. A failure
// here therefore ends this helper, not the test that called it. The file is closed when the QFile
// goes out of scope, so the bytes are on disk before a load starts.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Expected when the file is newer than the editor. The comparison is exact, so the space before
// "\r\n" and the one at the end count.
QString messageA(const QString &version)
{
    return QStringLiteral("The version of this language file is ") + version
        + QStringLiteral(". This is Version 1.50 of the Text Editor. \r\nYou should get the latest text editor. ");
}

// Expected when the file is older than the editor and has been brought up to date while loading.
// An empty version gives a text with nothing between "is " and the full stop, and is still not a
// null string.
QString messageB(const QString &version)
{
    return QStringLiteral("The version of this language file is ") + version
        + QStringLiteral(". This is Version 1.50 of the Text Editor. \r\n"
                         "The version of the Language file has been updated and standard text has been added where "
                         "there is new text for ORVA. ");
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and each data row, so a row starts
// from the state the fixture sets up and not from what the row before it left.
class TestLoadSave : public QObject {
    Q_OBJECT

    testing::WindowFixture m_fixture;

    // These three are aliases into m_fixture and must stay declared after it, as members are
    // initialised in declaration order. The last two refer to the smart pointers and not to the
    // objects they hold, so a window or folder replaced by the fixture is seen here without
    // rebinding.
    testing::ScriptedPrompter &m_prompter = m_fixture.prompter;
    std::unique_ptr<ORVATEXT> &m_window = m_fixture.window;
    std::unique_ptr<QTemporaryDir> &m_dir = m_fixture.dir;

    QString path(const QString &name) const { return m_dir->filePath(name); }

    // Encodes with the latin() code page and returns the full path, ready to be handed to load()
    // or save().
    QString writeFile(const QString &name, const LanguageRecord &record)
    {
        writeBytes(path(name), writeLanguageRecord(record, latin()));
        return path(name);
    }

    // The answer must be queued first, since the menu handler asks for it during the call. An
    // empty name stands for Cancel. With unsaved edits the discard question comes before the file
    // dialog, so a test that has some queues a yes/no answer as well; if that answer is No, the
    // file name stays unused in the queue.
    void load(const QString &file)
    {
        m_prompter.fileDialogAnswers.enqueue(file);
        m_window->mnuOpen_Click();
    }

    // Works like load(): the name is queued before the click and an empty one cancels. The
    // question about characters the code page cannot hold comes ahead of the file dialog and needs
    // its own answer.
    void save(const QString &file)
    {
        m_prompter.fileDialogAnswers.enqueue(file);
        m_window->mnuSave_Click();
    }

    // The grid's sections read back into a copy of the record.
    LanguageRecord gridTexts() const
    {
        // Starting from the window's record supplies the version, the section sizes and the Spare
        // texts, which are not read from the grid.
        LanguageRecord record = m_window->fileText();
        for (Section section : columnOrder()) {
            if (section == Section::Spare)
                continue;
            // Entry i stands in grid row i + 1, so Messages 23 is row 24 of column 2. The other
            // tests rely on the same shift.
            for (int i = 0; i < record.entryCount(section); ++i)
                record.setEntry(section, i, m_window->grid().TextMatrix(i + 1, gridColumnOf(section)));
        }
        return record;
    }

private Q_SLOTS:
    void initTestCase() { testing::WindowFixture::initTestCase(); }

    void init()
    {
        // A folder remembered by an earlier test would be the dialogs' start.
        m_fixture.init();
    }

    void cleanup()
    {
        m_fixture.cleanup();
    }

    // Queues a cancelled dialog, so that the arguments can be examined without a file being
    // loaded.
    void openDialogArguments()
    {
        m_prompter.fileDialogAnswers.enqueue(QString());
        m_window->mnuOpen_Click();

        QCOMPARE(m_prompter.fileDialogCalls.size(), 1);
        const auto &call = m_prompter.fileDialogCalls.first();
        QVERIFY(call.flagsGiven);
        QCOMPARE(call.flags, OFN_HIDEREADONLY);
        QCOMPARE(call.initialDir, QCoreApplication::applicationDirPath());
        // The description and the pattern each end with a NUL character. QString compares by
        // length and content, so a missing last NUL would fail here although it would not show
        // when printed.
        QCOMPARE(call.filter,
            QStringLiteral("ORVA Language Files (*.lng)") + QChar(u'\0') + QStringLiteral("*.lng") + QChar(u'\0'));
        QCOMPARE(call.filterIndex, 1);
        QCOMPARE(call.dialogTitle, QStringLiteral("Please select an input file..."));
        QCOMPARE(call.owner, m_window.get());
        QVERIFY(call.showOpen);
        // Cancel: nothing changes, nothing is said.
        QVERIFY(m_prompter.messages.isEmpty());
        QVERIFY(!m_window->grid().isInUse());
        QCOMPARE(m_window->grid().Rows(), 2);
        QVERIFY(!m_window->fileText().hasEntries(Section::Main));
    }

    // Versions are compared as text against "1.50", character by character. "1.100" is older
    // because "1" sorts before "5" in the third place, "1.9" is newer because "9" sorts after it,
    // and "1.50a" is newer because it goes on after an equal start. A null message means that none
    // is expected.
    void versions_data()
    {
        QTest::addColumn<QString>("fileVersion");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("versionAfter");

        QTest::newRow("equal") << "1.50" << QString() << "1.50";
        QTest::newRow("older 1.40") << "1.40" << messageB("1.40") << "1.50";
        QTest::newRow("empty is older") << "" << messageB("") << "1.50";
        QTest::newRow("1.100 is older as text") << "1.100" << messageB("1.100") << "1.50";
        QTest::newRow("1.9 is newer as text") << "1.9" << messageA("1.9") << "1.9";
        QTest::newRow("1.50a is newer") << "1.50a" << messageA("1.50a") << "1.50a";
    }

    void versions()
    {
        QFETCH(QString, fileVersion);
        QFETCH(QString, message);
        QFETCH(QString, versionAfter);

        const LanguageRecord file = translated(QStringLiteral("de"), fileVersion);
        QString shownWhileMessage;
        // Reads a cell at the moment the message arrives, which is the only time the order of
        // filling and telling can be seen; once load() returns, both have happened.
        m_prompter.onMessage = [&](const QString &) { shownWhileMessage = m_window->grid().TextMatrix(1, 1); };
        load(writeFile(QStringLiteral("german.lng"), file));

        QCOMPARE(m_prompter.messages, message.isNull() ? QStringList() : QStringList(message));
        if (!message.isNull()) // the grid is filled before the message
            QCOMPARE(shownWhileMessage, QStringLiteral("de Common 0"));
        LanguageRecord expected = file;
        // An older file is lifted to 1.50, while a newer one keeps its own version. The texts have
        // to come through unchanged either way, both in the record and in the grid.
        expected.setVersion(versionAfter);
        QCOMPARE(m_window->fileText(), expected);
        QCOMPARE(gridTexts(), expected);
        QVERIFY(m_window->grid().isInUse());
        QCOMPARE(m_window->grid().Rows(), 105);
        // The first text is current, so that arrows and Enter work at once.
        QVERIFY(m_window->grid().currentIndex().isValid());
        QCOMPARE(m_window->grid().Row(), 1);
        QCOMPARE(m_window->grid().Col(), 1);
    }

    // The number given to resizeSection is the last index. Messages thus ends at 49 and entry 50
    // comes from the standard text. Suppliers goes up to 11 where the editor stops at 8, so
    // entries 9, 10 and 11 are the three that the message counts.
    void shortAndLongSectionsAreMerged()
    {
        LanguageRecord file = translated(QStringLiteral("de"));
        file.resizeSection(Section::Messages, 49);
        file.resizeSection(Section::Suppliers, 11);
        file.setEntry(Section::Suppliers, 11, QStringLiteral("dropped"));
        load(writeFile(QStringLiteral("german.lng"), file));

        // The entries beyond the editor's size are named, as they will not be saved.
        QCOMPARE(m_prompter.messages,
            QStringList(QStringLiteral(
                "This file has 3 entries more than this editor knows in Suppliers; they will not be saved.")));
        // The expected record is made by the merge function itself, so this comparison only shows
        // that the load applies it. The cell checks below pin down what the merge does.
        LanguageRecord merged = file;
        AddNewStandardText(merged);
        QCOMPARE(m_window->fileText(), merged);
        const Grid &grid = m_window->grid();
        QCOMPARE(grid.TextMatrix(50, 2), QStringLiteral("de Messages 49"));
        QCOMPARE(grid.TextMatrix(51, 2), standardRecord().entry(Section::Messages, 50));
        QCOMPARE(grid.TextMatrix(9, 15), QStringLiteral("de Suppliers 8"));
        // Row 10 would hold Suppliers 9 and row 12 Suppliers 11, the one set to "dropped"; both
        // must stay empty.
        QCOMPARE(grid.TextMatrix(10, 15), QString());
        QCOMPARE(grid.TextMatrix(12, 15), QString());
    }

    // Each row gives the bytes to write, whether to write them at all, and the cause expected in
    // the message.
    void brokenFilesLeaveEverythingAsItWas_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("cause"); // the message's second line

        const QByteArray good = writeLanguageRecord(translated(QStringLiteral("x")), latin());
        LanguageRecord emptySection = translated(QStringLiteral("x"));
        emptySection.setEntries(Section::Reports, {});
        QByteArray withEmptySection;
        {
            // The writer refuses a section without entries; spell it out.
            LanguageRecord one = emptySection;
            // Gives Reports a single empty text, which the writer accepts, so that its bytes can
            // be found and exchanged below.
            one.createSection(Section::Reports, 0);
            withEmptySection = writeLanguageRecord(one, latin());
            const QByteArray block = QByteArray::fromHex("0100"
                                                         "01000000"
                                                         "00000000"
                                                         "0000");
            // The block is 12 bytes long and the backward search starts at size - 13, so an
            // identical block that closes the file is passed over and the one before it is taken.
            // Should another section be hit after a change to the record, the row fails, because
            // its cause names Reports.
            const qsizetype at = withEmptySection.lastIndexOf(block, withEmptySection.size() - 12 - 1);
            withEmptySection.replace(at, block.size(),
                QByteArray::fromHex("0100"
                                    "00000000"
                                    "00000000"));
        }

        // A header that claims the largest count there is, then nothing.
        const QByteArray hugeCount = QByteArray::fromHex("0400") + "1.50"
            + QByteArray::fromHex("0100"
                                  "ffffff7f"
                                  "00000000");

        QTest::newRow("empty file") << QByteArray() << true << "The file is empty.";
        // The cut falls at half the file's length, and the section named is simply the one that
        // lies there. Longer test texts or other section sizes move the cut and change the
        // expected name.
        QTest::newRow("truncated file") << good.left(good.size() / 2) << true
                                        << "The file ends inside section Print Syles.";
        // The version text is preceded by its length in two bytes, low byte first, as "0400"
        // before "1.50" shows. Here "He" is taken for that length, 0x6548 or 25,928, far more than
        // the file holds.
        QTest::newRow("text file") << QByteArray("Hello, this is not a language file.\r\n") << true
                                   << "The file ends inside its version text.";
        QTest::newRow("section without entries") << withEmptySection << true << "Section Reports has no texts at all.";
        QTest::newRow("missing file") << QByteArray() << false << "The file does not exist.";
        QTest::newRow("count of 2,147,483,647")
            << hugeCount << true << "Section Main says it has 2,147,483,647 texts, more than the file holds.";
    }

    void brokenFilesLeaveEverythingAsItWas()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, exists);
        QFETCH(QString, cause);
        const QString broken = path(QStringLiteral("broken.lng"));
        // For the missing file nothing is written, and the path handed to load() leads nowhere.
        if (exists)
            writeBytes(broken, bytes);
        const QString message = kNotALanguageFile + QStringLiteral("\r\n") + cause;

        // A first load that fails leaves the grid out of use and empty.
        load(broken);
        QCOMPARE(m_prompter.messages, QStringList(message));
        QVERIFY(!m_window->grid().isInUse());
        QCOMPARE(m_window->grid().Rows(), 2);
        QVERIFY(!m_window->fileText().hasEntries(Section::Common));

        // After a good load, a failed one keeps the texts being edited, in
        // the grid and in the record behind it.
        const LanguageRecord good = translated(QStringLiteral("good"));
        load(writeFile(QStringLiteral("good.lng"), good));
        // Writing to the grid directly counts as an unsaved edit, so the next load asks before it
        // goes on.
        m_window->grid().setTextMatrix(3, 4, QStringLiteral("edited"));
        const LanguageRecord before = gridTexts();
        // Yes only permits the discard. As the file then fails to read, the edit has to survive
        // all the same.
        m_prompter.yesNoAnswers.enqueue(true); // discard the edit? yes
        load(broken);
        QCOMPARE(m_prompter.messages, QStringList({ message, message }));
        // The record still equals the loaded file, since the edit in row 3, column 4 lives in the
        // grid alone until a save. The next line checks that the grid has kept it.
        QCOMPARE(m_window->fileText(), good);
        QCOMPARE(gridTexts(), before);
        QVERIFY(m_window->grid().isInUse());
    }

    void folderCannotBeLoaded()
    {
        load(m_dir->path());
        QCOMPARE(
            m_prompter.messages, QStringList(kNotALanguageFile + QStringLiteral("\r\nIt is a folder, not a file.")));
    }

    // The reader stops after the last section, so 100 extra bytes cause neither a message nor a
    // change in the texts. A file with leftovers at its end therefore cannot be told from a clean
    // one by loading it.
    void trailingBytesAreIgnored()
    {
        const LanguageRecord file = translated(QStringLiteral("de"));
        writeBytes(path(QStringLiteral("tail.lng")), writeLanguageRecord(file, latin()) + QByteArray(100, '\x01'));
        load(path(QStringLiteral("tail.lng")));
        QVERIFY(m_prompter.messages.isEmpty());
        QCOMPARE(m_window->fileText(), file);
    }

    void secondLoadLeavesNothingOfTheFirst()
    {
        LanguageRecord first = translated(QStringLiteral("first"));
        load(writeFile(QStringLiteral("first.lng"), first));
        load(writeFile(QStringLiteral("second.lng"), translated(QStringLiteral("second"))));

        const Grid &grid = m_window->grid();
        QCOMPARE(grid.Rows(), 105);
        // Looks at each cell below row 0, column 0 included, because a text of the first file
        // could remain in a cell that the second load does not fill.
        for (int row = 1; row < grid.Rows(); ++row) {
            for (int col = 0; col < grid.Cols(); ++col)
                QVERIFY2(!grid.TextMatrix(row, col).startsWith(QStringLiteral("first")),
                    qPrintable(QStringLiteral("row %1, column %2").arg(row).arg(col)));
        }
        QCOMPARE(grid.TextMatrix(1, 1), QStringLiteral("second Common 0"));
    }

    // The edit dialog belongs to the file it was opened in: a load asks about
    // a text typed in it, then hides it, and nothing it held reaches the new file.
    void loadHidesTheOpenDialog_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::addColumn<bool>("discard"); // the answer to the question, when it comes
        QTest::newRow("unedited") << false << true;
        QTest::newRow("typed, discarded") << true << true;
        QTest::newRow("typed, kept") << true << false;
    }

    void loadHidesTheOpenDialog()
    {
        QFETCH(bool, typed);
        QFETCH(bool, discard);
        load(writeFile(QStringLiteral("a.lng"), translated(QStringLiteral("a"))));
        Grid &grid = m_window->grid();
        grid.setRow(2);
        grid.setCol(1);
        m_window->Grid_dblclick();
        TextChange &dialog = m_window->textChange();
        QVERIFY(dialog.isVisible());
        if (typed)
            dialog.setCurrentText(QStringLiteral("typed in a"));
        // Queued only when the question is due; an answer nobody asks for would stay in the queue
        // and be given to some later question.
        if (typed)
            m_prompter.yesNoAnswers.enqueue(discard);

        load(writeFile(QStringLiteral("b.lng"), translated(QStringLiteral("b"))));

        QCOMPARE(m_prompter.questions, typed ? QStringList(kDiscardQuestion) : QStringList());
        if (!discard) {
            // Nothing was loaded and the dialog goes on with its text.
            QCOMPARE(grid.TextMatrix(1, 1), QStringLiteral("a Common 0"));
            QVERIFY(dialog.isVisible());
            QCOMPARE(dialog.currentText(), QStringLiteral("typed in a"));
            return;
        }
        QCOMPARE(grid.TextMatrix(1, 1), QStringLiteral("b Common 0"));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.currentText(), QString());
        QVERIFY(!grid.isModified());
    }

    // Both files have an entry at row 2, column 1. A target matched by section and index alone
    // would therefore overwrite "b Common 1"; the dialog has to notice that its target belongs to
    // another document.
    void dialogNeverWritesIntoAnotherFile()
    {
        load(writeFile(QStringLiteral("a.lng"), translated(QStringLiteral("a"))));
        Grid &grid = m_window->grid();
        grid.setRow(2);
        grid.setCol(1);
        m_window->Grid_dblclick();
        TextChange &dialog = m_window->textChange();
        // Taken before the second load, because the dialog is given this old target again
        // afterwards.
        const DocumentEntry openedFor = dialog.target();
        load(writeFile(QStringLiteral("b.lng"), translated(QStringLiteral("b"))));

        // Even a dialog brought back with its old target hands nothing to b.
        dialog.setTarget(openedFor);
        dialog.show();
        dialog.setCurrentText(QStringLiteral("meant for a"));
        dialog.cmdClose_Click();
        QCOMPARE(grid.TextMatrix(2, 1), QStringLiteral("b Common 1"));
        QVERIFY(!grid.isModified());
        QCOMPARE(m_window->document().texts(), translated(QStringLiteral("b")));
    }

    void loadShowsTheTopLeftCorner()
    {
        load(writeFile(QStringLiteral("a.lng"), translated(QStringLiteral("a"))));
        Grid &grid = m_window->grid();
        m_window->show();
        // The scroll bars get their ranges from the laid-out window, so it must be on screen
        // before the grid is scrolled.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        grid.setTopRow(40);
        grid.setLeftCol(9);
        // Without proof that the grid had really moved, the zeros expected after the second load
        // would say nothing.
        QVERIFY(grid.verticalScrollBar()->value() > 0);
        QVERIFY(grid.horizontalScrollBar()->value() > 0);

        load(writeFile(QStringLiteral("b.lng"), translated(QStringLiteral("b"))));
        QCOMPARE(grid.verticalScrollBar()->value(), 0);
        QCOMPARE(grid.horizontalScrollBar()->value(), 0);
        QCOMPARE(grid.rowAt(0), 0); // the first row whole, at the top
    }

    void saveDialogArguments()
    {
        load(writeFile(QStringLiteral("a.lng"), translated(QStringLiteral("a"))));
        save(QString());

        // The first call is the open dialog from load(), the second the save dialog under test.
        QCOMPARE(m_prompter.fileDialogCalls.size(), 2);
        const auto &call = m_prompter.fileDialogCalls.last();
        QCOMPARE(call.flags, OFN_READONLY | OFN_OVERWRITEPROMPT);
        // The save dialog starts beside the file being edited and proposes its name.
        QCOMPARE(call.initialDir, m_dir->path());
        QCOMPARE(call.fileName, QStringLiteral("a.lng"));
        QCOMPARE(call.filter, m_prompter.fileDialogCalls.first().filter);
        QCOMPARE(call.defaultExt, QStringLiteral("lng"));
        QCOMPARE(call.dialogTitle, QString());
        QCOMPARE(call.owner, m_window.get());
        QVERIFY(!call.showOpen);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList({ "a.lng" }));
    }

    // The ending counts as present in any mix of capitals, and the typed spelling is kept. Other
    // endings are not replaced but followed by ".lng", so "french.lngx" becomes "french.lngx.lng".
    void saveAddsExtension_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");

        QTest::newRow("no extension") << "french"
                                      << "french.lng";
        QTest::newRow(".lng") << "french.lng"
                              << "french.lng";
        // A file made on Windows keeps its capitals and is replaced.
        QTest::newRow(".LNG") << "french.LNG"
                              << "french.LNG";
        QTest::newRow(".Lng") << "french.Lng"
                              << "french.Lng";
        QTest::newRow(".lngx") << "french.lngx"
                               << "french.lngx.lng";
        QTest::newRow("other extension") << "french.txt"
                                         << "french.txt.lng";
        QTest::newRow("shorter than four") << "fr"
                                           << "fr.lng";
    }

    void saveAddsExtension()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        const LanguageRecord file = translated(QStringLiteral("fr"));
        load(writeFile(QStringLiteral("source.lng"), file));

        // A path shorter than four characters is relative to the current folder.
        const QString previous = QDir::currentPath();
        QDir::setCurrent(m_dir->path());
        // path() would turn "fr" into a long absolute path and miss the case, so a short name is
        // passed as typed. The current folder is switched for it, and no check stands between the
        // two switches that could return early and leave the process in the temporary folder.
        save(typed.size() < 4 ? typed : path(typed));
        QDir::setCurrent(previous);

        QVERIFY(m_prompter.messages.isEmpty());
        QCOMPARE(readBytes(path(written)), writeLanguageRecord(file, latin()));
        // Two files, the source and the saved one, show that no second file was left under the
        // name as typed.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), written == QStringLiteral("source.lng") ? 1 : 2);
    }

    void untouchedUpgradedFileSavesAsTheMergedRecord()
    {
        LanguageRecord older = fixtures::shortSectionsRecord();
        // All four added characters exist in code page 1252, so the save goes through without the
        // question about lost characters.
        older.setEntry(Section::Main, 0, QString::fromUtf8("&Bestellungen \u00e4\u00f6\u00fc\u20ac"));
        load(writeFile(QStringLiteral("older.lng"), older));
        QCOMPARE(m_prompter.messages, QStringList(messageB(QStringLiteral("1.40"))));

        save(path(QStringLiteral("saved.lng")));
        // The expected file is built by the same steps as the load: missing entries filled in
        // first, then the version set to 1.50. Comparing bytes shows that the save adds no change
        // of its own.
        LanguageRecord expected = older;
        AddNewStandardText(expected);
        expected.setVersion(QStringLiteral("1.50"));
        QCOMPARE(readBytes(path(QStringLiteral("saved.lng"))), writeLanguageRecord(expected, latin()));

        // Saving again without an edit gives the same file.
        const QByteArray once = readBytes(path(QStringLiteral("saved.lng")));
        save(path(QStringLiteral("saved.lng")));
        QCOMPARE(readBytes(path(QStringLiteral("saved.lng"))), once);
    }

    // The version 1.9 sorts after 1.50, so neither loading nor saving may lower it.
    void newerFileKeepsItsVersionWhenSaved()
    {
        load(writeFile(QStringLiteral("newer.lng"), translated(QStringLiteral("n"), QStringLiteral("1.9"))));
        save(path(QStringLiteral("newer-saved.lng")));
        QCOMPARE(readLanguageFile(path(QStringLiteral("newer-saved.lng")), latin()).version(), QStringLiteral("1.9"));
    }

    void editsAreSavedOverALongerFile()
    {
        load(writeFile(QStringLiteral("a.lng"), translated(QStringLiteral("a"))));
        m_window->grid().setTextMatrix(24, 2, QStringLiteral("Bitte w\u00e4hlen Sie !*! aus"));
        // The target holds a longer record than the one saved.
        LanguageRecord longer = translated(QStringLiteral("a much longer text than before"));
        // If the save wrote over the old bytes without shortening the file, the rest of the longer
        // record would remain at the end. The reader ignores trailing bytes, so only the
        // comparison of raw bytes below can notice that.
        const QString target = writeFile(QStringLiteral("target.lng"), longer);

        save(target);
        LanguageRecord expected = translated(QStringLiteral("a"));
        expected.setEntry(Section::Messages, 23, QStringLiteral("Bitte w\u00e4hlen Sie !*! aus"));
        QCOMPARE(readBytes(target), writeLanguageRecord(expected, latin()));
        // A successful save also brings the grid's edit into the window's record; until then
        // fileText() does not show it.
        QCOMPARE(m_window->fileText(), expected);
    }

    // Clicks the command directly and queues no file name, since the dialog must not come up at
    // all.
    void saveBeforeLoadWritesNothing()
    {
        m_window->mnuSave_Click();
        QCOMPARE(m_prompter.messages,
            QStringList(QStringLiteral("There is no language file loaded. Load a language file before saving.")));
        QVERIFY(m_prompter.fileDialogCalls.isEmpty());
        QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).isEmpty());
    }

    void cancelledSaveWritesNothing()
    {
        load(writeFile(QStringLiteral("a.lng"), translated(QStringLiteral("a"))));
        m_window->grid().setTextMatrix(1, 1, QStringLiteral("edited"));
        const LanguageRecord before = m_window->fileText();
        save(QString());
        QCOMPARE(m_window->fileText(), before);
        // A cancelled save must leave the edit marked as unsaved, or a later load or quit would
        // drop it without asking.
        QVERIFY(m_window->grid().isModified());
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList({ "a.lng" }));
    }

    void failedWriteKeepsTheEarlierFile()
    {
        load(writeFile(QStringLiteral("a.lng"), translated(QStringLiteral("a"))));
        const QString target = writeFile(QStringLiteral("target.lng"), fixtures::workedExampleRecord());
        const QByteArray earlier = readBytes(target);
        m_window->grid().setTextMatrix(1, 1, QStringLiteral("edited"));

        // A folder in place of the file.
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder.lng")));
        save(path(QStringLiteral("folder.lng")));
        QCOMPARE(m_prompter.messages.size(), 1);
        QVERIFY2(m_prompter.messages.last().contains(path(QStringLiteral("folder.lng"))),
            qPrintable(m_prompter.messages.last()));
        QVERIFY(m_prompter.messages.last().endsWith(QStringLiteral("Nothing was written.")));

        // A text the format cannot hold: the message names the section and entry.
        m_window->grid().setTextMatrix(24, 2, QString(70000, u'x'));
        // A text's length is stored in two bytes, which reach 65,535 at most, so 70,000 characters
        // cannot be written. The target exists already and must keep its earlier bytes.
        save(target);
        QCOMPARE(m_prompter.messages.size(), 2);
        QVERIFY2(m_prompter.messages.last().startsWith(QStringLiteral("The text of Messages 23 is too long")),
            qPrintable(m_prompter.messages.last()));
        QCOMPARE(readBytes(target), earlier);
        QVERIFY(m_window->grid().isModified());
        // Hidden files are listed too, so that a temporary file left behind by the failed write
        // would show up. The directory folder.lng is missing from the list because only files are
        // asked for.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList({ "a.lng", "target.lng" }));
    }

    void charactersTheCodePageCannotHoldAreListed_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("yes: written with \"?\"") << true;
        QTest::newRow("no: nothing written") << false;
    }

    // Save asks before it writes a character as "?", naming the entries by
    // section heading and index; No writes nothing and keeps the texts.
    void charactersTheCodePageCannotHoldAreListed()
    {
        QFETCH(bool, answer);
        load(writeFile(QStringLiteral("a.lng"), translated(QStringLiteral("a"))));
        Grid &grid = m_window->grid();
        grid.setTextMatrix(4, 2, QString::fromUtf8("\u0416\u0443\u0440\u043d\u0430\u043b")); // Messages 3
        grid.setTextMatrix(8, 2, QString::fromUtf8("\u4e2d")); // Messages 7
        grid.setTextMatrix(1, 11, QString::fromUtf8("caf\u00e9 \u2713")); // PrintStyles 0

        m_prompter.yesNoAnswers.enqueue(answer);
        m_prompter.fileDialogAnswers.enqueue(path(QStringLiteral("lossy.lng")));
        // Counted before the click, as the load above has already used one file dialog.
        const int dialogs = m_prompter.fileDialogCalls.size();
        m_window->mnuSave_Click();
        // The question gives each section a line of its own, with the entries of that section
        // joined by commas.
        QCOMPARE(m_prompter.questions,
            QStringList(QStringLiteral("Code page 1252 cannot hold some of the characters of these entries:\r\n"
                                       "Messages 3, Messages 7\r\n"
                                       "Print Syles 0\r\n"
                                       "Save them with \"?\" in place of those characters?")));
        QVERIFY(m_prompter.messages.isEmpty());
        QCOMPARE(QFile::exists(path(QStringLiteral("lossy.lng"))), answer);
        QCOMPARE(m_window->grid().isModified(), !answer);
        if (!answer) {
            // Asked before the file dialog: No leaves nothing to choose.
            QCOMPARE(m_prompter.fileDialogCalls.size(), dialogs);
            QCOMPARE(grid.TextMatrix(4, 2), QString::fromUtf8("\u0416\u0443\u0440\u043d\u0430\u043b"));
            // After No the queued file name was never used, so it is taken out again.
            m_prompter.fileDialogAnswers.clear();
            return;
        }
        const LanguageRecord saved = readLanguageFile(path(QStringLiteral("lossy.lng")), latin());
        // One "?" replaces each character: the Russian word has six letters and gives six of them.
        // In the next check only the tick mark is lost, as code page 1252 holds the "é".
        QCOMPARE(saved.entry(Section::Messages, 3), QStringLiteral("??????"));
        QCOMPARE(saved.entry(Section::PrintStyles, 0), QString::fromUtf8("caf\u00e9 ?"));
    }

    void textsTheCodePageHoldsAskNothing()
    {
        load(writeFile(QStringLiteral("a.lng"), translated(QStringLiteral("a"))));
        // The euro sign lies outside Latin-1 but has a place in code page 1252. A check for
        // characters above 255 in place of asking the code page would raise the question here.
        m_window->grid().setTextMatrix(4, 2, QString::fromUtf8("caf\u00e9 \u20ac"));
        save(path(QStringLiteral("fine.lng")));
        QVERIFY(m_prompter.questions.isEmpty());
        QVERIFY(QFile::exists(path(QStringLiteral("fine.lng"))));
    }

    void unsavedEditsAreAskedAbout()
    {
        const QString a = writeFile(QStringLiteral("a.lng"), translated(QStringLiteral("a")));
        const QString b = writeFile(QStringLiteral("b.lng"), translated(QStringLiteral("b")));
        m_window->show();

        // No edit yet: load and quit ask nothing.
        load(a);
        load(b);
        QVERIFY(m_prompter.questions.isEmpty());

        // An edit: a load answered No keeps the grid and shows no dialog.
        m_window->grid().setTextMatrix(2, 3, QStringLiteral("edited"));
        m_prompter.yesNoAnswers.enqueue(false);
        const int dialogs = m_prompter.fileDialogCalls.size();
        // Clicked directly instead of through load(), since after No the file dialog stays away
        // and a queued name would be left over.
        m_window->mnuOpen_Click();
        QCOMPARE(m_prompter.questions, QStringList(kDiscardQuestion));
        QCOMPARE(m_prompter.fileDialogCalls.size(), dialogs);
        QCOMPARE(m_window->grid().TextMatrix(2, 3), QStringLiteral("edited"));

        // Quit answered No keeps the window; Yes ends it.
        m_prompter.yesNoAnswers.enqueue(false);
        m_window->mnuQuit_Click();
        QVERIFY(m_window->isVisible());
        m_prompter.yesNoAnswers.enqueue(true);
        QVERIFY(m_window->close());
        QVERIFY(!m_window->isVisible());
        // One question each for the load, the refused quit and the accepted close; the two loads
        // before the edit added none.
        QCOMPARE(m_prompter.questions.size(), 3);
    }

    // Load and Quit ask the same question about a text typed in the edit
    // dialog, and name it below the question; No keeps everything.
    void loadAndQuitNameTheTypedText_data()
    {
        // Two commands with three states each make six rows. The state with neither an edit nor a
        // typed text is left out, because then there is no question to look at.
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("edited"); // a text closed into the grid
        QTest::addColumn<bool>("typed");
        for (const QString &command : { QStringLiteral("load"), QStringLiteral("quit") }) {
            QTest::addRow("%s, typed", qPrintable(command)) << command << false << true;
            QTest::addRow("%s, edited and typed", qPrintable(command)) << command << true << true;
            QTest::addRow("%s, edited", qPrintable(command)) << command << true << false;
        }
    }

    void loadAndQuitNameTheTypedText()
    {
        QFETCH(QString, command);
        QFETCH(bool, edited);
        QFETCH(bool, typed);
        load(writeFile(QStringLiteral("a.lng"), translated(QStringLiteral("a"))));
        m_window->show();
        // editThroughDialog closes its text into the grid, which makes it an ordinary unsaved edit
        // and not a typed text still open in the dialog.
        if (edited)
            m_fixture.editThroughDialog(Section::Main, 1, QStringLiteral("closed"));
        // The dialog is left open in all rows. Where nothing is typed into it, the question must
        // come without the note, so an open dialog alone is not enough to be named.
        m_fixture.openEntry(Section::Messages, 29);
        TextChange &dialog = m_window->textChange();
        if (typed)
            dialog.setCurrentText(QStringLiteral("typed in a"));

        m_prompter.yesNoAnswers.enqueue(false);
        if (command == QLatin1String("load"))
            m_window->mnuOpen_Click();
        else
            m_window->mnuQuit_Click();
        QCOMPARE(m_prompter.questions, QStringList(kDiscardQuestion));
        QCOMPARE(m_prompter.questionNotes,
            typed ? QStringList(QStringLiteral(
                "The text typed for Messages 29 in the edit dialog is not closed yet: Yes discards it too."))
                  : QStringList());
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_window->document().path(), path(QStringLiteral("a.lng")));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.isEdited(), typed);
    }

    void savingClearsUnsavedEdits()
    {
        load(writeFile(QStringLiteral("a.lng"), translated(QStringLiteral("a"))));
        m_window->show();
        m_window->grid().setTextMatrix(2, 3, QStringLiteral("edited"));
        save(path(QStringLiteral("saved.lng")));
        m_window->mnuQuit_Click();
        // No answer is queued for the quit: the save has to clear the modified mark, or the
        // discard question would be recorded here.
        QVERIFY(m_prompter.questions.isEmpty());
        QVERIFY(!m_window->isVisible());
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the generated moc
// code has to be included after it for the test to link.
QTEST_MAIN(TestLoadSave)
#include "tst_loadsave.moc"
