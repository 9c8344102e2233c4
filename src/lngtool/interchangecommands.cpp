#include "interchangecommands.h"

#include "lngtool.h"
#include "toolfiles.h"

#include "interchange/exchangeformat.h"
#include "interchange/interchange.h"
#include "interchange/xmlbounds.h"
#include "language/atomicfile.h"
#include "language/codepagedetector.h"
#include "language/entrynotes.h"
#include "language/fileinput.h"
#include "language/languageerror.h"
#include "language/languagefile.h"
#include "language/languagetag.h"
#include "language/nativepath.h"
#include "language/standardtext.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>

namespace orva {

namespace {

const QString kExport = QStringLiteral("export-");
const QString kImport = QStringLiteral("import-");

// What a command does, and with which format.
struct Command {
    // Not null in a Command that commandNamed returns; memory() relies on that for exports.
    const ExchangeFormat *format = nullptr;
    bool import = false;
    // A format that has exportMemory counts as a memory format even if it has exportUnits too, so
    // its export takes the way of exportMemory.
    bool memory() const { return !import && format->exportMemory; }
};

// Gives nullopt for a name without one of the two prefixes, for a format the table does not hold,
// and for a format that cannot go in the direction asked for.
std::optional<Command> commandNamed(const QString &name)
{
    const bool import = name.startsWith(kImport);
    if (!import && !name.startsWith(kExport))
        return std::nullopt;
    // The prefix was found above, so the name is at least as long as what is cut off here.
    const ExchangeFormat *format = exchangeFormat(QStringView(name).sliced(import ? kImport.size() : kExport.size()));
    if (!format)
        return std::nullopt;
    if (import ? !format->importTranslations : !(format->exportUnits || format->exportMemory))
        return std::nullopt;
    return Command { format, import };
}

// Every command, in the table's order, each format's export before its import.
QStringList commandNames(const std::function<bool(const Command &)> &takes)
{
    QStringList names;
    for (const ExchangeFormat &format : exchangeFormats()) {
        for (const bool import : { false, true }) {
            const QString name = (import ? kImport : kExport) + format.name;
            // A format that lacks this direction gives no command, so its name drops out before
            // takes is asked.
            const std::optional<Command> command = commandNamed(name);
            if (command && takes(*command))
                names.append(name);
        }
    }
    return names;
}

// Like the option functions below, this builds its option on the first call and returns the same
// object from then on, so the parser and the lookups work with one definition.
const QCommandLineOption &outputOption()
{
    static const QCommandLineOption option(
        QStringList { QStringLiteral("o"), QStringLiteral("output") }, QString(), QStringLiteral("OUT"));
    return option;
}

// The value name is what makes QCommandLineParser expect a value after the option; --all, --fuzzy
// and --force have none and are plain switches.
const QCommandLineOption &intoOption()
{
    static const QCommandLineOption option(QStringLiteral("into"), QString(), QStringLiteral("FILE"));
    return option;
}

const QCommandLineOption &languageOption()
{
    static const QCommandLineOption option(QStringLiteral("language"), QString(), QStringLiteral("LANG"));
    return option;
}

const QCommandLineOption &allOption()
{
    static const QCommandLineOption option(QStringLiteral("all"));
    return option;
}

const QCommandLineOption &fuzzyOption()
{
    static const QCommandLineOption option(QStringLiteral("fuzzy"));
    return option;
}

const QCommandLineOption &forceOption()
{
    static const QCommandLineOption option(QStringLiteral("force"));
    return option;
}

struct OptionUse {
    // A reference will do because the option functions return static objects, which outlive the
    // table.
    const QCommandLineOption &option;
    QStringList commands; // the commands that take it
    bool repeatable = false; // given once per file, by the commands that read several
};

// Which commands take an option follows from what the commands do, not from their names, so a
// format added to the table finds its options here by itself. The list is worked out on the first
// call and kept.
const QList<OptionUse> &optionUses()
{
    const auto any = [](const Command &) { return true; };
    const auto imports = [](const Command &c) { return c.import; };
    const auto exports = [](const Command &c) { return !c.import; };
    const auto unitExports = [](const Command &c) { return !c.import && !c.memory(); };
    static const QList<OptionUse> uses = {
        { outputOption(), commandNames(any) },
        { intoOption(), commandNames(imports) },
        { languageOption(), commandNames(exports), true },
        { allOption(), commandNames(unitExports) },
        { fuzzyOption(), commandNames(imports) },
        { forceOption(), commandNames(imports) },
    };
    return uses;
}

QString optionName(const QCommandLineOption &option)
{
    // The first name stands for the option in messages, so the output option shows as "-o" and not
    // as "--output"; a name of one letter gets one dash.
    const QString name = option.names().first();
    return name.size() == 1 ? QStringLiteral("-") + name : QStringLiteral("--") + name;
}

// The tag comes back as it was typed, with "-" or "_"; callers that need one form change it
// themselves.
QString checkedLanguage(const QString &language)
{
    if (!isLanguageTag(language))
        fail(QStringLiteral("\"%1\" is not a language tag such as de, cs or pt_BR").arg(language));
    return language;
}

// QLocale is given the form with an underscore, so pt-BR becomes pt_BR first. The replacing is
// done on a copy because it changes the string in place.
CodePage codePageForLanguage(const QString &language)
{
    return CodePage::forLocale(QLocale(QString(language).replace(QLatin1Char('-'), QLatin1Char('_'))));
}

class Interchange {
public:
    Interchange(
        const QCommandLineParser &parser, const std::optional<CodePage> &codePage, QTextStream &out, QTextStream &err)
        : m_parser(parser)
        , m_codePage(codePage)
        , m_out(out)
        , m_err(err)
    {
    }

