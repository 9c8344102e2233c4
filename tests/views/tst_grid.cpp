/*
 * Checks the grid widget's outward behaviour: its row and column numbering, cell texts, range
 * errors, scrolling, sizes, mouse and key input, and its link to a language document. The grid
 * counts the heading row as row 0 while its Qt model leaves it out, so grid row r is model row r -
 * 1; columns carry the same number in both. Qt Test runs the slots one after another, and each
 * builds its own grid, so no state passes between them. Tests that need real geometry or input
 * start from a shown grid with known cell sizes.
 */
#include "document/languagedocument.h"
#include "language/standardtext.h"
#include "views/grid.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

using orva::Grid;

namespace {

// The tests run at the offscreen platform's 96 dots per inch.
constexpr int kTwipsPerPixel = 15;

// A double-click as a mouse makes it: press, release, double-click, release.
void doubleClick(QWidget *widget, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    // The events go to the widget passed in. Callers pass the grid's viewport, because a Qt scroll
    // area takes its mouse events there and not on its frame.
    QTest::mousePress(widget, button, {}, pos);
    QTest::mouseRelease(widget, button, {}, pos);
    QTest::mouseDClick(widget, button, {}, pos);
    QTest::mouseRelease(widget, button, {}, pos);
}

// A shown grid of 4 columns and 6 rows; cell (r, c) reads "r,c".
struct ShownGrid {
    Grid grid;
    // Columns and rows must exist before the texts are written, since a write outside the grid
    // throws.
    ShownGrid()
    {
        // Three bars separate four columns. The first has no heading and is the fixed column 0.
        grid.setFormatString(QStringLiteral("|<A|<B|<C"));
        grid.setRows(6);
        // 600 twips are 40 pixels, so the five rows below the headings take about 200 pixels and
        // fit the 300 pixel height without scrolling.
        grid.setRowHeightMin(600);
        for (int r = 1; r < 6; ++r)
            for (int c = 0; c < 4; ++c)
                grid.setTextMatrix(r, c, QStringLiteral("%1,%2").arg(r).arg(c));
        grid.setColWidth(0, 175);
        // Three columns of 3000 twips are 600 pixels in a grid 400 wide, which leaves room to
        // scroll sideways.
        for (int c = 1; c < 4; ++c)
            grid.setColWidth(c, 3000);
        grid.resize(400, 300);
        grid.show();
    }
    // Takes a grid row from 1 up; row 0 has no model index. The point is in viewport coordinates
    // and holds only for the current scroll position, so ask for it again after scrolling.
    QPoint cellCentre(int row, int col) const { return grid.visualRect(grid.model()->index(row - 1, col)).center(); }
};

} // namespace

