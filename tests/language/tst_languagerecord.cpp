/*
 * Checks two sides of the language record: the fixed mapping between sections, grid columns and
 * headings, and how a LanguageRecord keeps its texts within each section's bounds. The mapping
 * tests are table driven, with Qt Test running a function once per row that its _data partner
 * adds. The record tests share no state; they build a local record, size a section, then read it
 * back or expect a LanguageError. Bounds are inclusive throughout, so an upper bound of n means n
 * + 1 entries.
 */
#include "language/languageerror.h"
#include "language/languagerecord.h"
#include "gridorder/gridorder.h"

#include <QTest>

using namespace orva;

class tst_LanguageRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void columnMap_data();
    void columnMap();
    void columnsOutsideTheGridAreErrors();
    void clearedRecordHasNoBounds();
    void entriesOutsideBoundsAreErrors();
    void resizeKeepsTextsThatFit();
    void createDiscardsOldTexts();
    void entryDisplayNames_data();
    void entryDisplayNames();
};

void tst_LanguageRecord::columnMap_data()
{
    // The column names and types here must match the QFETCH calls in columnMap(), since Qt Test
    // looks them up by name at run time.
    QTest::addColumn<int>("column");
    QTest::addColumn<Section>("section");
    QTest::addColumn<QString>("heading");

    QTest::newRow("1") << 1 << Section::Common << "Common";
    QTest::newRow("2") << 2 << Section::Messages << "Messages";
    QTest::newRow("3") << 3 << Section::PrintText << "Print Text";
    QTest::newRow("4") << 4 << Section::Calculator << "Calculator";
    QTest::newRow("5") << 5 << Section::Customers << "Customers";
    QTest::newRow("6") << 6 << Section::FileOpen << "File Open";
    QTest::newRow("7") << 7 << Section::Invoice << "Invoice";
    QTest::newRow("8") << 8 << Section::Main << "Main";
    QTest::newRow("9") << 9 << Section::MainSettings << "Main Settings";
    QTest::newRow("10") << 10 << Section::Order << "Order";
    QTest::newRow("11") << 11 << Section::PrintStyles << "Print Syles";
    QTest::newRow("12") << 12 << Section::Products << "Products";
    QTest::newRow("13") << 13 << Section::Quote << "Quote";
    QTest::newRow("14") << 14 << Section::Statements << "Statements";
    QTest::newRow("15") << 15 << Section::Suppliers << "Suppliers";
    QTest::newRow("16") << 16 << Section::Reports << "Reports";
}

void tst_LanguageRecord::columnMap()
{
    QFETCH(int, column);
    QFETCH(Section, section);
    QFETCH(QString, heading);

    QCOMPARE(sectionForColumn(column), section);
    QCOMPARE(gridColumnOf(section), column);
    QCOMPARE(sectionHeading(section), heading);
    // Grid columns count from 1 but columnOrder() from 0, hence the shift: column 11 is found at
    // index 10.
    QCOMPARE(columnOrder()[column - 1], section);
}

void tst_LanguageRecord::columnsOutsideTheGridAreErrors()
{
    // 0 and 17 are the nearest values on either side of the valid columns 1 to 16.
    QVERIFY_THROWS_EXCEPTION(LanguageError, sectionForColumn(0));
    QVERIFY_THROWS_EXCEPTION(LanguageError, sectionForColumn(17));
    // Spare is not shown in the grid. Asking for its column gives 0 instead of an error, and that
    // 0 can't be passed back to sectionForColumn(), which throws for it.
    QCOMPARE(gridColumnOf(Section::Spare), 0);
    QCOMPARE(columnOrder().back(), Section::Spare);
    // PrintStyles is the seventh field of the record (the sixth section,
    // after Version), shown in column 11.
    QCOMPARE(recordOrder()[5], Section::PrintStyles);
}

void tst_LanguageRecord::clearedRecordHasNoBounds()
{
    LanguageRecord record;
    record.setVersion(QStringLiteral("1.50"));
    record.createSection(Section::Main, 3);
    record.clear();

    QVERIFY(record.version().isEmpty());
    for (Section section : recordOrder()) {
        QVERIFY(!record.hasEntries(section));
        // A cleared section differs from one with a single entry, whose upper bound would be 0.
        // That is why there is no bound to return, and even index 0 is an error.
        QVERIFY_THROWS_EXCEPTION(LanguageError, record.upperBound(section));
        QVERIFY_THROWS_EXCEPTION(LanguageError, record.entry(section, 0));
    }
}