    int exportUnits(const ExchangeFormat &format, const QString &path)
    {
        const QString language
            = m_parser.isSet(languageOption()) ? checkedLanguage(m_parser.value(languageOption())) : QString();
        // A file's texts are in its language's code page; the system's is the
        // last resort, as for the other commands.
        const CodePage codePage = m_codePage ? *m_codePage
            : !language.isEmpty()            ? codePageForLanguage(language)
                                             : CodePage::forLocale(QLocale::system());
        QByteArray after;
        const LanguageRecord record = readRecordFile(path, codePage, &after);
        hintAtCodePage(path, record, codePage);
        // The notes file beside it: states and notes go along, and what is
        // marked as the same as the English is exported as translated.
        const NotesFileRead notes = readNotesFile(path, &record);
        if (!notes.problem.isEmpty())
            m_err << QStringLiteral("lngtool: %1: not read: %2\n").arg(notes.path, notes.problem);
        const ExchangeSet set = exchangeUnits(record, standardRecord(), format.canCarry, &notes.notes);

        QByteArray bytes;
        try {
            bytes = format.exportUnits(set.units,
                ExportOptions { QFileInfo(path).fileName(), language, record.version(), codePage.number(),
                    m_parser.isSet(allOption()) });
        } catch (const LanguageError &error) {
            failOn(path, error.message());
        }
        refuseToReplace(path);
        writeOutput(bytes);

        if (set.withoutStandardText > 0)
            m_err << QStringLiteral("lngtool: note: %1: %2 entries have no standard English text (Spare, entries "
                                    "beyond the editor's, empty standard texts) and were left out\n")
                         .arg(shownPath(path))
                         .arg(set.withoutStandardText);
        // They are no text; an import into the file keeps them.
        if (!after.isEmpty())
            m_err << QStringLiteral("lngtool: note: %1: the %2 bytes after the last section are no text and were "
                                    "left out; import leaves them as they are\n")
                         .arg(shownPath(path))
                         .arg(after.size());
        for (const EntryRef &entry : set.notCarried)
            m_err << QStringLiteral("lngtool: warning: %1: %2: %3 cannot hold the text (%4); it was left out and "
                                    "import leaves it as it is\n")
                         .arg(shownPath(path), entryDisplayName(entry), format.holder, format.lostCharacter);
        return kLngtoolOk;
    }

