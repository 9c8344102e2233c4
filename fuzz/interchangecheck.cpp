// The readers of files that come back from translation tools (PO, XLIFF),
// the TMX writer and the TMX reader, under the fuzzer. See fuzztarget.h.

#include "fuzztarget.h"
#include "lngcheck.h"

#include "interchange/interchange.h"
#include "interchange/poexchange.h"
#include "interchange/pofile.h"
#include "interchange/tmx.h"
#include "interchange/xliff.h"
#include "interchange/xmlbounds.h"
#include "language/codepage.h"
#include "language/languageerror.h"

#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>

namespace orva::fuzz {

namespace {

constexpr int kWestern = 1252;
constexpr int kSampleUpperBound = 9;

// The built-in record cut to the first entries of each section: the readers,
// the import and the writer take the same ways for it as for the whole one,
// many times faster, so that the fuzzer tries far more inputs.
const LanguageRecord &sampleStandard()
{
    static const LanguageRecord record = [] {
        LanguageRecord cut = builtInRecord();
        for (Section section : recordOrder())
            cut.resizeSection(section, std::min(cut.upperBound(section), kSampleUpperBound));
        return cut;
    }();
    return record;
}

// A German file as a translator leaves it: the texts that the readers and
// writers treat each in their own way.
LanguageRecord translatedRecord()
{
    LanguageRecord record = sampleStandard();
    record.setEntry(Section::Messages, 5, QStringLiteral("Fehler !*! beim Drucken"));
    record.setEntry(Section::Messages, 6, QStringLiteral("Zeile eins\r\nZeile zwei\r\n"));
    record.setEntry(Section::Messages, 7, QStringLiteral("nur\nZeilenvorschub\rund Wagenrücklauf"));
    record.setEntry(Section::Main, 0, QStringLiteral("&Datei"));
    record.setEntry(Section::Main, 1, QString());
    record.setEntry(Section::Main, 2, QStringLiteral("<a> & \"b\" ]]> 'c'"));
    record.setEntry(Section::Main, 3, QStringLiteral("Steuerzeichen \x01 und \t Tab"));
    record.setEntry(Section::Customers, 0, QStringLiteral("\r\nvorn umbrochen"));
    return record;
}

QList<ExchangeUnit> unitsOf(const LanguageRecord &record, bool (*canCarry)(QStringView))
{
    return exchangeUnits(record, sampleStandard(), canCarry).units;
}

[[nodiscard]] QString refusal(const LanguageError &error)
{
    return error.message().isEmpty() ? QStringLiteral("a refusal without a message") : QString();
}

// PO ------------------------------------------------------------------------

bool holdsNul(const PoMessage &message)
{
    const auto nul = [](const QString &text) { return text.contains(QChar(0)); };
    return (message.context && nul(*message.context)) || nul(message.id) || (message.idPlural && nul(*message.idPlural))
        || std::any_of(message.strings.begin(), message.strings.end(), nul);
}

bool sameMessages(const PoFile &a, const PoFile &b)
{
    if (a.messages.size() != b.messages.size())
        return false;
    for (qsizetype i = 0; i < a.messages.size(); ++i) {
        const PoMessage &x = a.messages[i];
        const PoMessage &y = b.messages[i];
        if (x.context != y.context || x.id != y.id || x.idPlural != y.idPlural || x.strings != y.strings
            || x.flags != y.flags || x.extractedComments != y.extractedComments)
            return false;
    }
    return true;
}

QList<SeedInput> poSeeds()
{
    const LanguageRecord record = translatedRecord();
    const QList<ExchangeUnit> units = unitsOf(record, poCanCarry);
    QList<SeedInput> seeds;
    seeds.append({ QStringLiteral("translated"),
        writePo(poFromUnits(units, PoExport { QStringLiteral("de"), record.version(), kWestern, false })) });
    seeds.append({ QStringLiteral("all"),
        writePo(poFromUnits(units, PoExport { QStringLiteral("pt_BR"), record.version(), kWestern, true })) });
    // What other tools write and ours does not: a charset other than UTF-8,
    // a plural, an obsolete message, octal and hex escapes, CR LF lines.
    seeds.append({ QStringLiteral("latin2-plural-obsolete"),
        QByteArray("msgid \"\"\r\nmsgstr \"\"\r\n\"Content-Type: text/plain; charset=ISO-8859-2\\n\"\r\n"
                   "\"X-Orva-Codepage: 1250\\n\"\r\n\r\n"
                   "#, fuzzy\r\nmsgctxt \"Messages/29\"\r\nmsgid \"Printing\"\r\nmsgstr \"Tisk \xB9\\101\\x42\"\r\n\r\n"
                   "msgid \"file\"\r\nmsgid_plural \"files\"\r\nmsgstr[0] \"soubor\"\r\nmsgstr[1] \"soubory\"\r\n\r\n"
                   "#~ msgid \"old\"\r\n#~ msgstr \"star\xE9\"\r\n") });
    seeds.append({ QStringLiteral("bom-continued-strings"),
        QByteArray("\xEF\xBB\xBFmsgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                   "#. orva-empty\nmsgctxt \"Main/1\"\nmsgid \"\"\n\"&File\"\nmsgstr \"\"\n\n"
                   "msgctxt \"Main/0\"\nmsgid \"&File\"\nmsgstr \"\"\n\"&Da\"\n\"tei\"\n") });
    return seeds;
}

// A refused file must be a LanguageError with a message; a PO file read must
// write back and read back to the same messages (unless a string holds a
// NUL, which a PO string cannot); the import must take any translations
// without fault.
QString checkPo(QByteArrayView file)
{
    PoFile po;
    try {
        po = readPo(file);
    } catch (const LanguageError &error) {
        return refusal(error);
    }
    try {
        importTranslations(
            sampleStandard(), sampleStandard(), translationsFromPo(po), *CodePage::fromNumber(kWestern), {});
    } catch (const LanguageError &error) {
        return QStringLiteral("the import of a PO file read failed: %1").arg(error.message());
    }
    if (std::any_of(po.messages.begin(), po.messages.end(), holdsNul))
        return {};
    // The messages, not the header: the writer writes UTF-8 whatever the
    // file's charset was.
    po.header = QStringLiteral("Content-Type: text/plain; charset=UTF-8\n");
    PoFile back;
    try {
        back = readPo(writePo(po));
    } catch (const LanguageError &error) {
        return QStringLiteral("a written PO file does not read back: %1").arg(error.message());
    }
    if (!sameMessages(po, back))
        return QStringLiteral("a PO file reads back to other messages");
    return {};
}

// Memory and exchange files at and past the XML readers' bounds: an element
// with as many attributes as allowed and one more, an external entity, a
// text as long as a language file holds. The fuzzer mutates from them, so
// that the bounds' scan meets every shape near them.

QByteArray manyAttributes(int count)
{
    QByteArray list;
    for (int i = 0; i < count; ++i)
        list += " x-" + QByteArray::number(i) + "=\"v\"";
    return list;
}

QByteArray xliffOfOneUnit(const QByteArray &doctype, const QByteArray &attributes, const QByteArray &target)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + doctype
        + "<xliff version=\"1.2\"><file original=\"de.lng\" source-language=\"en\" datatype=\"plaintext\"><body>\n"
          "<trans-unit id=\"Messages/1\""
        + attributes + ">\n<source>Open</source>\n<target state=\"translated\">" + target
        + "</target>\n</trans-unit>\n</body></file></xliff>\n";
}

QByteArray tmxOfOneUnit(const QByteArray &doctype, const QByteArray &attributes, const QByteArray &target)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + doctype
        + "<tmx version=\"1.4\"><header srclang=\"en\"/><body>\n<tu tuid=\"Messages/1\"" + attributes
        + ">\n<tuv xml:lang=\"en\"><seg>Open</seg></tuv>\n<tuv xml:lang=\"de\"><seg>" + target
        + "</seg></tuv>\n</tu>\n</body></tmx>\n";
}

