/*
 * Pins the built-in standard text that merging and checking measure files against: the last index
 * of each section, the entries that are blank, and sample texts to the character. The last test
 * loads the text into a record that already holds something and expects nothing of it to survive.
 * A change to the built-in text has to be matched in these tables.
 */
#include "language/languageerror.h"
#include "language/standardtext.h"
#include "gridorder/gridorder.h"

#include <QTest>

using namespace orva;

class tst_StandardText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void boundsOfEverySection();
    void emptyEntriesAreExactlyTheNamedOnes();
    void namedTexts_data();
    void namedTexts();
    void replacesWhatTheRecordHeldAndIsRepeatable();
};

void tst_StandardText::boundsOfEverySection()
{
    const LanguageRecord record = standardRecord();
    QCOMPARE(record.version(), QStringLiteral("1.50"));
    QCOMPARE(editorVersionText(), QStringLiteral("1.50"));

    // Last indexes, not counts: Spare with 0 still has one entry.
    const QList<QPair<Section, int>> bounds = {
        {Section::Common, 42},     {Section::Messages, 55}, {Section::PrintText, 20}, {Section::Calculator, 3},
        {Section::Customers, 19},  {Section::FileOpen, 18}, {Section::Invoice, 36},   {Section::Main, 20},
        {Section::MainSettings, 93}, {Section::Order, 25},  {Section::PrintStyles, 103}, {Section::Products, 15},
        {Section::Quote, 31},      {Section::Statements, 37}, {Section::Suppliers, 8}, {Section::Reports, 40},
        {Section::Spare, 0},
    };
    int total = 0;
    for (const auto &[section, upper] : bounds) {
        QCOMPARE(record.upperBound(section), upper);
        QCOMPARE(builtInUpperBound(section), upper);
        total += record.entryCount(section);
    }
    // The bounds above add up to 565, and each of the 17 sections has one entry more than its
    // bound: 565 + 17 = 582.
    QCOMPARE(total, 582);
}

void tst_StandardText::emptyEntriesAreExactlyTheNamedOnes()
{
    // The lists are compared in order, so these must stand in the order of columnOrder() and,
    // within a section, by rising index, as the loop below collects them.
    const QList<EntryRef> expected = {
        {Section::Common, 22}, {Section::PrintText, 11}, {Section::Statements, 13},
        {Section::Statements, 14}, {Section::Reports, 21}, {Section::Spare, 0},
    };
    const LanguageRecord record = standardRecord();
    QList<EntryRef> empty;
    for (Section section : columnOrder()) {
        for (int i = 0; i < record.entryCount(section); ++i) {
            if (record.entry(section, i).isEmpty())
                empty.append({section, i});
        }
    }
    // Fails both ways: when a text goes missing and when one of the blank entries gets a text.
    QVERIFY(empty == expected);
}

void tst_StandardText::namedTexts_data()
{
    QTest::addColumn<Section>("section");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");

    QTest::newRow("Common 0") << Section::Common << 0 << "&File";
    // Index 42 is the last of its section, as are 103, 40, 93, 3 and 8 in the rows below. An entry
    // lost or doubled further up would shift the text found there.
    QTest::newRow("Common 42") << Section::Common << 42 << "Bring Up &Calculator";
    QTest::newRow("PrintStyles 103") << Section::PrintStyles << 103 << "Picture File";
    QTest::newRow("PrintStyles 77") << Section::PrintStyles << 77 << "Bold & Italic";
    QTest::newRow("Reports 40") << Section::Reports << 40 << "Page";
    // The blank at the end is part of the text; a table that trimmed its entries would fail here.
    QTest::newRow("Statements 5 ends with a space") << Section::Statements << 5 << "Statement for Month of: ";
    // Line breaks in the standard text are "\r\n"; a bare "\n" would not compare equal.
    QTest::newRow("Messages 9 one line break")
        << Section::Messages << 9
        << "There is Text in the Grid that is hidded because a column is too Narrow!\r\n"
           "Do you want to Continue or Cancel?";
    QTest::newRow("Messages 29 placeholder")
        << Section::Messages << 29
        << "Your Invoice Picture is Very Large, it took !*! Seconds to load. This will cause ORVA to run and print "
           "Slowly, Try to reduce the size of your picture using a Graphics Editor Program or use another picture";
    // The empty line comes from two "\r\n" in a row, and the text holds the placeholder "!*!"
    // twice.
    QTest::newRow("Invoice 32 empty line")
        << Section::Invoice << 32
        << "Statement already contains this Invoice number, and there are changes!\r\n"
           "Do you want to replace this existing data:\r\n!*!\r\nWith this new Data:\r\n!*!\r\n\r\n"
           "Press 'Replace' to replace with new data\r\nPress 'Keep Existing' to Keep Existing data\r\n"
           "Press 'Keep Both' to Keep Existing and Put new data in below You can always edit your statement later";
    QTest::newRow("Order 24") << Section::Order << 24
                              << "This Order will be saved redim the following print options, Changing these options "
                                 "will affect only this Order, To change the Default, go to main Program Settings";
    QTest::newRow("Main 13") << Section::Main << 13 << "EXIT ORVA?";
    QTest::newRow("MainSettings 93") << Section::MainSettings << 93 << "Help For Money Formats";
    QTest::newRow("Calculator 3") << Section::Calculator << 3 << "&Quit";
    QTest::newRow("Suppliers 8") << Section::Suppliers << 8 << "Supplier Fax Number";
}

void tst_StandardText::namedTexts()
{
    QFETCH(Section, section);
    QFETCH(int, index);
    QFETCH(QString, text);
    QCOMPARE(standardRecord().entry(section, index), text);
}

void tst_StandardText::replacesWhatTheRecordHeldAndIsRepeatable()
{
    LanguageRecord record;
    record.setVersion(QStringLiteral("0.1"));
    // Main is made longer than the built-in 0 to 20, so loading has to shrink it and not just
    // overwrite its first entries.
    record.createSection(Section::Main, 40);
    record.setEntry(Section::Main, 0, QStringLiteral("old"));

    LoadStandardText(record);
    const LanguageRecord once = record;
    // Loading over an already loaded record must not append to it or change it.
    LoadStandardText(record);

    QCOMPARE(record, once);
    QCOMPARE(record, standardRecord());
    // Checked against literals as well, since the comparison with standardRecord() would not
    // notice a mistake that both sides share.
    QCOMPARE(record.entry(Section::Main, 0), QStringLiteral("&Orders"));
    QCOMPARE(record.upperBound(Section::Main), 20);
}

QTEST_APPLESS_MAIN(tst_StandardText)
#include "tst_standardtext.moc"
