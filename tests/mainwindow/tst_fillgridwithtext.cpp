/*
 * Checks the two functions that carry texts between a language record and the editor's grid:
 * FillGridFromRecord writes each section that has a column downwards from row 1, and
 * ReadGridIntoRecord takes the cells back. Entry i of a section stands in row i + 1, under the
 * heading in row 0. The tests build records with known section sizes, prepare the window's grid,
 * call one or both functions and compare cells, row counts or the whole record. The failure cases
 * also pin down how much has been written when an exception leaves either function. Each test gets
 * its own window from init, and cleanup destroys it.
 */
#include "../language/fixtures.h"
#include "language/languageerror.h"
#include "language/standardtext.h"
#include "views/fillgridwithtext.h"
#include "views/grid.h"
#include "mainwindow/orvatext.h"
#include "gridorder/gridorder.h"
#include "scriptedprompter.h"
#include "windowtesting.h"

#include <QAbstractItemModel>
#include <QTest>
#include <QStandardPaths>

#include <stdexcept>

using namespace orva;

namespace {

// A cell that still holds this text after a fill was not written to, which an empty cell could not
// show.
const QString kSentinel = QStringLiteral("sentinel");

// Every section with a single empty entry except the ones given.
LanguageRecord recordWithBounds(const QList<QPair<Section, int>> &bounds)
{
    LanguageRecord record;
    // The second argument is the highest index, not a count, so 0 makes one entry. Fill throws at
    // a column whose section has none, so each section is created before the given ones are
    // enlarged.
    for (Section section : recordOrder())
        record.createSection(section, 0);
    for (const auto &[section, last] : bounds) {
        // Replaces the single entry made above. Messages with 10, for example, gets eleven
        // entries, "Messages 0" to "Messages 10", so a text tells which section and index it came
        // from.
        record.createSection(section, last);
        for (int i = 0; i <= last; ++i)
            record.setEntry(section, i, QStringLiteral("%1 %2").arg(sectionName(section)).arg(i));
    }
    return record;
}

// Starts at row 1 to spare the headings, but includes column 0, so that a test can see whether a
// fill touches that column.
void fillEveryCell(Grid &grid, const QString &text)
{
    for (int r = 1; r < grid.Rows(); ++r)
        for (int c = 0; c < grid.Cols(); ++c)
            grid.setTextMatrix(r, c, text);
}

} // namespace

class TestFillGridWithText : public QObject {
    Q_OBJECT

    testing::WindowFixture m_fixture;

    // These references bind to members of m_fixture, so the fixture must be declared before them.
    testing::ScriptedPrompter &m_prompter = m_fixture.prompter;
    // Refers to the fixture's pointer itself, not to the window, so it follows when cleanup resets
    // it and init makes the next window.
    std::unique_ptr<ORVATEXT> &m_window = m_fixture.window;

    // The window's grid as the Load command leaves it before filling: headings only.
    Grid &emptyGrid()
    {
        Grid &grid = m_window->grid();
        grid.setRows(1);
        return grid;
    }

private Q_SLOTS:
    // Nothing a test does may reach the user's own settings or data.
    void initTestCase() { testing::WindowFixture::initTestCase(); }

    void init() { m_fixture.init(testing::WindowFixture::CodePageSetting::AsStarted); }
    void cleanup() { m_window.reset(); }

    void rowsGrowColumnByColumn_data()
    {
        // Each number in growth is the row count after one enlargement. Fill goes column by column
        // and adds rows when a section needs more than there are: 44 rows, for instance, are the
        // heading and 43 entries.
        QTest::addColumn<LanguageRecord>("record");
        QTest::addColumn<int>("rowsOnEntry");
        QTest::addColumn<QList<int>>("growth");
        QTest::newRow("built-in record") << standardRecord() << 1 << QList<int> { 44, 57, 95, 105 };
        QTest::newRow("short sections") << fixtures::shortSectionsRecord() << 1 << QList<int> { 23, 51, 95, 105 };
        // The first column takes the grid from 1 row to 2, and the others then fit, so there is a
        // single step.
        QTest::newRow("single entries") << recordWithBounds({}) << 1 << QList<int> { 2 };
        QTest::newRow("fits already") << standardRecord() << 105 << QList<int> {};
        // Four entries need 5 rows; the 50 present must stay.
        QTest::newRow("never shrinks") << recordWithBounds({ { Section::Reports, 3 } }) << 50 << QList<int> {};
        // Common's five entries need 6 rows, and Reports' ten need 11 later on.
        QTest::newRow("last column longest")
            << recordWithBounds({ { Section::Common, 4 }, { Section::Reports, 9 } }) << 1 << QList<int> { 6, 11 };
    }

    void rowsGrowColumnByColumn()
    {
        QFETCH(LanguageRecord, record);
        QFETCH(int, rowsOnEntry);
        QFETCH(QList<int>, growth);
        Grid &grid = emptyGrid();
        grid.setRows(rowsOnEntry);
        // The signals are connected after the rows are set up, so that this preparation is not
        // recorded. A removal is noted as a negative count and can match no expected list.
        QList<int> seen;
        connect(grid.model(), &QAbstractItemModel::rowsInserted, this, [&] { seen.append(grid.Rows()); });
        connect(grid.model(), &QAbstractItemModel::rowsRemoved, this, [&] { seen.append(-grid.Rows()); });

        FillGridFromRecord(grid, record);

        QCOMPARE(seen, growth);
        QCOMPARE(grid.Rows(), growth.isEmpty() ? rowsOnEntry : growth.last());
    }

