#include "checks/glossary.h"

#include <QTest>

#include <memory>

using namespace orva;

class TestGlossary : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void termMatching_data();
    void termMatching();
    void statusNames();
    void checksOnTranslatedTexts_data();
    void checksOnTranslatedTexts();
    void termsOfAnEnglishText();
};

void TestGlossary::termMatching_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("term");
    QTest::addColumn<QList<TermPlace>>("places"); // in the text as written

    const auto at = [](qsizetype begin, qsizetype end) { return QList<TermPlace> { { begin, end } }; };
    QTest::newRow("the word itself") << "Invoice"
                                     << "Invoice" << at(0, 7);
    QTest::newRow("a word that begins with it") << "Print Invoices"
                                                << "Invoice" << at(6, 13);
    QTest::newRow("German plural") << "Alle Rechnungen"
                                   << "Rechnung" << at(5, 13);
    QTest::newRow("case aside") << "INVOICE no."
                                << "invoice" << at(0, 7);
    QTest::newRow("access key in the text") << "&Invoice"
                                            << "Invoice" << at(1, 8);
    QTest::newRow("access key inside a word") << "In&voice"
                                              << "invoice" << at(0, 8);
    QTest::newRow("access key in the term") << "Save As"
                                            << "Save &As" << at(0, 7);
    QTest::newRow("an ampersand shown") << "Sales && Tax"
                                        << "Sales & Tax" << at(0, 12);
    QTest::newRow("an ampersand written as in a text") << "Sales && Tax"
                                                       << "Sales && Tax" << at(0, 12);
    QTest::newRow("not inside a word") << "Proforma-invoice, reinvoice"
                                       << "Invoice" << at(9, 16);
    QTest::newRow("a term of two words") << "Add Sales Taxes"
                                         << "sales tax" << at(4, 13);
    QTest::newRow("each place") << "Invoice and invoice"
                                << "Invoice" << (QList<TermPlace> { { 0, 7 }, { 12, 19 } });
    QTest::newRow("longer than the word") << "Invoice"
                                          << "Invoices" << QList<TermPlace>();
    QTest::newRow("an empty term") << "Invoice"
                                   << "" << QList<TermPlace>();
    QTest::newRow("Unicode case") << QString::fromUtf8("ÜBERWEISUNG") << QString::fromUtf8("überweisung") << at(0, 11);
}

void TestGlossary::termMatching()
{
    QFETCH(QString, text);
    QFETCH(QString, term);
    QFETCH(QList<TermPlace>, places);
    QCOMPARE(termPlaces(text, term), places);
    QCOMPARE(containsTerm(text, term), !places.isEmpty());
}

void TestGlossary::statusNames()
{
    for (TermStatus status : { TermStatus::Preferred, TermStatus::Forbidden, TermStatus::DoNotTranslate })
        QCOMPARE(termStatusFrom(termStatusName(status)), status);
    QCOMPARE(termStatusName(TermStatus::DoNotTranslate), QStringLiteral("do-not-translate"));
    QCOMPARE(termStatusFrom(u" Forbidden "), TermStatus::Forbidden);
    QCOMPARE(termStatusFrom(u""), TermStatus::Preferred);
    QCOMPARE(termStatusFrom(u"banned"), std::nullopt);
}

void TestGlossary::checksOnTranslatedTexts_data()
{
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("findings");

    QTest::newRow("preferred translation used") << "&Print Invoices"
                                                << "&Rechnungen drucken" << QStringList();
    QTest::newRow("either preferred translation") << "Invoice"
                                                  << "Faktura neu" << QStringList();
    QTest::newRow("preferred translation missing")
        << "Invoice no. !*!"
        << "Beleg Nr. !*!"
        << QStringList { "term: the English has \"Invoice\", the text has none of its translations \"Rechnung\", "
                         "\"Faktura\"" };
    QTest::newRow("untranslated text") << "Invoice"
                                       << "Invoice" << QStringList();
    QTest::newRow("empty text") << "Invoice"
                                << "" << QStringList();
    QTest::newRow("forbidden translation")
        << "Customer"
        << "Klient"
        << QStringList { "term: the English has \"Customer\", the text has none of its translations \"Kunde\"",
               "forbidden-term: the text has \"Klient\", which the glossary forbids for \"Customer\" (old wording)" };
    QTest::newRow("forbidden beside the preferred")
        << "Customers"
        << "Kunden und Klienten"
        << QStringList {
               "forbidden-term: the text has \"Klient\", which the glossary forbids for \"Customer\" (old wording)"
           };
    QTest::newRow("not to translate, kept") << "Print to PDF"
                                            << "Als PDF drucken" << QStringList();
    QTest::newRow("not to translate, translated")
        << "Print to PDF"
        << "Als Portables Dokument drucken"
        << QStringList { "term: the English has \"PDF\", which the glossary keeps untranslated; the text does not "
                         "have it" };
    QTest::newRow("two terms, one missing")
        << "Customer Invoice"
        << "Kundenbeleg"
        << QStringList { "term: the English has \"Invoice\", the text has none of its translations \"Rechnung\", "
                         "\"Faktura\"" };
    QTest::newRow("a term only inside a word of the English") << "Reinvoice"
                                                              << "Neu berechnen" << QStringList();
}

void TestGlossary::checksOnTranslatedTexts()
{
    QFETCH(QString, english);
    QFETCH(QString, text);
    QFETCH(QStringList, findings);

    const auto glossary = std::make_shared<const GlossaryCheck>(QList<GlossaryTerm> {
        { "Invoice", "Rechnung", TermStatus::Preferred, "" },
        { "invoice", "Faktura", TermStatus::Preferred, "in Austria" },
        { "Customer", "Kunde", TermStatus::Preferred, "" },
        { "Customer", "Klient", TermStatus::Forbidden, "old wording" },
        { "PDF", "PDF", TermStatus::DoNotTranslate, "" },
    });
    const TextChecker checker(*CodePage::fromNumber(1252), glossaryChecks(glossary));
    QStringList found;
    for (const TextFinding &finding : checker.checkText(text, english)) {
        QVERIFY(finding.warning);
        found.append(finding.check + QStringLiteral(": ") + finding.message);
    }
    QCOMPARE(found, findings);
}

void TestGlossary::termsOfAnEnglishText()
{
    const GlossaryCheck glossary({
        { "Invoice", "Rechnung", TermStatus::Preferred, "" },
        { "Invoice Date", "Rechnungsdatum", TermStatus::Preferred, "" },
        { "Date", "Datum", TermStatus::Preferred, "" },
        { "Tax", "Steuer", TermStatus::Preferred, "" },
    });
    QCOMPARE(glossary.termsIn(u"&Invoice Date"), (QList<int> { 0, 1, 2 }));
    QCOMPARE(glossary.termsIn(u"Taxes on invoices"), (QList<int> { 0, 3 }));
    QCOMPARE(glossary.termsIn(u"Syntax"), QList<int>());
    const QList<GlossaryCheck::Found> places = glossary.placesIn(u"&Invoice Date");
    QCOMPARE(places.size(), 3);
    QCOMPARE(places[0].place, (TermPlace { 1, 8 }));
    QCOMPARE(places[1].place, (TermPlace { 1, 13 }));
    QCOMPARE(places[2].place, (TermPlace { 9, 13 }));
    QCOMPARE(GlossaryCheck({}).termsIn(u"Invoice"), QList<int>());
}

QTEST_GUILESS_MAIN(TestGlossary)
#include "tst_glossary.moc"
