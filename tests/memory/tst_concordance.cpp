#include "memory/concordance.h"
#include "memory/segmentindex.h"

#include <QTest>

using namespace orva;

namespace {

// A standard record of a few entries, and two translations of it.
LanguageRecord standard()
{
    LanguageRecord record;
    record.createSection(Section::Main, 3);
    record.setEntry(Section::Main, 0, QStringLiteral("&Invoice"));
    record.setEntry(Section::Main, 1, QStringLiteral("Print the invoices"));
    record.setEntry(Section::Main, 2, QStringLiteral("Address"));
    record.setEntry(Section::Main, 3, QString()); // left blank: not translated, not searched
    record.createSection(Section::Customers, 1);
    record.setEntry(Section::Customers, 0, QStringLiteral("Address"));
    record.setEntry(Section::Customers, 1, QStringLiteral("Customer"));
    return record;
}

LanguageRecord german()
{
    LanguageRecord record = standard();
    record.setEntry(Section::Main, 0, QStringLiteral("&Rechnung"));
    record.setEntry(Section::Main, 1, QStringLiteral("Rechnungen drucken"));
    record.setEntry(Section::Main, 2, QStringLiteral("Adresse"));
    record.setEntry(Section::Customers, 0, QStringLiteral("Anschrift"));
    // Customers 1 stays in English: no translation to show.
    return record;
}

LanguageRecord danish()
{
    LanguageRecord record = standard();
    record.setEntry(Section::Main, 0, QStringLiteral("&Faktura"));
    record.setEntry(Section::Customers, 1, QStringLiteral("Kunde"));
    return record;
}

// A group as one line: "Main 0: &Invoice = de.lng &Rechnung | da.lng &Faktura".
QStringList shown(const Concordance &concordance)
{
    QStringList lines;
    for (const ConcordanceGroup &group : concordance.groups) {
        QString line = (group.entry ? entryDisplayName(*group.entry) : QStringLiteral("memory")) + QStringLiteral(": ")
            + group.english + QStringLiteral(" =");
        QStringList hits;
        for (const ConcordanceHit &hit : group.hits)
            hits.append(QStringLiteral(" %1%2 %3")
                            .arg(hit.file, hit.isOpenFile ? QStringLiteral("*") : QString(), hit.translation));
        lines.append(line + hits.join(QStringLiteral(" |")));
    }
    return lines;
}

} // namespace

class TestConcordance : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void phraseIsFound_data()
    {
        const auto main = [](int i) { return entryDisplayName({ Section::Main, i }); };
        const auto customers = [](int i) { return entryDisplayName({ Section::Customers, i }); };
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QStringList>("groups");
        QTest::newRow("in the English, case aside, each file's translation")
            << "INVOICE"
            << QStringList { main(0) + ": &Invoice = de.lng* &Rechnung | da.lng &Faktura",
                   main(1) + ": Print the invoices = de.lng* Rechnungen drucken",
                   "memory: Invoice no. = old.tmx Rechnungsnummer" };
        QTest::newRow("in a translation only, access key aside")
            << "rechnung"
            << QStringList { main(0) + ": &Invoice = de.lng* &Rechnung | da.lng &Faktura",
                   main(1) + ": Print the invoices = de.lng* Rechnungen drucken",
                   "memory: Invoice no. = old.tmx Rechnungsnummer" };
        QTest::newRow("an access key in the phrase") << "Fa&ktura"
                                                     << QStringList { main(0)
                                                            + ": &Invoice = de.lng* &Rechnung | "
                                                              "da.lng &Faktura" };
        QTest::newRow("the same English in two entries")
            << "address"
            << QStringList { main(2) + ": Address = de.lng* Adresse", customers(0) + ": Address = de.lng* Anschrift",
                   "memory: Address = old.tmx Adresse | new.tmx Anschrift" };
        QTest::newRow("an English not translated in the open file")
            << "customer" << QStringList { customers(1) + ": Customer = da.lng Kunde" };
        QTest::newRow("a phrase of two words") << "the invoices"
                                               << QStringList { main(1)
                                                      + ": Print the invoices = de.lng* Rechnungen "
                                                        "drucken" };
        QTest::newRow("nowhere") << "Quotation" << QStringList();
        QTest::newRow("empty") << "" << QStringList();
        QTest::newRow("access keys only") << "&" << QStringList();
    }

    void phraseIsFound()
    {
        QFETCH(QString, phrase);
        QFETCH(QStringList, groups);
        const LanguageRecord english = standard();
        const LanguageRecord de = german();
        const LanguageRecord da = danish();
        SegmentIndex memories;
        memories.add(
            { QStringLiteral("Invoice no."), QStringLiteral("Rechnungsnummer"), QStringLiteral("old.tmx"), {} });
        memories.add({ QStringLiteral("Address"), QStringLiteral("Adresse"), QStringLiteral("old.tmx"), {} });
        memories.add({ QStringLiteral("Delivery"), QStringLiteral("Lieferung"), QStringLiteral("old.tmx"), {} });
        memories.add({ QStringLiteral("Address"), QStringLiteral("Anschrift"), QStringLiteral("new.tmx"), {} });
        // The open file comes first whatever its place among the files.
        const QList<ConcordanceFile> files { { QStringLiteral("da.lng"), &da, false },
            { QStringLiteral("de.lng"), &de, true } };
        const Concordance found = findConcordance(phrase, english, files, &memories);
        QCOMPARE(shown(found), groups);
        QVERIFY(!found.cut);
    }

    // At most as many groups as asked for, and said so.
    void groupsAreLimited()
    {
        const LanguageRecord english = standard();
        const LanguageRecord de = german();
        const QList<ConcordanceFile> files { { QStringLiteral("de.lng"), &de, true } };
        const Concordance all = findConcordance(QStringLiteral("e"), english, files, nullptr, 500);
        QCOMPARE(all.groups.size(), 5);
        QVERIFY(!all.cut);
        const Concordance some = findConcordance(QStringLiteral("e"), english, files, nullptr, 2);
        QCOMPARE(some.groups, all.groups.mid(0, 2));
        QVERIFY(some.cut);
    }
};

QTEST_GUILESS_MAIN(TestConcordance)
#include "tst_concordance.moc"