using OneUnit = QByteArray (*)(const QByteArray &, const QByteArray &, const QByteArray &);

QList<SeedInput> boundSeeds(OneUnit document)
{
    return {
        { QStringLiteral("attributes-at-the-bound"), document({}, manyAttributes(kXmlAttributeLimit - 1), "Offen") },
        { QStringLiteral("attributes-past-the-bound"), document({}, manyAttributes(kXmlAttributeLimit), "Offen") },
        { QStringLiteral("external-entity"),
            document("<!DOCTYPE x [\n<!ENTITY e SYSTEM \"file:///etc/passwd\">\n<!ATTLIST tu a CDATA \"d\">\n]>\n", {},
                "Offen &e;") },
        { QStringLiteral("longest-text"), document({}, {}, QByteArray(kXmlTextLimit, 'x')) },
    };
}

// A text read is never longer than the bound.
[[nodiscard]] QString checkTextBound(const QString &text, const QString &where)
{
    return text.size() > kXmlTextLimit
        ? QStringLiteral("a text of %1 characters read at %2").arg(text.size()).arg(where)
        : QString();
}

// XLIFF ---------------------------------------------------------------------

QList<SeedInput> xliffSeeds()
{
    const LanguageRecord record = translatedRecord();
    const QList<ExchangeUnit> units = unitsOf(record, xmlCanCarry);
    const XliffExport german { QStringLiteral("de.lng"), QStringLiteral("de"), record.version(), kWestern, false };
    XliffExport all = german;
    all.all = true;
    all.language.clear();
    return QList<SeedInput> {
        { QStringLiteral("translated"), writeXliff(units, german) },
        { QStringLiteral("all-without-language"), writeXliff(units, all) },
        { QStringLiteral("no-units"), writeXliff({}, german) },
    }
    + boundSeeds(xliffOfOneUnit);
}

