// The bounds of the XML readers, XLIFF and TMX alike: what a hostile or
// broken file would make cost without end, or lose unseen, is refused with
// its line; what lies just within a bound reads as before.

#include "interchange/tmx.h"
#include "interchange/xliff.h"
#include "interchange/xmlbounds.h"
#include "language/languageerror.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace orva;

namespace {

enum class Reader { Xliff, Tmx };

QByteArray attributes(int count)
{
    QByteArray list;
    for (int i = 0; i < count; ++i)
        list += " x-a" + QByteArray::number(i) + "=\"v\"";
    return list;
}

// One unit translating "Open": without a document type, the unit starts on
// line 3 and its target on line 5; each line of the document type's moves
// them down one.
QByteArray document(
    Reader reader, const QByteArray &doctype, const QByteArray &unitAttributes, const QByteArray &target)
{
    const QByteArray start = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + doctype;
    if (reader == Reader::Xliff)
        return start
            + "<xliff version=\"1.2\"><file original=\"de.lng\" source-language=\"en\" datatype=\"plaintext\"><body>\n"
              "<trans-unit id=\"Messages/1\""
            + unitAttributes + ">\n<source>Open</source>\n<target state=\"translated\">" + target
            + "</target>\n</trans-unit>\n</body></file></xliff>\n";
    return start + "<tmx version=\"1.4\"><header srclang=\"en\"/><body>\n<tu tuid=\"Messages/1\"" + unitAttributes
        + ">\n<tuv xml:lang=\"en\"><seg>Open</seg></tuv>\n<tuv xml:lang=\"de\"><seg>" + target
        + "</seg></tuv>\n</tu>\n</body></tmx>\n";
}

// The unit's German text.
QString germanOf(Reader reader, QByteArrayView bytes)
{
    if (reader == Reader::Xliff) {
        const XliffContent content = readXliff(bytes);
        return content.translations.size() == 1 ? content.translations.first().target : QStringLiteral("(units)");
    }
    const TmxMemory memory = readTmx(bytes);
    return memory.units.size() == 1 ? memory.units.first().text(u"de").value_or(QStringLiteral("(none)"))
                                    : QStringLiteral("(units)");
}

// What reading the bytes throws; empty when it reads.
QString problemOf(Reader reader, QByteArrayView bytes)
{
    try {
        germanOf(reader, bytes);
    } catch (const LanguageError &error) {
        return error.message();
    }
    return {};
}

} // namespace

class TestXmlBounds : public QObject {
    Q_OBJECT

