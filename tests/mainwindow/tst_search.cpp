/*
 * Checks the window's text search by planting known texts in an otherwise empty grid, running
 * Search and Search Next through a scripted prompter, and comparing where they end. The helper
 * search() turns a run into an Outcome: the current cell after a hit, or the "Not Found" message,
 * along with the position the next search starts from. That position lives in the window's search
 * commands and carries over from one call to the next, so the order of calls within a test
 * matters. The search goes down a column and then on to the next column. Further tests cover
 * letter case by locale, scrolling, keyboard focus and that searching leaves the texts unchanged.
 */
#include "editdialog/textchange.h"
#include "language/standardtext.h"
#include "views/fillgridwithtext.h"
#include "views/grid.h"
#include "mainwindow/orvatext.h"
#include "gridorder/gridorder.h"
#include "scriptedprompter.h"
#include "mainwindow/searchcommands.h"
#include "windowtesting.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLocale>
#include <QScrollBar>
#include <QTest>
#include <QStandardPaths>

using namespace orva;

namespace {

// A text planted in the grid at (row, column).
struct Plant {
    int row;
    int col;
    QString text;
};

// What one search ends with: the current cell after a hit and where the next
// search starts, or "Not Found" (row and column 0).
struct Outcome {
    int row;
    int col;
    // Column before row here, the reverse of the two fields above: { 2, 1, 1, 3 } is a hit in row
    // 2, column 1, with the next search starting at column 1, row 3.
    int nextCol;
    int nextRow;
    bool operator==(const Outcome &) const = default;
};
// Texts start at row 1 and column 1, so four zeros cannot be mistaken for a hit.
constexpr Outcome kNotFound { 0, 0, 0, 0 };

// A record whose shown sections all hold entries 0 to upperBound, empty but
// for the planted texts; in the grid that is rows 1 to upperBound + 1.
LanguageRecord plantedRecord(int upperBound, const QList<Plant> &plants)
{
    LanguageRecord record;
    record.setVersion(QStringLiteral("1.50"));
    for (Section section : recordOrder())
        record.createSection(section, upperBound);
    // Row 0 of the grid is the headings, so a plant in row 3 becomes entry 2 of its section.
    for (const Plant &plant : plants)
        record.setEntry(sectionForColumn(plant.col), plant.row - 1, plant.text);
    return record;
}

// QCOMPARE picks this up to print an Outcome when a comparison fails, and frees the result with
// delete[], which is why it has to come from qstrdup. The negative outcomes of search() print as
// hits at (-1, -1) or (-2, -2).
char *toString(const Outcome &outcome)
{
    if (outcome == kNotFound)
        return qstrdup("Not Found");
    return qstrdup(QStringLiteral("hit (%1, %2), next from column %3 row %4")
                       .arg(outcome.row)
                       .arg(outcome.col)
                       .arg(outcome.nextCol)
                       .arg(outcome.nextRow)
                       .toUtf8()
                       .constData());
}

// The grid row and column shown first, at the top left of the view.
QPoint firstShown(const Grid &grid)
{
    // The view numbers its rows without the headings, so its row 119 is grid row 120; columns need
    // no such shift. The point holds the column as x and the row as y, the same way round as the
    // cells in hitScrollsToTheCell.
    return { grid.columnAt(0), grid.rowAt(0) + 1 };
}

} // namespace

// Test data travels through QVariant, which needs these types known to the meta-type system. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Plant)
Q_DECLARE_METATYPE(Outcome)

class TestSearch : public QObject {
    Q_OBJECT

    testing::WindowFixture m_fixture;

    // Both references point into m_fixture, so they have to be declared after it: members are
    // initialised in the order of declaration.
    testing::ScriptedPrompter &m_prompter = m_fixture.prompter;
    // Refers to the owning pointer and not to the window, so it stays right when the fixture puts
    // a new window there for the next test.
    std::unique_ptr<ORVATEXT> &m_window = m_fixture.window;

