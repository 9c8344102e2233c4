#include "glossaryfile.h"

#include "xmlbounds.h"

#include "language/atomicfile.h"
#include "language/fileinput.h"
#include "language/languageerror.h"

#include <QDir>

#include <QStringDecoder>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <optional>

namespace orva {

namespace {

[[noreturn]] void glossaryFailOnLine(qint64 line, const QString &problem)
{
    throw LanguageError(QStringLiteral("line %1: %2").arg(line).arg(problem));
}

// CSV by hand: Qt reads no CSV. One pass over the text, a field at a time;
// quoted fields may hold commas, quotes ("") and line breaks.
class CsvReader {
public:
    explicit CsvReader(QString text)
        : m_text(std::move(text))
    {
    }

    bool atEnd() const { return m_pos >= m_text.size(); }
    qint64 line() const { return m_line; }

    // The fields of the next row; the line it started on in rowLine.
    QStringList row(qint64 &rowLine)
    {
        rowLine = m_line;
        QStringList fields;
        QString field;
        for (;;) {
            if (atEnd()) {
                fields.append(field);
                return fields;
            }
            const QChar c = m_text[m_pos];
            if (c == u'"' && field.isEmpty()) {
                field = quoted();
                continue;
            }
            ++m_pos;
            if (c == u',') {
                fields.append(std::exchange(field, QString()));
            } else if (c == u'\n' || c == u'\r') {
                if (c == u'\r' && m_pos < m_text.size() && m_text[m_pos] == u'\n')
                    ++m_pos;
                ++m_line;
                fields.append(field);
                return fields;
            } else {
                field.append(c);
                checkTextLength(field.size(), m_line);
            }
        }
    }

private:
    QString quoted()
    {
        const qint64 start = m_line;
        ++m_pos;
        QString field;
        for (;;) {
            if (atEnd())
                glossaryFailOnLine(start, QStringLiteral("a quoted field has no closing quote"));
            const QChar c = m_text[m_pos++];
            if (c == u'"') {
                if (m_pos < m_text.size() && m_text[m_pos] == u'"') {
                    ++m_pos;
                    field.append(u'"');
                    continue;
                }
                // Text after the closing quote belongs to the field as written.
                return field;
            }
            if (c == u'\n')
                ++m_line;
            field.append(c);
            checkTextLength(field.size(), start);
        }
    }

