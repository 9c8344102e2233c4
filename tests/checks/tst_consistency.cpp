#include "checks/consistency.h"
#include "language/standardtext.h"

#include <QTest>

using namespace orva;

namespace {

// A small standard record of the test's own: "Address" five times, "Invoice"
// twice, "Save" once, and an empty text twice.
LanguageRecord smallStandard()
{
    LanguageRecord standard;
    standard.setEntries(Section::Main, { "Address", "Invoice", "Save", "" });
    standard.setEntries(Section::Customers, { "Invoice", "Address", "Address" });
    standard.setEntries(Section::Quote, { "Address", "", "Address" });
    return standard;
}

// The five entries of "Address", in record order.
const QList<EntryRef> kAddress = { { Section::Main, 0 }, { Section::Customers, 1 }, { Section::Customers, 2 },
    { Section::Quote, 0 }, { Section::Quote, 2 } };

QStringList described(const QList<Finding> &findings)
{
    QStringList lines;
    for (const Finding &finding : findings)
        lines.append(QStringLiteral("%1: %2: %3%4")
                         .arg(entryDisplayName(finding.entry), finding.check, finding.message,
                             finding.warning ? QString() : QStringLiteral(" (no warning)")));
    return lines;
}

} // namespace

class TestConsistency : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sameEnglishSameTranslation_data();
    void sameEnglishSameTranslation();

    void entriesSharingAnEnglishText();
    void aTypedTextIsCheckedAgainstTheOthers_data();
    void aTypedTextIsCheckedAgainstTheOthers();
    void longTextsAndManyEntriesAreCutShort();
    void theStandardRecordChecksClean();
};

void TestConsistency::sameEnglishSameTranslation_data()
{
    QTest::addColumn<QStringList>("address"); // the texts of kAddress
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("all alike") << QStringList { "Adresse", "Adresse", "Adresse", "Adresse", "Adresse" }
                               << QStringList {};
    QTest::newRow("untranslated ones do not count")
        << QStringList { "Adresse", "Address", "Address", "Address", "Address" } << QStringList {};
    QTest::newRow("empty texts are no rendering")
        << QStringList { "Adresse", "", "Adresse", "Address", "" } << QStringList {};
    QTest::newRow("one differs from the most frequent")
        << QStringList { "Adresse", "Adresse", "Anschrift", "Adresse", "Address" }
        << QStringList {
               "Customers 2: inconsistent: \"Address\" is \"Adresse\" in Main 0, Customers 1 and Quote 0",
           };
    QTest::newRow("two differ in two ways")
        << QStringList { "Adresse", "Adresse", "Anschrift", "Adresse", "Adr." }
        << QStringList {
               "Customers 2: inconsistent: \"Address\" is \"Adresse\" in Main 0, Customers 1 and Quote 0; "
               "\"Adr.\" in Quote 2",
               "Quote 2: inconsistent: \"Address\" is \"Adresse\" in Main 0, Customers 1 and Quote 0; "
               "\"Anschrift\" in Customers 2",
           };
    QTest::newRow("a tie gives every one the finding")
        << QStringList { "Anschrift", "Adresse", "Anschrift", "Adresse", "Address" }
        << QStringList {
               "Main 0: inconsistent: \"Address\" is \"Adresse\" in Customers 1 and Quote 0",
               "Customers 1: inconsistent: \"Address\" is \"Anschrift\" in Main 0 and Customers 2",
               "Customers 2: inconsistent: \"Address\" is \"Adresse\" in Customers 1 and Quote 0",
               "Quote 0: inconsistent: \"Address\" is \"Anschrift\" in Main 0 and Customers 2",
           };
    QTest::newRow("two translated, two ways")
        << QStringList { "Adresse", "Address", "Anschrift", "Address", "Address" }
        << QStringList {
               "Main 0: inconsistent: \"Address\" is \"Anschrift\" in Customers 2",
               "Customers 2: inconsistent: \"Address\" is \"Adresse\" in Main 0",
           };
    // The same English exactly: an access key or a case makes it another text.
    QTest::newRow("texts compared exactly")
        << QStringList { "Adresse", "Adresse", "adresse", "Adr&esse", "Adresse" }
        << QStringList {
               "Customers 2: inconsistent: \"Address\" is \"Adresse\" in Main 0, Customers 1 and Quote 2; "
               "\"Adr&esse\" in Quote 0",
               "Quote 0: inconsistent: \"Address\" is \"Adresse\" in Main 0, Customers 1 and Quote 2; "
               "\"adresse\" in Customers 2",
           };
}

