/*
 * Checks findInGridOrder, which steps from one entry of a language record to the next match,
 * column by column and not in record order. steps() runs once for each row of steps_data(),
 * turning texts such as "Common 42" into entries and back with the two helpers, so that a failed
 * row prints readable names. walksColumnByColumn() chains single steps into whole walks, both
 * ways, over a record with altered section sizes and compares them with a list built from the
 * columns.
 */
#include "gridorder/gridorder.h"
#include "language/standardtext.h"

#include <QTest>

using namespace orva;

namespace {

// "Common 42" to an entry; the names are the record's field names.
EntryRef entry(const QString &text)
{
    // The text must be a section name, one space and a number. An empty text names no entry, which
    // is why steps() tests for an empty start before it calls this.
    const QStringList parts = text.split(QLatin1Char(' '));
    for (Section section : recordOrder()) {
        if (sectionName(section) == parts[0])
            return { section, parts[1].toInt() };
    }
    qFatal("No section %s", qPrintable(parts[0]));
}

QString name(const std::optional<EntryRef> &entry)
{
    // No entry becomes a null QString, which compares equal to the empty text the rows give for
    // nothing found.
    return entry ? QStringLiteral("%1 %2").arg(sectionName(entry->section)).arg(entry->index) : QString();
}

} // namespace

class TestGridOrder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void steps_data();
    void steps();
    void walksColumnByColumn();
};

void TestGridOrder::steps_data()
{
    QTest::addColumn<QString>("from"); // empty: no start
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QStringList>("matching"); // empty: every entry matches
    QTest::addColumn<QString>("found"); // empty: nothing found

    const QStringList every;
    QTest::newRow("first of the grid") << "" << true << every << "Common 0";
    QTest::newRow("last of the grid") << "" << false << every << "Reports 40";
    QTest::newRow("past the last") << "Reports 40" << true << every << "";
    QTest::newRow("before the first") << "Common 0" << false << every << "";
    QTest::newRow("down a column") << "Common 5" << true << every << "Common 6";
    QTest::newRow("up a column") << "Common 5" << false << every << "Common 4";
    QTest::newRow("last row to the next column") << "Common 42" << true << every << "Messages 0";
    QTest::newRow("first row to the column before") << "Messages 0" << false << every << "Common 42";
    QTest::newRow("Spare starts at the beginning") << "Spare 0" << true << every << "Common 0";
    QTest::newRow("Spare starts at the end") << "Spare 0" << false << every << "Reports 40";
    // Common ends at 42, so 60 lies past its entries: forward goes on to the next column, backward
    // comes back to the last entry that exists.
    QTest::newRow("below a column's end, forward") << "Common 60" << true << every << "Messages 0";
    QTest::newRow("below a column's end, backward") << "Common 60" << false << every << "Common 42";

    // Main comes first in the record but stands in column 8.
    const QStringList two = { "Main 5", "Common 3" };
    QTest::newRow("columns, not record order") << "" << true << two << "Common 3";
    QTest::newRow("on to a later column") << "Common 3" << true << two << "Main 5";
    QTest::newRow("none after the last match") << "Main 5" << true << two << "";
    QTest::newRow("backward from the end") << "" << false << two << "Main 5";
    QTest::newRow("backward past every column between") << "Main 5" << false << two << "Common 3";
    QTest::newRow("none before the first match") << "Common 3" << false << two << "";
    // The only match is the start, so a search that tested its start or wrapped round would find
    // it again.
    QTest::newRow("the start itself is skipped") << "Main 5" << false << QStringList { "Main 5" } << "";
    QTest::newRow("Spare is never visited") << "" << true << QStringList { "Spare 0" } << "";
}

void TestGridOrder::steps()
{
    QFETCH(QString, from);
    QFETCH(bool, forward);
    QFETCH(QStringList, matching);
    QFETCH(QString, found);

    const LanguageRecord record = standardRecord();
    QList<EntryRef> visited;
    const std::optional<EntryRef> result
        = findInGridOrder(record, from.isEmpty() ? std::nullopt : std::optional<EntryRef>(entry(from)),
            forward ? StepDirection::Forward : StepDirection::Backward, [&](const EntryRef &candidate) {
                // Recording the candidates lets the loop below check the path of the search as
                // well as its result.
                visited.append(candidate);
                return matching.isEmpty() || matching.contains(name(candidate));
            });
    QCOMPARE(name(result), found);
    for (const EntryRef &candidate : visited) {
        QVERIFY(candidate.section != Section::Spare);
        QVERIFY(candidate.index >= 0 && candidate.index < record.entryCount(candidate.section));
    }
}

void TestGridOrder::walksColumnByColumn()
{
    // Sections of other sizes than the standard's, one without entries.
    LanguageRecord record = standardRecord();
    record.resizeSection(Section::Messages, 2);
    // A column without entries has to be stepped over in both directions, not taken for the end of
    // the grid.
    record.setEntries(Section::PrintText, {});
    record.resizeSection(Section::Reports, 60);

    QList<EntryRef> expected;
    for (int column = kFirstSectionColumn; column <= kLastSectionColumn; ++column) {
        for (int i = 0; i < record.entryCount(sectionForColumn(column)); ++i)
            expected.append({ sectionForColumn(column), i });
    }
    // A fixed 527, so that a wrong column range can't shorten the expected list and the walks
    // alike unseen.
    QCOMPARE(expected.size(), 582 - 1 - 53 - 21 + 20);

    const auto any = [](const EntryRef &) { return true; };
    QList<EntryRef> forward;
    // Each search starts from the entry found before and skips it; one that returned its own start
    // would keep this loop running for ever.
    for (auto at = findInGridOrder(record, std::nullopt, StepDirection::Forward, any); at;
         at = findInGridOrder(record, at, StepDirection::Forward, any))
        forward.append(*at);
    QVERIFY(forward == expected);

    QList<EntryRef> backward;
    for (auto at = findInGridOrder(record, std::nullopt, StepDirection::Backward, any); at;
         at = findInGridOrder(record, at, StepDirection::Backward, any))
        backward.append(*at);
    // Reversed in place, so the forward walk has to be compared before this.
    std::reverse(expected.begin(), expected.end());
    QVERIFY(backward == expected);

    QCOMPARE(findInGridOrder(LanguageRecord(), std::nullopt, StepDirection::Forward, any), std::nullopt);
}

QTEST_GUILESS_MAIN(TestGridOrder)
#include "tst_gridorder.moc"