    int importUnits(const ExchangeFormat &format, const QString &toolPath)
    {
        if (!m_parser.isSet(intoOption()))
            fail(QStringLiteral("%1 needs --into FILE, the language file to write the translations into")
                     .arg(kImport + format.name));
        const QString into = m_parser.value(intoOption());
        const QString outPath = m_parser.isSet(outputOption()) ? m_parser.value(outputOption()) : into;
        refuseToReplace(toolPath);
        // An XML file past the readers' bound is refused before it is read
        // whole: by its size, or by what a pipe sent so far.
        const bool xml = format.holder == QLatin1String("XML");
        const bool regular = inputKindOf(toolPath) == InputKind::RegularFile;
        const QByteArray bytes = readToolInput(toolPath, [&](QByteArrayView soFar, qint64 size) {
            if (!xml)
                return;
            try {
                checkXmlFileSize(regular ? size : soFar.size());
            } catch (const LanguageError &error) {
                failOn(toolPath, error.message());
            }
        });

        IncomingFile incoming;
        try {
            incoming = format.importTranslations(bytes);
        } catch (const LanguageError &error) {
            failOn(toolPath, error.message());
        }
        const QList<IncomingTranslation> &translations = incoming.translations;
        const CodePage codePage = m_codePage ? *m_codePage : codePageNamed(incoming.codePage, toolPath);

        QByteArray after;
        const LanguageRecord record = readRecordFile(into, codePage, &after);
        // Most likely the wrong file, or one cut short: writing it would only
        // say "0 translations taken".
        if (translations.isEmpty()) {
            m_err
                << QStringLiteral("lngtool: %1: holds no translations; nothing was written\n").arg(shownPath(toolPath));
            return kLngtoolFindings;
        }
        const bool force = m_parser.isSet(forceOption());
        const ImportOutcome outcome = importTranslations(
            record, standardRecord(), translations, codePage, ImportOptions { m_parser.isSet(fuzzyOption()), force });
        for (const ImportFinding &finding : outcome.findings)
            m_err << QStringLiteral("lngtool: %1%2: %3: %4: %5\n")
                         .arg(force ? QStringLiteral("warning: ") : QString(), toolPath, finding.where,
                             finding.context.isEmpty() ? QStringLiteral("(no context)") : finding.context,
                             finding.problem);
        if (outcome.fuzzySkipped > 0)
            m_err << QStringLiteral("lngtool: note: %1: %2 (--fuzzy takes them)\n")
                         .arg(shownPath(toolPath),
                             outcome.fuzzySkipped == 1
                                 ? QStringLiteral("1 fuzzy translation was skipped")
                                 : QStringLiteral("%1 fuzzy translations were skipped").arg(outcome.fuzzySkipped));
        if (!outcome.findings.isEmpty() && !force) {
            m_err << QStringLiteral("lngtool: %1: %2 to mend; nothing was written (--force imports all the same)\n")
                         .arg(shownPath(toolPath),
                             outcome.findings.size() == 1 ? QStringLiteral("1 finding")
                                                          : QStringLiteral("%1 findings").arg(outcome.findings.size()));
            return kLngtoolFindings;
        }

        // The notes file of the file read: what the translations say goes in,
        // and it goes along to another output. One that does not read is
        // left as it is.
        const NotesFileRead notes = readNotesFile(into, &record);
        if (!notes.problem.isEmpty())
            m_err << QStringLiteral("lngtool: %1: not read: %2; it is left as it is\n")
                         .arg(shownPath(notes.path), notes.problem);
        const LanguageNotes newNotes = notes.problem.isEmpty()
            ? notesAfterImport(notes.notes, record, outcome, standardRecord())
            : LanguageNotes();

        const int otherNames = otherNamesOf(outPath);
        const LossyEntries lossy
            = writeLanguageFile(outPath, outcome.record, codePage, nullptr, backupFor(m_parser), after);
        warnOfSplitLinks(m_err, outPath, otherNames);
        if (notes.problem.isEmpty() && (newNotes != notes.notes || notesPathFor(outPath) != notes.path))
            writeNotesFile(outPath, newNotes, backupFor(m_parser));
        for (const EntryRef &entry : lossy.entries)
            m_err << QStringLiteral("lngtool: warning: %1: %2: characters that code page %3 cannot hold were "
                                    "written as \"?\"\n")
                         .arg(shownPath(outPath), entryDisplayName(entry), QString::number(codePage.number()));
        m_out << QStringLiteral("%1: %2, %3\n")
                     .arg(shownPath(outPath),
                         outcome.taken == 1 ? QStringLiteral("1 translation taken")
                                            : QStringLiteral("%1 translations taken").arg(outcome.taken),
                         outcome.changed == 1 ? QStringLiteral("1 text changed")
                                              : QStringLiteral("%1 texts changed").arg(outcome.changed));
        return kLngtoolOk;
    }

