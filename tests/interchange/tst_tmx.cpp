/*
 * Checks readTmx on what writeTmx makes, on a hand-written memory in the style of other tools and
 * on broken input, and checks sameLanguage, the comparison of language codes. The round trip
 * changes one entry of the standard record for two languages, writes both against the standard and
 * looks up the resulting unit by language. The other documents are wrapped by tmxDocument(), whose
 * fixed opening lines decide the line numbers the tests expect.
 */
#include "interchange/tmx.h"
#include "language/languageerror.h"
#include "language/standardtext.h"

#include <QTest>

using namespace orva;

namespace {

// The first entry of the standard record whose text holds the part.
EntryRef firstEntryWith(const LanguageRecord &standard, QStringView part)
{
    // Searches in record order, so the result is the same on each run. qFatal does not return,
    // which is why nothing follows it.
    for (Section section : recordOrder()) {
        for (int i = 0; i < standard.entryCount(section); ++i) {
            if (standard.entry(section, i).contains(part))
                return EntryRef { section, i };
        }
    }
    qFatal("no standard text holds the part");
}

QByteArray tmxDocument(const QByteArray &body, const QByteArray &header = R"(<header srclang="en-US"/>)")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tmx version=\"1.4\">\n" + header + "\n<body>\n" + body
        + "</body>\n</tmx>\n";
}

} // namespace

