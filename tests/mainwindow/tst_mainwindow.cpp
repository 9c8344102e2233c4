/*
 * Drives a real main window through Qt Test and compares its grid, menus, dialog and quit
 * behaviour with fixed expectations. Each test starts from a window set up by init(), and
 * cleanup() destroys it, so no state passes from one test to the next. Tests that depend on
 * geometry or activation call showWindow() first, and those that need texts then fill the grid
 * from the standard record. Answers to yes/no questions must be queued in the prompter before the
 * action that asks is triggered; the questions asked are read back afterwards. Expected pixel
 * values come from twips divided by 15.
 */
#include "document/languagedocument.h"
#include "editdialog/textchange.h"
#include "language/standardtext.h"
#include "views/fillgridwithtext.h"
#include "views/grid.h"
#include "mainwindow/orvatext.h"
#include "scriptedprompter.h"
#include "mainwindow/searchcommands.h"
#include "windowtesting.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QStandardPaths>

using namespace orva;

namespace {

// The tests run at the offscreen platform's 96 dots per inch.
constexpr int kTwipsPerPixel = 15;

// Counts how often a window was brought to the front.
class RaiseCounter : public QObject {
public:
    int count = 0;
    // Returning false lets the event go on to the watched window, so counting doesn't alter its
    // behaviour. Qt sends ZOrderChange for any change in stacking order, which is why a test
    // resets the count just before the step it measures.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ZOrderChange)
            ++count;
        return false;
    }
};

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

    testing::WindowFixture m_fixture;

    // Both references point into m_fixture, which therefore has to be declared first. m_window
    // refers to the smart pointer itself, not to the window, so it stays valid when the pointer is
    // reset and given a new window for the next test.
    testing::ScriptedPrompter &m_prompter = m_fixture.prompter;
    std::unique_ptr<ORVATEXT> &m_window = m_fixture.window;

    // Waits for the window to be exposed, because positions and sizes read before that may not be
    // the final ones.
    void showWindow()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // The grid filled with the built-in texts and in use, as after a load.
    void loadBuiltInTexts() { testing::fillAsLoaded(*m_window, standardRecord()); }

