#include "poexchange.h"

#include "exchangeformat.h"

#include "language/standardtext.h"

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

// The colon must follow the marker directly, so a comment starting with a longer word of the same
// beginning does not match.
bool hasMarker(const PoMessage &message, const QString &marker)
{
    return std::any_of(message.extractedComments.begin(), message.extractedComments.end(),
        [&](const QString &comment) { return comment.startsWith(marker + QLatin1Char(':')); });
}

} // namespace

bool poCanCarry(QStringView text)
{
    return !text.contains(QChar(0));
}

PoFile poFromUnits(const QList<ExchangeUnit> &units, const PoExport &options)
{
    PoFile po;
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
        if (unit.isTranslated() || options.all) {
            const ToolString text = toToolString(unit.text);
            string = text.string;
            if (text.bareLineFeeds)
                message.extractedComments.append(kBareLineFeedsMarker
                    + QStringLiteral(": each \"\\n\" here is a line feed on its own, "
                                     "not the usual CR LF."));
            if (unit.text.isEmpty())
                message.extractedComments.append(kEmptiedMarker
                    + QStringLiteral(": the text is empty on purpose; an empty "
                                     "translation keeps it empty."));
            // gettext's checks (msgfmt -c) refuse a translation that begins
            // or ends with a line break where the English does not, unless
            // the message is fuzzy; such a text needs a look anyway.
            const auto edge = [](const QString &string, bool atEnd) {
                return atEnd ? string.endsWith(QLatin1Char('\n')) : string.startsWith(QLatin1Char('\n'));
            };
            if (edge(message.id, false) != edge(string, false) || edge(message.id, true) != edge(string, true)) {
                message.flags.prepend(kFuzzyFlag);
                message.extractedComments.append(
                    QStringLiteral("The text begins or ends with a line break where the English does not, so it is "
                                   "marked fuzzy: import takes it only with --fuzzy."));
            }
            // A translation to be looked at again is what gettext calls fuzzy.
            if (unit.notes.state == ReviewState::NeedsReview && !message.hasFlag(kFuzzyFlag))
                message.flags.prepend(kFuzzyFlag);
        }
        // The translator's note, a comment line for each of its lines.
        if (!unit.notes.note.isEmpty())
            message.translatorComments = QString(unit.notes.note)
                                             .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                             .replace(u'\r', u'\n')
                                             .split(u'\n');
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
        translation.source = fromToolString(message.id, false);
        translation.target = fromToolString(message.strings.value(0), hasMarker(message, kBareLineFeedsMarker));
        translation.emptied = hasMarker(message, kEmptiedMarker);
        translation.fuzzy = message.hasFlag(kFuzzyFlag);
        translation.note = message.translatorComments.join(u'\n');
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

namespace orva {

// exportMemory stays unset: this format handles the units of one language file, not a translation
// memory.
ExchangeFormat poFormat()
{
    ExchangeFormat format;
    format.name = QStringLiteral("po");
    format.extension = QStringLiteral("po");
    format.holder = QStringLiteral("PO");
    format.lostCharacter = QStringLiteral("a NUL character");
    format.canCarry = poCanCarry;
    format.exportUnits = [](const QList<ExchangeUnit> &units, const ExportOptions &options) {
        return writePo(poFromUnits(units, PoExport { options.language, options.version, options.codePage, options.all }));
    };
    format.importTranslations = [](QByteArrayView bytes) {
        const PoFile po = readPo(bytes);
        return IncomingFile { poCodePage(po), translationsFromPo(po) };
    };
    return format;
}

} // namespace orva