// A refused file must be a LanguageError with a message; the import, with
// fuzzy translations and findings taken, must take any translations read.
QString checkXliff(QByteArrayView file)
{
    XliffContent xliff;
    try {
        xliff = readXliff(file);
    } catch (const LanguageError &error) {
        return refusal(error);
    }
    for (const IncomingTranslation &translation : std::as_const(xliff.translations)) {
        if (const QString problem = checkTextBound(translation.target, translation.where); !problem.isEmpty())
            return problem;
    }
    try {
        importTranslations(sampleStandard(), sampleStandard(), xliff.translations, *CodePage::fromNumber(kWestern),
            ImportOptions { true, true });
    } catch (const LanguageError &error) {
        return QStringLiteral("the import of an XLIFF file read failed: %1").arg(error.message());
    }
    return {};
}

// TMX -----------------------------------------------------------------------
//
// lngtool writes translation memories from language files. What a hostile
// file can do there is hand the writer any texts. The input is a byte that
// picks the language tag, one that picks the code page, then texts in that
// page separated by NUL bytes, which become the file's first entries in
// record order. The TMX reader (for the editor's translation memories) gets
// any bytes in a target of its own, below.

const QStringList &tmxLanguages()
{
    static const QStringList tags = { QStringLiteral("de"), QStringLiteral("pt-BR"), QStringLiteral("zh-Hant-TW"),
        QStringLiteral("ja"), QStringLiteral("x-klingon") };
    return tags;
}

QList<EntryRef> entriesInRecordOrder(const LanguageRecord &record)
{
    QList<EntryRef> entries;
    for (Section section : recordOrder())
        for (int i = 0; i < record.entryCount(section); ++i)
            entries.append(EntryRef { section, i });
    return entries;
}

QByteArray tmxInput(int language, int codePage, const QStringList &texts)
{
    const CodePage page = *CodePage::fromNumber(codePage);
    QByteArray input;
    input.append(char(language));
    input.append(char(CodePage::allNumbers().indexOf(codePage)));
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i > 0)
            input.append('\0');
        input.append(page.encode(texts[i]));
    }
    return input;
}

QList<SeedInput> tmxSeeds()
{
    // The sample's changed texts, which stand among the first entries of
    // Messages and Main in the record's order.
    const LanguageRecord record = translatedRecord();
    QStringList texts;
    for (const EntryRef &entry : entriesInRecordOrder(record)) {
        if (texts.size() == 200)
            break;
        texts.append(record.entry(entry.section, entry.index));
    }
    return {
        { QStringLiteral("translated-1252"), tmxInput(0, kWestern, texts) },
        { QStringLiteral("double-byte-932"),
            tmxInput(3, 932, { QStringLiteral("日本語のテキスト\r\n!*!"), QStringLiteral("&ファイル") }) },
        { QStringLiteral("not-carried"), tmxInput(1, 1250, { QStringLiteral("\x02\x1f"), QStringLiteral("ok") }) },
    };
}