    int exportMemory(const ExchangeFormat &format, const QStringList &paths)
    {
        if (!m_parser.isSet(outputOption()))
            fail(QStringLiteral("%1 needs -o MEMORY.%2, the file to write").arg(kExport + format.name, format.name));
        const QStringList languages = m_parser.values(languageOption());
        if (languages.size() > paths.size())
            fail(QStringLiteral("--language is given %1 times for %2 files").arg(languages.size()).arg(paths.size()));

        QList<TmxLanguage> memory;
        for (qsizetype i = 0; i < paths.size(); ++i) {
            QString language;
            if (i < languages.size()) {
                language = QString(checkedLanguage(languages[i])).replace(QLatin1Char('_'), QLatin1Char('-'));
            } else {
                const std::optional<QString> fromName = languageFromFileName(paths[i]);
                if (!fromName)
                    failOn(paths[i],
                        QStringLiteral("cannot tell the language from the file name; give --language "
                                       "once per file, in the order of the files"));
                language = *fromName;
            }
            const CodePage codePage = m_codePage ? *m_codePage : codePageForLanguage(language);
            memory.append(TmxLanguage { language, readRecordFile(paths[i], codePage) });
            hintAtCodePage(paths[i], memory.last().record, codePage);
        }
        const TmxContent tmx = format.exportMemory(standardRecord(), memory);
        for (const QString &path : paths)
            refuseToReplace(path);
        writeFileAtomically(
            m_parser.value(outputOption()), tmx.document, nullptr, FileSystemOps::system(), backupFor(m_parser));
        if (tmx.notCarried > 0)
            m_err << QStringLiteral("lngtool: warning: %1 texts hold control characters that %2 cannot carry and "
                                    "were left out\n")
                         .arg(tmx.notCarried)
                         .arg(format.holder);
        m_out << QStringLiteral("%1: %2 translation units\n")
                     .arg(shownPath(m_parser.value(outputOption())), QString::number(tmx.unitCount));
        return kLngtoolOk;
    }

private:
    // A page that was guessed, not given, may read the texts wrongly: say so
    // when their bytes read clearly better in another, as the editor does
    // after a load.
    void hintAtCodePage(const QString &path, const LanguageRecord &record, const CodePage &codePage) const
    {
        if (m_codePage)
            return;
        if (const std::optional<CodePage> better = suggestCodePage(record, codePage))
            m_err << QStringLiteral("lngtool: note: %1: read in code page %2, but the texts look like code page %3 "
                                    "(%4); give --codepage %3 if that is the file's\n")
                         .arg(shownPath(path), QString::number(codePage.number()), QString::number(better->number()),
                             better->displayName());
    }

    // Called when no --codepage is given. A file that names no page gets the system's, but a name
    // that cannot be used stops the command, since a guess would have the language file read and
    // written in the wrong page.
    CodePage codePageNamed(const std::optional<QString> &named, const QString &toolPath) const
    {
        if (!named)
            return CodePage::forLocale(QLocale::system());
        bool isNumber = false;
        const int number = named->toInt(&isNumber);
        // The name has to be a plain number: "1250" is looked up, while "cp1250" does not convert
        // and ends in the same message as an unknown number.
        const std::optional<CodePage> codePage = isNumber ? CodePage::fromNumber(number) : std::nullopt;
        if (!codePage)
            failOn(toolPath,
                QStringLiteral("names the code page \"%1\", which lngtool does not know; give --codepage").arg(*named));
        return *codePage;
    }

    // An -o that names an input file would replace what is being read.
    void refuseToReplace(const QString &input) const
    {
        if (!m_parser.isSet(outputOption()))
            return;
        const QString out = resolvedPath(m_parser.value(outputOption()));
        if (!out.isEmpty() && out == resolvedPath(input))
            fail(QStringLiteral("-o %1 names the file that is read; choose another name")
                     .arg(shownPath(m_parser.value(outputOption()))));
    }

