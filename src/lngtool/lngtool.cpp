#include "lngtool.h"

#include "checkreport.h"
#include "foldercheck.h"
#include "interchangecommands.h"
#include "recordjson.h"
#include "reportcommand.h"
#include "setcommands.h"
#include "versioncommands.h"

#include "toolfiles.h"

#include "language/atomicfile.h"
#include "language/codepage.h"
#include "language/entrynotes.h"
#include "language/languageerror.h"
#include "language/languagefile.h"
#include "language/merge.h"
#include "language/nativepath.h"
#include "language/standardtext.h"
#include "languageset/textwidths.h"

#include "interchange/glossaryfile.h"
#include "interchange/xmlbounds.h"
#include "spelling/dictionaries.h"
#include "spelling/spellchecker.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTextStream>

#include <new>
#include <optional>

namespace orva {

namespace {

const QString kHelp = QStringLiteral(
    "Usage: lngtool COMMAND FILE... [options]\n"
    "\n"
    "Commands:\n"
    "  dump FILE [--upgrade]  Write the language file's texts as JSON on standard output.\n"
    "                         --upgrade first does what the editor's Load does: adds the\n"
    "                         standard English texts the file lacks and, for an older\n"
    "                         file, takes the editor's version.\n"
    "  build JSON OUT         Write the texts of a JSON file as dumped to the language file OUT.\n"
    "  new OUT                Write the standard English language file to OUT.\n"
    "  check FILE [--format text|json] [--spelling LANG] [--consistency] [--glossary FILE]\n"
    "                         Check every text against its standard English text\n"
    "                         (untranslated, placeholder, accelerator, linebreaks, spaces,\n"
    "                         ending, codepage, empty) and report sections whose size differs\n"
    "                         from the editor's; exit 1 when anything but untranslated texts\n"
    "                         is found. Text lists one finding a line and a summary; JSON\n"
    "                         lists every finding, untranslated texts included.\n"
    "                         --spelling LANG (a Hunspell dictionary such as de_DE) adds a\n"
    "                         finding \"spelling\" for each word the dictionary does not know in\n"
    "                         texts that differ from the standard English; these do not change\n"
    "                         the exit status.\n"
    "                         A text its notes file (FILE.notes) marks as the same as the\n"
    "                         English on purpose is translated, here and for --across.\n"
    "                         --consistency adds a finding \"inconsistent\" for each translated\n"
    "                         text whose English other entries have too, translated otherwise\n"
    "                         more often (or as often), naming the entries that say it otherwise.\n"
    "                         --glossary reads a glossary (CSV with the header\n"
    "                         english,translation,status,note, or TBX) and adds, for translated\n"
    "                         texts, a finding \"term\" where the English has a term and the text\n"
    "                         none of its preferred translations, and \"forbidden-term\" where the\n"
    "                         text has a forbidden one. A term matches a word that begins with it,\n"
    "                         case and access keys aside.\n"
    "    check FILE --access-keys [--folder DIR]\n"
    "                         Adds a finding \"accesskey-conflict\" on each of two entries shown\n"
    "                         together that take the same access key (Alt compares letters upper\n"
    "                         and lower case alike). Shown together are two entries of a section\n"
    "                         whose standard English keys differ where at least three of the\n"
    "                         folder's other files give both a key and no more than a third of\n"
    "                         them give both the same one, and the entries of a line of the\n"
    "                         folder's accesskeys.txt (\"Invoice 1, Invoice 2, Invoice 10\").\n"
    "                         A group whose English shares the key too is listed \"as in the\n"
    "                         English\" and is no warning. The folder is FILE's own unless --folder\n"
    "                         names another; what was read is noted on standard error.\n"
    "    check FILE --widths [--folder DIR] [--tolerance PERCENT]\n"
    "                         Adds a finding \"width\" on each text wider than its room by more\n"
    "                         than PERCENT (10 unless given): the room is the widest of the entry's\n"
    "                         texts among the standard English and the folder's other files,\n"
    "                         measured as the editor's grid shows them (its font, the \"&\" out,\n"
    "                         each line on its own), without a display.\n"
    "                         Findings that the notes file dismisses for the text and English as\n"
    "                         they stand are left out and counted (\"3 dismissed\" after the summary,\n"
    "                         \"dismissed\": 3 in JSON); --include-dismissed reports them too.\n"
    "                         A text its notes file says was translated against other English than\n"
    "                         the standard English of now has the warning \"english-changed\".\n"
    "                         An entry a merge left with both texts in the notes file has the\n"
    "                         warning \"merge-conflict\" until one is chosen in the editor.\n"
    "    check --across FILE... [--format text|json]\n"
    "                         Compare the files' texts of each entry with each other, every file a\n"
    "                         language of one release: among the files that have the entry\n"
    "                         translated (at least three), it reports each that differs from what\n"
    "                         more than half of them have: the number of \"!*!\"\n"
    "                         (across-placeholder), an access key (across-accelerator), the number\n"
    "                         of line breaks (across-linebreaks), the closing mark \":\", \".\",\n"
    "                         \"...\", \"?\" or \"!\" (across-ending); and each file that leaves an\n"
    "                         entry untranslated that more than half of the others translate\n"
    "                         (across-untranslated). Text lists one finding a line after the\n"
    "                         file's name; JSON lists the files and the findings. Exit 1 when\n"
    "                         anything is found; a file that does not read is reported, the others\n"
    "                         are still compared, and the exit status is 2.\n"
    "  status FILE... [--format text|json]\n"
    "                         The figures of each file as check and the editor's status bar\n"
    "                         count them: code page, entries to translate, translated,\n"
    "                         untranslated, warnings; a table with a total in text, one object\n"
    "                         a file in JSON. A file that does not read gets its reason in its\n"
    "                         row (\"error\" in JSON), the others are still reported, and the\n"
    "                         exit status is 2.\n"
    "                         A file with a notes file beside it (FILE.notes, which the editor\n"
    "                         writes) gets the entries marked as needing review too: a column\n"
    "                         \"Needs review\" in text, \"needs_review\" in JSON. A notes file\n"
    "                         that does not read is reported and counts nothing.\n"
    "  report FILE... [--format html|csv] [-o OUT]\n"
    "                         A report to hand over: per file the figures of status, the words\n"
    "                         of the English to translate and of the translations, and the\n"
    "                         findings of check per check. HTML (the default) is one page that\n"
    "                         needs nothing else, with a bar a file and a table per check of the\n"
    "                         entries that have it; CSV has a row a file after a header\n"
    "                         (file,codepage,entries,translated,untranslated,warnings,...). A\n"
    "                         file that does not read gets its reason in its row, the others are\n"
    "                         still reported, and the exit status is 2. Where a file has a notes\n"
    "                         file, the entries it marks as needing review too: a column\n"
    "                         \"needs_review\" in CSV, a table in HTML.\n"
    "\n"
    "Versions of one file, for a team and for git:\n"
    "  merge BASE MINE THEIRS [-o OUT]\n"
    "                         Merge two versions of a language file that grew apart from BASE,\n"
    "                         entry by entry: a text changed on one side only takes that side's\n"
    "                         text, the same change on both takes it, and different changes are\n"
    "                         a conflict that keeps MINE's text and is listed on standard error,\n"
    "                         one a line (Messages 5: both changed it: mine \"...\", theirs\n"
    "                         \"...\"). A file of an older release is brought up to date as the\n"
    "                         editor's Load does first. The result, written to OUT (MINE without\n"
    "                         -o), has MINE's version, code page and bytes after the record, and\n"
    "                         MINE's own bytes for every entry it does not take from THEIRS.\n"
    "                         Without --codepage, the code page the texts look like; files\n"
    "                         that look like different code pages are refused. Exit 0 merged,\n"
    "                         1 merged with conflicts, 2 nothing written.\n"
    "                         With a notes file beside any version (FILE.notes), the notes merge\n"
    "                         by the same rules, each of them on its own, and each conflict is\n"
    "                         kept with both texts in the notes file beside OUT, for the editor's\n"
    "                         Take Mine and Take Theirs. --notes-of FILE: the notes beside FILE\n"
    "                         are MINE's and take the result (git's driver: --notes-of %P); a\n"
    "                         notes file that does not read stops the merge.\n"
    "  diff A B [--format text|json]\n"
    "                         The entries whose texts differ, each file brought up to date as\n"
    "                         Load does: in text one a line with a word diff ([-...-] the\n"
    "                         words taken out, {+...+} those put in); in JSON both texts,\n"
    "                         {\"a\", \"b\", \"differences\": [{\"section\", \"index\", \"a\", \"b\"}]}.\n"
    "                         Exit 0 the same, 1 they differ, 2 error.\n"
    "  git-setup              In a git repository, make git merge language files entry by entry\n"
    "                         and show their texts in the changes git diff and git log show: adds\n"
    "                         \"*.lng merge=orva diff=orva\" to .gitattributes and sets\n"
    "                         git config merge.orva.name, merge.orva.driver \"lngtool merge\n"
    "                         --no-backup --notes-of %P %O %A %B\" and\n"
    "                         diff.orva.textconv \"lngtool dump\".\n"
    "\n"
    "Working with translation tools (PO for Poedit, Lokalize, Weblate; XLIFF 1.2; TMX 1.4):\n"
    "  export-po FILE [-o OUT.po] [--language LANG] [--all]\n"
    "                         Write the file's texts as a PO file (UTF-8), to OUT or standard\n"
    "                         output. Texts that read as the standard English are left\n"
    "                         untranslated unless --all. With a notes file beside FILE\n"
    "                         (FILE.notes): texts to review are fuzzy, notes are translator\n"
    "                         comments (\"# \"), and texts marked as the same as the English\n"
    "                         on purpose are translated.\n"
    "  import-po PO --into FILE [-o OUT] [--fuzzy] [--force]\n"
    "                         Write the PO's translations into FILE (or OUT). Findings (unknown or\n"
    "                         repeated contexts, outdated English, a lost \"!*!\", characters\n"
    "                         the code page cannot hold) stop it with exit 1 unless --force;\n"
    "                         fuzzy translations are skipped unless --fuzzy.\n"
    "  export-xliff FILE [-o OUT.xlf] [--language LANG] [--all]\n"
    "                         The same as export-po in XLIFF 1.2; texts to review have the\n"
    "                         state needs-review-translation, reviewed ones final, and notes\n"
    "                         are <note> elements.\n"
    "  import-xliff XLIFF --into FILE [-o OUT] [--fuzzy] [--force]\n"
    "                         The same as import-po in XLIFF 1.2.\n"
    "  export-tmx FILE... -o OUT.tmx [--language LANG]...\n"
    "                         A translation memory of the files' translations; the language\n"
    "                         of each file from its --language, in file order, or its name.\n"
    "\n"
    "Options:\n"
    "  --codepage N           The code page of the language file: 874, 1250 to 1258, or the\n"
    "                         double-byte 932 (Japanese), 936 (Chinese Simplified),\n"
    "                         949 (Korean) or 950 (Chinese Traditional).\n"
    "                         Without it, the code page of the system's locale; export-po,\n"
    "                         export-xliff and export-tmx take that of --language, and the\n"
    "                         imports the one their file names (X-Orva-Codepage).\n"
    "                         status and check --across read each file without it in the code\n"
    "                         page its texts look like, else in the locale's.\n"
    "  --format text|json     How check reports: text (the default) or JSON.\n"
    "                         status reports in either as well.\n"
    "                         diff lists its differences in either.\n"
    "  --across               check compares the files given with each other (see check).\n"
    "  --spelling LANG        The dictionary check spells the texts with (see check).\n"
    "  --consistency          check compares the texts of entries with the same English (see check).\n"
    "  --glossary FILE        The glossary check holds the texts to (see check).\n"
    "  --access-keys          check looks for access-key conflicts (see check).\n"
    "  --folder DIR           The folder of languages --access-keys and --widths judge from.\n"
    "  --widths               check looks for texts wider than their room (see check).\n"
    "  --tolerance PERCENT    How much wider than its room a text may be (see check).\n"
    "  --notes-of FILE        merge merges the notes beside FILE as MINE's (see merge).\n"
    "  --no-backup            Write over an existing file without keeping it first: build,\n"
    "                         new, the imports and the exports to a file (-o) keep the file\n"
    "                         they replace as FILE~ otherwise.\n"
    "                         merge keeps the MINE or OUT it writes over so too.\n"
    "  -h, --help             Show this help.\n"
    "\n"
    "The notes file (FILE.notes beside a language file, which the editor writes with each\n"
    "save and the language file never holds) keeps per entry what the translator says of\n"
    "its text: UTF-8 JSON, {\"kind\": \"orvatext-notes\", \"format\": 1, \"entries\": [...]},\n"
    "each entry with its section and index and any of: state (needs-review, reviewed or\n"
    "same-as-english), note, dismissed (the findings dismissed, each with its check, reason,\n"
    "text and English), translatedAgainst (the standard English when the text last\n"
    "changed), reviewedText, adaptedFrom and conflict. check, status, report, merge and\n"
    "the exports read it; import-po and import-xliff write the notes and states they bring.\n"
    "\n"
    "Exit status: 0 done, 1 check found something or import refused (nothing was\n"
    "written), 2 error (nothing was written).\n");

struct Command {
    QString name;
    int fileCount;
    QString usage;
    bool moreFiles = false; // fileCount or more
    // Named in the list that an unknown command's message gives; the
    // commands added later are found in --help, so that the message stays.
    bool listed = true;
};

const QList<Command> &commands()
{
    static const QList<Command> list = {
        { QStringLiteral("dump"), 1, QStringLiteral("lngtool dump FILE [--upgrade] [--codepage N]") },
        { QStringLiteral("build"), 2, QStringLiteral("lngtool build JSON OUT [--codepage N]") },
        { QStringLiteral("new"), 1, QStringLiteral("lngtool new OUT [--codepage N]") },
        { QStringLiteral("check"), 1, QStringLiteral("lngtool check FILE [--codepage N] [--format text|json]") },
        { QStringLiteral("status"), 1, QStringLiteral("lngtool status FILE... [--codepage N] [--format text|json]"),
            true },
        { QStringLiteral("merge"), 3, QStringLiteral("lngtool merge BASE MINE THEIRS [-o OUT] [--codepage N]"), false,
            false },
        { QStringLiteral("diff"), 2, QStringLiteral("lngtool diff A B [--codepage N] [--format text|json]"), false,
            false },
        { QStringLiteral("git-setup"), 0, QStringLiteral("lngtool git-setup"), false, false },
    };
    static const Command report { QStringLiteral("report"), 1,
        QStringLiteral("lngtool report FILE... [--codepage N] [--format html|csv] [-o OUT]"), true, false };
    static const QList<Command> all = [] {
        QList<Command> commands = list;
        for (const InterchangeCommand &command : interchangeCommands())
            commands.append({ command.name, 1, command.usage, command.moreFiles });
        commands.append(report);
        return commands;
    }();
    return all;
}

// "dump, build, new, check, export-po, ... or export-tmx"
QString commandList()
{
    QStringList names;
    for (const Command &command : commands())
        if (command.listed)
            names.append(command.name);
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

// Gives the code page for the value of --codepage, or that of the system's locale when the option
// is absent. Callers that want another default must test for the option themselves, as run does
// for status, check --across and the interchange commands.
CodePage codePageFrom(const std::optional<QString> &option)
{
    if (!option)
        return CodePage::forSystemLocale();
    bool isNumber = false;
    const int number = option->toInt(&isNumber);
    // A value that is no number, such as "utf8", and a number that fromNumber does not take end in
    // the same message, which quotes the value as typed.
    const std::optional<CodePage> codePage = isNumber ? CodePage::fromNumber(number) : std::nullopt;
    if (!codePage)
        fail(QStringLiteral("unknown code page \"%1\" (use %2)").arg(*option, CodePage::numbersText()));
    return *codePage;
}

// The output form of check and status, which run settles before any file is read. runStatus and
// runCheckAcross get it as a bool that is true for Json.
enum class CheckFormat { Text, Json };

// A text ten times as wide as its room is a finding whatever one asks.
constexpr int kLargestWidthTolerance = 1000;

// The dictionary of --spelling, found before the file is read.
Dictionary spellingDictionary(const QString &name)
{
    // The list is kept in a variable because it serves twice: for the search and, when that finds
    // nothing, for the names in the message.
    const QList<Dictionary> installed = installedDictionaries();
    if (const std::optional<Dictionary> dictionary = findDictionary(installed, name))
        return *dictionary;
    QStringList names;
    for (const Dictionary &dictionary : installed)
        names.append(dictionary.name);
    // All three texts go into one arg call, which fills the places in a single pass: a "%2" typed
    // as part of the name stays as it is.
    fail(QStringLiteral("no spelling dictionary \"%1\" is installed (the Debian package %2 installs it); %3")
             .arg(name, dictionaryPackage(name, true),
                 names.isEmpty() ? QStringLiteral("no dictionaries were found")
                                 : QStringLiteral("found: ") + names.join(QStringLiteral(", "))));
}

// The match is exact and case-sensitive, so "JSON" is refused. An unknown value is an error rather
// than a fall back to text.
CheckFormat checkFormatFrom(const QString &option)
{
    if (option == QLatin1String("text"))
        return CheckFormat::Text;
    if (option == QLatin1String("json"))
        return CheckFormat::Json;
    fail(QStringLiteral("unknown format \"%1\" (use text or json)").arg(option));
}

// Where the dump goes as it is written: the bytes straight to the stream's
// device (standard output), or, for a stream over a string, the text.
class StreamOutput {
public:
    explicit StreamOutput(QTextStream &stream)
        : m_stream(stream)
        , m_device(stream.device())
    {
        // Text already waiting in the stream must go out first, because write sends its bytes to
        // the device directly and would otherwise overtake it.
        m_stream.flush();
    }

    void write(QByteArrayView bytes)
    {
        // A stream over a QString has no device, so the bytes are decoded to text and go through
        // the stream itself.
        if (!m_device) {
            // Stateful: a character cut at the end of one buffer is completed by the next.
            m_stream << m_decoder(bytes);
            return;
        }
        // A short count is a failure just as -1 is: the rest is not tried again, since half a dump
        // is of no use.
        if (m_device->write(bytes.data(), bytes.size()) != bytes.size())
            failed();
    }

    void finish()
    {
        // A file device may hold written bytes in its own buffer, so a full disk can show only at
        // this flush. The cast gives null for a missing device and for devices that are not files,
        // which leaves nothing to do here.
        QFileDevice *file = qobject_cast<QFileDevice *>(m_device);
        if (file && !file->flush())
            failed();
    }

private:
    // Reads the reason from m_device, so it may be called only where the device is known to exist;
    // both callers have tested that.
    [[noreturn]] void failed()
    {
        fail(QStringLiteral("cannot write to standard output: %1").arg(m_device->errorString()));
    }

    QTextStream &m_stream;
    // Null when the stream writes to a string. Not owned, like the stream.
    QIODevice *m_device;
    QStringDecoder m_decoder { QStringDecoder::Utf8 };
};

class Tool {
public:
    Tool(const QCommandLineParser &parser, QTextStream &out, QTextStream &err)
        : m_parser(parser)
        , m_out(out)
        , m_err(err)
    {
    }

    int dump(const QString &path, bool upgrade, const CodePage &codePage)
    {
        LanguageRecord record = readRecordFile(path, codePage);
        if (upgrade)
            upgradeAsLoadDoes(record, path);
        // The reader takes such a section, the writer cannot: say so before
        // build refuses the dump.
        for (Section section : recordOrder())
            if (!record.hasEntries(section))
                m_err << QStringLiteral("lngtool: warning: %1: section %2 has no entries, which a language file "
                                        "cannot hold; build refuses this dump until the section has one\n")
                             .arg(shownPath(path), sectionName(section));
        StreamOutput output(m_out);
        writeRecordJson(record, [&output](QByteArrayView bytes) { output.write(bytes); });
        output.finish();
        return kLngtoolOk;
    }

    int build(const QString &jsonPath, const QString &outPath, const CodePage &codePage)
    {
        const QByteArray json = readToolInput(jsonPath, {}, isWholeJson);
        LanguageRecord record;
        try {
            record = recordFromJson(json);
            // Texts too long or sections without entries are faults of the
            // JSON; finding them before the write keeps OUT untouched.
            writeLanguageRecord(record, codePage);
        } catch (const LanguageError &error) {
            failOn(jsonPath, error.message());
        }
        write(outPath, record, codePage);
        return kLngtoolOk;
    }

    // Needs no input file. It shares write with build, and so has the same backup and the same
    // warnings about characters the code page cannot hold.
    int create(const QString &outPath, const CodePage &codePage)
    {
        write(outPath, standardRecord(), codePage);
        return kLngtoolOk;
    }

    int check(const QString &path, const CodePage &codePage, CheckFormat format,
        const std::optional<Dictionary> &spelling, bool consistency, const std::optional<QString> &glossary,
        bool includeDismissed, const std::optional<QString> &accessKeysFolder = std::nullopt,
        const std::optional<QString> &widthsFolder = std::nullopt, int tolerancePercent = kWidthTolerancePercent)
    {
        const LanguageRecord record = readRecordFile(path, codePage);
        // The notes file beside it: what the translator marked as the same
        // as the English is translated.
        const NotesFileRead notes = readNotesFile(path, &record);
        if (!notes.problem.isEmpty())
            m_err << QStringLiteral("lngtool: %1: not read: %2\n").arg(shownPath(notes.path), notes.problem);
        CheckReport report = checkRecord(record, standardRecord(), codePage, &notes.notes);
        if (consistency)
            addConsistencyFindings(report, record, standardRecord());
        if (glossary)
            addGlossaryFindings(report, record, standardRecord(), readGlossary(*glossary));
        if (spelling) {
            // The translator's own words are the editor's; lngtool goes by
            // the dictionary alone, so that every run reports the same.
            SpellChecker checker(*spelling, QString());
            if (!checker.load())
                fail(QStringLiteral("cannot read the dictionary %1: %2").arg(spelling->name, checker.loadError()));
            addSpellingFindings(report, record, standardRecord(), checker);
        }
        if (accessKeysFolder || widthsFolder) {
            const ToolFolder folder
                = readToolFolder(accessKeysFolder ? *accessKeysFolder : *widthsFolder, path, record, m_err);
            if (accessKeysFolder)
                addAccessKeyFindings(report, record, standardRecord(), folder, m_err);
            if (widthsFolder)
                addWidthFindings(report, record, standardRecord(), folder, tolerancePercent, m_err);
        }
        if (!includeDismissed)
            leaveOutDismissed(report, record, standardRecord(), notes.notes);
        if (format == CheckFormat::Text) {
            m_out << checkReportText(report);
        } else {
            m_out << QString::fromUtf8(checkReportJson(report, path, codePage.number()));
            // The JSON has no place for them; they still decide the exit status.
            for (const CheckReport::SizeFinding &size : report.sizes)
                m_err << QStringLiteral("lngtool: warning: %1: %2\n").arg(shownPath(path), size.message);
        }
        return report.hasProblems() ? kLngtoolFindings : kLngtoolOk;
    }

private:
    // The glossary's terms, or a failure naming the file and what is wrong.
    static QList<GlossaryTerm> readGlossary(const QString &path)
    {
        const bool regular = inputKindOf(path) == InputKind::RegularFile;
        const QByteArray bytes = readToolInput(path, [&](QByteArrayView soFar, qint64 size) {
            try {
                checkXmlFileSize(regular ? size : soFar.size());
            } catch (const LanguageError &error) {
                failOn(path, error.message());
            }
        });
        try {
            return isTbxName(path) ? readGlossaryTbx(bytes) : readGlossaryCsv(bytes);
        } catch (const LanguageError &error) {
            failOn(path, error.message());
        }
    }

    // The core's write errors name the file already.
    void write(const QString &outPath, const LanguageRecord &record, const CodePage &codePage)
    {
        const int otherNames = otherNamesOf(outPath);
        const LossyEntries lossy = writeLanguageFile(outPath, record, codePage, nullptr, backupFor(m_parser));
        warnOfSplitLinks(m_err, outPath, otherNames);
        // The file is written all the same, as the editor's Save would;
        // each replaced entry gets a warning so that nothing is lost unseen.
        warnAboutLossyEntries(m_err, outPath, lossy, codePage);
    }

    const QCommandLineParser &m_parser;
    QTextStream &m_out;
    QTextStream &m_err;
};

int run(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    const QCommandLineOption codePageOption(QStringLiteral("codepage"), QString(), QStringLiteral("N"));
    const QCommandLineOption upgradeOption(QStringLiteral("upgrade"));
    const QCommandLineOption formatOption(QStringLiteral("format"), QString(), QStringLiteral("text|json"));
    const QCommandLineOption spellingOption(QStringLiteral("spelling"), QString(), QStringLiteral("LANG"));
    const QCommandLineOption acrossOption(QStringLiteral("across"));
    const QCommandLineOption consistencyOption(QStringLiteral("consistency"));
    const QCommandLineOption glossaryOption(QStringLiteral("glossary"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption accessKeysOption(QStringLiteral("access-keys"));
    const QCommandLineOption folderOption(QStringLiteral("folder"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption widthsOption(QStringLiteral("widths"));
    const QCommandLineOption toleranceOption(QStringLiteral("tolerance"), QString(), QStringLiteral("PERCENT"));
    const QCommandLineOption notesOfOption(QStringLiteral("notes-of"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption includeDismissedOption(QStringLiteral("include-dismissed"));
    const QCommandLineOption helpOption(QStringList { QStringLiteral("h"), QStringLiteral("help") });
    parser.addOptions(
        { codePageOption, upgradeOption, formatOption, spellingOption, acrossOption, helpOption, noBackupOption() });
    parser.addOptions({ accessKeysOption, folderOption, widthsOption, toleranceOption });
    parser.addOptions(interchangeOptions());
    parser.addOption(consistencyOption);
    parser.addOption(glossaryOption);
    parser.addOption(notesOfOption);
    parser.addOption(includeDismissedOption);
    if (!parser.parse(QStringList { QStringLiteral("lngtool") } + args))
        fail(parser.errorText());
    if (parser.isSet(helpOption)) {
        out << kHelp;
        return kLngtoolOk;
    }

    QStringList files = parser.positionalArguments();
    if (files.isEmpty())
        fail(QStringLiteral("no command given (use %1; --help tells more)").arg(commandList()));
    const QString name = files.takeFirst();
    const auto command = std::find_if(
        commands().begin(), commands().end(), [&](const Command &candidate) { return candidate.name == name; });
    if (command == commands().end())
        fail(QStringLiteral("unknown command \"%1\" (use %2)").arg(name, commandList()));
    if (name == QLatin1String("report")) {
        if (files.isEmpty())
            fail(QStringLiteral("report takes at least 1 file name (usage: %1)").arg(command->usage));
        for (const QCommandLineOption *option : { &upgradeOption, &spellingOption, &acrossOption, &consistencyOption,
                 &glossaryOption, &includeDismissedOption }) {
            if (parser.isSet(*option))
                fail(QStringLiteral("--%1 does not go with report (usage: %2)")
                         .arg(option->names().first(), command->usage));
        }
        for (const QCommandLineOption &option : interchangeOptions()) {
            if (parser.isSet(option) && !option.names().contains(QStringLiteral("o")))
                fail(QStringLiteral("%1 does not go with report (usage: %2)")
                         .arg(option.names().first().size() == 1 ? u'-' + option.names().first()
                                                                 : QStringLiteral("--") + option.names().first(),
                             command->usage));
        }
        const QString format = parser.isSet(formatOption) ? parser.value(formatOption) : QStringLiteral("html");
        if (parser.values(formatOption).size() > 1)
            fail(QStringLiteral("--format is given more than once"));
        if (format != QLatin1String("html") && format != QLatin1String("csv"))
            fail(QStringLiteral("report's --format is html or csv, not \"%1\"").arg(format));
        if (parser.values(QStringLiteral("o")).size() > 1)
            fail(QStringLiteral("-o is given more than once"));
        if (parser.values(codePageOption).size() > 1)
            fail(QStringLiteral("--codepage is given more than once"));
        const std::optional<CodePage> codePage = parser.isSet(codePageOption)
            ? std::optional<CodePage>(codePageFrom(parser.value(codePageOption)))
            : std::nullopt;
        return runReport(files, codePage, format, parser, out, err);
    }
    const bool across = parser.isSet(acrossOption);
    if (across && name != QLatin1String("check"))
        fail(QStringLiteral("--across goes with check only (usage: %1)").arg(command->usage));
    const QString acrossUsage = QStringLiteral("lngtool check --across FILE... [--codepage N] [--format text|json]");
    if (across && files.isEmpty())
        fail(QStringLiteral("check --across takes at least 1 file name (usage: %1)").arg(acrossUsage));
    if (command->moreFiles && files.size() < command->fileCount)
        fail(QStringLiteral("%1 takes at least %2 file name%3 (usage: %4)")
                 .arg(name)
                 .arg(command->fileCount)
                 .arg(command->fileCount == 1 ? QString() : QStringLiteral("s"))
                 .arg(command->usage));
    if (!command->moreFiles && !across && files.size() != command->fileCount)
        fail(QStringLiteral("%1 takes %2 file name%3, not %4 (usage: %5)")
                 .arg(name)
                 .arg(command->fileCount)
                 .arg(command->fileCount == 1 ? QString() : QStringLiteral("s"))
                 .arg(files.size())
                 .arg(command->usage));
    const bool upgrade = parser.isSet(upgradeOption);
    if (upgrade && name != QLatin1String("dump"))
        fail(QStringLiteral("--upgrade goes with dump only (usage: %1)").arg(command->usage));
    if (parser.isSet(formatOption) && name != QLatin1String("check") && name != QLatin1String("status")
        && name != QLatin1String("diff"))
        // status takes --format too; the message names check alone, as scripts may match it.
        fail(QStringLiteral("--format goes with check only (usage: %1)").arg(command->usage));
    if (parser.isSet(spellingOption) && name != QLatin1String("check"))
        fail(QStringLiteral("--spelling goes with check only (usage: %1)").arg(command->usage));
    if (parser.isSet(spellingOption) && across)
        fail(QStringLiteral("--spelling goes with check of one file, not with --across (usage: %1)").arg(acrossUsage));
    if (parser.isSet(consistencyOption) && name != QLatin1String("check"))
        fail(QStringLiteral("--consistency goes with check only (usage: %1)").arg(command->usage));
    if (parser.isSet(consistencyOption) && across)
        fail(QStringLiteral("--consistency goes with check of one file, not with --across (usage: %1)")
                 .arg(acrossUsage));
    if (parser.isSet(includeDismissedOption) && name != QLatin1String("check"))
        fail(QStringLiteral("--include-dismissed goes with check only (usage: %1)").arg(command->usage));
    if (parser.isSet(includeDismissedOption) && across)
        fail(QStringLiteral("--include-dismissed goes with check of one file, not with --across (usage: %1)")
                 .arg(acrossUsage));
    if (parser.isSet(glossaryOption) && name != QLatin1String("check"))
        fail(QStringLiteral("--glossary goes with check only (usage: %1)").arg(command->usage));
    if (parser.isSet(glossaryOption) && across)
        fail(QStringLiteral("--glossary goes with check of one file, not with --across (usage: %1)").arg(acrossUsage));
    if (parser.values(glossaryOption).size() > 1)
        fail(QStringLiteral("--glossary is given more than once"));
    if (parser.isSet(notesOfOption) && name != QLatin1String("merge"))
        fail(QStringLiteral("--notes-of goes with merge only (usage: %1)").arg(command->usage));
    if (parser.values(spellingOption).size() > 1)
        fail(QStringLiteral("--spelling is given more than once"));
    const bool accessKeys = parser.isSet(accessKeysOption);
    const QString folderChecksUsage = QStringLiteral("lngtool check FILE --access-keys [--folder DIR]");
    if (accessKeys && name != QLatin1String("check"))
        fail(QStringLiteral("--access-keys goes with check only (usage: %1)").arg(folderChecksUsage));
    if (accessKeys && across)
        fail(QStringLiteral("--access-keys goes with check of one file, not with --across (usage: %1)")
                 .arg(folderChecksUsage));
    const bool widths = parser.isSet(widthsOption);
    const QString widthsUsage = QStringLiteral("lngtool check FILE --widths [--folder DIR] [--tolerance PERCENT]");
    if (widths && name != QLatin1String("check"))
        fail(QStringLiteral("--widths goes with check only (usage: %1)").arg(widthsUsage));
    if (widths && across)
        fail(QStringLiteral("--widths goes with check of one file, not with --across (usage: %1)").arg(widthsUsage));
    if (parser.isSet(folderOption) && !accessKeys && !widths)
        fail(QStringLiteral("--folder goes with --access-keys or --widths (usage: %1)").arg(folderChecksUsage));
    if (parser.values(folderOption).size() > 1)
        fail(QStringLiteral("--folder is given more than once"));
    if (parser.isSet(toleranceOption) && !widths)
        fail(QStringLiteral("--tolerance goes with --widths (usage: %1)").arg(widthsUsage));
    if (parser.values(toleranceOption).size() > 1)
        fail(QStringLiteral("--tolerance is given more than once"));
    int tolerance = kWidthTolerancePercent;
    if (parser.isSet(toleranceOption)) {
        bool number = false;
        tolerance = parser.value(toleranceOption).toInt(&number);
        if (!number || tolerance < 0 || tolerance > kLargestWidthTolerance)
            fail(QStringLiteral("--tolerance takes a whole number of percent from 0 to %1, not \"%2\"")
                     .arg(kLargestWidthTolerance)
                     .arg(parser.value(toleranceOption)));
    }
    if (parser.isSet(noBackupOption())
        && (name == QLatin1String("dump") || name == QLatin1String("check") || name == QLatin1String("status")))
        fail(QStringLiteral("--no-backup goes with commands that write a file (usage: %1)").arg(command->usage));
    if (parser.values(formatOption).size() > 1)
        fail(QStringLiteral("--format is given more than once"));
    const CheckFormat format
        = parser.isSet(formatOption) ? checkFormatFrom(parser.value(formatOption)) : CheckFormat::Text;
    if (parser.values(codePageOption).size() > 1)
        fail(QStringLiteral("--codepage is given more than once"));
    if (isVersionCommand(name))
        return runVersionCommand(name, files, parser,
            parser.isSet(codePageOption) ? std::optional<CodePage>(codePageFrom(parser.value(codePageOption)))
                                         : std::nullopt,
            out, err);
    checkInterchangeOptions(name, parser);
    if (name == QLatin1String("status") || across) {
        // Without --codepage, each file is read in the code page its texts
        // look like: the files of a folder are of as many languages.
        const std::optional<CodePage> codePage = parser.isSet(codePageOption)
            ? std::optional<CodePage>(codePageFrom(parser.value(codePageOption)))
            : std::nullopt;
        const bool json = format == CheckFormat::Json;
        return across ? runCheckAcross(files, codePage, json, out, err) : runStatus(files, codePage, json, out, err);
    }
    if (isInterchangeCommand(name))
        return runInterchangeCommand(name, files, parser,
            parser.isSet(codePageOption) ? std::optional<CodePage>(codePageFrom(parser.value(codePageOption)))
                                         : std::nullopt,
            out, err);
    const CodePage codePage = codePageFrom(
        parser.isSet(codePageOption) ? std::optional<QString>(parser.value(codePageOption)) : std::nullopt);

    Tool tool(parser, out, err);
    if (name == QLatin1String("dump"))
        return tool.dump(files[0], upgrade, codePage);
    if (name == QLatin1String("build"))
        return tool.build(files[0], files[1], codePage);
    if (name == QLatin1String("new"))
        return tool.create(files[0], codePage);
    const std::optional<Dictionary> spelling = parser.isSet(spellingOption)
        ? std::optional<Dictionary>(spellingDictionary(parser.value(spellingOption)))
        : std::nullopt;
    const std::optional<QString> accessKeysFolder
        = accessKeys ? std::optional<QString>(parser.value(folderOption)) : std::nullopt;
    const std::optional<QString> widthsFolder
        = widths ? std::optional<QString>(parser.value(folderOption)) : std::nullopt;
    return tool.check(files[0], codePage, format, spelling, parser.isSet(consistencyOption),
        parser.isSet(glossaryOption) ? std::optional<QString>(parser.value(glossaryOption)) : std::nullopt,
        parser.isSet(includeDismissedOption), accessKeysFolder, widthsFolder, tolerance);
}

} // namespace

// The entry point: runs the command and returns its exit status. Exceptions other than the two
// caught here pass through to the caller.
int runLngtool(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // Starts as an error, so both catch blocks need only print their message; a value from run
    // replaces it only when run returns normally.
    int status = kLngtoolError;
    try {
        status = run(args, out, err);
    } catch (const LanguageError &error) {
        err << "lngtool: " << error.message() << '\n';
    } catch (const std::bad_alloc &) {
        err << "lngtool: not enough memory\n";
    }
    // Must come before the status is read, because text still in the stream's buffer has not met
    // the device yet and its write error would be missed.
    out.flush();
    // What went to standard output must have got there: a full disk or a
    // closed file is a failure, not a finished command.
    if (out.status() == QTextStream::WriteFailed && status != kLngtoolError) {
        // Skipped when the run has already failed, as the status would not change. A stream over a
        // string has no device to ask for a reason.
        err << "lngtool: cannot write to standard output: " << (out.device() ? out.device()->errorString() : QString())
            << '\n';
        status = kLngtoolError;
    }
    // Last, so that the message about standard output goes out as well.
    err.flush();
    return status;
}

} // namespace orva