void TestConsistency::sameEnglishSameTranslation()
{
    QFETCH(QStringList, address);
    QFETCH(QStringList, expected);

    const LanguageRecord standard = smallStandard();
    LanguageRecord texts = standard;
    for (qsizetype i = 0; i < kAddress.size(); ++i)
        texts.setEntry(kAddress[i].section, kAddress[i].index, address[i]);
    // "Invoice" translated alike twice, "Save" once: nothing to say of them.
    texts.setEntry(Section::Main, 1, QStringLiteral("Rechnung"));
    texts.setEntry(Section::Customers, 0, QStringLiteral("Rechnung"));
    texts.setEntry(Section::Main, 2, QStringLiteral("Speichern"));
    // Empty standard texts are not to translate; what they hold is no finding.
    texts.setEntry(Section::Main, 3, QStringLiteral("x"));
    texts.setEntry(Section::Quote, 1, QStringLiteral("y"));

    const ConsistencyCheck check(standard);
    QCOMPARE(described(check.checkRecord(texts)), expected);
    // Each entry's group gives the same findings as the whole record.
    for (const EntryRef &entry : kAddress)
        QCOMPARE(check.checkSharing(texts, entry), check.checkRecord(texts));
}

void TestConsistency::entriesSharingAnEnglishText()
{
    const ConsistencyCheck check(smallStandard());
    QCOMPARE(check.sharing({ Section::Quote, 2 }), kAddress);
    QCOMPARE(check.sharing({ Section::Customers, 0 }),
        (QList<EntryRef> { { Section::Main, 1 }, { Section::Customers, 0 } }));
    QCOMPARE(check.sharing({ Section::Main, 2 }), QList<EntryRef>());
    QCOMPARE(check.sharing({ Section::Main, 3 }), QList<EntryRef>());
    QCOMPARE(check.sharing({ Section::Spare, 0 }), QList<EntryRef>());
    // A record shorter than the standard one lacks texts, not findings of the others.
    LanguageRecord shorter = smallStandard();
    shorter.setEntries(Section::Main, { "Adresse" });
    shorter.setEntry(Section::Customers, 1, QStringLiteral("Anschrift"));
    QCOMPARE(described(check.checkRecord(shorter)),
        (QStringList { "Main 0: inconsistent: \"Address\" is \"Anschrift\" in Customers 1",
            "Customers 1: inconsistent: \"Address\" is \"Adresse\" in Main 0" }));
}

void TestConsistency::aTypedTextIsCheckedAgainstTheOthers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected"); // empty: no finding

    QTest::newRow("as the others") << "Adresse" << QString();
    QTest::newRow("otherwise") << "Anschrift"
                               << "\"Address\" is \"Adresse\" in Customers 1, Customers 2 and Quote 0";
    QTest::newRow("still English") << "Address" << QString();
    QTest::newRow("empty") << "" << QString();
}

void TestConsistency::aTypedTextIsCheckedAgainstTheOthers()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    const LanguageRecord standard = smallStandard();
    LanguageRecord texts = standard;
    // Main 0 holds another text than the one typed into it.
    texts.setEntry(Section::Main, 0, QStringLiteral("Adr."));
    for (qsizetype i = 1; i < 4; ++i)
        texts.setEntry(kAddress[i].section, kAddress[i].index, QStringLiteral("Adresse"));

    const ConsistencyCheck check(standard);
    const std::optional<TextFinding> found = check.checkTyped(texts, kAddress[0], typed);
    QCOMPARE(found.has_value(), !expected.isEmpty());
    if (found) {
        QCOMPARE(found->check, QString(kCheckInconsistent));
        QCOMPARE(found->message, expected);
    }
    // Another entry than the one typed into keeps its own finding.
    QVERIFY(!check.checkTyped(texts, kAddress[1], QStringLiteral("Adresse")));
    QVERIFY(!check.checkTyped(texts, { Section::Main, 2 }, QStringLiteral("Anything")));
}

void TestConsistency::longTextsAndManyEntriesAreCutShort()
{
    const QString english = QStringLiteral("A long message\r\nthat goes on over two lines and on and on, "
                                           "longer than a finding should quote");
    LanguageRecord standard;
    standard.setEntries(Section::Messages, QStringList(8, english));
    LanguageRecord texts = standard;
    for (int i = 0; i < 7; ++i)
        texts.setEntry(Section::Messages, i, QStringLiteral("Eine lange Meldung"));
    texts.setEntry(Section::Messages, 7, QStringLiteral("Anders"));
    QCOMPARE(described(ConsistencyCheck(standard).checkRecord(texts)),
        QStringList { "Messages 7: inconsistent: \"A long message that goes on over two lines and on and on,..."
                      "\" is \"Eine lange Meldung\" in Messages 0, Messages 1, Messages 2, Messages 3, "
                      "Messages 4 and 2 more" });
}

void TestConsistency::theStandardRecordChecksClean()
{
    // The English itself is untranslated everywhere: nothing to compare.
    const ConsistencyCheck check(standardRecord());
    QCOMPARE(check.checkRecord(standardRecord()), QList<Finding>());
    // The standard record repeats "Address": its entries share it.
    QVERIFY(check.sharing({ Section::Customers, 2 }).size() > 1);
    QVERIFY(check.sharing({ Section::Customers, 2 }).contains(EntryRef { Section::Invoice, 7 }));
}

QTEST_GUILESS_MAIN(TestConsistency)
#include "tst_consistency.moc"