private Q_SLOTS:
    // Nothing a test does may reach the user's own settings or data.
    void initTestCase() { testing::WindowFixture::initTestCase(); }

    // Qt Test calls this before each test function, and again before each data row of menus() and
    // gridFollowsTheWindowSize().
    void init()
    {
        m_fixture.init(testing::WindowFixture::CodePageSetting::AsStarted);
    }
    // Runs after a failed test too, so a window left open or half edited can't affect the next
    // one.
    void cleanup() { m_window.reset(); }

    void rowsAndColumnsAreResizedByTheirEdges()
    {
        showWindow();
        m_window->document().setLoaded(standardRecord(), QStringLiteral("de.lng"), m_window->codePage());
        loadBuiltInTexts();
        Grid &grid = m_window->grid();
        QWidget *viewport = grid.viewport();
        // A move event names no button of its own; the held button is passed in buttons instead.
        // sendEvent() delivers at once, so a size can be compared directly after the call.
        auto send = [](QWidget *to, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, to->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                buttons, Qt::NoModifier);
            QApplication::sendEvent(to, &event);
        };
        // The move is made in two steps, so a resize has to follow successive positions: a drag
        // from edge to edge + 50 passes edge + 25 on the way. The release passes NoButton because
        // the button is no longer held by then.
        auto drag = [&send](QWidget *on, QPoint from, QPoint to) {
            send(on, QEvent::MouseButtonPress, from, Qt::LeftButton);
            send(on, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
            send(on, QEvent::MouseMove, to, Qt::LeftButton);
            send(on, QEvent::MouseButtonRelease, to, Qt::NoButton);
        };
        const int startHeight = grid.rowHeight(1);
        QCOMPARE(startHeight, 80); // 1200 twips
        // The fixed column is drawn by a table view of its own, found by object name. Its row
        // heights must be kept equal to the grid's, hence the paired comparisons below.
        auto *fixed = grid.findChild<QTableView *>(QStringLiteral("fixedColumn"));
        QVERIFY(fixed);

        // Row 2 (entry 1): its lower edge in the fixed column, dragged down and then up.
        const int edge = grid.rowViewportPosition(1) + grid.rowHeight(1);
        // x = 4 lies in the fixed column. With unscrolled rows of 80 pixels, model row 1 starts at
        // 80, so edge is 160, the first pixel below the row.
        drag(viewport, QPoint(4, edge), QPoint(4, edge + 50));
        QCOMPARE(grid.rowHeight(1), startHeight + 50);
        QCOMPARE(fixed->rowHeight(1), startHeight + 50);
        // Only the dragged row changes; its neighbours above and below keep their height.
        QCOMPARE(grid.rowHeight(0), startHeight);
        QCOMPARE(grid.rowHeight(2), startHeight);
        // The press has to start at the edge's new place. Going up 30 pixels takes the row from
        // 130 to 100, which is the starting height plus 20.
        drag(viewport, QPoint(4, edge + 50), QPoint(4, edge + 20));
        QCOMPARE(grid.rowHeight(1), startHeight + 20);
        // Never shorter than the grid's RowHeightMin, the starting height.
        drag(viewport, QPoint(4, edge + 20), QPoint(4, edge - 60));
        // The drag goes up 80 pixels from a height of 100, which would leave 20, so the minimum of
        // 80 applies.
        QCOMPARE(grid.rowHeight(1), startHeight);
        QCOMPARE(fixed->rowHeight(1), startHeight);
        // A press inside a text cell's edge is a click on the cell, as before.
        grid.setRow(5);
        // The current cell is first moved away to row 5, column 2, so that the click's effect on
        // Row() and Col() can be seen.
        grid.setCol(2);
        const int textEdge = grid.rowViewportPosition(3) + grid.rowHeight(3);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(grid.columnViewportPosition(1) + 20, textEdge - 10));
        QCOMPARE(grid.rowHeight(3), startHeight);
        // Row() counts the heading as row 0, while rowHeight() and the model start at the first
        // text row. Model row 3 is therefore grid row 4; columns have the same number in both.
        QCOMPARE(grid.Row(), 4);
        QCOMPARE(grid.Col(), 1);

        // Columns: the edge in the heading row.
        QHeaderView *header = grid.horizontalHeader();
        const int startWidth = grid.columnWidth(2);
        // Subtracting 1 gives the last pixel of column 2, where the header takes a press as the
        // start of a resize.
        const int columnEdge = header->sectionViewportPosition(2) + header->sectionSize(2) - 1;
        const int y = header->height() / 2;
        drag(header->viewport(), QPoint(columnEdge, y), QPoint(columnEdge + 70, y));
        QCOMPARE(grid.columnWidth(2), startWidth + 70);
        // From 70 pixels wider, the drag goes 170 to the left and ends 100 below the starting
        // width. Unlike a row, a column may become narrower than it started.
        drag(header->viewport(), QPoint(columnEdge + 70, y), QPoint(columnEdge - 100, y));
        QCOMPARE(grid.columnWidth(2), startWidth - 100);
    }

    void fixedColumnNumbersTheEntries()
    {
        showWindow();
        Grid &grid = m_window->grid();
        // Before a load there is nothing to number.
        QCOMPARE(grid.model()->index(0, 0).data().toString(), QString());

        m_window->document().setLoaded(standardRecord(), QStringLiteral("de.lng"), m_window->codePage());
        loadBuiltInTexts();
        const int rows = grid.Rows();
        // Makes sure that the loop below checks a real set of entries and can't pass on a nearly
        // empty grid.
        QVERIFY(rows > 100);
        for (int r = 1; r < rows; ++r) {
            // Row r shows entry r - 1, the number messages and lngtool use.
            QCOMPARE(grid.model()->index(r - 1, 0).data().toString(), QString::number(r - 1));
            // The cell's own text stays empty.
            QCOMPARE(grid.TextMatrix(r, 0), QString());
        }
        // A text set into the fixed column is shown in place of the number.
        grid.setTextMatrix(3, 0, QStringLiteral("own"));
        // Grid row 3 is model row 2, which would otherwise show the number 2.
        QCOMPARE(grid.model()->index(2, 0).data().toString(), QStringLiteral("own"));
        grid.setTextMatrix(3, 0, QString());

        // Readable, not greyed out as a cell that takes no click would be.
        QCOMPARE(grid.model()->index(4, 0).data(Qt::ForegroundRole).value<QBrush>().color(),
            QApplication::palette().color(QPalette::Active, QPalette::WindowText));
        // Each number stands beside its row's texts.
        auto *fixed = grid.findChild<QTableView *>(QStringLiteral("fixedColumn"));
        QVERIFY(fixed);
        // Lets pending layout work finish before positions in the two views are compared.
        QApplication::processEvents();
        // The rows of both views start below their own heading, so headings of different height
        // would shift the numbers against the texts.
        QCOMPARE(fixed->horizontalHeader()->height(), grid.horizontalHeader()->height());
        for (int row : { 0, 1, 5 }) {
            // Each viewport has its own origin, so both positions are converted to the grid's
            // coordinates before they are compared.
            QCOMPARE(fixed->viewport()->mapTo(&grid, fixed->visualRect(fixed->model()->index(row, 0)).topLeft()).y(),
                grid.viewport()->mapTo(&grid, grid.visualRect(grid.model()->index(row, 1)).topLeft()).y());
        }

        // The largest number fits the fixed column, with room to spare.
        const QString largest = QString::number(rows - 2);
        // Rows() includes the heading, so the last row is rows - 1 and shows entry rows - 2: with
        // 302 rows the largest number would be 300.
        QVERIFY2(grid.fontMetrics().horizontalAdvance(largest) + 4 <= grid.columnWidth(0),
            qPrintable(QStringLiteral("%1 needs %2 pixels, the column has %3")
                           .arg(largest)
                           .arg(grid.fontMetrics().horizontalAdvance(largest))
                           .arg(grid.columnWidth(0))));
    }

    void startUpLayout()
    {
        showWindow();
        const Grid &grid = m_window->grid();
        // At 96 dots per inch a pixel is 1440 / 96 = 15 twips. The pixel sizes expected below hold
        // only at this resolution.
        QCOMPARE(grid.logicalDpiX(), 96);
        QCOMPARE(m_window->windowTitle(), QStringLiteral("ORVA Text Editor for ORVA Version 1.40 Only"));
        QCOMPARE(grid.Cols(), 17);
        // The heading and one blank row.
        QCOMPARE(grid.Rows(), 2);
        const QStringList headings { "", "Common", "Messages", "Print Text", "Calculator", "Customers", "File Open",
            "Invoice", "Main", "Main Settings", "Order", "Print Syles", "Products", "Quote", "Statements", "Suppliers",
            "Reports" };
        for (int c = 0; c < 17; ++c) {
            QCOMPARE(grid.TextMatrix(0, c), headings.at(c));
            QCOMPARE(grid.TextMatrix(1, c), QString());
        }
        // 175 twips, widened to show three-digit entry numbers (fixedColumnNumbersTheEntries).
        QVERIFY(grid.ColWidth(0) >= 175);
        // 4000 twips are 266.67 pixels, so a column can't match exactly: 266 pixels are 3990 twips
        // and 267 are 4005. Less than one pixel of difference is accepted.
        for (int c = 1; c < 17; ++c)
            QVERIFY(qAbs(grid.ColWidth(c) - 4000) < kTwipsPerPixel);
        QVERIFY(grid.rowHeight(0) * kTwipsPerPixel >= 1200);
        QCOMPARE(grid.FontSize(), 10.0);
        QVERIFY(!grid.isInUse());
        // 100 / 15 = 6.67, rounded to 7.
        QCOMPARE(grid.geometry().topLeft(), QPoint(7, 0)); // left 100, top 0 twips
        QCOMPARE(grid.parentWidget(), m_window->centralWidget());
        QCOMPARE(m_window->centralWidget()->size(), QSize(631, 348)); // client area 9465 x 5220 twips
    }

    void startUpState()
    {
        QCOMPARE(m_window->standardText(), standardRecord());
        // A search starts at row 1, column 1, the first text cell after the heading row and the
        // fixed column.
        QCOMPARE(m_window->searchCommands().searchCol(), 1);
        QCOMPARE(m_window->searchCommands().searchRow(), 1);
        QCOMPARE(m_window->searchCommands().searchText(), QString());
        for (Section section : recordOrder())
            QVERIFY(!m_window->fileText().hasEntries(section));
        // The dialog can be reached through the window before it has ever been shown.
        QVERIFY(!m_window->textChange().isVisible());
    }

    void menus_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("caption");
        // An empty key sequence in a row means that the action must have no shortcut.
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::newRow("mnuOpen") << "mnuFile"
                                 << "mnuOpen"
                                 << "&Load Text File" << QKeySequence();
        QTest::newRow("mnuSave") << "mnuFile"
                                 << "mnuSave"
                                 << "Save Text" << QKeySequence();
        QTest::newRow("mnuQuit") << "mnuFile"
                                 << "mnuQuit"
                                 << "&Quit" << QKeySequence();
        QTest::newRow("mnuSearch") << "mnuTools"
                                   << "mnuSearch"
                                   << "&Search for Text" << QKeySequence();
        QTest::newRow("mnuSeachNext") << "mnuTools"
                                      << "mnuSeachNext"
                                      << "Search &Next" << QKeySequence(Qt::Key_F3);
        QTest::newRow("mnuTextHelp") << "mnuHelp"
                                     << "mnuTextHelp"
                                     << "ORVA Text Editor Help" << QKeySequence();
    }

    void menus()
    {
        QFETCH(QString, menu);
        QFETCH(QString, item);
        QFETCH(QString, caption);
        QFETCH(QKeySequence, shortcut);
        // Names and captions alternate, so a menu's caption follows its name: mnuTools is at index
        // 2 and &Tools at index 3.
        const QStringList menuCaptions { "mnuFile", "&File", "mnuTools", "&Tools", "mnuHelp", "&Help" };
        auto *owner = m_window->findChild<QMenu *>(menu);
        QVERIFY(owner);
        QCOMPARE(owner->title(), menuCaptions.at(menuCaptions.indexOf(menu) + 1));
        auto *action = owner->findChild<QAction *>(item);
        QVERIFY(action);
        // Being a child of the menu doesn't put an action on display; it must also be in the
        // menu's action list.
        QVERIFY(owner->actions().contains(action));
        QCOMPARE(action->text(), caption);
        QCOMPARE(action->shortcut(), shortcut);
        QVERIFY(action->isEnabled());
        QVERIFY(action->isVisible());
    }

    void menuBarOrder()
    {
        QStringList titles;
        for (QAction *action : m_window->menuBar()->actions())
            titles.append(action->text());
        // Edit, which the program adds, sits between File and Tools.
        QCOMPARE(titles, (QStringList { "&File", "&Edit", "&Tools", "&Help" }));
    }

    void gridFollowsTheWindowSize_data()
    {
        QTest::addColumn<QSize>("size");
        // A default QSize is invalid, which makes the test skip the resize and keep the size at
        // start.
        QTest::newRow("start size") << QSize();
        QTest::newRow("larger") << QSize(900, 700);
        QTest::newRow("smaller") << QSize(300, 200);
        // Taking 20 and 47 pixels off still leaves at least one pixel each way, so the grid must
        // still follow.
        QTest::newRow("just large enough") << QSize(21, 48);
    }

    void gridFollowsTheWindowSize()
    {
        QFETCH(QSize, size);
        showWindow();
        if (size.isValid())
            m_window->resize(size);
        // The grid is sized from the outer window, frame included, not from the client area.
        const QSize outer = m_window->frameGeometry().size();
        const Grid &grid = m_window->grid();
        // Outer width - 300 twips (20 pixels), outer height - 700 twips (46.7 pixels).
        QCOMPARE(grid.width(), outer.width() - 20);
        QCOMPARE(grid.height(), outer.height() - 47);
        QCOMPARE(grid.geometry().topLeft(), QPoint(7, 0));
    }

    void growingTheWindowGrowsTheGridAlike()
    {
        showWindow();
        const QSize before = m_window->grid().size();
        m_window->resize(m_window->size() + QSize(123, 45));
        // The frame and the fixed margins are the same before and after, so the grid gains exactly
        // what the window gains.
        QCOMPARE(m_window->grid().size(), before + QSize(123, 45));
    }

    void tooSmallOrMinimisedWindowKeepsTheGridSize()
    {
        showWindow();
        m_window->resize(800, 500);
        const QSize last = m_window->grid().size();

        m_window->resize(10, 30); // outer size below 300 x 700 twips
        QCOMPARE(m_window->grid().size(), last);
        m_window->resize(600, 30); // wide enough, too low
        // Width and height are judged separately: the width follows the window again, while the
        // height, too low to use, stays as it was.
        QCOMPARE(m_window->grid().size(), QSize(m_window->frameGeometry().width() - 20, last.height()));

        m_window->resize(700, 400);
        QCOMPARE(m_window->grid().size(), m_window->frameGeometry().size() - QSize(20, 47));
        const QSize beforeMinimised = m_window->grid().size();
        m_window->showMinimized();
        m_window->resize(1, 1);
        // A size set while minimised must not reach the grid.
        QCOMPARE(m_window->grid().size(), beforeMinimised);
        m_window->showNormal();
        m_window->resize(650, 450);
        // After restoring, the usual rule applies again, so the kept size was only temporary.
        QCOMPARE(m_window->grid().size(), m_window->frameGeometry().size() - QSize(20, 47));
    }

    void activationBringsTheShownDialogToTheFront()
    {
        showWindow();
        loadBuiltInTexts();
        TextChange &dialog = m_window->textChange();
        RaiseCounter raised;
        // The filter sits on the dialog alone, so raising the main window isn't counted.
        dialog.installEventFilter(&raised);

        // Hidden dialog: activating the main window shows nothing.
        m_window->activateWindow();
        // Activation may arrive later through the event loop, so the test waits for it before
        // looking at the dialog.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(raised.count, 0);

        Grid &grid = m_window->grid();
        grid.setRow(2);
        grid.setCol(1);
        m_window->Grid_dblclick();
        QVERIFY(dialog.isVisible());
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // Opening the dialog may itself have changed the stacking order; only what the next
        // activation does should count.
        raised.count = 0;

        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QVERIFY(raised.count > 0);
        QVERIFY(dialog.isVisible());
        QVERIFY(m_window->isActiveWindow()); // the main window stays the one in use
    }

    void quitWithTheDialogUneditedAsksNothing()
    {
        showWindow();
        loadBuiltInTexts();
        // With the grid marked unmodified, only the opened dialog could give Quit a reason to ask.
        m_window->grid().setModified(false);
        m_window->Grid_dblclick();
        QVERIFY(m_window->textChange().isVisible());
        m_window->findChild<QAction *>(QStringLiteral("mnuQuit"))->trigger();
        QVERIFY(!m_window->isVisible());
        QVERIFY(m_prompter.questions.isEmpty());
    }

    void quitWithTheDialogShownEndsWithoutWriteBack()
    {
        showWindow();
        loadBuiltInTexts();
        Grid &grid = m_window->grid();
        grid.setModified(false);
        // Row 1, column 1 holds entry 0 of the Common section, which is compared with the standard
        // record at the end.
        grid.setRow(1);
        grid.setCol(1);
        m_window->Grid_dblclick();
        TextChange &dialog = m_window->textChange();
        QVERIFY(dialog.isVisible());
        // The new text exists only in the dialog at this point; the grid still holds the old one.
        dialog.setCurrentText(QStringLiteral("typed but not closed"));

        // The typed text is an unsaved change: Quit asks, and No keeps it.
        m_prompter.yesNoAnswers.enqueue(false);
        m_window->findChild<QAction *>(QStringLiteral("mnuQuit"))->trigger();
        QVERIFY(m_window->isVisible());
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.currentText(), QStringLiteral("typed but not closed"));

        // Answers are used up as questions are asked, so the second Quit needs its own.
        m_prompter.yesNoAnswers.enqueue(true);
        m_window->findChild<QAction *>(QStringLiteral("mnuQuit"))->trigger();

        QVERIFY(!m_window->isVisible());
        QVERIFY(!dialog.isVisible());
        // The typed text was discarded: closing the dialog on Quit must not write it into the
        // grid.
        QCOMPARE(grid.TextMatrix(1, 1), standardRecord().entry(Section::Common, 0));
        QVERIFY(!grid.isModified());
        QVERIFY(m_prompter.messages.isEmpty());
        // The list holds the same question twice, once for the refused Quit and once for the
        // accepted one.
        QCOMPARE(m_prompter.questions,
            QStringList(2, QStringLiteral("The texts have been changed and not saved. Discard the changes?")));
        // The dialog does not keep the program running on its own.
        QVERIFY(!dialog.testAttribute(Qt::WA_QuitOnClose));
    }
};

// Supplies main() with a QApplication, which widgets need, and runs the private slots. The moc
// file has to be included because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