    void fillWritesEachSectionIntoItsColumnOnly_data()
    {
        QTest::addColumn<LanguageRecord>("record");
        QTest::newRow("built-in record") << standardRecord();
        QTest::newRow("short sections") << fixtures::shortSectionsRecord();
        // Spare gets 201 entries, far more than the grid has rows. As the row count must still be
        // 110 afterwards, the section may not reach the grid.
        QTest::newRow("single entries") << recordWithBounds({ { Section::Spare, 200 } });
    }

    void fillWritesEachSectionIntoItsColumnOnly()
    {
        QFETCH(LanguageRecord, record);
        Grid &grid = emptyGrid();
        // More than the 105 rows the built-in record needs, so nothing grows and sentinels remain
        // to be checked even below the longest section.
        grid.setRows(110);
        fillEveryCell(grid, kSentinel);
        const QStringList headings = [&] {
            QStringList row0;
            for (int c = 0; c < grid.Cols(); ++c)
                row0.append(grid.TextMatrix(0, c));
            return row0;
        }();

        FillGridFromRecord(grid, record);

        QCOMPARE(grid.Rows(), 110);
        for (int c = 0; c < grid.Cols(); ++c)
            QCOMPARE(grid.TextMatrix(0, c), headings.at(c));
        for (int r = 1; r < grid.Rows(); ++r)
            QCOMPARE(grid.TextMatrix(r, 0), kSentinel);
        for (int c = 1; c <= 16; ++c) {
            const Section section = sectionForColumn(c);
            const int count = record.entryCount(section);
            for (int r = 1; r < grid.Rows(); ++r) {
                // Row r shows entry r - 1. With 9 entries, row 9 holds entry 8 and row 10 must
                // still hold the sentinel.
                const QString expected = r <= count ? record.entry(section, r - 1) : kSentinel;
                QVERIFY2(grid.TextMatrix(r, c) == expected,
                    qPrintable(QStringLiteral("row %1, column %2: %3").arg(r).arg(c).arg(grid.TextMatrix(r, c))));
            }
        }
    }

    void cellsBelowShortSectionsStayEmptyAfterCutBack()
    {
        Grid &grid = m_window->grid();
        // The sentinels are written into rows that are then cut off. When fill adds those rows
        // again, they must come back empty and not with their former texts.
        grid.setRows(105);
        fillEveryCell(grid, kSentinel);
        grid.setRows(1);
        FillGridFromRecord(grid, standardRecord());
        const int suppliers = gridColumnOf(Section::Suppliers);
        QCOMPARE(suppliers, 15);
        QCOMPARE(grid.TextMatrix(9, suppliers), standardRecord().entry(Section::Suppliers, 8));
        for (int r = 10; r < 105; ++r)
            QCOMPARE(grid.TextMatrix(r, suppliers), QString());
    }

    void fillingTwiceGivesTheSameGrid()
    {
        Grid &grid = emptyGrid();
        const LanguageRecord record = fixtures::shortSectionsRecord();
        FillGridFromRecord(grid, record);
        QStringList once;
        for (int r = 0; r < grid.Rows(); ++r)
            for (int c = 0; c < grid.Cols(); ++c)
                once.append(grid.TextMatrix(r, c));
        // This time the grid already has its final size, so the cells are overwritten without any
        // growth.
        FillGridFromRecord(grid, record);
        QStringList twice;
        for (int r = 0; r < grid.Rows(); ++r)
            for (int c = 0; c < grid.Cols(); ++c)
                twice.append(grid.TextMatrix(r, c));
        QCOMPARE(twice, once);
    }

    void fillStopsAtASectionWithoutEntries()
    {
        Grid &grid = emptyGrid();
        // Three rows are enough for single entries, so the exception comes from the empty section
        // and not from a lack of rows.
        grid.setRows(3);
        fillEveryCell(grid, kSentinel);
        LanguageRecord record = recordWithBounds({});
        record.setEntries(Section::Invoice, {}); // column 7
        QVERIFY_THROWS_EXCEPTION(LanguageError, FillGridFromRecord(grid, record));
        // The columns before Invoice have been written and are not rolled back: their one entry is
        // empty and has replaced the sentinel. From column 7 on nothing was touched.
        for (int c = 1; c <= 6; ++c)
            QCOMPARE(grid.TextMatrix(1, c), QString());
        for (int c = 7; c <= 16; ++c)
            QCOMPARE(grid.TextMatrix(1, c), kSentinel);
    }