    // Needed by the tests of scrolling and focus: scroll ranges, the cells at the view's edge and
    // keyboard focus mean something only once the window is on screen with its real size.
    void showWindow()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // As after a load: the grid cut back to its headings, filled and in use.
    void load(const LanguageRecord &record)
    {
        testing::fillAsLoaded(*m_window, record);
    }

    // Runs one search and tells how it ended; a hit must leave its cell current.
    Outcome search(const QString &pattern = {})
    {
        // The prompter's messages pile up over a test, so only growth from here on belongs to this
        // search.
        const qsizetype messagesBefore = m_prompter.messages.size();
        // An empty pattern stands for Search Next, so a cancelled input box cannot be tested
        // through this helper; see cancelChangesNothing.
        if (pattern.isEmpty()) {
            m_window->searchCommands().mnuSeachNext_Click();
        } else {
            // The answer has to be queued before the click, because the command asks for the
            // pattern while it runs.
            m_prompter.textAnswers.enqueue(pattern);
            m_window->searchCommands().mnuSearch_Click();
        }
        // Row and column stay 0 here, so this equals kNotFound exactly when the next column and
        // row are both 0.
        const Outcome position { 0, 0, m_window->searchCommands().searchCol(), m_window->searchCommands().searchRow() };
        if (m_prompter.messages.size() > messagesBefore) {
            // Outcomes no test expects, so that the comparison fails and shows which way it went
            // wrong: all -1 for a second message or another text, -2 for "Not Found" with a start
            // position that was not set back to 0.
            if (m_prompter.messages.size() != messagesBefore + 1 || m_prompter.messages.last() != "Not Found")
                return { -1, -1, -1, -1 };
            return position == kNotFound ? kNotFound : Outcome { -2, -2, position.nextCol, position.nextRow };
        }
        const Grid &grid = m_window->grid();
        return { grid.Row(), grid.Col(), position.nextCol, position.nextRow };
    }

private Q_SLOTS:
    // Nothing a test does may reach the user's own settings or data.
    void initTestCase() { testing::WindowFixture::initTestCase(); }

    // Runs before every test function and every data row, so a search position left by one row
    // does not reach the next.
    void init()
    {
        m_fixture.init(testing::WindowFixture::CodePageSetting::AsStarted);
    }
    void cleanup()
    {
        // Destroys the window through the reference into the fixture, then undoes the default
        // locale that caseInsensitive sets for its rows.
        m_window.reset();
        QLocale::setDefault(QLocale::system());
    }