// The document must be well-formed XML with one tu per unit counted; each tu
// holds the English text and the translation of its entry, which read back
// as the texts given (line breaks as the writer maps them); texts that XML
// cannot hold are counted, not written. The TMX reader reads every unit back
// with the texts as given, except where the writer's line breaks cannot
// tell: a text with lone line feeds and no CR LF, or a CR before a CR LF.
QString checkTmx(QByteArrayView input)
{
    if (input.size() < 2)
        return {};
    const QString language = tmxLanguages()[static_cast<unsigned char>(input[0]) % tmxLanguages().size()];
    const QList<int> numbers = CodePage::allNumbers();
    const CodePage codePage = *CodePage::fromNumber(numbers[static_cast<unsigned char>(input[1]) % numbers.size()]);

    const LanguageRecord &standard = sampleStandard();
    LanguageRecord record = standard;
    static const QList<EntryRef> entries = entriesInRecordOrder(standard);
    const QList<QByteArrayView> pieces = [&] {
        QList<QByteArrayView> list;
        QByteArrayView rest = input.sliced(2);
        for (qsizetype nul; (nul = rest.indexOf('\0')) >= 0; rest = rest.sliced(nul + 1))
            list.append(rest.first(nul));
        list.append(rest);
        return list;
    }();
    for (qsizetype i = 0; i < pieces.size() && i < entries.size(); ++i)
        record.setEntry(entries[i].section, entries[i].index, codePage.decode(pieces[i]));

    // What the writer must write: entry context to translation, and how
    // many translations it cannot carry.
    QHash<QString, QString> expected;
    int notCarried = 0;
    for (const EntryRef &entry : entries) {
        const QString &source = standard.entry(entry.section, entry.index);
        const QString text = record.entry(entry.section, entry.index);
        if (source.isEmpty() || !xmlCanCarry(source) || text == source || text.isEmpty())
            continue;
        if (!xmlCanCarry(text))
            ++notCarried;
        else
            expected.insert(entryContext(entry), toToolString(text).string);
    }

    const TmxContent tmx = writeTmx(standard, { TmxLanguage { language, record } });
    if (tmx.notCarried != notCarried)
        return QStringLiteral("the memory counts %1 texts not carried, not %2").arg(tmx.notCarried).arg(notCarried);
    if (tmx.unitCount != expected.size())
        return QStringLiteral("the memory counts %1 units for %2 translations").arg(tmx.unitCount).arg(expected.size());

    QXmlStreamReader xml(tmx.document);
    int units = 0;
    QString tuid;
    QString lang;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("tu")) {
            tuid = xml.attributes().value(QLatin1String("tuid")).toString();
            ++units;
        } else if (xml.name() == QLatin1String("tuv")) {
            lang = xml.attributes().value(QLatin1String("xml:lang")).toString();
        } else if (xml.name() == QLatin1String("seg")) {
            const QString seg = xml.readElementText();
            if (lang == language && expected.value(tuid) != seg)
                return QStringLiteral("the tu %1 holds a translation that reads back otherwise").arg(tuid);
            if (lang != language && lang != QLatin1String("en"))
                return QStringLiteral("the tu %1 holds a variant in %2").arg(tuid, lang);
        }
    }
    if (xml.hasError())
        return QStringLiteral("the memory is not well-formed XML: %1 at line %2")
            .arg(xml.errorString())
            .arg(xml.lineNumber());
    if (units != expected.size())
        return QStringLiteral("the memory holds %1 tu elements for %2 units").arg(units).arg(expected.size());

    TmxMemory memory;
    try {
        memory = readTmx(tmx.document);
    } catch (const LanguageError &error) {
        return QStringLiteral("the TMX reader refuses the memory: %1").arg(error.message());
    }
    if (memory.units.size() != expected.size())
        return QStringLiteral("the TMX reader finds %1 units of %2").arg(memory.units.size()).arg(expected.size());
    const auto tellsLineBreaks = [](const QString &text) {
        const bool loneLineFeed = toToolString(text).bareLineFeeds;
        return !(loneLineFeed && !text.contains(QLatin1String("\r\n"))) && !text.contains(QLatin1String("\r\r\n"));
    };
    for (const TmxUnit &unit : std::as_const(memory.units)) {
        const std::optional<EntryRef> entry = entryFromContext(unit.id);
        if (!entry)
            return QStringLiteral("the TMX reader finds a unit named %1").arg(unit.id);
        const QString source = standard.entry(entry->section, entry->index);
        const QString text = record.entry(entry->section, entry->index);
        if (tellsLineBreaks(source) && unit.text(u"en") != source)
            return QStringLiteral("the TMX reader reads the English of %1 otherwise").arg(unit.id);
        if (tellsLineBreaks(text) && unit.text(language) != text)
            return QStringLiteral("the TMX reader reads the translation of %1 otherwise").arg(unit.id);
    }
    return {};
}