// Each private slot is a test, apart from initTestCase, which runs first, and the slots ending in
// _data, which supply the rows for the test of the same name.
class TestGrid : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The pixel figures in the tests rest on 1440 / 96 = 15 twips per pixel. A failure here stops
    // the whole run, so a different screen resolution shows up as such and not as scattered wrong
    // sizes.
    void initTestCase()
    {
        Grid grid;
        QCOMPARE(grid.logicalDpiX(), 96);
        QCOMPARE(grid.logicalDpiY(), 96);
    }

    void startsWithTwoRowsAndTwoColumns()
    {
        Grid grid;
        QCOMPARE(grid.Rows(), 2);
        QCOMPARE(grid.Cols(), 2);
        QCOMPARE(grid.TextMatrix(1, 1), QString());
    }

    void formatStringSetsColumnsAndHeadings()
    {
        Grid grid;
        grid.setFormatString(QStringLiteral("|<Left|^Centre|>Right|Plain"));
        QCOMPARE(grid.Cols(), 5);
        const QStringList expected { "", "Left", "Centre", "Right", "Plain" };
        for (int c = 0; c < grid.Cols(); ++c)
            QCOMPARE(grid.TextMatrix(0, c), expected.at(c));
        // Setting the format leaves the row count at its starting value of 2.
        QCOMPARE(grid.Rows(), 2);
        // The mask drops the vertical part of the alignment, so only left, centre or right is
        // compared.
        const auto alignment = [&](int col) {
            return grid.model()->index(0, col).data(Qt::TextAlignmentRole).value<Qt::Alignment>()
                & Qt::AlignHorizontal_Mask;
        };
        QCOMPARE(alignment(1), Qt::AlignLeft);
        QCOMPARE(alignment(2), Qt::AlignHCenter);
        QCOMPARE(alignment(3), Qt::AlignRight);
    }

    void cuttingBackAndGrowingLeavesEmptyRows()
    {
        Grid grid;
        grid.setFormatString(QStringLiteral("|<A|<B"));
        grid.setRows(10);
        for (int r = 1; r < 10; ++r)
            for (int c = 0; c < 3; ++c)
                grid.setTextMatrix(r, c, QStringLiteral("old"));
        // One row means the headings alone: all data rows go, but the heading texts stay.
        grid.setRows(1);
        QCOMPARE(grid.Rows(), 1);
        QCOMPARE(grid.TextMatrix(0, 1), QStringLiteral("A"));
        // The rows that come back must be blank. Rows 1 to 9 held "old" before the cut, so any
        // text kept behind the scenes would show up here.
        grid.setRows(44);
        QCOMPARE(grid.Rows(), 44);
        for (int r = 1; r < 44; ++r)
            for (int c = 0; c < 3; ++c)
                QCOMPARE(grid.TextMatrix(r, c), QString());
    }

    void textsAreHeldUnchanged_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("CR LF") << QStringLiteral("first\r\nsecond\r\n");
        QTest::newRow("lone CR and LF") << QStringLiteral("a\rb\nc\r");
        QTest::newRow("blanks") << QStringLiteral("  padded  ");
        QTest::newRow("no-break space, tab") << QStringLiteral("a\u00a0b\tc");
        QTest::newRow("placeholder, ampersands") << QStringLiteral("&File !*! &&");
        QTest::newRow("empty") << QString();
    }

    // Runs once for each data row. Writing "before" first makes sure the empty text really has to
    // replace something. The text is then read back both by position and through the current cell.
    void textsAreHeldUnchanged()
    {
        QFETCH(QString, text);
        Grid grid;
        grid.setFormatString(QStringLiteral("|<A"));
        grid.setTextMatrix(1, 1, QStringLiteral("before"));
        grid.setTextMatrix(1, 1, text);
        QCOMPARE(grid.TextMatrix(1, 1), text);
        grid.setRow(1);
        grid.setCol(1);
        QCOMPARE(grid.Text(), text);
    }

    void cellsShowLineBreaksWrapped()
    {
        Grid grid;
        grid.setFormatString(QStringLiteral("|<A"));
        grid.setTextMatrix(1, 1, QStringLiteral("one\r\ntwo"));
        QVERIFY(grid.wordWrap());
        // Only the display role turns CR LF into a plain line feed; the held text keeps its CR LF,
        // as the test above shows.
        QCOMPARE(grid.model()->index(0, 1).data(Qt::DisplayRole).toString(), QStringLiteral("one\ntwo"));
    }

    // With 3 rows and 4 columns the last valid cell is (2, 3). Reading and writing accept row 0
    // and column 0, but the current row and column start at 1. An operation that takes only a row
    // or only a column ignores the other value, given as 0.
    void outsideTheGridIsAnError_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        // Grid of 3 rows, 4 columns. Operations: 0 read, 1 write, 2 Row, 3 Col, 4 ColWidth, 5 TopRow, 6 LeftCol, 7
        // Rows.
        QTest::newRow("read row -1") << 0 << -1 << 1;
        QTest::newRow("read row = Rows") << 0 << 3 << 1;
        QTest::newRow("read col -1") << 0 << 1 << -1;
        QTest::newRow("read col = Cols") << 0 << 1 << 4;
        QTest::newRow("write row = Rows") << 1 << 3 << 1;
        QTest::newRow("write col = Cols") << 1 << 0 << 4;
        QTest::newRow("Row 0 (headings)") << 2 << 0 << 0;
        QTest::newRow("Row = Rows") << 2 << 3 << 0;
        QTest::newRow("Col 0 (fixed)") << 3 << 0 << 0;
        QTest::newRow("Col = Cols") << 3 << 0 << 4;
        QTest::newRow("ColWidth = Cols") << 4 << 0 << 4;
        QTest::newRow("TopRow = Rows") << 5 << 3 << 0;
        QTest::newRow("LeftCol = Cols") << 6 << 0 << 4;
        // Here the row value is the new row count; 1 is accepted elsewhere, so 0 is the first
        // count refused.
        QTest::newRow("Rows 0") << 7 << 0 << 0;
    }

    void outsideTheGridIsAnError()
    {
        QFETCH(int, operation);
        QFETCH(int, row);
        QFETCH(int, col);
        Grid grid;
        grid.setFormatString(QStringLiteral("|<A|<B|<C"));
        grid.setRows(3);
        grid.setTextMatrix(1, 1, QStringLiteral("kept"));
        switch (operation) {
        case 0:
            QVERIFY_THROWS_EXCEPTION(std::out_of_range, grid.TextMatrix(row, col));
            break;
        case 1:
            QVERIFY_THROWS_EXCEPTION(std::out_of_range, grid.setTextMatrix(row, col, QStringLiteral("x")));
            break;
        case 2:
            QVERIFY_THROWS_EXCEPTION(std::out_of_range, grid.setRow(row));
            break;
        case 3:
            QVERIFY_THROWS_EXCEPTION(std::out_of_range, grid.setCol(col));
            break;
        case 4:
            QVERIFY_THROWS_EXCEPTION(std::out_of_range, grid.setColWidth(col, 100));
            break;
        case 5:
            QVERIFY_THROWS_EXCEPTION(std::out_of_range, grid.setTopRow(row));
            break;
        case 6:
            QVERIFY_THROWS_EXCEPTION(std::out_of_range, grid.setLeftCol(col));
            break;
        case 7:
            QVERIFY_THROWS_EXCEPTION(std::out_of_range, grid.setRows(row));
            break;
        }
        // A refused call must leave the grid as it was, so the count and a text written earlier
        // are checked after every operation.
        QCOMPARE(grid.Rows(), 3);
        QCOMPARE(grid.TextMatrix(1, 1), QStringLiteral("kept"));
    }

    void modifiedFollowsChangedTexts()
    {
        Grid grid;
        grid.setFormatString(QStringLiteral("|<A|<B"));
        grid.setRows(3);
        grid.setTextMatrix(1, 1, QStringLiteral("text"));
        QVERIFY(grid.isModified());
        // The flag is cleared first, so that the next write alone decides whether it is set again.
        grid.setModified(false);
        grid.setTextMatrix(1, 1, QStringLiteral("text"));
        QVERIFY2(!grid.isModified(), "writing the same text is no change");
        grid.setRow(2);
        grid.setCol(2);
        // Writing through the current cell, here (2, 2), must set the flag just as writing by
        // position does.
        grid.setText(QStringLiteral("new"));
        QVERIFY(grid.isModified());
        grid.setModified(false);
        QVERIFY(!grid.isModified());
    }

    void currentCellFollowsRowAndColAndClicks()
    {
        ShownGrid shown;
        Grid &grid = shown.grid;
        grid.setRow(3);
        grid.setCol(2);
        QCOMPARE(grid.Text(), QStringLiteral("3,2"));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, shown.cellCentre(2, 1));
        QCOMPARE(grid.Row(), 2);
        QCOMPARE(grid.Col(), 1);
        // The fixed column never becomes current.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, shown.cellCentre(4, 0));
        QCOMPARE(grid.Row(), 2);
        QCOMPARE(grid.Col(), 1);
    }

    void fixedColumnStaysWhenScrollingSideways()
    {
        ShownGrid shown;
        Grid &grid = shown.grid;
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const int fixedWidth = grid.columnWidth(0);
        // The strip is the area of the fixed column in the grid's own coordinates. The viewport's
        // origin has to be mapped, since the headings push it down inside the grid.
        const QRect strip(grid.viewport()->mapTo(&grid, QPoint(0, 0)), QSize(fixedWidth, grid.viewport()->height()));
        const QImage before = grid.grab(strip).toImage();

        grid.setLeftCol(2);
        // Proves that the view did scroll; otherwise the two pictures would match without showing
        // anything.
        QVERIFY(grid.horizontalScrollBar()->value() > 0);
        // Scrolled away beneath, column 0 is drawn in its place all the same.
        QVERIFY(grid.viewport()->rect().intersects(grid.visualRect(grid.model()->index(0, 2))));
        QVERIFY(!grid.visualRect(grid.model()->index(0, 0)).intersects(grid.viewport()->rect()));
        QCOMPARE(grid.grab(strip).toImage(), before);

        // It follows the rows when the grid scrolls down.
        grid.setRows(30);
        grid.setTopRow(3);
        QVERIFY(grid.verticalScrollBar()->value() > 0);
        // The fixed column is a table view of its own inside the grid, found by its object name.
        // Its vertical scroll position has to match the grid's, or its cells would stand beside
        // the wrong rows.
        auto *fixed = grid.findChild<QTableView *>(QStringLiteral("fixedColumn"));
        QVERIFY(fixed);
        QCOMPARE(fixed->verticalScrollBar()->value(), grid.verticalScrollBar()->value());
        QCOMPARE(fixed->rowAt(0), 2);
    }

    void documentEntriesAreTheCells()
    {
        // Declared before the grid, so it is destroyed after the grid that was given a pointer to
        // it.
        orva::LanguageDocument document;
        orva::LanguageRecord record = orva::standardRecord();
        document.setLoaded(record, QStringLiteral("x.lng"), *orva::CodePage::fromNumber(1252));
        Grid grid(nullptr, &document);
        grid.setFormatString(QStringLiteral("|<Common|<Messages"));
        grid.setRows(3);
        // Column 2 shows Messages: its cells are the document's entries.
        QCOMPARE(grid.TextMatrix(1, 2), record.entry(orva::Section::Messages, 0));
        // Grid row r is entry r - 1, so writing to row 2 changes entry 1.
        grid.setTextMatrix(2, 2, QStringLiteral("edited"));
        QCOMPARE(document.text(orva::Section::Messages, 1), QStringLiteral("edited"));
        QVERIFY(document.isModified());
        QVERIFY(document.isChangedSinceLoad(orva::Section::Messages, 1));

        // A change made in the document shows in the grid.
        QSignalSpy changed(grid.model(), &QAbstractItemModel::dataChanged);
        document.setText(orva::Section::Messages, 0, QStringLiteral("from the document"));
        QCOMPARE(grid.TextMatrix(1, 2), QStringLiteral("from the document"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex(), grid.model()->index(0, 2));

        // Column 0 is no entry and keeps its own text.
        grid.setTextMatrix(1, 0, QStringLiteral("own"));
        QCOMPARE(grid.TextMatrix(1, 0), QStringLiteral("own"));
        // With a document attached, clearing the flag on the grid clears the document's too.
        grid.setModified(false);
        QVERIFY(!document.isModified());
    }

    void topRowAndLeftColScroll()
    {
        ShownGrid shown;
        Grid &grid = shown.grid;
        // 59 data rows of 40 pixels are 2360 pixels, far more than the viewport, so row 30 can
        // reach the top edge.
        grid.setRows(60);
        grid.setTopRow(30);
        // rowAt gives the model row at the viewport's upper edge; adding 1 turns it into a grid
        // row.
        QCOMPARE(grid.rowAt(0) + 1, 30);
        grid.setLeftCol(2);
        QCOMPARE(grid.columnAt(0), 2);
        grid.setTopRow(1);
        grid.setLeftCol(1);
        QCOMPARE(grid.rowAt(0) + 1, 1);
        QCOMPARE(grid.columnAt(0), 1);
        // Near the end the grid scrolls as far as it can and shows the row.
        grid.setTopRow(59);
        QVERIFY(grid.viewport()->rect().intersects(grid.visualRect(grid.model()->index(58, 1))));
    }

    void sizesAreInTwips()
    {
        Grid grid;
        grid.Move(100, 0, 3000, 1500);
        // Twips are rounded to whole pixels: 100 / 15 is 6.67 and becomes 7. Left is worked out
        // from the pixels, so it reads back as 7 * 15 = 105 and not 100.
        QCOMPARE(grid.geometry(), QRect(7, 0, 200, 100));
        QCOMPARE(grid.Width(), 3000);
        QCOMPARE(grid.Height(), 1500);
        QCOMPARE(grid.Left(), 105); // one pixel is 15 twips
        grid.setWidth(4500);
        grid.setHeight(750);
        QCOMPARE(grid.size(), QSize(300, 50));
        grid.setColWidth(1, 4000);
        // 4000 / 15 is 266.67 and becomes 267 pixels, which read back as 4005 twips. Hence the
        // check below allows a difference of less than one pixel.
        QCOMPARE(grid.columnWidth(1), 267);
        QVERIFY(qAbs(grid.ColWidth(1) - 4000) < kTwipsPerPixel);
        grid.setRowHeightMin(1200);
        QCOMPARE(grid.RowHeightMin(), 1200);
        QVERIFY(grid.rowHeight(0) * kTwipsPerPixel >= 1200);
        // The minimum height applies to rows added later as well as to those already there.
        grid.setRows(5);
        QVERIFY(grid.rowHeight(3) * kTwipsPerPixel >= 1200);
    }

    void inUseGridRaisesDoubleClickAndKeys()
    {
        ShownGrid shown;
        Grid &grid = shown.grid;
        QSignalSpy dblClicks(&grid, &Grid::dblClick);
        QSignalSpy keys(&grid, &Grid::keyDown);
        // Four mouse events must raise one signal, and the clicked cell becomes the current one.
        doubleClick(grid.viewport(), shown.cellCentre(4, 3));
        QCOMPARE(dblClicks.count(), 1);
        QCOMPARE(grid.Row(), 4);
        QCOMPARE(grid.Col(), 3);

        QTest::keyClick(&grid, Qt::Key_Up);
        QCOMPARE(keys.count(), 1);
        QCOMPARE(keys.at(0).at(0).toInt(), int(Qt::Key_Up));
        QCOMPARE(grid.Row(), 3); // the grid's own handling of the key
        // Qt Test sends a press of Shift before Return, so the test looks at the last signal and
        // does not count them.
        QTest::keyClick(&grid, Qt::Key_Return, Qt::ShiftModifier);
        // The Shift key itself comes first.
        QCOMPARE(keys.last().at(0).toInt(), int(Qt::Key_Return));
        QCOMPARE(keys.last().at(1).value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
        QCOMPARE(grid.Row(), 3); // Enter leaves the current cell where it is

        // A right double-click raises no signal, so the count stays at 1.
        doubleClick(grid.viewport(), shown.cellCentre(2, 2), Qt::RightButton);
        QCOMPARE(dblClicks.count(), 1);
    }

    void gridOutOfUseTakesNoClickNoDoubleClickNoKey()
    {
        ShownGrid shown;
        Grid &grid = shown.grid;
        // Set while the grid is still in use, to give a known cell that the clicks at (3, 2) and
        // the Down key would otherwise move away from.
        grid.setRow(1);
        grid.setCol(1);
        grid.setInUse(false);
        QVERIFY(!grid.isInUse());
        QSignalSpy dblClicks(&grid, &Grid::dblClick);
        QSignalSpy keys(&grid, &Grid::keyDown);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, shown.cellCentre(3, 2));
        doubleClick(grid.viewport(), shown.cellCentre(3, 2));
        QTest::keyClick(&grid, Qt::Key_Return);
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(dblClicks.count(), 0);
        QCOMPARE(keys.count(), 0);
        QCOMPARE(grid.Row(), 1);
        QCOMPARE(grid.Col(), 1);

        // Back in use, the same double-click is reported again, which also shows that the test's
        // mouse events do reach the grid.
        grid.setInUse(true);
        doubleClick(grid.viewport(), shown.cellCentre(3, 2));
        QCOMPARE(dblClicks.count(), 1);
    }
};

// Creates the QApplication that widgets need before running the tests. The moc output is included
// below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