    // Each row: what the grid holds, the pattern, then what the search and
    // each Search Next after it end with.
    void searchSequence_data()
    {
        QTest::addColumn<QList<Plant>>("plants");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QList<Outcome>>("outcomes");

        // Rows 1 to 5 below the headings.
        QTest::newRow("headings never match")
            << QList<Plant> { { 3, 2, "Main window" } } << "Main" << QList<Outcome> { { 3, 2, 2, 4 }, kNotFound };
        QTest::newRow("heading text only in headings")
            << QList<Plant> { { 1, 1, "nothing here" } } << "Print Syles" << QList<Outcome> { kNotFound, kNotFound };
        // Goes through column 1 first, rows 2 and 4, and only then reaches row 3 of column 5;
        // "pear" does not match. After "Not Found" the next search starts at the top again and
        // returns to (2, 1).
        QTest::newRow("two in a column, then later columns, then from the top")
            << QList<Plant> { { 2, 1, "an apple" }, { 4, 1, "Apples" }, { 3, 5, "APPLE PIE" }, { 1, 9, "pear" } }
            << "apple" << QList<Outcome> { { 2, 1, 1, 3 }, { 4, 1, 1, 5 }, { 3, 5, 5, 4 }, kNotFound, { 2, 1, 1, 3 } };
        // A hit in row 5, the last, cannot go on at row 6, so the next start is column 3, row 1.
        QTest::newRow("last row goes on with the next column")
            << QList<Plant> { { 5, 2, "Total" }, { 1, 3, "Subtotal" } } << "total"
            << QList<Outcome> { { 5, 2, 3, 1 }, { 1, 3, 3, 2 }, kNotFound, { 5, 2, 3, 1 } };
        // After (5, 16) no cell is left and the start goes back to column 1, row 1. The next
        // search therefore hits at once, with no "Not Found" in between.
        QTest::newRow("last row of the last column goes back to the start") << QList<Plant> { { 1, 1, "Euro" },
            { 5, 16, "euro sign" } } << "EURO" << QList<Outcome> { { 1, 1, 1, 2 }, { 5, 16, 1, 1 }, { 1, 1, 1, 2 } };
        QTest::newRow("single hit in the very last cell, found again at once")
            << QList<Plant> { { 5, 16, "Tax" } } << "tax" << QList<Outcome> { { 5, 16, 1, 1 }, { 5, 16, 1, 1 } };
        // Rows 3 to 5 of column 16 are still to be searched after this hit, so here the next
        // search does run out and reports "Not Found".
        QTest::newRow("last column, not its last row")
            << QList<Plant> { { 2, 16, "Report" } } << "rep" << QList<Outcome> { { 2, 16, 16, 3 }, kNotFound };
        // The pattern holds the same carriage return and line feed as the text; a line break is
        // matched like other characters.
        QTest::newRow("across a line break") << QList<Plant> { { 2, 4, "Line one\r\nLine two" } } << "one\r\nline"
                                             << QList<Outcome> { { 2, 4, 4, 3 }, kNotFound };
        QTest::newRow("text after a line break") << QList<Plant> { { 4, 7, "Dear\r\n!*!,\r\nyour invoice" } }
                                                 << "Invoice" << QList<Outcome> { { 4, 7, 7, 5 } };
        QTest::newRow("pattern longer than any text")
            << QList<Plant> { { 1, 1, "Ok" } } << "Okay" << QList<Outcome> { kNotFound };
    }

    void searchSequence()
    {
        QFETCH(QList<Plant>, plants);
        QFETCH(QString, pattern);
        QFETCH(QList<Outcome>, outcomes);
        // An upper bound of 4 gives entries 0 to 4, which are grid rows 1 to 5.
        load(plantedRecord(4, plants));

        // Only the first round passes the pattern; the empty string afterwards makes search() use
        // Search Next.
        for (qsizetype i = 0; i < outcomes.size(); ++i)
            QCOMPARE(search(i == 0 ? pattern : QString()), outcomes.at(i));
        // One prompt for the whole sequence: Search Next reuses the pattern without asking, even
        // after "Not Found".
        QCOMPARE(m_prompter.prompts, QStringList { "Enter a Pattern to Search for" });
        QCOMPARE(m_window->searchCommands().searchText(), pattern);
        for (QWidget *parent : std::as_const(m_prompter.messageParents))
            QCOMPARE(parent, m_window.get());
        QVERIFY(m_prompter.unexpected.isEmpty());
    }