    const QString m_text;
    qsizetype m_pos = 0;
    qint64 m_line = 1;
};

bool csvNeedsQuotes(const QString &field)
{
    return field.contains(u',') || field.contains(u'"') || field.contains(u'\n') || field.contains(u'\r')
        || (!field.isEmpty() && (field.front().isSpace() || field.back().isSpace()));
}

QString csvField(const QString &field)
{
    if (!csvNeedsQuotes(field))
        return field;
    QString quoted = field;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

const QString kStatusNote = QStringLiteral("administrativeStatus");
const QString kUsageNote = QStringLiteral("usageNote");
const QString kDoNotTranslate = QStringLiteral("do not translate");

std::optional<TermStatus> tbxStatus(QStringView value)
{
    value = value.trimmed();
    if (value.startsWith(u"deprecatedTerm") || value.startsWith(u"supersededTerm"))
        return TermStatus::Forbidden;
    if (value.startsWith(u"preferredTerm") || value.startsWith(u"admittedTerm"))
        return TermStatus::Preferred;
    return std::nullopt;
}

QString tbxLanguageOf(const QXmlStreamAttributes &attributes)
{
    QStringView tag = attributes.value(QStringLiteral("xml:lang"));
    if (tag.isEmpty())
        tag = attributes.value(QStringLiteral("lang"));
    return tag.trimmed().toString();
}

bool tbxIsEnglish(QStringView tag)
{
    return tag.compare(u"en", Qt::CaseInsensitive) == 0 || tag.startsWith(u"en-", Qt::CaseInsensitive)
        || tag.startsWith(u"en_", Qt::CaseInsensitive);
}

[[noreturn]] void tbxFailAt(const QXmlStreamReader &xml, const QString &problem)
{
    glossaryFailOnLine(xml.lineNumber(), problem);
}

// The text of the element the reader stands at the start of; an element
// inside it (<hi>) gives its text too.
QString tbxElementText(QXmlStreamReader &xml)
{
    const qint64 line = xml.lineNumber();
    QString text;
    int depth = 0;
    for (;;) {
        switch (xml.readNext()) {
        case QXmlStreamReader::Characters:
            text += xml.text();
            checkTextLength(text.size(), line);
            break;
        case QXmlStreamReader::EntityReference:
            refuseUndefinedEntity(xml);
        case QXmlStreamReader::StartElement:
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            if (depth == 0)
                return text.trimmed();
            --depth;
            break;
        case QXmlStreamReader::Invalid:
            tbxFailAt(xml, xml.errorString());
        default:
            break;
        }
    }
}

// One <tig> or <ntig>: its term, status and note.
struct TbxTerm {
    QString term;
    std::optional<TermStatus> status;
    QString note;
};

struct TbxLangSet {
    QString language;
    QList<TbxTerm> terms;
};

// QXmlStreamWriter writes a CR as it stands, and an XML reader takes a CR
// (and a CR LF) in text for a line feed: each CR goes as a character
// reference, so that a note's CR LF reads back as written.
void writeTbxCharacters(QXmlStreamWriter &xml, const QString &text)
{
    qsizetype from = 0;
    for (qsizetype cr; (cr = text.indexOf(u'\r', from)) >= 0; from = cr + 1) {
        xml.writeCharacters(text.sliced(from, cr - from));
        xml.writeEntityReference(QStringLiteral("#13"));
    }
    xml.writeCharacters(text.sliced(from));
}

void writeTbxTextElement(QXmlStreamWriter &xml, const QString &name, const QString &text)
{
    xml.writeStartElement(name);
    writeTbxCharacters(xml, text);
    xml.writeEndElement();
}

} // namespace

QList<GlossaryTerm> readGlossaryCsv(QByteArrayView bytes)
{
    checkXmlFileSize(bytes.size());
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    if (decoder.hasError())
        throw LanguageError(QStringLiteral("the glossary is not UTF-8"));
    CsvReader csv(text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text);
    qint64 line = 1;
    if (csv.atEnd())
        throw LanguageError(
            QStringLiteral("the glossary is empty: it needs a header \"english,translation,status,note\""));
    const QStringList header = csv.row(line);
    const auto column = [&](const char *name) {
        for (qsizetype i = 0; i < header.size(); ++i) {
            if (header[i].trimmed().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return i;
        }
        return qsizetype(-1);
    };
    const qsizetype english = column("english");
    const qsizetype translation = column("translation");
    const qsizetype status = column("status");
    const qsizetype note = column("note");
    if (english < 0 || translation < 0)
        glossaryFailOnLine(1,
            QStringLiteral("the header names no columns \"english\" and \"translation\" (it reads \"%1\")")
                .arg(header.join(u',').left(80)));
    QList<GlossaryTerm> terms;
    while (!csv.atEnd()) {
        const QStringList fields = csv.row(line);
        if (fields.size() == 1 && fields[0].isEmpty())
            continue; // an empty line
        GlossaryTerm term;
        term.english = fields.value(english).trimmed();
        term.translation = fields.value(translation).trimmed();
        term.note = fields.value(note).trimmed();
        if (term.english.isEmpty())
            glossaryFailOnLine(line, QStringLiteral("a term without English"));
        const std::optional<TermStatus> read = termStatusFrom(fields.value(status));
        if (!read)
            glossaryFailOnLine(line,
                QStringLiteral("the status \"%1\" is none of preferred, forbidden, do-not-translate")
                    .arg(fields.value(status).left(40)));
        term.status = *read;
        if (term.status == TermStatus::DoNotTranslate && term.translation.isEmpty())
            term.translation = term.english;
        if (term.translation.isEmpty())
            glossaryFailOnLine(line, QStringLiteral("the term \"%1\" has no translation").arg(term.english.left(40)));
        terms.append(std::move(term));
    }
    return terms;
}

QByteArray writeGlossaryCsv(const QList<GlossaryTerm> &terms)
{
    QString text = QStringLiteral("english,translation,status,note\r\n");
    for (const GlossaryTerm &term : terms) {
        text += csvField(term.english) + u',' + csvField(term.translation) + u',' + termStatusName(term.status) + u','
            + csvField(term.note) + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

QList<GlossaryTerm> readGlossaryTbx(QByteArrayView bytes)
{
    checkXmlBounds(bytes);
    QXmlStreamReader xml(QByteArray::fromRawData(bytes.data(), bytes.size()));
    QList<GlossaryTerm> terms;
    QString fileLanguage;
    bool sawRoot = false;
    std::optional<QList<TbxLangSet>> entry;
    QString entryNote;
    std::optional<TbxLangSet> langSet;
    std::optional<TbxTerm> tig;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EntityReference)
            refuseUndefinedEntity(xml);
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = xml.name();
            if (!sawRoot) {
                if (name != QLatin1String("martif") && name != QLatin1String("tbx"))
                    tbxFailAt(xml, QStringLiteral("not a TBX file: the root element is <%1>").arg(name));
                fileLanguage = tbxLanguageOf(xml.attributes());
                sawRoot = true;
            } else if (name == QLatin1String("termEntry") || name == QLatin1String("conceptEntry")) {
                entry.emplace();
                entryNote.clear();
            } else if (name == QLatin1String("langSet") || name == QLatin1String("langSec")) {
                if (entry)
                    langSet = TbxLangSet { tbxLanguageOf(xml.attributes()), {} };
            } else if (name == QLatin1String("tig") || name == QLatin1String("ntig")
                || name == QLatin1String("termSec")) {
                if (langSet)
                    tig.emplace();
            } else if (name == QLatin1String("term") && tig) {
                tig->term = tbxElementText(xml);
            } else if (name == QLatin1String("termNote") && tig) {
                const QString type = xml.attributes().value(QStringLiteral("type")).toString();
                const QString value = tbxElementText(xml);
                if (type == kStatusNote && tbxStatus(value))
                    tig->status = tbxStatus(value);
                else if (type == kUsageNote
                    && (value.compare(kDoNotTranslate, Qt::CaseInsensitive) == 0
                        || value.compare(termStatusName(TermStatus::DoNotTranslate), Qt::CaseInsensitive) == 0))
                    tig->status = TermStatus::DoNotTranslate;
            } else if (name == QLatin1String("note") || name == QLatin1String("descrip")) {
                const QString text = tbxElementText(xml);
                if (tig)
                    tig->note = text;
                else if (entry)
                    entryNote = text;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const QStringView name = xml.name();
            if ((name == QLatin1String("tig") || name == QLatin1String("ntig") || name == QLatin1String("termSec"))
                && tig && langSet) {
                if (!tig->term.isEmpty())
                    langSet->terms.append(std::move(*tig));
                tig.reset();
            } else if ((name == QLatin1String("langSet") || name == QLatin1String("langSec")) && langSet && entry) {
                entry->append(std::move(*langSet));
                langSet.reset();
            } else if ((name == QLatin1String("termEntry") || name == QLatin1String("conceptEntry")) && entry) {
                // The English: the langSet of the file's language, else an
                // English one, else the first; the translation the first other.
                qsizetype source = -1;
                for (qsizetype i = 0; i < entry->size() && source < 0; ++i) {
                    const QString &language = (*entry)[i].language;
                    if (!fileLanguage.isEmpty() ? language.compare(fileLanguage, Qt::CaseInsensitive) == 0
                                                : tbxIsEnglish(language))
                        source = i;
                }
                if (source < 0)
                    source = 0;
                if (entry->size() >= 2 && !(*entry)[source].terms.isEmpty()) {
                    const TbxTerm &english = (*entry)[source].terms.front();
                    const TbxLangSet &target = (*entry)[source == 0 ? 1 : 0];
                    for (const TbxTerm &translation : target.terms) {
                        GlossaryTerm term { english.term, translation.term,
                            translation.status.value_or(english.status.value_or(TermStatus::Preferred)),
                            !translation.note.isEmpty() ? translation.note
                                                        : (!english.note.isEmpty() ? english.note : entryNote) };
                        terms.append(std::move(term));
                    }
                }
                entry.reset();
            }
        }
    }
    if (xml.hasError())
        tbxFailAt(xml, xml.errorString());
    if (!sawRoot)
        throw LanguageError(QStringLiteral("not a TBX file: no root element"));
    return terms;
}

QByteArray writeGlossaryTbx(const QList<GlossaryTerm> &terms, const QString &language)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(4);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral(
        "<!DOCTYPE martif PUBLIC \"ISO 12200:1999A//DTD MARTIF core (DXFcdV04)//EN\" \"TBXcdv04.dtd\">"));
    xml.writeStartElement(QStringLiteral("martif"));
    xml.writeAttribute(QStringLiteral("type"), QStringLiteral("TBX"));
    xml.writeAttribute(QStringLiteral("xml:lang"), QStringLiteral("en"));
    xml.writeStartElement(QStringLiteral("martifHeader"));
    xml.writeStartElement(QStringLiteral("fileDesc"));
    xml.writeStartElement(QStringLiteral("sourceDesc"));
    xml.writeTextElement(QStringLiteral("p"), QStringLiteral("ORVA Text Editor glossary"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("text"));
    xml.writeStartElement(QStringLiteral("body"));
    int id = 0;
    for (const GlossaryTerm &term : terms) {
        xml.writeStartElement(QStringLiteral("termEntry"));
        xml.writeAttribute(QStringLiteral("id"), QStringLiteral("t%1").arg(++id));
        xml.writeStartElement(QStringLiteral("langSet"));
        xml.writeAttribute(QStringLiteral("xml:lang"), QStringLiteral("en"));
        xml.writeStartElement(QStringLiteral("tig"));
        writeTbxTextElement(xml, QStringLiteral("term"), term.english);
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("langSet"));
        xml.writeAttribute(QStringLiteral("xml:lang"), language.isEmpty() ? QStringLiteral("xx") : language);
        xml.writeStartElement(QStringLiteral("tig"));
        writeTbxTextElement(xml, QStringLiteral("term"), term.translation);
        const auto termNote = [&](const QString &type, const QString &value) {
            xml.writeStartElement(QStringLiteral("termNote"));
            xml.writeAttribute(QStringLiteral("type"), type);
            xml.writeCharacters(value);
            xml.writeEndElement();
        };
        if (term.status == TermStatus::Forbidden)
            termNote(kStatusNote, QStringLiteral("deprecatedTerm-admn-sts"));
        else if (term.status == TermStatus::Preferred)
            termNote(kStatusNote, QStringLiteral("preferredTerm-admn-sts"));
        else
            termNote(kUsageNote, kDoNotTranslate);
        if (!term.note.isEmpty())
            writeTbxTextElement(xml, QStringLiteral("note"), term.note);
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    return bytes;
}

bool isTbxName(const QString &path)
{
    return path.endsWith(QLatin1String(".tbx"), Qt::CaseInsensitive);
}

QList<GlossaryTerm> readGlossaryFile(const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QByteArray bytes = readWholeFile(
        path, Pipes::Refused,
        [&](const InputFailure &failure) {
            throw LanguageError(
                QStringLiteral("%1 cannot be read (%2)")
                    .arg(shown, failure.systemText.isEmpty() ? inputKindName(failure.kind) : failure.systemText));
        },
        [](QByteArrayView, qint64 size) { checkXmlFileSize(size); });
    try {
        return isTbxName(path) ? readGlossaryTbx(bytes) : readGlossaryCsv(bytes);
    } catch (const LanguageError &error) {
        throw LanguageError(QStringLiteral("%1: %2").arg(shown, error.message()));
    }
}

void writeGlossaryFile(const QString &path, const QList<GlossaryTerm> &terms, const QString &language)
{
    writeFileAtomically(path, isTbxName(path) ? writeGlossaryTbx(terms, language) : writeGlossaryCsv(terms));
}

} // namespace orva
