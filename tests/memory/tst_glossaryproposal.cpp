#include "memory/glossaryproposal.h"

#include <QTest>

using namespace orva;

namespace {

QStringList described(const QList<ProposedTerm> &terms)
{
    QStringList lines;
    for (const ProposedTerm &term : terms)
        lines.append(QStringLiteral("%1 = %2 (%3 of %4)")
                         .arg(term.english, term.translation)
                         .arg(term.rendered)
                         .arg(term.entries));
    return lines;
}

} // namespace

class TestGlossaryProposal : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void termsTheFileSuggests_data()
    {
        QTest::addColumn<QStringList>("english");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("least");
        QTest::addColumn<QStringList>("proposed");

        const QStringList english { "&Invoice", "Print the Invoice", "Invoice Date", "Invoice Date of the Order",
            "Save", "Save the Order", "Order" };
        QTest::newRow("words and a phrase in three entries or more")
            << english
            << QStringList { "&Rechnung", "Die Rechnung drucken", "Rechnungsdatum", "Rechnungsdatum des Auftrags",
                   "Speichern", "Auftrag speichern", "Auftrag" }
            << 3
            // "Rechnungsdatum" begins with "Rechnung": it renders it, as the checks would say.
            << QStringList { "Invoice = Rechnung (4 of 4)", "Order = Auftrag (3 of 3)" };
        QTest::newRow("two entries are enough when asked")
            << english
            << QStringList { "&Rechnung", "Die Rechnung drucken", "Rechnungsdatum", "Rechnungsdatum des Auftrags",
                   "Speichern", "Auftrag speichern", "Auftrag" }
            << 2
            // Most entries first; as many, in the order the record has them. A
            // compound gives its word the whole compound: the translator
            // keeps only what is right.
            << QStringList { "Invoice = Rechnung (4 of 4)", "Order = Auftrag (3 of 3)",
                   "Invoice Date = Rechnungsdatum (2 of 2)", "Date = Rechnungsdatum (2 of 2)",
                   "Save = Speichern (2 of 2)" };
        QTest::newRow("an entry of the term alone, its punctuation aside")
            << QStringList { "Fax:", "Fax Number", "Send by Fax" }
            << QStringList { "Telefax:", "Faxnummer", "Per Fax senden" } << 3
            << QStringList { "Fax = Telefax (1 of 3)" };
        QTest::newRow("nothing translated, nothing proposed") << english << english << 3 << QStringList {};
        QTest::newRow("a word most texts have, without an entry of its own")
            << QStringList { "Customer List", "New Customer", "Customer Address", "Edit" }
            << QStringList { "Kundenliste", "Neuer Kunde", "Kunde Adresse", "Bearbeiten" } << 3
            << QStringList { "Customer = Kunde (3 of 3)" };
    }

    void termsTheFileSuggests()
    {
        QFETCH(QStringList, english);
        QFETCH(QStringList, texts);
        QFETCH(int, least);
        QFETCH(QStringList, proposed);
        LanguageRecord standard;
        standard.setEntries(Section::Main, english);
        LanguageRecord record;
        record.setEntries(Section::Main, texts);
        QCOMPARE(described(proposeTerms(record, standard, least)), proposed);
    }
};

QTEST_GUILESS_MAIN(TestGlossaryProposal)
#include "tst_glossaryproposal.moc"
