/*
 * Writes a translation memory as TMX from the entries of language records, and reads TMX back as
 * units of language-tagged texts. writeTmx walks the standard record, gathers the translations of
 * an entry first, and opens a tu when it has at least one. Reading is a single forward pass:
 * readTmxUnits keeps the open tu and tuv in two optionals, lets segText consume a seg, and hands a
 * finished unit to its callback, which readTmx uses to fill a list. Line breaks are converted on
 * both sides, by toToolString in writeVariant and by languageFileText on reading, so the two must
 * stay in step.
 */
#include "tmx.h"

#include "exchangeformat.h"

#include "interchange.h"
#include "language/languageerror.h"
#include "language/standardtext.h"
#include "xliff.h"
#include "xmlbounds.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace orva {

namespace {

void writeVariant(QXmlStreamWriter &xml, const QString &language, const QString &text)
{
    xml.writeStartElement(QStringLiteral("tuv"));
    xml.writeAttribute(QStringLiteral("xml:lang"), language);
    // XML parsers turn a literal carriage return into a line feed, so each one has to go out as a
    // reference. The text is cut at them and "&#13;" put between the pieces: "a\r\nb\nc" gives "a"
    // and "\nb\nc", written as a, &#13;, then the rest.
    const QStringList pieces = toToolString(text).string.split(QLatin1Char('\r'));
    xml.writeStartElement(QStringLiteral("seg"));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            xml.writeEntityReference(QStringLiteral("#13"));
        if (!pieces[i].isEmpty())
            xml.writeCharacters(pieces[i]);
    }
    xml.writeEndElement();
    xml.writeEndElement();
}

} // namespace

