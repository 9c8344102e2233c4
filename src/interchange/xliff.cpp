#include "xliff.h"

#include "exchangeformat.h"
#include "xmlbounds.h"

#include "language/languageerror.h"
#include "language/standardtext.h"

#include <QRegularExpression>
#include <QUtf8StringView>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace orva {

namespace {

const QString kNamespace = QStringLiteral("urn:oasis:names:tc:xliff:document:1.2");
const QString kTool = QStringLiteral("lngtool");
const QString kCodePageNote = QStringLiteral("X-Orva-Codepage: ");
const QString kVersionNote = QStringLiteral("X-Orva-Version: ");
const QString kBareLineFeeds = QStringLiteral("orva-bare-line-feeds");
const QString kTranslated = QStringLiteral("translated");
const QString kNeedsTranslation = QStringLiteral("needs-translation");
const QString kNeedsReview = QStringLiteral("needs-review-translation");
const QString kFinal = QStringLiteral("final");

// A language tag as XML wants it: "pt-BR", not gettext's "pt_BR".
QString xmlLanguage(const QString &language)
{
    return QString(language).replace(QLatin1Char('_'), QLatin1Char('-'));
}

// Text with every carriage return as a character reference.
void writeText(QXmlStreamWriter &xml, const QString &text)
{
    // A carriage return written literally would be read back as a line feed. A text that starts
    // with one gives an empty first piece, so the reference still comes first.
    const QStringList pieces = text.split(QLatin1Char('\r'));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            xml.writeEntityReference(QStringLiteral("#13"));
        if (!pieces[i].isEmpty())
            xml.writeCharacters(pieces[i]);
    }
}

// The name is written without a namespace, so the element falls under the default one declared on
// the root.
void writeTextElement(QXmlStreamWriter &xml, const QString &name, const QString &text)
{
    xml.writeStartElement(name);
    writeText(xml, text);
    xml.writeEndElement();
}

// The prefix covers "needs-review-translation" and its siblings. States such as "new",
// "needs-translation" or a missing one are neither fuzzy here nor translated below.
bool isFuzzyState(QStringView state)
{
    return state.startsWith(QLatin1String("needs-review")) || state == QLatin1String("needs-adaptation")
        || state == QLatin1String("needs-l10n");
}

// Used to tell a target emptied on purpose from one that nobody has filled in yet.
bool isTranslatedState(QStringView state)
{
    return state == QLatin1String("translated") || state == QLatin1String("final")
        || state == QLatin1String("signed-off");
}

[[noreturn]] void fail(const QXmlStreamReader &xml, const QString &problem)
{
    throw LanguageError(QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(problem));
}

// The text of the element the reader stands at the start of, up to its end
// tag: markup inside it, an entity the file does not define, or more text
// than a language file holds are refused.
QString elementText(QXmlStreamReader &xml)
{
    // Copied, because the reader's view of the name does not survive the next readNext.
    const QString name = xml.name().toString();
    const qint64 line = xml.lineNumber();
    QString text;
    for (;;) {
        switch (xml.readNext()) {
        case QXmlStreamReader::Characters:
            text += xml.text();
            checkTextLength(text.size(), line);
            break;
        case QXmlStreamReader::EntityReference:
            refuseUndefinedEntity(xml);
        case QXmlStreamReader::StartElement:
            fail(xml, QStringLiteral("<%1> holds markup; only plain text can go into a language file").arg(name));
        case QXmlStreamReader::EndElement:
            // The reader now stands on the element's end tag, so the caller's loop does not meet
            // it again. Comments inside the element fall to the default case, and the text around
            // them is joined.
            return text;
        case QXmlStreamReader::Invalid:
            fail(xml, xml.errorString());
        default:
            break;
        }
    }
}

// The encoding the XML declaration names; UTF-8 when it names none.
QByteArray declaredEncoding(QByteArrayView bytes)
{
    static const QRegularExpression declaration(
        QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
    // The start of the file is taken as Latin-1, one character per byte, so bytes in any encoding
    // can be searched. A declaration has to fit in the first 200 bytes to be found.
    const QRegularExpressionMatch match = declaration.match(QLatin1StringView(bytes.first(std::min<qsizetype>(bytes.size(), 200))));
    // Upper case lets the caller compare names without regard to case: encoding="utf-8" gives
    // "UTF-8", while "windows-1252" gives "WINDOWS-1252" and the UTF-8 check is passed over.
    return match.hasMatch() ? match.captured(1).toLatin1().toUpper() : QByteArray("UTF-8");
}

// A file in UTF-8 with a byte that is not: the line of that byte, which the
// XML reader cannot tell (it reports where its decoding began).
void checkUtf8(QByteArrayView bytes)
{
    // The usual case ends here; the search by line below runs just for a file known to be bad.
    if (QUtf8StringView(bytes).isValidUtf8())
        return;
    int number = 0;
    for (qsizetype pos = 0; pos < bytes.size();) {
        qsizetype end = bytes.indexOf('\n', pos);
        if (end < 0)
            end = bytes.size();
        ++number;
        if (!QUtf8StringView(bytes.sliced(pos, end - pos)).isValidUtf8())
            throw LanguageError(QStringLiteral("line %1: a byte that is not UTF-8; the file says it is UTF-8 "
                                               "(save it as UTF-8, or name its encoding in the XML declaration)")
                                    .arg(number));
        pos = end + 1;
    }
}

} // namespace

