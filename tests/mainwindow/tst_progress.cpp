/*
 * Runs the long commands of the editor window (load, save, search, Replace All) against a scripted
 * prompter, and checks the progress they report and what a cancel leaves behind. The prompter
 * records each command's steps in progresses and cancels at the step numbered cancelProgressAt,
 * counted from 0; -1 lets the command run to its end. The cancel tests share one course: note the
 * state, cancel the command, compare, then run a command again uncancelled to show that nothing
 * stayed blocked. The number of recorded calls is checked, so progress left over from preparing a
 * test has to be cleared before the command under test. One large file is written once for the
 * whole run, and the save tests work on a copy of it.
 */
#include "document/documenthistory.h"
#include "document/languagedocument.h"
#include "editdialog/textchange.h"
#include "language/languagefile.h"
#include "dialogs/replacedialog.h"
#include "gridorder/gridorder.h"
#include "scriptedprompter.h"
#include "mainwindow/searchcommands.h"
#include "windowtesting.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <QUrl>

using namespace orva;
using namespace orva::testing;

namespace {

// A file of about 9 MB, read and written in three pieces: every text of the
// built-in record, each its own and about 15,000 characters long.
LanguageRecord largeRecord()
{
    LanguageRecord record = standardRecord();
    record.setVersion(editorVersionText());
    // 61 characters, so 250 repeats make 15,250 for each text. The section name and index put in
    // front keep the texts distinct, so a text that lands in the wrong entry shows up in a
    // comparison.
    const QString filler = QString::fromUtf8("Die Rechnung wird gedruckt, sobald alle Posten geprüft sind. ");
    for (Section section : recordOrder()) {
        for (int i = 0; i < record.entryCount(section); ++i)
            record.setEntry(
                section, i, QStringLiteral("%1 %2: ").arg(sectionName(section)).arg(i) + filler.repeated(250));
    }
    return record;
}

// What a cancelled command must leave as it was.
struct WindowState {
    // The defaulted comparison takes in every member, so a new one is checked by all cancel tests
    // as soon as stateOf() fills it.
    quint64 generation;
    QString path;
    // The document's own texts and those read back from the cells are kept apart, so a cancel that
    // restores only one of them is noticed.
    LanguageRecord texts;
    LanguageRecord grid;
    bool modified;
    int undoSteps;
    int undoIndex;
    int row;
    int col;
    qint32 searchCol;
    qint32 searchRow;
    QString searchText;
    bool operator==(const WindowState &) const = default;
};

WindowState stateOf(ORVATEXT &window)
{
    // Starts from the built-in texts because a section without a column is not filled from the
    // grid; its entries are then the same in each snapshot.
    LanguageRecord grid = standardRecord();
    ReadGridIntoRecord(window.grid(), grid);
    const QUndoStack &stack = window.history().stack();
    // The values must stand in the order the members are declared. Neighbours such as undoSteps
    // and undoIndex, or row and col, share a type, so a swapped pair would still compile.
    return { window.document().generation(), window.document().path(), window.document().texts(), grid,
        window.grid().isModified(), stack.count(), stack.index(), window.grid().Row(), window.grid().Col(),
        window.searchCommands().searchCol(), window.searchCommands().searchRow(), window.searchCommands().searchText() };
}

QStringList filesIn(const QString &folder)
{
    // Hidden files are listed too, so a leftover whose name starts with a dot counts as a change.
    // Sorting by name lets two lists be compared directly.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class TestProgress : public QObject {
    Q_OBJECT

    testing::WindowFixture m_fixture;

    testing::ScriptedPrompter &m_prompter = m_fixture.prompter;
    // A reference to the fixture's pointer, not to the window, so it follows whichever window the
    // fixture holds at the time. m_fixture has to be declared before these references, which are
    // bound to its members.
    std::unique_ptr<ORVATEXT> &m_window = m_fixture.window;
    std::unique_ptr<QTemporaryDir> &m_dir = m_fixture.dir;
    // Belongs to the test object and not to the fixture, so the large file written in
    // initTestCase() is there for every test.
    QTemporaryDir m_largeDir;
    LanguageRecord m_large;
    QString m_largePath;

    QString writeFile(const QString &name, const LanguageRecord &record)
    {
        const QString path = m_dir->filePath(name);
        writeLanguageFile(path, record, latin());
        return path;
    }

    // A small file loaded and one of its texts edited through the edit dialog.
    void loadAndEditSmallFile()
    {
        QVERIFY(m_window->loadFile(writeFile(QStringLiteral("de.lng"), translated(QStringLiteral("de")))));
        m_window->grid().setRow(3);
        m_window->grid().setCol(2);
        m_window->Grid_dblclick();
        m_window->textChange().setCurrentText(QStringLiteral("edited"));
        m_window->textChange().cmdClose_Click();
        QVERIFY(m_window->grid().isModified());
        // However the text was typed, closing the dialog makes one undo step;
        // cancelledReplaceAllChangesNothing() counts on from this one.
        QCOMPARE(m_window->history().stack().count(), 1);
        // The load above may have reported progress of its own; without this the callers' check
        // for exactly one call would count it.
        m_prompter.progresses.clear();
    }

    // Steps as the file reader and writer report them: from 0 on, each
    // further than the one before, all of the same whole, a piece at a time.
    void verifySteps(const ScriptedPrompter::ProgressCall &call, qint64 total)
    {
        QVERIFY(call.ended);
        QVERIFY(call.steps.size() >= 3);
        QCOMPARE(call.steps.constFirst(), std::make_pair(qint64(0), total));
        for (qsizetype i = 1; i < call.steps.size(); ++i) {
            // Strictly greater: a step reported twice fails as well as one that goes back.
            QVERIFY(call.steps.at(i).first > call.steps.at(i - 1).first);
            QVERIFY(call.steps.at(i).first <= total);
            QCOMPARE(call.steps.at(i).second, total);
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        testing::WindowFixture::initTestCase();
        m_large = largeRecord();
        m_largePath = m_largeDir.filePath(QStringLiteral("big.lng"));
        writeLanguageFile(m_largePath, m_large, latin());
        // The shift binds tighter than the comparison, so the limit is 8 * 1,048,576 = 8,388,608
        // bytes. A smaller file might be read in fewer pieces, and the cancel at step 3 would then
        // never be reached.
        QVERIFY(QFileInfo(m_largePath).size() > 8 << 20);
    }

    void init()
    {
        m_fixture.init();
    }

    void cleanup()
    {
        // Checked after every test, so a command that ends or is cancelled without releasing the
        // window fails the test that ran it.
        QVERIFY(!m_window->isBusy());
        m_fixture.cleanup();
    }

    void largeFileLoadsWhole()
    {
        QVERIFY(m_window->loadFile(m_largePath));

        QCOMPARE(m_prompter.progresses.size(), 1);
        const auto &call = m_prompter.progresses.constFirst();
        QCOMPARE(call.label, QStringLiteral("Loading big.lng..."));
        QCOMPARE(call.parent, m_window.get());
        verifySteps(call, QFileInfo(m_largePath).size());
        // verifySteps() only keeps the steps within the whole; a load must also end exactly on it.
        QCOMPARE(call.steps.constLast().first, QFileInfo(m_largePath).size());
        QCOMPARE(m_window->document().texts(), m_large);
        // Every text is in the grid; Spare has no column.
        LanguageRecord shown = standardRecord();
        ReadGridIntoRecord(m_window->grid(), shown);
        for (Section section : columnOrder()) {
            // Column 0 stands for "no column", so the condition skips such a section altogether.
            for (int i = 0; gridColumnOf(section) != 0 && i < m_large.entryCount(section); ++i)
                QCOMPARE(shown.entry(section, i), m_large.entry(section, i));
        }
        QVERIFY(!m_window->grid().isModified());
        QVERIFY(m_prompter.messages.isEmpty());
    }

    void cancelledLoadKeepsTheOpenFile_data()
    {
        QTest::addColumn<int>("cancelAt");
        QTest::newRow("before the first piece") << 0;
        QTest::newRow("after the first piece") << 1;
        QTest::newRow("once all is read") << 3;
    }

    void cancelledLoadKeepsTheOpenFile()
    {
        QFETCH(int, cancelAt);
        loadAndEditSmallFile();
        // Taken with an edit pending, so the modified mark and the undo step have something to
        // lose if the cancelled load clears them.
        const WindowState before = stateOf(*m_window);

        m_prompter.cancelProgressAt = cancelAt;
        QVERIFY(!m_window->loadFile(m_largePath));

        QCOMPARE(m_prompter.progresses.size(), 1);
        // The step that is cancelled is itself recorded and must be the last: a cancel at 3 leaves
        // steps 0 to 3, four in all.
        QCOMPARE(m_prompter.progresses.constFirst().steps.size(), cancelAt + 1);
        QVERIFY(m_prompter.progresses.constFirst().ended);
        QCOMPARE(stateOf(*m_window), before);
        // The user asked for the cancel, so it is not reported as an error.
        QVERIFY(m_prompter.messages.isEmpty());
        QVERIFY(m_prompter.questions.isEmpty());

        // Nothing is left half done: the same load goes through afterwards.
        m_prompter.cancelProgressAt = -1;
        QVERIFY(m_window->loadFile(m_largePath));
        QCOMPARE(m_window->document().texts(), m_large);
    }

    void cancelledSaveLeavesTheFileAlone_data()
    {
        QTest::addColumn<bool>("saveText"); // Save Text to another file, or Save
        QTest::addColumn<int>("cancelAt");
        QTest::newRow("Save, at once") << false << 0;
        QTest::newRow("Save, after the first piece") << false << 1;
        QTest::newRow("Save Text, at once") << true << 0;
        QTest::newRow("Save Text, after the first piece") << true << 1;
    }

    void cancelledSaveLeavesTheFileAlone()
    {
        QFETCH(bool, saveText);
        QFETCH(int, cancelAt);
        const QString path = m_dir->filePath(QStringLiteral("big.lng"));
        // The save is aimed at a copy, since the large file is shared with the other tests.
        QVERIFY(QFile::copy(m_largePath, path));
        QVERIFY(m_window->loadFile(path));
        // Row 2 is entry 1, as row 0 is the heading; the saved file is checked for entry 1 of
        // column 3's section below.
        m_window->grid().setTextMatrix(2, 3, QStringLiteral("changed"));
        QVERIFY(m_window->grid().isModified());
        const QString target = saveText ? m_dir->filePath(QStringLiteral("copy.lng")) : path;
        const QByteArray bytesBefore = readBytes(path);
        const QStringList filesBefore = filesIn(m_dir->path());
        m_prompter.progresses.clear();

        m_prompter.cancelProgressAt = cancelAt;
        if (saveText) {
            // The answer has to be queued before the click, which asks for the file name while it
            // runs. Plain Save asks for none and writes to the open file's path.
            m_prompter.fileDialogAnswers.enqueue(target);
            m_window->mnuSave_Click();
        } else {
            m_window->mnuSaveFile_Click();
        }

        QCOMPARE(m_prompter.progresses.size(), 1);
        QCOMPARE(m_prompter.progresses.constFirst().steps.size(), cancelAt + 1);
        QCOMPARE(readBytes(path), bytesBefore);
        // Neither a partly written target nor a temporary file may remain. For Save Text this also
        // means that copy.lng does not exist yet.
        QCOMPARE(filesIn(m_dir->path()), filesBefore);
        QVERIFY(m_window->grid().isModified());
        QCOMPARE(m_window->document().path(), path);
        QVERIFY(m_prompter.messages.isEmpty());

        // Saved to its end, the same command writes the file.
        m_prompter.cancelProgressAt = -1;
        if (saveText) {
            m_prompter.fileDialogAnswers.enqueue(target);
            m_window->mnuSave_Click();
        } else {
            m_window->mnuSaveFile_Click();
        }
        // The list was not cleared after the cancelled save, so this is the second call and
        // constLast() is the one that ran through.
        QCOMPARE(m_prompter.progresses.size(), 2);
        const auto &call = m_prompter.progresses.constLast();
        QCOMPARE(call.label, QStringLiteral("Saving %1...").arg(QFileInfo(target).fileName()));
        verifySteps(call, QFileInfo(target).size());
        QVERIFY(!m_window->grid().isModified());
        QCOMPARE(readLanguageFile(target, latin()).entry(sectionForColumn(3), 1), QStringLiteral("changed"));
        QVERIFY(m_prompter.messages.isEmpty());
    }

    void cancelledSearchKeepsThePosition_data()
    {
        QTest::addColumn<bool>("newPattern"); // Search for Text, or Search Next
        QTest::addColumn<int>("cancelAt"); // -1: at the top of the second column
        QTest::newRow("Search Next, first cell") << false << 0;
        QTest::newRow("Search Next, a later column") << false << -1;
        QTest::newRow("new pattern, first cell") << true << 0;
        QTest::newRow("new pattern, a later column") << true << -1;
    }

    void cancelledSearchKeepsThePosition()
    {
        QFETCH(bool, newPattern);
        QFETCH(int, cancelAt);
        LanguageRecord record = translated(QStringLiteral("de"));
        record.setEntry(Section::Common, 1, QStringLiteral("a needle"));
        record.setEntry(Section::Messages, 4, QStringLiteral("another needle"));
        fillAsLoaded(*m_window, record);
        m_prompter.textAnswers.enqueue(QStringLiteral("needle"));
        m_window->searchCommands().mnuSearch_Click();
        QCOMPARE(m_window->grid().Row(), 2);
        QCOMPARE(m_window->grid().Col(), 1);
        const WindowState before = stateOf(*m_window);
        // The second hit must not lie in column 1, or the search would find it before it reaches
        // the step meant to cancel it.
        QVERIFY(gridColumnOf(Section::Messages) >= 2);
        // Turns -1 into the number of the step at the top of column 2. As steps count from 0, that
        // is the number of cells searched in column 1: with 101 rows, a new pattern passes rows 1
        // to 100 and is cancelled at step 100, while Search Next passes rows 3 to 100 and is
        // cancelled at step 98.
        if (cancelAt < 0) {
            // Search Next starts below the hit, at row 3; a new pattern at row 1.
            cancelAt = m_window->grid().Rows() - (newPattern ? 1 : 3);
        }

        m_prompter.progresses.clear();
        m_prompter.cancelProgressAt = cancelAt;
        if (newPattern) {
            m_prompter.textAnswers.enqueue(QStringLiteral("ANOTHER"));
            m_window->searchCommands().mnuSearch_Click();
        } else {
            m_window->searchCommands().mnuSeachNext_Click();
        }
        QCOMPARE(m_prompter.progresses.size(), 1);
        QCOMPARE(m_prompter.progresses.constFirst().label, QStringLiteral("Searching..."));
        QCOMPARE(m_prompter.progresses.constFirst().steps.size(), cancelAt + 1);
        // The remembered search text is part of the state, so a cancelled search for "ANOTHER"
        // must leave "needle" in place.
        QCOMPARE(stateOf(*m_window), before);
        QVERIFY(m_prompter.messages.isEmpty());

        // Search Next then goes on from where the first search stopped.
        m_prompter.cancelProgressAt = -1;
        m_window->searchCommands().mnuSeachNext_Click();
        QCOMPARE(m_window->grid().Col(), gridColumnOf(Section::Messages));
        // The second needle is entry 4 of Messages, which is row 5.
        QCOMPARE(m_window->grid().Row(), 5);
    }

    // One step for every cell searched, counted against all of them.
    void searchCountsTheCells()
    {
        fillAsLoaded(*m_window, translated(QStringLiteral("de")));
        m_prompter.textAnswers.enqueue(QStringLiteral("nowhere"));
        m_window->searchCommands().mnuSearch_Click();

        QCOMPARE(m_prompter.messages, QStringList { QStringLiteral("Not Found") });
        const auto &call = m_prompter.progresses.constFirst();
        // Row 0 and column 0 hold no texts and are left out: 10 columns and 101 rows would give 9
        // * 100 = 900 cells.
        const qint64 cells = qint64(m_window->grid().Cols() - 1) * (m_window->grid().Rows() - 1);
        QCOMPARE(call.steps.size(), cells);
        QCOMPARE(call.steps.constFirst(), std::make_pair(qint64(0), cells));
        // A step tells how many cells are already done, so the last cell is reported as cells - 1
        // and the whole is never reached.
        QCOMPARE(call.steps.constLast(), std::make_pair(cells - 1, cells));
    }

    void cancelledReplaceAllChangesNothing()
    {
        loadAndEditSmallFile();
        const WindowState before = stateOf(*m_window);
        ReplaceDialog &dialog = m_window->searchCommands().replaceDialog();
        dialog.findBox().setText(QStringLiteral("de "));
        dialog.replaceBox().setText(QStringLiteral("fr "));
        auto *replaceAll = dialog.findChild<QPushButton *>(QStringLiteral("cmdReplaceAll"));

        // Cancels well into the run and not at its first cell, so texts replaced on the way would
        // show in the comparison with the state before.
        m_prompter.cancelProgressAt = 100;
        replaceAll->click();
        QCOMPARE(m_prompter.progresses.size(), 1);
        QCOMPARE(m_prompter.progresses.constFirst().label, QStringLiteral("Replacing..."));
        QCOMPARE(m_prompter.progresses.constFirst().steps.size(), 101);
        QCOMPARE(stateOf(*m_window), before);

        m_prompter.cancelProgressAt = -1;
        replaceAll->click();
        QCOMPARE(m_window->document().text(Section::Common, 0), QStringLiteral("fr Common 0"));
        // The edit made at the start and one step for the whole Replace All, however many texts it
        // changed.
        QCOMPARE(m_window->history().stack().count(), 2);
    }

    // While a file loads, the window neither closes nor takes a dropped file.
    void busyWindowRefusesCloseAndDrop()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QMimeData mime;
        mime.setUrls({ QUrl::fromLocalFile(m_largePath) });
        int busySteps = 0;
        bool dropAccepted = false;
        // Called at each progress step, so the close and the drag reach the window in the middle
        // of the load.
        m_prompter.onProgress = [&](qint64, qint64) {
            busySteps += m_window->isBusy() ? 1 : 0;
            m_window->close();
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(m_window.get(), &enter);
            // Adds up over the steps, so a single accepted drag is remembered to the end.
            dropAccepted = dropAccepted || enter.isAccepted();
        };
        QVERIFY(m_window->loadFile(m_largePath));

        QVERIFY(busySteps >= 3);
        // The window has to be busy at every step, the first and the last included. The check
        // before it makes sure the callback ran at all.
        QCOMPARE(busySteps, m_prompter.progresses.constFirst().steps.size());
        QVERIFY(m_window->isVisible());
        QVERIFY(!dropAccepted);
        QVERIFY(m_prompter.questions.isEmpty());
        QCOMPARE(m_window->document().texts(), m_large);

        // Once the load is over, the drop is taken again.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // The same drag as before, now accepted, which shows that it was refused for the load and
        // not for what it carries.
        QCoreApplication::sendEvent(m_window.get(), &enter);
        QVERIFY(enter.isAccepted());
    }
};

QTEST_MAIN(TestProgress)
#include "tst_progress.moc"
