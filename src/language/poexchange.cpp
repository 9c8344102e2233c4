/*
 * Turns exchange units into PO messages and PO messages back into translations. Texts pass through
 * toToolString on the way out and fromToolString on the way in, and what the string alone cannot
 * tell travels beside it as message flags. Both directions must therefore use the same flag names.
 * The code page goes into the header as decimal text and comes back unparsed.
 */
#include "poexchange.h"

#include "standardtext.h"

namespace orva {

namespace {

const QString kFuzzyFlag = QStringLiteral("fuzzy");
const QString kCodePageField = QStringLiteral("X-Orva-Codepage");

// A header line ends at a line feed: control characters of a version text
// would break it, and the version there is for people only.
QString headerValue(QString value)
{
    for (QChar &c : value) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QChar::ReplacementCharacter;
    }
    return value;
}

} // namespace

bool poCanCarry(QStringView text)
{
    return !text.contains(QChar(0));
}

PoFile poFromUnits(const QList<ExchangeUnit> &units, const PoExport &options)
{
    PoFile po;
    // One arg call fills all the places in a single pass, so a version text that itself contains
    // "%2" is not substituted again.
    po.header = QStringLiteral("Project-Id-Version: ORVA %1\n"
                               "Language: %2\n"
                               "MIME-Version: 1.0\n"
                               "Content-Type: text/plain; charset=UTF-8\n"
                               "Content-Transfer-Encoding: 8bit\n"
                               "X-Generator: lngtool %3\n"
                               "X-Orva-Version: %1\n"
                               "%4: %5\n")
                    .arg(headerValue(options.version), headerValue(options.language), editorVersionText(),
                        kCodePageField, QString::number(options.codePage));
    for (const ExchangeUnit &unit : units) {
        PoMessage message;
        message.extractedComments = conventionNotes(unit);
        message.context = unit.context;
        message.id = toToolString(unit.source).string;
        QString string;
        // Without options.all, an untranslated unit keeps an empty string and gets no flag, which
        // is what sets it apart from a text emptied on purpose.
        if (unit.isTranslated() || options.all) {
            const ToolString text = toToolString(unit.text);
            string = text.string;
            if (text.bareLineFeeds)
                message.flags.append(kBareLineFeedsFlag);
            if (unit.text.isEmpty())
                message.flags.append(kEmptiedFlag);
        }
        message.strings = QStringList { string };
        po.messages.append(message);
    }
    return po;
}

QList<IncomingTranslation> translationsFromPo(const PoFile &po)
{
    QList<IncomingTranslation> translations;
    for (const PoMessage &message : po.messages) {
        IncomingTranslation translation;
        translation.where = QStringLiteral("line %1").arg(message.line);
        translation.context = message.context.value_or(QString());
        // The bare line feed flag is set from the unit's text and not its source, so it is applied
        // to the target alone.
        translation.source = fromToolString(message.id, false);
        // A message without strings gives an empty target here instead of an index error.
        translation.target = fromToolString(message.strings.value(0), message.hasFlag(kBareLineFeedsFlag));
        translation.emptied = message.hasFlag(kEmptiedFlag);
        translation.fuzzy = message.hasFlag(kFuzzyFlag);
        translation.plural = message.idPlural.has_value();
        translations.append(translation);
    }
    return translations;
}

std::optional<QString> poCodePage(const PoFile &po)
{
    return po.headerField(kCodePageField);
}

} // namespace orva