bool xmlCanCarry(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // XML 1.0 allows tab, line feed and carriage return below U+0020 and no other control
        // character there, not even as a reference. Surrogates are refused even in pairs, so a
        // character above U+FFFF does not pass.
        if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0xFFFE || u == 0xFFFF || c.isSurrogate())
            return false;
    }
    return true;
}

QByteArray writeXliff(const QList<ExchangeUnit> &units, const XliffExport &options)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeDefaultNamespace(kNamespace);
    xml.writeStartElement(kNamespace, QStringLiteral("xliff"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.2"));

    xml.writeStartElement(kNamespace, QStringLiteral("file"));
    xml.writeAttribute(QStringLiteral("original"), options.original);
    xml.writeAttribute(QStringLiteral("source-language"), QStringLiteral("en"));
    if (!options.language.isEmpty())
        xml.writeAttribute(QStringLiteral("target-language"), xmlLanguage(options.language));
    xml.writeAttribute(QStringLiteral("datatype"), QStringLiteral("plaintext"));
    xml.writeAttribute(QStringLiteral("tool-id"), kTool);
    xml.writeAttribute(QStringLiteral("product-name"), QStringLiteral("ORVA"));
    if (xmlCanCarry(options.version))
        xml.writeAttribute(QStringLiteral("product-version"), options.version);

    xml.writeStartElement(kNamespace, QStringLiteral("header"));
    xml.writeEmptyElement(kNamespace, QStringLiteral("tool"));
    xml.writeAttribute(QStringLiteral("tool-id"), kTool);
    xml.writeAttribute(QStringLiteral("tool-name"), kTool);
    xml.writeAttribute(QStringLiteral("tool-version"), editorVersionText());
    xml.writeStartElement(kNamespace, QStringLiteral("note"));
    xml.writeAttribute(QStringLiteral("from"), kTool);
    xml.writeCharacters(kCodePageNote + QString::number(options.codePage));
    xml.writeEndElement();
    if (xmlCanCarry(options.version)) {
        xml.writeStartElement(kNamespace, QStringLiteral("note"));
        xml.writeAttribute(QStringLiteral("from"), kTool);
        writeText(xml, kVersionNote + options.version);
        xml.writeEndElement();
    }
    xml.writeEndElement(); // header

    xml.writeStartElement(kNamespace, QStringLiteral("body"));
    for (const ExchangeUnit &unit : units) {
        const bool withTarget = unit.isTranslated() || options.all;
        const ToolString text = toToolString(withTarget ? unit.text : QString());
        xml.writeStartElement(kNamespace, QStringLiteral("trans-unit"));
        xml.writeAttribute(QStringLiteral("id"), unit.context);
        xml.writeAttribute(QStringLiteral("resname"), unit.context);
        xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        if (text.bareLineFeeds)
            xml.writeAttribute(QStringLiteral("extradata"), kBareLineFeeds);
        writeTextElement(xml, QStringLiteral("source"), toToolString(unit.source).string);
        xml.writeStartElement(kNamespace, QStringLiteral("target"));
        // A translation to be looked at again, or one found right.
        const QString state = !unit.isTranslated()         ? kNeedsTranslation
            : unit.notes.state == ReviewState::NeedsReview ? kNeedsReview
            : unit.notes.state == ReviewState::Reviewed    ? kFinal
                                                           : kTranslated;
        xml.writeAttribute(QStringLiteral("state"), state);
        writeText(xml, text.string);
        xml.writeEndElement();
        // The translator's note, without the tool's mark.
        if (!unit.notes.note.isEmpty() && xmlCanCarry(unit.notes.note)) {
            xml.writeStartElement(kNamespace, QStringLiteral("note"));
            writeText(xml, unit.notes.note);
            xml.writeEndElement();
        }
        for (const QString &note : conventionNotes(unit)) {
            xml.writeStartElement(kNamespace, QStringLiteral("note"));
            xml.writeAttribute(QStringLiteral("from"), kTool);
            xml.writeCharacters(note);
            xml.writeEndElement();
        }
        xml.writeEndElement(); // trans-unit
    }
    xml.writeEndElement(); // body
    xml.writeEndElement(); // file
    xml.writeEndElement(); // xliff
    xml.writeEndDocument();
    return out;
}

XliffContent readXliff(QByteArrayView bytes)
{
    checkXmlBounds(bytes);
    const QByteArray encoding = declaredEncoding(bytes);
    if (encoding == "UTF-8" || encoding == "UTF8")
        checkUtf8(bytes);
    XliffContent content;
    // The reader reads the caller's bytes, not a copy.
    QXmlStreamReader xml(QByteArray::fromRawData(bytes.data(), bytes.size()));
    bool inHeader = false;
    bool sawXliff = false;
    std::optional<IncomingTranslation> unit;
    bool bareLineFeeds = false;
    bool hasTarget = false;
    qint64 targetLine = 0;
    QString state;

    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = xml.name();
            if (!sawXliff) {
                if (name != QLatin1String("xliff"))
                    fail(xml, QStringLiteral("not an XLIFF file: the root element is <%1>").arg(name));
                sawXliff = true;
            } else if (name == QLatin1String("header")) {
                inHeader = true;
            } else if (name == QLatin1String("note") && inHeader) {
                const QString note = elementText(xml);
                if (note.startsWith(kCodePageNote))
                    content.codePage = note.mid(kCodePageNote.size()).trimmed();
            } else if (name == QLatin1String("trans-unit")) {
                unit = IncomingTranslation();
                unit->where = QStringLiteral("line %1").arg(xml.lineNumber());
                unit->context = xml.attributes().value(QStringLiteral("id")).toString();
                bareLineFeeds = xml.attributes().value(QStringLiteral("extradata")) == kBareLineFeeds;
                hasTarget = false;
                state.clear();
            } else if (unit && name == QLatin1String("source")) {
                unit->source = fromToolString(elementText(xml), false);
            } else if (unit && name == QLatin1String("target")) {
                hasTarget = true;
                state = xml.attributes().value(QStringLiteral("state")).toString();
                targetLine = xml.lineNumber();
                unit->target = elementText(xml);
            } else if (unit && name == QLatin1String("note")
                && xml.attributes().value(QStringLiteral("from")) != kTool) {
                // The translator's note; the tool's own say what the conventions are.
                const QString note = elementText(xml);
                unit->note = unit->note.isEmpty() ? note : unit->note + u'\n' + note;
            } else if (name == QLatin1String("alt-trans") || name == QLatin1String("note")
                || name == QLatin1String("context-group") || name == QLatin1String("seg-source")) {
                // Suggestions and comments; alt-trans holds sources and targets of its own.
                xml.skipCurrentElement();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == QLatin1String("header")) {
                inHeader = false;
            } else if (xml.name() == QLatin1String("trans-unit") && unit) {
                unit->target = hasTarget ? fromToolString(unit->target, bareLineFeeds) : QString();
                // Line feeds may have become CR LF.
                checkTextLength(unit->target.size(), targetLine);
                unit->emptied = hasTarget && unit->target.isEmpty() && isTranslatedState(state);
                unit->fuzzy = isFuzzyState(state);
                content.translations.append(*unit);
                unit.reset();
            }
        }
    }
    if (xml.hasError())
        fail(xml, xml.errorString());
    if (!sawXliff)
        throw LanguageError(QStringLiteral("not an XLIFF file: no root element"));
    return content;
}

} // namespace orva

namespace orva {

// Describes XLIFF as an exchange of units in both directions, adapting the general options and
// results to the types of writeXliff and readXliff.
ExchangeFormat xliffFormat()
{
    ExchangeFormat format;
    format.name = QStringLiteral("xliff");
    format.extension = QStringLiteral("xlf");
    format.holder = QStringLiteral("XML");
    format.lostCharacter = QStringLiteral("a control character");
    format.canCarry = xmlCanCarry;
    format.exportUnits = [](const QList<ExchangeUnit> &units, const ExportOptions &options) {
        // The options are matched to XliffExport by position, so reordering its fields requires
        // the same change here.
        return writeXliff(
            units, XliffExport { options.fileName, options.language, options.version, options.codePage, options.all });
    };
    format.importTranslations = [](QByteArrayView bytes) {
        XliffContent xliff = readXliff(bytes);
        return IncomingFile { xliff.codePage, std::move(xliff.translations) };
    };
    return format;
}

} // namespace orva