// TMX reader ------------------------------------------------------------------
//
// Any bytes as a translation memory the translator adds to the editor. A
// refusal is a LanguageError that names the line, or says the file is no
// TMX; a memory read has units with at least one variant each and their
// lines in the file.

QList<SeedInput> tmxReadSeeds()
{
    const LanguageRecord record = translatedRecord();
    return QList<SeedInput> {
        { QStringLiteral("written"),
            writeTmx(sampleStandard(), { TmxLanguage { QStringLiteral("de"), record } }).document },
        { QStringLiteral("foreign"),
            QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tmx version=\"1.4\">\n"
                       "<header srclang=\"en-US\" segtype=\"sentence\"><note>n</note><ude name=\"u\"/></header>\n"
                       "<body><tu tuid=\"1\"><prop type=\"x\">p</prop>\n"
                       "<tuv xml:lang=\"en-US\"><seg>Print <bpt i=\"1\">&lt;b&gt;</bpt>all<ept i=\"1\">&lt;/b&gt;</ept>"
                       "<ph><sub>s</sub></ph></seg></tuv>\n"
                       "<tuv lang=\"de\"><seg>Alle <hi>drucken</hi>&#13;&#10;!*!</seg></tuv></tu></body></tmx>\n") },
        { QStringLiteral("latin1"),
            QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><tmx><body><tu><tuv xml:lang=\"fr\">"
                       "<seg>Fran\xe7"
                       "ais</seg></tuv></tu></body></tmx>") },
        { QStringLiteral("broken"), QByteArray("<tmx><body><tu><tuv><seg>a</tuv></tu></body></tmx>") },
    }
    + boundSeeds(tmxOfOneUnit);
}

QString checkTmxRead(QByteArrayView input)
{
    TmxMemory memory;
    try {
        memory = readTmx(input.toByteArray());
    } catch (const LanguageError &error) {
        if (!error.message().startsWith(QLatin1String("line "))
            && !error.message().startsWith(QLatin1String("not a TMX")))
            return QStringLiteral("the refusal names no line: %1").arg(error.message());
        return {};
    }
    for (const TmxUnit &unit : std::as_const(memory.units)) {
        if (unit.variants.isEmpty())
            return QStringLiteral("a unit without variants at line %1").arg(unit.line);
        if (unit.line < 1)
            return QStringLiteral("a unit at line %1").arg(unit.line);
        for (const TmxVariant &variant : unit.variants) {
            if (const QString problem = checkTextBound(variant.text, QStringLiteral("line %1").arg(unit.line));
                !problem.isEmpty())
                return problem;
        }
    }
    return {};
}

void prepareInterchange()
{
    prepareCodePages();
    sampleStandard();
}

} // namespace

const FuzzTarget &poTarget()
{
    static const FuzzTarget target { "po", poSeeds, prepareInterchange, checkPo };
    return target;
}

const FuzzTarget &xliffTarget()
{
    static const FuzzTarget target { "xliff", xliffSeeds, prepareInterchange, checkXliff };
    return target;
}

const FuzzTarget &tmxTarget()
{
    static const FuzzTarget target { "tmx", tmxSeeds, prepareInterchange, checkTmx };
    return target;
}

const FuzzTarget &tmxReadTarget()
{
    static const FuzzTarget target { "tmx_read", tmxReadSeeds, prepareInterchange, checkTmxRead };
    return target;
}

} // namespace orva::fuzz