    void harvestIsTheInverseOfFill_data()
    {
        QTest::addColumn<LanguageRecord>("record");
        LanguageRecord special = standardRecord();
        // These texts would not survive trimming or a conversion of line ends on the way through
        // the grid.
        special.setEntry(Section::Messages, 3, QStringLiteral("line\r\nbreaks\r\n"));
        special.setEntry(Section::Reports, 0, QStringLiteral("  blanks, \u00a0 and a lone \r"));
        special.setEntry(Section::Main, 20, QString());
        QTest::newRow("built-in record") << standardRecord();
        QTest::newRow("short sections") << fixtures::shortSectionsRecord();
        QTest::newRow("special texts") << special;
    }

    void harvestIsTheInverseOfFill()
    {
        QFETCH(LanguageRecord, record);
        Grid &grid = emptyGrid();
        FillGridFromRecord(grid, record);
        // Starting from a copy keeps the version and the sections without a column, which the grid
        // cannot give back, so that whole records can be compared.
        LanguageRecord harvested = record;
        for (int c = 1; c <= 16; ++c) { // blank out what the grid shows, keeping the sizes
            const Section section = sectionForColumn(c);
            // Makes a list of that many empty strings. The size matters because harvest reads as
            // many rows as the record has entries.
            harvested.setEntries(section, QStringList(record.entryCount(section)));
        }
        ReadGridIntoRecord(grid, harvested);
        QCOMPARE(harvested, record);
    }

    void harvestTakesEditsByRowAndColumn()
    {
        Grid &grid = emptyGrid();
        LanguageRecord record = standardRecord();
        FillGridFromRecord(grid, record);
        // Row 5 is index 4, and row 1 below is index 0, as the expected record has it.
        grid.setTextMatrix(5, gridColumnOf(Section::PrintStyles), QStringLiteral("edited"));
        grid.setTextMatrix(1, gridColumnOf(Section::Common), QStringLiteral("first"));
        ReadGridIntoRecord(grid, record);
        LanguageRecord expected = standardRecord();
        expected.setEntry(Section::PrintStyles, 4, QStringLiteral("edited"));
        expected.setEntry(Section::Common, 0, QStringLiteral("first"));
        QCOMPARE(record, expected);
    }

    void harvestReadsNothingBelowASection()
    {
        Grid &grid = emptyGrid();
        // Common's six entries give the grid 7 rows, while Suppliers has one entry and so five
        // unused cells beneath it. Text typed there must not lengthen the section.
        LanguageRecord record = recordWithBounds({ { Section::Common, 5 }, { Section::Suppliers, 0 } });
        record.setVersion(QStringLiteral("9.99"));
        record.createSection(Section::Spare, 2);
        record.setEntry(Section::Spare, 1, QStringLiteral("spare text"));
        FillGridFromRecord(grid, record);
        QCOMPARE(grid.Rows(), 7);
        const int suppliers = gridColumnOf(Section::Suppliers);
        for (int r = 2; r < grid.Rows(); ++r)
            grid.setTextMatrix(r, suppliers, QStringLiteral("below the section"));
        grid.setTextMatrix(1, suppliers, QStringLiteral("the one entry"));
        const int rows = grid.Rows();

        ReadGridIntoRecord(grid, record);

        QCOMPARE(record.entries(Section::Suppliers), QStringList { QStringLiteral("the one entry") });
        QCOMPARE(record.version(), QStringLiteral("9.99"));
        QCOMPARE(record.entries(Section::Spare), (QStringList { QString(), QStringLiteral("spare text"), QString() }));
        QCOMPARE(record.entryCount(Section::Common), 6);
        QCOMPARE(grid.Rows(), rows);
    }

    void harvestOfARecordNeverLoadedFailsBeforeChangingIt()
    {
        Grid &grid = m_window->grid();
        // Nothing has been loaded, so the record has no entries even for Common, the first column.
        // Harvest must throw before it writes anything.
        LanguageRecord record = m_window->fileText();
        QVERIFY(!record.hasEntries(Section::Common));
        const LanguageRecord before = record;
        QVERIFY_THROWS_EXCEPTION(LanguageError, ReadGridIntoRecord(grid, record));
        QCOMPARE(record, before);
    }

    void harvestFromAGridTooShortFailsAtTheFirstMissingRow()
    {
        Grid &grid = emptyGrid();
        LanguageRecord record = recordWithBounds({ { Section::Common, 3 }, { Section::Messages, 10 } });
        // Rows 1 to 5 can be read. Common needs four of them, but Messages needs eleven and fails
        // at row 6.
        grid.setRows(6);
        for (int r = 1; r < 6; ++r) {
            grid.setTextMatrix(r, 1, QStringLiteral("common %1").arg(r));
            grid.setTextMatrix(r, 2, QStringLiteral("messages %1").arg(r));
        }
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, ReadGridIntoRecord(grid, record));
        // What was read before the failure stays in the record. The small "m" of "messages 5"
        // marks a harvested text; index 5 keeps the capital of its original.
        QCOMPARE(record.entry(Section::Common, 3), QStringLiteral("common 4"));
        QCOMPARE(record.entry(Section::Messages, 4), QStringLiteral("messages 5"));
        QCOMPARE(record.entry(Section::Messages, 5), QStringLiteral("Messages 5"));
    }
};

QTEST_MAIN(TestFillGridWithText)
#include "tst_fillgridwithtext.moc"