    static void bothReaders(const char *name, const QByteArray &doctype, const QByteArray &unitAttributes,
        const QByteArray &target, const QString &problem)
    {
        for (const Reader reader : { Reader::Xliff, Reader::Tmx }) {
            QTest::addRow("%s, %s", name, reader == Reader::Xliff ? "XLIFF" : "TMX")
                << reader << document(reader, doctype, unitAttributes, target) << problem;
        }
    }

private Q_SLOTS:
    // Each hostile document is refused with its line and what is wrong.
    void refusesWithTheLine_data()
    {
        QTest::addColumn<Reader>("reader");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("problem");
        const QByteArray over(kXmlTextLimit + 1, 'x');
        bothReaders("an element with too many attributes", {}, attributes(kXmlAttributeLimit + 1), "Offen",
            QStringLiteral("line 3: an element with more than 256 attributes"));
        bothReaders("many default values declared",
            "<!DOCTYPE x [\n<!ATTLIST tu" + QByteArray(attributes(kXmlAttributeLimit + 1)).replace("=", " CDATA ")
                + ">\n]>\n",
            {}, "Offen", QStringLiteral("line 3: the document type declares more than 256 default values"));
        // Each element inside the unit declaring namespaces of its own.
        QByteArray nested;
        for (int i = 0; i <= kXmlAttributeLimit / 8; ++i) {
            nested += "<x:n" + QByteArray::number(i);
            for (int n = 0; n < 8; ++n)
                nested += " xmlns:x" + QByteArray::number(n) + "=\"urn:a" + QByteArray::number(i) + "\"";
            nested += ">";
        }
        bothReaders("too many namespaces in scope", {}, {}, "Offen\n" + nested,
            QStringLiteral("line 6: more than 256 namespace declarations in scope"));
        bothReaders("an external entity", "<!DOCTYPE x [\n<!ENTITY secret SYSTEM \"file:///etc/passwd\">\n]>\n", {},
            "Offen &secret;",
            QStringLiteral("line 3: an external entity, &secret; (\"file:///etc/passwd\"), is not read"));
        bothReaders("a public external entity",
            "<!DOCTYPE x [\n<!ENTITY  name\nPUBLIC \"-//A//B\" \"http://example.invalid/b\">\n]>\n", {}, "Offen &name;",
            QStringLiteral("line 3: an external entity, &name; (\"-//A//B\"), is not read"));
        bothReaders("an external parameter entity", "<!DOCTYPE x [\n\n<!ENTITY % p SYSTEM \"more.dtd\"> %p;\n]>\n", {},
            "Offen", QStringLiteral("line 4: an external entity, %p; (\"more.dtd\"), is not read"));
        bothReaders("an entity of an external document type", "<!DOCTYPE x SYSTEM \"tmx14.dtd\">\n", {},
            "Offen\n&elsewhere;",
            QStringLiteral("line 7: the entity &elsewhere; is not defined in the file; an entity defined elsewhere is "
                           "not read"));
        bothReaders("a text longer than a language file holds", {}, {}, over,
            QStringLiteral("line 5: a text of 65,536 characters; no text of a language file can be longer than "
                           "65,535 bytes"));
        // A line feed comes back as CR LF: a text made longer by that.
        bothReaders("a text longer once its line feeds are CR LF", {}, {}, QByteArray(kXmlTextLimit - 1, 'x') + "\n",
            QStringLiteral("line 5: a text of 65,536 characters"));
    }
    void refusesWithTheLine()
    {
        QFETCH(Reader, reader);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, problem);
        const QString found = problemOf(reader, bytes);
        QVERIFY2(found.startsWith(problem), qPrintable(found));
    }

    // Within the bounds a document reads as it always did: internal
    // entities, the last attribute and character allowed, a document type
    // naming a file it is not read from.
    void readsWhatIsWithinTheBounds_data()
    {
        QTest::addColumn<Reader>("reader");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("german");
        for (const Reader reader : { Reader::Xliff, Reader::Tmx }) {
            const char *name = reader == Reader::Xliff ? "XLIFF" : "TMX";
            QTest::addRow("as many attributes as allowed, %s", name)
                << reader << document(reader, {}, attributes(kXmlAttributeLimit - 1), "Offen")
                << QStringLiteral("Offen");
            QTest::addRow("the longest text, %s", name)
                << reader << document(reader, {}, {}, QByteArray(kXmlTextLimit, 'x')) << QString(kXmlTextLimit, u'x');
            QTest::addRow("an internal entity, %s", name)
                << reader
                << document(reader,
                       "<!DOCTYPE x [\n<!ENTITY word \"SYSTEM\">\n<!-- <!ENTITY no SYSTEM \"a\"> -->\n]>\n", {},
                       "&word; &amp; &#x41;")
                << QStringLiteral("SYSTEM & A");
            QTest::addRow("a document type elsewhere, %s", name)
                << reader << document(reader, "<!DOCTYPE x SYSTEM \"tmx14.dtd\">\n", {}, "Offen")
                << QStringLiteral("Offen");
            // Declared over and over, each time for one element only.
            QByteArray siblings;
            for (int i = 0; i < 2 * kXmlAttributeLimit; ++i)
                siblings += "<x:m xmlns:x=\"urn:m\" xmlns=\"urn:d\"/><x:e xmlns:x=\"urn:e\"></x:e>";
            // Elements of no meaning to the reader, before the unit's own.
            QTest::addRow("namespaces that go out of scope, %s", name)
                << reader << document(reader, {}, ">" + siblings + "<x:last xmlns:x=\"urn:l\"/", "Offen")
                << QStringLiteral("Offen");
            QTest::addRow("equals signs in values and text, %s", name)
                << reader << document(reader, {}, " x-a=\"" + QByteArray(2 * kXmlAttributeLimit, '=') + "\"", "a=b")
                << QStringLiteral("a=b");
        }
    }
    void readsWhatIsWithinTheBounds()
    {
        QFETCH(Reader, reader);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, german);
        QCOMPARE(problemOf(reader, bytes), QString());
        QCOMPARE(germanOf(reader, bytes), german);
    }

    // A document in UTF-16 is looked at as characters: its attributes are
    // counted as those of UTF-8.
    void countsInUtf16_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("problem");
        // The unit's tuid is one more.
        QTest::newRow("within") << kXmlAttributeLimit - 1 << QString();
        QTest::newRow("past") << kXmlAttributeLimit << QStringLiteral("line 3: an element with more than 256");
    }
    void countsInUtf16()
    {
        QFETCH(int, count);
        QFETCH(QString, problem);
        QString text = QString::fromUtf8(document(Reader::Tmx, {}, attributes(count), "Offen"));
        text.replace(QLatin1String("UTF-8"), QLatin1String("UTF-16"));
        QStringEncoder encode(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        const QByteArray bytes = encode(text);
        const QString found = problemOf(Reader::Tmx, bytes);
        QVERIFY2(problem.isEmpty() ? found.isEmpty() : found.startsWith(problem), qPrintable(found));
    }

    // A file past the size bound is refused before anything of it is read
    // (the file is sparse: it takes no room on disk or in memory).
    void refusesAFileTooLarge()
    {
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("large.xlf")));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(kXmlFileLimit + 1));
        const uchar *mapped = file.map(0, file.size());
        QVERIFY(mapped);
        const QByteArrayView bytes(reinterpret_cast<const char *>(mapped), file.size());
        for (const Reader reader : { Reader::Xliff, Reader::Tmx })
            QCOMPARE(problemOf(reader, bytes),
                QStringLiteral("the file holds 134,217,729 bytes; an XML file of more than 128 MB is not read"));
    }
};

QTEST_GUILESS_MAIN(TestXmlBounds)
#include "tst_xmlbounds.moc"