    void caseInsensitive_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");
        QTest::newRow("lower-case pattern") << "C"
                                            << "Invoice Number"
                                            << "invoice number" << true;
        QTest::newRow("capitals pattern") << "C"
                                          << "total due"
                                          << "TOTAL" << true;
        QTest::newRow("mixed both ways") << "C"
                                         << "cUsToMeR"
                                         << "CuStOmEr" << true;
        QTest::newRow("Ü in the text, ü in the pattern") << "C"
                                                         << "Übersicht"
                                                         << "übersicht" << true;
        QTest::newRow("ü in the text, Ü in the pattern") << "C"
                                                         << "Kundenübersicht"
                                                         << "ÜBERSICHT" << true;
        QTest::newRow("Ñ and ñ") << "es_ES"
                                 << "AÑO"
                                 << "año" << true;
        QTest::newRow("Greek capitals") << "el_GR"
                                        << "ΤΙΜΗ"
                                        << "τιμη" << true;
        QTest::newRow("Cyrillic") << "ru_RU"
                                  << "Счёт"
                                  << "СЧЁТ" << true;
        // The text has five letters and the pattern six, so comparing letter by letter would fail;
        // ß has to count as SS.
        QTest::newRow("ß and SS") << "de_DE"
                                  << "Größe"
                                  << "GRÖSSE" << true;
        QTest::newRow("different letters") << "C"
                                           << "Preis"
                                           << "Price" << false;
        QTest::newRow("u is not ü") << "de_DE"
                                    << "Übersicht"
                                    << "ubersicht" << false;
        QTest::newRow("dotless I outside Turkish") << "en_US"
                                                   << "ISTANBUL"
                                                   << "istanbul" << true;
        QTest::newRow("Turkish: I is not i") << "tr_TR"
                                             << "ISTANBUL"
                                             << "istanbul" << false;
        QTest::newRow("Turkish: İ is i") << "tr_TR"
                                         << "İSTANBUL"
                                         << "istanbul" << true;
        QTest::newRow("Turkish: ı is I") << "tr_TR"
                                         << "ısı"
                                         << "ISI" << true;
    }

    void caseInsensitive()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(bool, matches);
        // Set before the load and the search, since the result depends on it: ISTANBUL and
        // istanbul match under en_US but not under tr_TR.
        QLocale::setDefault(QLocale(locale));
        load(plantedRecord(2, { { 2, 6, text } }));

        // The parentheses keep the commas inside the braces from being read as further arguments
        // of the macro. A hit in row 2 of 3 leaves the next start at row 3 of column 6.
        QCOMPARE(search(pattern), (matches ? Outcome { 2, 6, 6, 3 } : kNotFound));
    }

    void searchNextWithoutPatternDoesNothing()
    {
        load(plantedRecord(3, { { 2, 3, "anything" } }));
        Grid &grid = m_window->grid();
        // A cell away from both the planted text and the start position, so that any move by the
        // command would show in the checks below.
        grid.setRow(4);
        grid.setCol(5);

        // Goes through the menu action, so the link from the action to the command is tested as
        // well.
        m_window->findChild<QAction *>(QStringLiteral("mnuSeachNext"))->trigger();

        QVERIFY(m_prompter.prompts.isEmpty());
        QVERIFY(m_prompter.messages.isEmpty());
        QCOMPARE(m_window->searchCommands().searchText(), QString());
        // A new window starts at column 1, row 1, not at the 0, 0 that "Not Found" leaves behind.
        QCOMPARE(m_window->searchCommands().searchCol(), 1);
        QCOMPARE(m_window->searchCommands().searchRow(), 1);
        QCOMPARE(grid.Row(), 4);
        QCOMPARE(grid.Col(), 5);
    }

    void cancelChangesNothing()
    {
        load(plantedRecord(4, { { 2, 3, "Quote" }, { 4, 3, "quoted" }, { 1, 8, "Unquote" } }));
        QCOMPARE(search(QStringLiteral("quote")), (Outcome { 2, 3, 3, 3 }));

        m_prompter.textAnswers.enqueue(QString()); // the input box cancelled
        // Called directly, because search() would take the empty answer for Search Next.
        m_window->searchCommands().mnuSearch_Click();
        // One prompt from the search above and one from the cancelled box.
        QCOMPARE(m_prompter.prompts.size(), 2);
        QCOMPARE(m_window->searchCommands().searchText(), QStringLiteral("quote"));
        QCOMPARE(m_window->searchCommands().searchCol(), 3);
        QCOMPARE(m_window->searchCommands().searchRow(), 3);
        QCOMPARE(m_window->grid().Row(), 2);
        QCOMPARE(m_window->grid().Col(), 3);
        QVERIFY(m_prompter.messages.isEmpty());

        // Search Next goes on where the search left off...
        QCOMPARE(search(), (Outcome { 4, 3, 3, 5 }));
        // ...and a new pattern starts again from the first text cell.
        QCOMPARE(search(QStringLiteral("UNQUOTE")), (Outcome { 1, 8, 8, 2 }));
        // The hit in column 3 lies before the last one in column 8, so it is reached only because
        // a new pattern starts from the top.
        QCOMPARE(search(QStringLiteral("quote")), (Outcome { 2, 3, 3, 3 }));
        QVERIFY(m_prompter.unexpected.isEmpty());
    }

    void beforeLoadEverySearchIsNotFound_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::newRow("a letter") << "e";
        QTest::newRow("a heading") << "Common";
        // A text the program knows but the grid does not show before a load, so it must not be
        // found either.
        QTest::newRow("a built-in text") << standardRecord().entry(Section::Common, 0);
    }

    void beforeLoadEverySearchIsNotFound()
    {
        QFETCH(QString, pattern);
        QCOMPARE(search(pattern), kNotFound);
        QCOMPARE(search(), kNotFound);
        QCOMPARE(search(), kNotFound);
        QCOMPARE(m_prompter.messages, QStringList(3, QStringLiteral("Not Found")));
        // The count includes the heading row, so one row lies below it, and the searches added
        // none.
        QCOMPARE(m_window->grid().Rows(), 2);
    }

    void startRowBeyondTheLastRow()
    {
        load(plantedRecord(49, { { 40, 1, "needle" } }));
        QCOMPARE(search(QStringLiteral("needle")), (Outcome { 40, 1, 1, 41 }));

        // A file with fewer rows: the rest of column 1 is past the end.
        load(plantedRecord(4, { { 2, 1, "needle" }, { 3, 2, "needle" } }));
        // Five rows of entries and the headings.
        QCOMPARE(m_window->grid().Rows(), 6);
        // The start position, column 1 and row 41, outlives the load. Row 41 is past the last row,
        // 5, so the search moves on to column 2 and finds (3, 2); the match at (2, 1) turns up
        // only after "Not Found" has set the start back.
        QCOMPARE(search(), (Outcome { 3, 2, 2, 4 }));
        QCOMPARE(search(), kNotFound);
        QCOMPARE(search(), (Outcome { 2, 1, 1, 3 }));
    }

    void hitScrollsToTheCell_data()
    {
        // Cells (column, row) in the order they are searched for, each by a text of its own.
        QTest::addColumn<QList<QPoint>>("cells");
        // 200 rows; the view shows about four rows and two columns.
        QTest::newRow("down and right from the start") << QList<QPoint> { { 9, 120 } };
        QTest::newRow("left of a far column") << QList<QPoint> { { 3, 3 }, { 14, 150 }, { 2, 7 } };
        QTest::newRow("up after a later hit") << QList<QPoint> { { 5, 180 }, { 6, 10 } };
        QTest::newRow("same column, further down") << QList<QPoint> { { 12, 20 }, { 12, 90 } };
    }

    // The match becomes the first row and column shown and the current cell,
    // wherever the view and the current cell were before.
    void hitScrollsToTheCell()
    {
        QFETCH(QList<QPoint>, cells);
        showWindow();
        QList<Plant> plants;
        // The cells hold the column as x and the row as y, while a Plant takes the row first.
        for (qsizetype i = 0; i < cells.size(); ++i)
            plants.append({ cells.at(i).y(), cells.at(i).x(), QStringLiteral("found %1").arg(i) });
        load(plantedRecord(199, plants));
        const Grid &grid = m_window->grid();

        for (qsizetype i = 0; i < cells.size(); ++i) {
            // A pattern of its own for every cell makes each search start from the top, so the
            // cells can be visited in any order. The capitals match the planted "found 0", "found
            // 1" and so on regardless of case.
            const Outcome outcome = search(QStringLiteral("FOUND %1").arg(i));
            QCOMPARE(QPoint(outcome.col, outcome.row), cells.at(i));
            QCOMPARE(firstShown(grid), cells.at(i));
            // Exactly one cell is selected and it is the current one, so nothing of the previous
            // hit stays selected.
            QCOMPARE(grid.selectionModel()->selectedIndexes().size(), 1);
            QCOMPARE(grid.selectionModel()->selectedIndexes().constFirst(), grid.currentIndex());
        }
    }

    // Near the end the grid scrolls as far as it can, and the match is in view.
    void hitNearTheEndIsInView_data()
    {
        QTest::addColumn<Plant>("plant");
        QTest::newRow("last row, last column") << Plant { 200, 16, "target" };
        QTest::newRow("last row, first column") << Plant { 200, 1, "target" };
        QTest::newRow("second-last row, second-last column") << Plant { 199, 15, "target" };
    }

    void hitNearTheEndIsInView()
    {
        QFETCH(Plant, plant);
        showWindow();
        load(plantedRecord(199, { plant }));
        const Grid &grid = m_window->grid();

        const Outcome outcome = search(QStringLiteral("target"));
        QCOMPARE(outcome.row, plant.row);
        QCOMPARE(outcome.col, plant.col);
        // The rows planted here are 199 and 200, too close to the end to become the first row
        // shown, so the bar stands at its maximum.
        QCOMPARE(grid.verticalScrollBar()->value(), grid.verticalScrollBar()->maximum());
        // Columns 15 and 16 are too close to the right edge to be shown first; column 1 can be,
        // and then has to be.
        if (plant.col >= 15)
            QCOMPARE(grid.horizontalScrollBar()->value(), grid.horizontalScrollBar()->maximum());
        else
            QCOMPARE(grid.columnAt(0), plant.col);
        QVERIFY(grid.viewport()->rect().contains(grid.visualRect(grid.currentIndex())));
    }

    void focusDoesNotMove()
    {
        showWindow();
        m_window->activateWindow();
        // Keyboard focus exists only in an active window, so the focus checks below have to wait
        // for this.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        load(plantedRecord(9, { { 8, 4, "focus" }, { 2, 11, "focus" } }));
        Grid &grid = m_window->grid();

        grid.clearFocus();
        // May be null when nothing has the focus; the search then has to leave it null.
        QWidget *const before = QApplication::focusWidget();
        QVERIFY(before != &grid);
        QCOMPARE(search(QStringLiteral("focus")), (Outcome { 8, 4, 4, 9 }));
        QCOMPARE(QApplication::focusWidget(), before);
        QVERIFY(!grid.hasFocus());

        // With the grid in focus, F3 finds the next match and the focus stays.
        grid.setFocus();
        // The focus change may need the event loop to run before it takes effect.
        QTRY_VERIFY(grid.hasFocus());
        QTest::keyClick(&grid, Qt::Key_F3);
        QCOMPARE(grid.Row(), 2);
        QCOMPARE(grid.Col(), 11);
        QVERIFY(grid.hasFocus());
        // The key press on the grid must search only and not open the edit dialog.
        QVERIFY(!m_window->textChange().isVisible());
        QVERIFY(m_prompter.messages.isEmpty());
    }

    void searchLeavesTheTextsAlone()
    {
        load(standardRecord());
        Grid &grid = m_window->grid();
        // Cleared after the load, so that a set flag at the end could come only from the searches.
        grid.setModified(false);
        // A hit has a column of 1 or more, while "Not Found" gives 0 and the failure outcomes are
        // negative.
        QVERIFY(search(QStringLiteral("!*!")).col > 0);
        for (int i = 0; i < 40; ++i)
            search();
        LanguageRecord readBack = standardRecord();
        ReadGridIntoRecord(grid, readBack);
        QCOMPARE(readBack, standardRecord());
        QVERIFY(!grid.isModified());
    }
};

// The class with Q_OBJECT is declared in this source file, so the moc output has to be included
// here, after the class.
QTEST_MAIN(TestSearch)
#include "tst_search.moc"