    // To the file -o names, else to standard output.
    void writeOutput(const QByteArray &bytes)
    {
        // A file gets the bytes unchanged. The stream takes text, so for standard output they are
        // decoded as UTF-8 first, which a format's document therefore has to be.
        if (m_parser.isSet(outputOption()))
            writeFileAtomically(
                m_parser.value(outputOption()), bytes, nullptr, FileSystemOps::system(), backupFor(m_parser));
        else
            m_out << QString::fromUtf8(bytes);
    }

    const QCommandLineParser &m_parser;
    // Empty when none was given. Each command then finds a page in its own way: from --language,
    // from the exchange file or from the language of each file.
    std::optional<CodePage> m_codePage;
    QTextStream &m_out;
    QTextStream &m_err;
};

} // namespace

bool isInterchangeCommand(const QString &name)
{
    return commandNamed(name).has_value();
}

QList<InterchangeCommand> interchangeCommands()
{
    QList<InterchangeCommand> commands;
    for (const QString &name : commandNames([](const Command &) { return true; })) {
        // Needs no test, because commandNames lists only names that commandNamed accepts.
        const Command command = *commandNamed(name);
        const ExchangeFormat &format = *command.format;
        QString usage;
        // The usages show what the commands insist on: --into stands without brackets for an
        // import, and -o for a memory export.
        if (command.import)
            usage = QStringLiteral("lngtool %1 %2 --into FILE [-o OUT] [--fuzzy] [--force] [--codepage N]")
                        .arg(name, format.name.toUpper());
        else if (command.memory())
            usage = QStringLiteral("lngtool %1 FILE... -o OUT.%2 [--language LANG]... [--codepage N]")
                        .arg(name, format.extension);
        else
            usage = QStringLiteral("lngtool %1 FILE [-o OUT.%2] [--language LANG] [--all] [--codepage N]")
                        .arg(name, format.extension);
        commands.append({ name, usage, command.memory() });
    }
    return commands;
}

// The parser has to know these options before it parses, or the later isSet and value calls would
// not find them.
QList<QCommandLineOption> interchangeOptions()
{
    QList<QCommandLineOption> options;
    for (const OptionUse &use : optionUses())
        options.append(use.option);
    return options;
}

// Stops at the first option that does not suit the command or is given too often. It is meant to
// run before the command, which does not ask again whether an option is one it takes.
void checkInterchangeOptions(const QString &command, const QCommandLineParser &parser)
{
    for (const OptionUse &use : optionUses()) {
        if (!parser.isSet(use.option))
            continue;
        if (!use.commands.contains(command)) {
            QStringList names = use.commands;
            // The last name is taken off to be joined with "and": three commands read "a, b and
            // c", a single one stands alone. This counts on an option having at least one command.
            const QString last = names.takeLast();
            fail(QStringLiteral("%1 goes with %2 only")
                     .arg(optionName(use.option),
                         names.isEmpty() ? last : names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last));
        }
        // Both have to agree: --language may be repeated for a memory export, which reads several
        // files, but not for a unit export. The lookup cannot fail, as the command was found in
        // the option's list just above.
        const bool repeatable = use.repeatable && commandNamed(command)->memory();
        if (!repeatable && parser.values(use.option).size() > 1)
            fail(QStringLiteral("%1 is given more than once").arg(optionName(use.option)));
    }
}

// Expects a name that isInterchangeCommand accepts and at least one file. A memory export gets the
// whole list; the other commands use the first file and do not look at the rest.
int runInterchangeCommand(const QString &command, const QStringList &files, const QCommandLineParser &parser,
    const std::optional<CodePage> &codePage, QTextStream &out, QTextStream &err)
{
    Interchange interchange(parser, codePage, out, err);
    const Command run = *commandNamed(command);
    if (run.import)
        return interchange.importUnits(*run.format, files.front());
    if (run.memory())
        return interchange.exportMemory(*run.format, files);
    return interchange.exportUnits(*run.format, files.front());
}

} // namespace orva