void tst_LanguageRecord::entriesOutsideBoundsAreErrors()
{
    LanguageRecord record;
    // Upper bound 2 allows indices 0, 1 and 2, so 2 is the last valid entry and 3 the first one
    // outside.
    record.createSection(Section::Quote, 2);
    record.setEntry(Section::Quote, 2, QStringLiteral("last"));

    QVERIFY_THROWS_EXCEPTION(LanguageError, record.entry(Section::Quote, 3));
    QVERIFY_THROWS_EXCEPTION(LanguageError, record.entry(Section::Quote, -1));
    QVERIFY_THROWS_EXCEPTION(LanguageError, record.setEntry(Section::Quote, 3, QStringLiteral("x")));
    // QVERIFY_THROWS_EXCEPTION checks the type but doesn't hand over the exception, so the call is
    // repeated here to see which entry the error reports.
    try {
        record.setEntry(Section::Quote, 3, QStringLiteral("x"));
        QFAIL("no error for an index outside the section");
    } catch (const LanguageError &error) {
        // The extra parentheses are needed: without them the preprocessor would take the comma
        // inside the braces as separating two arguments of QVERIFY.
        QVERIFY(error.entry() == (EntryRef{Section::Quote, 3}));
    }
    // A failed access changes nothing.
    QCOMPARE(record.upperBound(Section::Quote), 2);
    QCOMPARE(record.entry(Section::Quote, 2), QStringLiteral("last"));
}

void tst_LanguageRecord::resizeKeepsTextsThatFit()
{
    LanguageRecord record;
    record.createSection(Section::Order, 3);
    for (int i = 0; i <= 3; ++i)
        record.setEntry(Section::Order, i, QString::number(i));

    // Going from bound 3 to 1 keeps entries 0 and 1 and drops "2" and "3".
    record.resizeSection(Section::Order, 1);
    QCOMPARE(record.entries(Section::Order), QStringList({"0", "1"}));

    // Growing to bound 4 gives five entries. Indices 2 and 3 come back empty, which shows that
    // shrinking discarded their texts and did not just hide them.
    record.resizeSection(Section::Order, 4);
    QCOMPARE(record.entries(Section::Order), QStringList({"0", "1", "", "", ""}));
}

void tst_LanguageRecord::createDiscardsOldTexts()
{
    LanguageRecord record;
    record.createSection(Section::Order, 1);
    record.setEntry(Section::Order, 0, QStringLiteral("old"));

    // Index 0 would still fit in the new section, yet "old" must go: createSection() starts afresh
    // where resizeSection() would keep it.
    record.createSection(Section::Order, 2);
    QCOMPARE(record.entries(Section::Order), QStringList({"", "", ""}));
}

// The tests need no application object. The moc output is included because the Q_OBJECT class is
// defined in this .cpp file.
QTEST_APPLESS_MAIN(tst_LanguageRecord)
#include "tst_languagerecord.moc"

void tst_LanguageRecord::entryDisplayNames_data()
{
    QTest::addColumn<Section>("section");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    // The heading the grid shows, the index as in the file and lngtool dump.
    QTest::newRow("first entry") << Section::Common << 0 << "Common 0";
    QTest::newRow("Messages 29") << Section::Messages << 29 << "Messages 29";
    QTest::newRow("heading of two words") << Section::MainSettings << 102 << "Main Settings 102";
    QTest::newRow("heading unlike the field") << Section::PrintStyles << 3 << "Print Syles 3";
    // With no grid heading to use, the name still has to identify the section.
    QTest::newRow("Spare has no heading") << Section::Spare << 0 << "Spare 0";
}

void tst_LanguageRecord::entryDisplayNames()
{
    QFETCH(Section, section);
    QFETCH(int, index);
    QFETCH(QString, name);
    QCOMPARE(entryDisplayName({ section, index }), name);
}