class TestTmx : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // What writeTmx writes reads back as the texts of both files, line breaks
    // included: CR LF, lone line feeds beside CR LF, a lone CR, "&" and "&&".
    void readsWhatTheWriterWrites_data()
    {
        // Two columns because the last row does not come back as it went in; in the others both
        // texts are the same.
        QTest::addColumn<QString>("german");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QStringLiteral("Datei speichern") << QStringLiteral("Datei speichern");
        QTest::newRow("CR LF") << QStringLiteral("Zeile eins\r\nZeile zwei\r\n")
                               << QStringLiteral("Zeile eins\r\nZeile zwei\r\n");
        QTest::newRow("lone line feed beside CR LF")
            << QStringLiteral("eins\r\nzwei\ndrei") << QStringLiteral("eins\r\nzwei\ndrei");
        QTest::newRow("lone CR") << QStringLiteral("eins\rzwei\r\ndrei") << QStringLiteral("eins\rzwei\r\ndrei");
        QTest::newRow("access key and ampersand")
            << QStringLiteral("&Speichern && Schlie\u00dfen") << QStringLiteral("&Speichern && Schlie\u00dfen");
        // The characters <, > and & have to be escaped in XML and come back as they were, without
        // being read as markup.
        QTest::newRow("placeholder and markup characters")
            << QStringLiteral("<!*!> \"Summe\" & 'Rest'") << QStringLiteral("<!*!> \"Summe\" & 'Rest'");
        // Nothing in a TMX tells a text with lone line feeds only from one
        // with CR LF: such a text comes back with CR LF, as the imports
        // read a line feed.
        QTest::newRow("lone line feeds only") << QStringLiteral("eins\nzwei") << QStringLiteral("eins\r\nzwei");
    }
    void readsWhatTheWriterWrites()
    {
        QFETCH(QString, german);
        QFETCH(QString, expected);
        const LanguageRecord standard = standardRecord();
        // The standard text of this entry holds a CR LF itself, so the English variant tests line
        // breaks as well, whatever the German row contains.
        const EntryRef withBreak = firstEntryWith(standard, u"\r\n");
        LanguageRecord record = standard;
        record.setEntry(withBreak.section, withBreak.index, german);
        LanguageRecord french = standard;
        french.setEntry(withBreak.section, withBreak.index, QStringLiteral("Fran\u00e7ais"));

        const TmxMemory memory = readTmx(writeTmx(
            standard, { TmxLanguage { QStringLiteral("de-DE"), record }, TmxLanguage { QStringLiteral("fr"), french } })
                                             .document);
        QCOMPARE(memory.sourceLanguage, QStringLiteral("en"));
        // Only one entry differs from the standard, and it gives the only unit; both translations
        // of it share that unit.
        QCOMPARE(memory.units.size(), 1);
        const TmxUnit &unit = memory.units.first();
        QCOMPARE(unit.id, QStringLiteral("%1/%2").arg(sectionName(withBreak.section)).arg(withBreak.index));
        QCOMPARE(unit.sourceLanguage, QStringLiteral("en"));
        QVERIFY(unit.line > 1);
        // The source text comes first, then one variant for each of the two languages.
        QCOMPARE(unit.variants.size(), 3);
        QCOMPARE(unit.variants[0].language, QStringLiteral("en"));
        QCOMPARE(unit.variants[0].text, standard.entry(withBreak.section, withBreak.index));
        QCOMPARE(unit.text(u"de"), expected);
        // A lookup goes by the primary subtag alone: "DE_at" finds the de-DE text despite its
        // case, underscore and region, and "fr-CA" finds "fr". A language that is not there gives
        // nullopt, not an empty text.
        QCOMPARE(unit.text(u"DE_at"), expected);
        QCOMPARE(unit.text(u"fr-CA"), QStringLiteral("Fran\u00e7ais"));
        QCOMPARE(unit.text(u"it"), std::nullopt);
    }

    // A memory from another tool: TMX 1.1's lang beside xml:lang, a unit's own
    // srclang, inline codes dropped and <hi> read as its text, notes and
    // properties passed over, a unit without variants left out.
    void readsForeignMemories()
    {
        const QByteArray body = R"(
<tu tuid="7"><prop type="x-domain">billing</prop><note>a note with <b>no</b> text</note>
  <tuv xml:lang="en-US"><seg>Print <bpt i="1">&lt;b&gt;</bpt>all<ept i="1">&lt;/b&gt;</ept> invoices<ph>{0}</ph></seg></tuv>
  <tuv xml:lang="de-DE"><prop type="x-state">final</prop><seg>Alle <hi type="b">Rechnungen</hi> drucken<it pos="begin">&lt;i&gt;</it></seg></tuv>
</tu>
<tu srclang="fr"><tuv lang="FR"><seg>Bonjour</seg></tuv><tuv lang="EN-GB"><seg>Hello
there</seg></tuv></tu>
<tu tuid="empty"><note>nothing here</note></tu>
<tu><tuv xml:lang="en"><seg>Total<ph x="1"><sub>inner</sub></ph>:<ut>x</ut> &amp;Sum&#13;&#10;end</seg></tuv></tu>
)";
        const TmxMemory memory = readTmx(tmxDocument(body));
        QCOMPARE(memory.sourceLanguage, QStringLiteral("en-US"));
        // Four <tu> elements, but the one with only a note is left out, so the "Total" unit is at
        // index 2.
        QCOMPARE(memory.units.size(), 3);

        const TmxUnit &first = memory.units[0];
        QCOMPARE(first.id, QStringLiteral("7"));
        QCOMPARE(first.line, 6);
        QCOMPARE(first.sourceLanguage, QStringLiteral("en-US"));
        // The codes go with their content: "Print ", "all" and " invoices" are joined, while the
        // escaped <b> tags and {0} disappear.
        QCOMPARE(first.text(u"en"), QStringLiteral("Print all invoices"));
        QCOMPARE(first.text(u"de"), QStringLiteral("Alle Rechnungen drucken"));

        const TmxUnit &second = memory.units[1];
        // The unit's own srclang overrides the en-US of the header.
        QCOMPARE(second.sourceLanguage, QStringLiteral("fr"));
        // The code is kept as written; case is ignored only when languages are compared.
        QCOMPARE(second.variants[0].language, QStringLiteral("FR"));
        // The bare line feed inside the <seg> is read as CR LF.
        QCOMPARE(second.text(u"en"), QStringLiteral("Hello\r\nthere"));

        // "&#13;&#10;" is a CR LF as it stands; "&amp;" an access key's "&".
        QCOMPARE(memory.units[2].text(u"en"), QStringLiteral("Total: &Sum\r\nend"));
    }

    void refusesMalformedInput_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Holds only the beginning of the message. Most rows fix just the line and leave the
        // wording after it open.
        QTest::addColumn<QString>("start");
        QTest::newRow("unclosed seg") << tmxDocument("<tu>\n<tuv xml:lang=\"de\"><seg>Text</tuv>\n</tu>\n")
                                      << QStringLiteral("line 6: ");
        QTest::newRow("broken inline code")
            << tmxDocument("<tu><tuv xml:lang=\"de\">\n<seg>a <ph>b</seg></tuv></tu>\n") << QStringLiteral("line 6: ");
        QTest::newRow("undeclared entity")
            << tmxDocument("\n\n<tu><tuv xml:lang=\"de\"><seg>&nbsp;</seg></tuv></tu>\n") << QStringLiteral("line 7: ");
        // The closing lines take 15 of the 20 bytes and the other 5 come off "</tu>" and its line
        // feed, so the document ends in a lone "<". The row leaves the line number open.
        QTest::newRow("cut short") << tmxDocument("<tu><tuv xml:lang=\"de\"><seg>Text</seg></tuv></tu>\n").chopped(20)
                                   << QStringLiteral("line ");
        QTest::newRow("another root") << QByteArray("<?xml version=\"1.0\"?>\n<xliff version=\"1.2\"/>")
                                      << QStringLiteral("line 2: not a TMX file: the root element is <xliff>");
        // Input without a single byte is an error too, not a memory without units.
        QTest::newRow("empty") << QByteArray() << QStringLiteral("line 1: ");
        QTest::newRow("not XML") << QByteArray("\x01\x02 binary") << QStringLiteral("line 1: ");
    }
    void refusesMalformedInput()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, start);
        try {
            readTmx(bytes);
            QFAIL("no error");
        } catch (const LanguageError &error) {
            // Shows the actual message on failure, as a plain startsWith check would say only that
            // it was false.
            QVERIFY2(error.message().startsWith(start), qPrintable(error.message()));
        }
    }

    void comparesLanguagesByPrimarySubtag_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("equal") << QStringLiteral("de") << QStringLiteral("de") << true;
        QTest::newRow("region") << QStringLiteral("de") << QStringLiteral("de-DE") << true;
        QTest::newRow("gettext style") << QStringLiteral("de_AT") << QStringLiteral("DE-ch") << true;
        QTest::newRow("other") << QStringLiteral("de") << QStringLiteral("da") << false;
        // The whole subtag has to agree; a comparison by leading characters would take "e" for
        // "en".
        QTest::newRow("prefix is not a subtag") << QStringLiteral("e") << QStringLiteral("en") << false;
        // Two empty codes are not the same language, so a text without a language can't match
        // another one without.
        QTest::newRow("empty") << QString() << QString() << false;
        QTest::newRow("empty and one") << QString() << QStringLiteral("de") << false;
    }
    void comparesLanguagesByPrimarySubtag()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(sameLanguage(a, b), same);
        // Asked both ways round, since the answer must not depend on the order of the arguments.
        QCOMPARE(sameLanguage(b, a), same);
    }
};

// Creates no application object, unlike the guiless variant, so a test added here can't rely on
// one.
QTEST_APPLESS_MAIN(TestTmx)
#include "tst_tmx.moc"
