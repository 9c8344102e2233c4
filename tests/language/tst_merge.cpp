/*
 * Tests how AddNewStandardText fits a loaded record to the built-in standard text: short sections
 * gain the missing tail, long ones are cut to the built-in size, and entries that both have stay
 * as the file has them. entriesBeyondEditor is run on the unmerged record and must count just what
 * the merge then drops. Upper bounds are last indexes, so a section holds one entry more than its
 * upper bound.
 */
#include "fixtures.h"

#include "language/languageerror.h"
#include "language/merge.h"
#include "language/standardtext.h"

#include <QLocale>
#include <QTest>

#include <algorithm>

using namespace orva;

class tst_Merge : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void standardShapeIsLeftAlone();
    void shortSectionGainsStandardTail_data();
    void shortSectionGainsStandardTail();
    void longSectionIsCut_data();
    void longSectionIsCut();
    void sectionWithoutEntriesFailsBeforeAnyChange();
    void mergingTwiceEqualsOnce();
    void entriesBeyondEditorAreCounted_data();
    void entriesBeyondEditorAreCounted();
};

void tst_Merge::standardShapeIsLeftAlone()
{
    // The version, the blank entry and the changed text differ from the standard record while the
    // sizes do not. A merge that filled blanks, refreshed texts or raised the version would fail
    // the comparison.
    LanguageRecord record = standardRecord();
    record.setVersion(QStringLiteral("0.9"));
    record.setEntry(Section::Main, 0, QString());
    record.setEntry(Section::Reports, 3, QStringLiteral("Optionen verbergen"));
    const LanguageRecord before = record;

    AddNewStandardText(record);
    QCOMPARE(record, before);
}

void tst_Merge::shortSectionGainsStandardTail_data()
{
    QTest::addColumn<Section>("section");
    QTest::addColumn<int>("fileUpper");

    // Index 49 is the last one the file has, so the merge must add 50 to 55 from the standard
    // text.
    QTest::newRow("Messages 0 to 49") << Section::Messages << 49;
    QTest::newRow("Common 0 to 21, empty standard 22") << Section::Common << 21;
    QTest::newRow("Main one entry") << Section::Main << 0;
    QTest::newRow("PrintStyles one short") << Section::PrintStyles << 102;
}

void tst_Merge::shortSectionGainsStandardTail()
{
    QFETCH(Section, section);
    QFETCH(int, fileUpper);
    const LanguageRecord standard = standardRecord();

    // A translated record: every text differs from the standard one.
    LanguageRecord record = standard;
    // Each section is changed, not just the tested one, so that a merge writing into a
    // neighbouring section shows below.
    for (Section s : recordOrder()) {
        for (int i = 0; i < record.entryCount(s); ++i)
            record.setEntry(s, i, QStringLiteral("translated %1").arg(i));
    }
    record.setVersion(QStringLiteral("1.40"));
    // Cut after the texts are set: the copy below then stands for the shorter file and gives the
    // expected value of the kept entries.
    record.resizeSection(section, fileUpper);
    const LanguageRecord file = record;

    AddNewStandardText(record);

    QCOMPARE(record.version(), QStringLiteral("1.40"));
    for (Section s : recordOrder()) {
        QCOMPARE(record.upperBound(s), builtInUpperBound(s));
        for (int i = 0; i <= record.upperBound(s); ++i) {
            // With Messages cut at 49, entry 49 must still read "translated 49" and entry 50 must
            // be the standard text.
            const bool added = s == section && i > fileUpper;
            QCOMPARE(record.entry(s, i), added ? standard.entry(s, i) : file.entry(s, i));
        }
    }
    // The blank standard entry has to be added too; skipping it would move entry 23 and those
    // after it down by one.
    if (section == Section::Common)
        QVERIFY(record.entry(Section::Common, 22).isEmpty());
}

void tst_Merge::longSectionIsCut_data()
{
    QTest::addColumn<Section>("section");
    QTest::addColumn<int>("fileUpper");

    // Built in, Suppliers ends at 8 and Spare at 0, so entries 9 to 11 and 1 to 2 must go.
    QTest::newRow("Suppliers 0 to 11") << Section::Suppliers << 11;
    QTest::newRow("Spare 0 to 2") << Section::Spare << 2;
}

void tst_Merge::longSectionIsCut()
{
    QFETCH(Section, section);
    QFETCH(int, fileUpper);

    LanguageRecord record = standardRecord();
    record.resizeSection(section, fileUpper);
    // The text carries its index, so a cut at the front instead of the end would be noticed.
    for (int i = 0; i <= fileUpper; ++i)
        record.setEntry(section, i, QStringLiteral("file %1").arg(i));

    AddNewStandardText(record);

    const int upper = builtInUpperBound(section);
    QCOMPARE(record.upperBound(section), upper);
    for (int i = 0; i <= upper; ++i)
        QCOMPARE(record.entry(section, i), QStringLiteral("file %1").arg(i));
}

