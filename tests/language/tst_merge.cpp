#include "fixtures.h"

#include "language/languageerror.h"
#include "language/merge.h"
#include "language/standardtext.h"

#include <QTest>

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
};

void tst_Merge::standardShapeIsLeftAlone()
{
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
    for (Section s : recordOrder()) {
        for (int i = 0; i < record.entryCount(s); ++i)
            record.setEntry(s, i, QStringLiteral("translated %1").arg(i));
    }
    record.setVersion(QStringLiteral("1.40"));
    record.resizeSection(section, fileUpper);
    const LanguageRecord file = record;

    AddNewStandardText(record);

    QCOMPARE(record.version(), QStringLiteral("1.40"));
    for (Section s : recordOrder()) {
        QCOMPARE(record.upperBound(s), builtInUpperBound(s));
        for (int i = 0; i <= record.upperBound(s); ++i) {
            const bool added = s == section && i > fileUpper;
            QCOMPARE(record.entry(s, i), added ? standard.entry(s, i) : file.entry(s, i));
        }
    }
    if (section == Section::Common)
        QVERIFY(record.entry(Section::Common, 22).isEmpty());
}

void tst_Merge::longSectionIsCut_data()
{
    QTest::addColumn<Section>("section");
    QTest::addColumn<int>("fileUpper");

    QTest::newRow("Suppliers 0 to 11") << Section::Suppliers << 11;
    QTest::newRow("Spare 0 to 2") << Section::Spare << 2;
}

void tst_Merge::longSectionIsCut()
{
    QFETCH(Section, section);
    QFETCH(int, fileUpper);

    LanguageRecord record = standardRecord();
    record.resizeSection(section, fileUpper);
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
    QCOMPARE(record, before);
}

void tst_Merge::mergingTwiceEqualsOnce()
{
    LanguageRecord record = fixtures::shortSectionsRecord();
    record.resizeSection(Section::Suppliers, 20);
    AddNewStandardText(record);
    const LanguageRecord once = record;
    AddNewStandardText(record);
    QCOMPARE(record, once);
}

QTEST_APPLESS_MAIN(tst_Merge)
#include "tst_merge.moc"
