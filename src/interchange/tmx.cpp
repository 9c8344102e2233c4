#include "tmx.h"

#include "exchangeformat.h"

#include "interchange.h"
#include "language/standardtext.h"
#include "xliff.h"

#include <QXmlStreamWriter>

namespace orva {

namespace {

void writeVariant(QXmlStreamWriter &xml, const QString &language, const QString &text)
{
    xml.writeStartElement(QStringLiteral("tuv"));
    xml.writeAttribute(QStringLiteral("xml:lang"), language);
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
    xml.writeEmptyElement(QStringLiteral("header"));
    xml.writeAttribute(QStringLiteral("creationtool"), QStringLiteral("lngtool"));
    xml.writeAttribute(QStringLiteral("creationtoolversion"), editorVersionText());
    xml.writeAttribute(QStringLiteral("segtype"), QStringLiteral("block"));
    xml.writeAttribute(QStringLiteral("o-tmf"), QStringLiteral("ORVA language file"));
    xml.writeAttribute(QStringLiteral("adminlang"), QStringLiteral("en"));
    xml.writeAttribute(QStringLiteral("srclang"), QStringLiteral("en"));
    xml.writeAttribute(QStringLiteral("datatype"), QStringLiteral("plaintext"));
    xml.writeStartElement(QStringLiteral("body"));

    for (Section section : recordOrder()) {
        for (int i = 0; i < standard.entryCount(section); ++i) {
            const QString &source = standard.entry(section, i);
            if (source.isEmpty() || !xmlCanCarry(source))
                continue;
            QList<std::pair<QString, QString>> translations;
            for (const TmxLanguage &language : languages) {
                if (i >= language.record.entryCount(section))
                    continue;
                const QString &text = language.record.entry(section, i);
                if (text == source || text.isEmpty())
                    continue;
                if (!xmlCanCarry(text)) {
                    ++content.notCarried;
                    continue;
                }
                translations.append({ language.language, text });
            }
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

} // namespace orva

namespace orva {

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