TmxContent writeTmx(const LanguageRecord &standard, const QList<TmxLanguage> &languages)
{
    TmxContent content;
    QXmlStreamWriter xml(&content.document);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("tmx"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.4"));
    // The empty element stays open for attributes until the next element starts, so the header's
    // attributes must all be written before body.
    xml.writeEmptyElement(QStringLiteral("header"));
    xml.writeAttribute(QStringLiteral("creationtool"), QStringLiteral("lngtool"));
    xml.writeAttribute(QStringLiteral("creationtoolversion"), editorVersionText());
    xml.writeAttribute(QStringLiteral("segtype"), QStringLiteral("block"));
    xml.writeAttribute(QStringLiteral("o-tmf"), QStringLiteral("ORVA language file"));
    xml.writeAttribute(QStringLiteral("adminlang"), QStringLiteral("en"));
    xml.writeAttribute(QStringLiteral("srclang"), QStringLiteral("en"));
    xml.writeAttribute(QStringLiteral("datatype"), QStringLiteral("plaintext"));
    xml.writeStartElement(QStringLiteral("body"));

    // An entry is identified by section and index, and the same pair is looked up in each
    // language's record.
    for (Section section : recordOrder()) {
        for (int i = 0; i < standard.entryCount(section); ++i) {
            const QString &source = standard.entry(section, i);
            if (source.isEmpty() || !xmlCanCarry(source))
                continue;
            QList<std::pair<QString, QString>> translations;
            for (const TmxLanguage &language : languages) {
                // A language record may hold fewer entries in a section than the standard one; the
                // missing ones count as untranslated.
                if (i >= language.record.entryCount(section))
                    continue;
                const QString &text = language.record.entry(section, i);
                if (text == source || text.isEmpty())
                    continue;
                if (!xmlCanCarry(text)) {
                    // Counted per language: an entry whose text cannot be carried in two languages
                    // adds 2, and its other translations are still written.
                    ++content.notCarried;
                    continue;
                }
                translations.append({ language.language, text });
            }
            // The translations are collected before anything is written because a started tu could
            // not be taken back.
            if (translations.isEmpty())
                continue;
            xml.writeStartElement(QStringLiteral("tu"));
            xml.writeAttribute(QStringLiteral("tuid"), entryContext(EntryRef { section, i }));
            writeVariant(xml, QStringLiteral("en"), source);
            for (const auto &[language, text] : translations)
                writeVariant(xml, language, text);
            xml.writeEndElement();
            ++content.unitCount;
        }
    }
    xml.writeEndElement(); // body
    xml.writeEndElement(); // tmx
    xml.writeEndDocument();
    return content;
}

namespace {

[[noreturn]] void failAt(const QXmlStreamReader &xml, const QString &problem)
{
    // The problem is inserted last, so a "%1" inside it, perhaps from the file's own text, is not
    // taken for a placeholder.
    throw LanguageError(QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(problem));
}

// TMX 1.4 names a tuv's language with xml:lang, earlier versions with lang.
QString languageAttribute(const QXmlStreamAttributes &attributes)
{
    // The tag is a view into the attributes; toString makes the copy that outlives them. An empty
    // xml:lang falls back to lang as a missing one does.
    QStringView tag = attributes.value(QStringLiteral("xml:lang"));
    if (tag.isEmpty())
        tag = attributes.value(QStringLiteral("lang"));
    return tag.trimmed().toString();
}

// The part before the first "-" or "_": "pt-BR" stops at index 2 and gives "pt", and "de" comes
// back whole. The result is a view into the caller's string.
QStringView primarySubtag(QStringView tag)
{
    tag = tag.trimmed();
    for (qsizetype i = 0; i < tag.size(); ++i) {
        if (tag[i] == u'-' || tag[i] == u'_')
            return tag.first(i);
    }
    return tag;
}

// The text of the seg the reader stands at the start of, up to its end tag:
// character data, that of <hi> (which marks text up) included; the elements
// holding native codes (<bpt>, <ept>, <it>, <ph>, <ut>) and their sub-flows
// are passed over whole.
QString segText(QXmlStreamReader &xml)
{
    // Taken before reading on, so that a text that is too long is reported where its seg starts.
    const qint64 line = xml.lineNumber();
    QString text;
    int highlights = 0;
    for (;;) {
        switch (xml.readNext()) {
        case QXmlStreamReader::Characters:
            text += xml.text();
            // Checked after each piece, so an oversized seg stops the reading early instead of
            // being gathered whole.
            checkTextLength(text.size(), line);
            break;
        case QXmlStreamReader::EntityReference:
            refuseUndefinedEntity(xml);
        case QXmlStreamReader::StartElement:
            if (xml.name() == QLatin1String("hi"))
                ++highlights;
            else
                xml.skipCurrentElement();
            break;
        case QXmlStreamReader::EndElement:
            if (highlights == 0)
                return text;
            --highlights;
            break;
        case QXmlStreamReader::Invalid:
            failAt(xml, xml.errorString());
        default:
            break;
        }
        // Skipping an element can itself run into malformed XML; this reports it before the loop
        // goes on.
        if (xml.hasError())
            failAt(xml, xml.errorString());
    }
}

// writeTmx writes CR LF as "\n" unless the text has line feeds of its own;
// such a text goes out unchanged, its CR LF pairs as "&#13;" and a line feed.
QString languageFileText(const QString &segment)
{
    // A parser normalizes literal line ends to line feeds, so a CR LF here comes from a character
    // reference. "a\nb" has none and becomes "a\r\nb"; "a\r\nb\nc" has one and is kept.
    return fromToolString(segment, segment.contains(QLatin1String("\r\n")));
}

} // namespace

bool sameLanguage(QStringView a, QStringView b)
{
    const QStringView primaryA = primarySubtag(a);
    // Testing one side for emptiness is enough, since an empty b cannot equal a non-empty a.
    return !primaryA.isEmpty() && primaryA.compare(primarySubtag(b), Qt::CaseInsensitive) == 0;
}

std::optional<QString> TmxUnit::text(QStringView language) const
{
    // Regions are ignored, so asking for "pt-BR" can return a "pt-PT" variant if that comes first
    // in the file.
    for (const TmxVariant &variant : variants) {
        if (sameLanguage(variant.language, language))
            return variant.text;
    }
    return std::nullopt;
}

TmxMemory readTmx(QByteArrayView bytes)
{
    TmxMemory memory;
    memory.sourceLanguage = readTmxUnits(bytes, [&](TmxUnit &&unit) { memory.units.append(std::move(unit)); });
    return memory;
}

QString readTmxUnits(QByteArrayView bytes, const std::function<void(TmxUnit &&)> &take)
{
    // Runs before the XML reader sees any of the bytes.
    checkXmlBounds(bytes);
    QString sourceLanguage;
    // The reader reads the caller's bytes, not a copy.
    QXmlStreamReader xml(QByteArray::fromRawData(bytes.data(), bytes.size()));
    bool sawRoot = false;
    // An engaged unit means a tu is open, an engaged variant that a tuv in it is open. A tuv or
    // seg found elsewhere is ignored.
    std::optional<TmxUnit> unit;
    std::optional<TmxVariant> variant;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = xml.name();
            if (!sawRoot) {
                if (name != QLatin1String("tmx"))
                    failAt(xml, QStringLiteral("not a TMX file: the root element is <%1>").arg(name));
                sawRoot = true;
            } else if (name == QLatin1String("header")) {
                sourceLanguage = xml.attributes().value(QStringLiteral("srclang")).trimmed().toString();
            } else if (name == QLatin1String("tu")) {
                unit = TmxUnit();
                unit->id = xml.attributes().value(QStringLiteral("tuid")).toString();
                unit->line = int(xml.lineNumber());
                unit->sourceLanguage = xml.attributes().value(QStringLiteral("srclang")).trimmed().toString();
                // This relies on the header coming before the body, as TMX orders them.
                if (unit->sourceLanguage.isEmpty())
                    unit->sourceLanguage = sourceLanguage;
            } else if (name == QLatin1String("tuv") && unit) {
                variant = TmxVariant { languageAttribute(xml.attributes()), QString() };
            } else if (name == QLatin1String("seg") && variant) {
                const qint64 line = xml.lineNumber();
                // segText leaves the reader on the seg's end tag, so the main loop continues
                // behind it. A second seg in the same tuv replaces the text of the first.
                variant->text = languageFileText(segText(xml));
                // Line feeds may have become CR LF.
                checkTextLength(variant->text.size(), line);
            } else if (name == QLatin1String("note") || name == QLatin1String("prop") || name == QLatin1String("ude")) {
                // Comments, properties and user-defined characters, never text.
                xml.skipCurrentElement();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == QLatin1String("tuv") && unit && variant) {
                // A tuv without a seg is kept, with an empty text.
                unit->variants.append(std::move(*variant));
                variant.reset();
            } else if (xml.name() == QLatin1String("tu") && unit) {
                // Units are handed over while the rest is still unread, so take may have received
                // some before a later error throws.
                if (!unit->variants.isEmpty())
                    take(std::move(*unit));
                unit.reset();
                variant.reset();
            }
        }
    }
    if (xml.hasError())
        failAt(xml, xml.errorString());
    if (!sawRoot)
        throw LanguageError(QStringLiteral("not a TMX file: no root element"));
    return sourceLanguage;
}

} // namespace orva

namespace orva {

// Describes TMX as an export of a whole memory: exportMemory is set here, and no import function
// is.
ExchangeFormat tmxFormat()
{
    ExchangeFormat format;
    format.name = QStringLiteral("tmx");
    format.extension = QStringLiteral("tmx");
    format.holder = QStringLiteral("XML");
    format.lostCharacter = QStringLiteral("a control character");
    format.canCarry = xmlCanCarry;
    format.exportMemory = writeTmx;
    return format;
}

} // namespace orva