void tst_Merge::sectionWithoutEntriesFailsBeforeAnyChange()
{
    LanguageRecord record = fixtures::shortSectionsRecord();
    record.setEntries(Section::Spare, {});
    const LanguageRecord before = record;

    QVERIFY_THROWS_EXCEPTION(LanguageError, AddNewStandardText(record));
    // Holds only if the empty section is found before the merge writes anything: no half-merged
    // record may be left behind.
    QCOMPARE(record, before);
}

void tst_Merge::mergingTwiceEqualsOnce()
{
    LanguageRecord record = fixtures::shortSectionsRecord();
    // Stretched past the built-in 8, so that the first merge has to cut as well.
    record.resizeSection(Section::Suppliers, 20);
    AddNewStandardText(record);
    const LanguageRecord once = record;
    AddNewStandardText(record);
    QCOMPARE(record, once);
}

using SectionSizes = QList<std::pair<Section, int>>; // entry counts the file has

void tst_Merge::entriesBeyondEditorAreCounted_data()
{
    QTest::addColumn<SectionSizes>("sizes");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("message"); // empty: nothing beyond

    // Sizes are taken relative to the standard record, so the expected counts stay right if a
    // section grows.
    const auto builtIn = [](Section section) { return standardRecord().entryCount(section); };
    QTest::newRow("the editor's sizes") << SectionSizes {} << qint64(0) << QString();
    QTest::newRow("shorter sections") << SectionSizes { { Section::Messages, 49 }, { Section::Common, 1 } }
                                      << qint64(0) << QString();
    QTest::newRow("one entry more") << SectionSizes { { Section::Main, builtIn(Section::Main) + 1 } } << qint64(1)
                                    << QStringLiteral("This file has 1 entry more than this editor knows in Main; "
                                                      "it will not be saved");
    // Named in file order and as the grid heads them; shorter ones left out.
    QTest::newRow("several, one shorter")
        << SectionSizes { { Section::Customers, builtIn(Section::Customers) + 5 }, { Section::Messages, 10 },
               { Section::MainSettings, builtIn(Section::MainSettings) + 2000 },
               { Section::Main, builtIn(Section::Main) + 3 } }
        << qint64(2008)
        << QStringLiteral("This file has 2,008 entries more than this editor knows in Main, Customers, "
                          "Main Settings; they will not be saved");
    QTest::newRow("Spare") << SectionSizes { { Section::Spare, builtIn(Section::Spare) + 7 } } << qint64(7)
                           << QStringLiteral("This file has 7 entries more than this editor knows in Spare; they will "
                                             "not be saved");
    // The 46 MB file of a later release: every section 30,000 entries.
    SectionSizes large;
    qint64 beyond = 0;
    for (Section section : recordOrder()) {
        large.append({ section, 30'000 });
        // With 582 standard entries in 17 sections this adds up to 510,000 - 582 = 509,418.
        beyond += 30'000 - builtIn(section);
    }
    QStringList names;
    for (Section section : recordOrder())
        names.append(sectionDisplayName(section));
    QTest::newRow("17 sections of 30,000")
        << large << beyond
        << QStringLiteral("This file has %1 entries more than this editor knows in %2; they will not be saved")
               .arg(QLocale(QLocale::English).toString(beyond), names.join(QStringLiteral(", ")));
}

void tst_Merge::entriesBeyondEditorAreCounted()
{
    QFETCH(SectionSizes, sizes);
    QFETCH(qint64, count);
    QFETCH(QString, message);

    LanguageRecord record = standardRecord();
    // The rows give entry counts, but resizeSection takes the last index.
    for (const auto &[section, entries] : sizes)
        record.resizeSection(section, entries - 1);

    const EntriesBeyondEditor beyond = entriesBeyondEditor(record);
    QCOMPARE(beyond.count, count);
    QCOMPARE(beyond.isEmpty(), message.isEmpty());
    if (!message.isEmpty())
        QCOMPARE(beyond.message(), message);
    // They are what the load's merge drops.
    qint64 dropped = 0;
    LanguageRecord merged = record;
    AddNewStandardText(merged);
    // Short sections grow in the merge: Messages goes from 49 entries to 56, and without the limit
    // of 0 its -7 would hide real losses.
    for (Section section : recordOrder())
        dropped += std::max(0, record.entryCount(section) - merged.entryCount(section));
    QCOMPARE(dropped, count);
}

QTEST_APPLESS_MAIN(tst_Merge)
#include "tst_merge.moc"
