#include "fixtures.h"
#include "inprocess.h"

#include "interchange/interchange.h"
#include "interchange/pofile.h"
#include "interchange/xliff.h"
#include "interchange/xmlbounds.h"
#include "language/entrynotes.h"
#include "language/languagefile.h"
#include "language/standardtext.h"
#include "lngtool/lngtool.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QXmlStreamReader>

#include <functional>

using namespace orva;

namespace {

using inprocess::Result;
using inprocess::run;
using inprocess::lines;
// The independent judges: gettext, Translate Toolkit and xmllint. They are
// part of the project's packages, so a missing one is a failure, not a skip.
QString judge(const QString &name)
{
    // findExecutable searches the PATH and gives an empty string when nothing is found. qFatal
    // then ends the whole test program, so no later test runs without its judge.
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        qFatal("%s is missing: scripts/setup.sh installs it", qPrintable(name));
    return path;
}

// Runs an outside program to its end and returns its exit code with both streams. A name that
// begins with "/" is started as it stands, which is how the path from toolkitPython() gets
// through; other names are looked up by judge(). Each setting in the environment has the form
// NAME=value and is added to the inherited environment, replacing a variable of the same name.
Result runJudge(const QString &name, const QStringList &args, const QStringList &environment = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Only the first "=" separates name from value: "A=b=c" sets A to "b=c", because section(…, 1)
    // returns everything from the second field to the end.
    for (const QString &setting : environment)
        env.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(env);
    // judge() is called only for bare names. An absolute path needs no search of the PATH.
    process.start(name.startsWith(QLatin1Char('/')) ? name : judge(name), args);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        qWarning("%s did not finish normally", qPrintable(name));
    // The streams are read as UTF-8 whatever the locale, so a comparison with non-ASCII texts does
    // not depend on the machine's settings.
    return { process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
        QString::fromUtf8(process.readAllStandardError()) };
}

// Translate Toolkit's Python, as its own scripts name it.
QString toolkitPython()
{
    // The first line of the script names its interpreter: "#!/usr/bin/python3" loses its first two
    // characters through mid(2) and its line end through trimmed(), which leaves
    // "/usr/bin/python3". Running that interpreter finds the same installed modules as the
    // toolkit's own scripts do.
    QFile script(judge(QStringLiteral("po2xliff")));
    if (!script.open(QIODevice::ReadOnly))
        qFatal("Cannot read po2xliff");
    return QString::fromUtf8(script.readLine().mid(2).trimmed());
}

// Holds both the XLIFF schema and the xml.xsd that it imports. validateXliff() needs the two side
// by side, because its catalogue points into this folder as well.
const QString kSchemaFolder = QStringLiteral("/usr/share/php/Symfony/Component/Translation/Resources/schemas");

// Validates against the XLIFF 1.2 strict schema; its import of xml.xsd is
// resolved to the local copy through a catalogue, never the network.
Result validateXliff(const QString &path, const QString &folder)
{
    const QString schema = kSchemaFolder + QStringLiteral("/xliff-core-1.2-strict.xsd");
    if (!QFile::exists(schema))
        qFatal("The XLIFF 1.2 schema is missing: scripts/setup.sh installs php-symfony-translation");
    // The catalogue lands in the folder the caller passes, which is the test's temporary folder
    // here, so it disappears together with the test's other files.
    const QString catalog = folder + QStringLiteral("/catalog.xml");
    fixtures::writeFile(catalog,
        "<?xml version=\"1.0\"?>\n"
        "<catalog xmlns=\"urn:oasis:names:tc:entity:xmlns:xml:catalog\">\n"
        "  <system systemId=\"http://www.w3.org/2001/xml.xsd\" uri=\"file://"
            + kSchemaFolder.toUtf8() + "/xml.xsd\"/>\n</catalog>\n");
    // --nonet forbids xmllint to fetch anything, so without the catalogue entry the import of
    // xml.xsd could not be resolved. XML_CATALOG_FILES makes xmllint use this catalogue for the
    // one run; the environment of the test program itself stays unchanged. Status 0 means the file
    // is valid.
    return runJudge(QStringLiteral("xmllint"), { "--nonet", "--noout", "--schema", schema, path },
        { QStringLiteral("XML_CATALOG_FILES=") + catalog });
}

// Returns the code page with the given number, creating it on first use. The number must be one
// that CodePage::fromNumber() knows, because its result is dereferenced without a check; the tests
// here pass 1250 to 1253.
const CodePage &codePageNumbered(int number)
{
    // The map is static so that the returned reference still points to a live page after the call.
    // A reference to a local copy would dangle.
    static QMap<int, CodePage> pages;
    if (!pages.contains(number))
        pages.insert(number, *CodePage::fromNumber(number));
    return *pages.find(number);
}

// A language file with texts that try every corner of the mapping.
LanguageRecord trickyRecord(int codePage)
{
    // Starting from the standard record leaves each entry that is not set below at its standard
    // text, which counts as untranslated. The changes below are therefore the only translations
    // that the tests have to account for.
    LanguageRecord record = standardRecord();
    record.setVersion(QStringLiteral("1.49"));
    // The letters must exist in the code page, or writing the file would already lose them. Pages
    // 1250 and 1251 get Czech and Russian words; any other number gets German ones, which suit
    // 1252.
    const QString letters = codePage == 1250 ? QStringLiteral("Objedn\u00E1vky \u0160\u0165\u016F")
        : codePage == 1251                   ? QStringLiteral("\u0417\u0430\u043A\u0430\u0437\u044B \u0416")
                                             : QStringLiteral("Bestell\u00FCngen \u20AC \u00DF");
    // Holds the 128 bytes from 0x80 to 0xFF, the half in which the code pages differ. Decoded
    // through the page they become the text of Main 11, so the byte-for-byte comparison covers
    // each upper byte of the page. The counter is an int because an unsigned char would wrap from
    // 0xFF to 0 and the loop would not end.
    QByteArray highBytes;
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        highBytes.append(char(byte));
    // The position in this list is the entry number in Main, and other code relies on it:
    // notCarried() names 3 and 10, the fuzzy notes count 4 and 8, and poCarriesTheConventions()
    // looks at 1, 2, 4, 5 and 6. Add new texts at the end, since an insertion in the middle would
    // shift these numbers.
    const QStringList main = {
        letters,
        QString(), // emptied on purpose
        record.entry(Section::Main, 2), // untranslated
        QStringLiteral("tab\t quote\" backslash\\ \\n bell\a bs\b ff\f vt\v esc\x1b del\x7f"),
        QStringLiteral("CR LF\r\ntwo\r\n"),
        QStringLiteral("bare\nline feed"),
        QStringLiteral("lone\rcarriage return"),
        QStringLiteral("CR CR LF\r\r\nx"),
        QStringLiteral("\r\n"),
        QStringLiteral("\r"),
        QStringLiteral("NUL") + QChar(0) + QStringLiteral("byte"),
        codePageNumbered(codePage).decode(highBytes),
        QStringLiteral("  spaces  "),
    };
    for (qsizetype i = 0; i < main.size(); ++i)
        record.setEntry(Section::Main, int(i), main[i]);
    // The standard text of Messages 9 holds a CR LF inside, so a translation with its own CR LF
    // inside is an ordinary one and is not marked fuzzy.
    record.setEntry(Section::Messages, 9, letters + QStringLiteral("\r\n") + letters);
    // The standard text of Messages 29 contains the placeholder "!*!". A translation without it
    // would be a finding on import and would stop the round trip.
    record.setEntry(Section::Messages, 29, letters + QStringLiteral(" !*! ") + letters);
    // The standard text here is empty, so the entry has no source text to show a translator.
    // Export leaves it out and import must keep what the file has.
    record.setEntry(Section::Common, 22, QStringLiteral("no standard text"));
    // Two entries more than the standard record has, one of them empty. They have no standard text
    // either, and they prove that a section longer than the standard one keeps its length through
    // an import.
    record.setEntries(Section::Suppliers, record.entries(Section::Suppliers) + QStringList { "extra", "" });
    record.setEntries(Section::Spare, { QStringLiteral("spare") });
    return record;
}

// Entries with a NUL (PO) or a control character (XML) cannot be carried.
QList<EntryRef> notCarried(bool po)
{
    // PO can escape control characters but not a NUL, so only Main 10 is lost there. XML 1.0 has
    // no way to write either, so Main 3 with its bell, backspace and escape is lost as well. The
    // order matters: the round-trip test expects the export warnings in the order of this list.
    return po ? QList<EntryRef> { { Section::Main, 10 } }
              : QList<EntryRef> { { Section::Main, 3 }, { Section::Main, 10 } };
}

// How many of the tricky record's translations the format carries: its
// entries with a standard text that hold another text.
int carriedTranslations(const LanguageRecord &standard, const LanguageRecord &translated, bool po)
{
    // An emptied text such as Main 1 counts, since an empty string differs from its English. Main
    // 2 does not, since it equals the standard text.
    int count = 0;
    for (Section section : recordOrder()) {
        // The loop is bounded by both records, because their sections can differ in length: the
        // tricky record has two Suppliers more than the standard one.
        for (int i = 0; i < standard.entryCount(section) && i < translated.entryCount(section); ++i) {
            const QString &english = standard.entry(section, i);
            if (!english.isEmpty() && translated.entry(section, i) != english
                && !notCarried(po).contains(EntryRef { section, i }))
                ++count;
        }
    }
    return count;
}

// The standard record with the translations of the tricky record that the
// format carries, as an import into a new language file gives it.
LanguageRecord carriedInto(const LanguageRecord &standard, const LanguageRecord &translated, bool po)
{
    // The copy fixes the version and the number of entries to those of the standard record: an
    // import changes texts and nothing else in the file it writes into. Entries without a standard
    // text and those that cannot be carried keep the standard record's content.
    LanguageRecord expected = standard;
    for (Section section : recordOrder()) {
        // Only the standard record's count bounds this loop, so the translated record must have an
        // entry for each standard entry that has a text. Extra Suppliers in the translated record
        // are not reached.
        for (int i = 0; i < standard.entryCount(section); ++i) {
            if (!standard.entry(section, i).isEmpty() && !notCarried(po).contains(EntryRef { section, i }))
                expected.setEntry(section, i, translated.entry(section, i));
        }
    }
    return expected;
}

// The first difference between two records, for a failure message; empty
// when they are the same.
QString firstDifference(const LanguageRecord &actual, const LanguageRecord &expected)
{
    if (actual.version() != expected.version())
        return QStringLiteral("version %1, expected %2").arg(actual.version(), expected.version());
    for (Section section : recordOrder()) {
        // The lengths are compared before the texts, so the loop below can use one index for both
        // records without running past the shorter one.
        if (actual.entryCount(section) != expected.entryCount(section))
            return QStringLiteral("%1 has %2 entries, expected %3")
                .arg(sectionName(section))
                .arg(actual.entryCount(section))
                .arg(expected.entryCount(section));
        for (int i = 0; i < actual.entryCount(section); ++i) {
            // The texts are percent-encoded so that invisible characters show in the message: a CR
            // LF appears as %0D%0A, while spaces stay readable. The two texts go into a single
            // arg() call on purpose. In a chain, "<" encoded as %3C in the first text would look
            // like the marker %3 to the next arg(), which would fill the second text in at the
            // wrong place.
            if (actual.entry(section, i) != expected.entry(section, i))
                return QStringLiteral("%1 %2 is \"%3\", expected \"%4\"")
                    .arg(sectionName(section))
                    .arg(i)
                    .arg(actual.entry(section, i).toUtf8().toPercentEncoding(" "),
                        expected.entry(section, i).toUtf8().toPercentEncoding(" "));
        }
    }
    return {};
}

// This is a macro and not a function because QVERIFY2 returns from the function it stands in and
// reports that line. Inside a helper function it would only leave the helper, and the test would
// go on. The do-while makes it a single statement that takes a semicolon.
#define COMPARE_RECORDS(actual, expected)                                                                              \
    do {                                                                                                               \
        const QString difference = firstDifference(actual, expected);                                                  \
        QVERIFY2(difference.isEmpty(), qPrintable(difference));                                                        \
    } while (false)

// Gives the line, counted from 1, on which the first occurrence of the needle begins, or -1 when
// it does not occur. With two line feeds before the match the result is 3. A needle that spans
// several lines yields the line of its first character.
int lineOf(const QByteArray &text, const QByteArray &needle)
{
    const qsizetype at = text.indexOf(needle);
    return at < 0 ? -1 : int(text.left(at).count('\n')) + 1;
}

// An edit to the bytes of an exported file. QByteArray::replace() changes each occurrence, so
// "from" has to be long enough to match only the intended unit. The tests check that "from" occurs
// before they apply an edit; otherwise a change in the export's layout would turn the edit into
// nothing and the test would examine an unedited file.
struct Replacement {
    QByteArray from;
    QByteArray to;
};

} // namespace

class TestInterchange : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();

    void roundTripsByteForByte_data();
    void roundTripsByteForByte();
    void bytesAfterTheRecordSurvive_data();
    void bytesAfterTheRecordSurvive();
    void poCarriesTheConventions();
    void statesAndNotesGoIntoTheExports_data();
    void statesAndNotesGoIntoTheExports();
    void fuzzyAndNotedTranslationsComeInAsNotes_data();
    void fuzzyAndNotedTranslationsComeInAsNotes();
    void exportTakesTheCodePageOfItsLanguage_data();
    void exportTakesTheCodePageOfItsLanguage();
    void toolsRewriteThePo_data();
    void toolsRewriteThePo();
    void toolkitReadsTheSameTexts();
    void pofilterSeesLineBreaksAndAccessKeys();

    void importRefusals_data();
    void importRefusals();
    void xliffFindingsNameTheirUnits();
    void fuzzyTranslations_data();
    void fuzzyTranslations();
    void importCountsTheTranslationsItTakes();

    void errorsWriteNothing_data();
    void errorsWriteNothing();
    void anImportWithoutTranslationsWritesNothing_data();
    void anImportWithoutTranslationsWritesNothing();
    void exportSaysWhenAnotherCodePageReadsBetter();
    void xmlPastABoundIsRefused_data();
    void xmlPastABoundIsRefused();

    void tmxHoldsEveryLanguage();
    void realExecutable();

private:
    // Valid only once init() has created the folder.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Writes the record as a language file in the test's folder, encoded in the given code page.
    // The number goes to codePageNumbered() and has to be a known one.
    void writeRecord(const QString &name, const LanguageRecord &record, int codePage)
    {
        fixtures::writeFile(path(name), fixtures::languageFile(record, codePageNumbered(codePage)));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

// Qt Test calls this before each test function and before each row of a data-driven one. Assigning
// a new folder destroys the old QTemporaryDir, which deletes its directory with the files of the
// previous row.
void TestInterchange::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestInterchange::roundTripsByteForByte_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("all");

    // Three code pages, two formats and two settings of --all give 12 rows.
    for (int codePage : { 1250, 1251, 1252 }) {
        for (const QString format : { "po", "xliff" }) {
            for (bool all : { false, true })
                QTest::addRow("%d %s%s", codePage, qPrintable(format), all ? " --all" : "")
                    << codePage << format << all;
        }
    }
}

// Exports the tricky record, has the result checked by an outside tool, and imports it twice over:
// back into its own file, where no byte may change, and into a file of standard texts, where the
// translations must arrive. What the test expects is the same with and without --all.
void TestInterchange::roundTripsByteForByte()
{
    QFETCH(int, codePage);
    QFETCH(QString, format);
    QFETCH(bool, all);
    const bool po = format == QLatin1String("po");
    const LanguageRecord record = trickyRecord(codePage);
    writeRecord("in.lng", record, codePage);
    // The bytes are kept before any command runs. They are the reference for both the imported
    // copy and the input file, which must itself stay untouched.
    const QByteArray original = fixtures::readFile(path("in.lng"));
    const QString number = QString::number(codePage);
    const QString exported = path(po ? "out.po" : "out.xlf");

    // With the code page given there is nothing to guess, so the error stream holds no note about
    // a page that would read better, and it can be compared in full.
    QStringList exportArgs = { "export-" + format, path("in.lng"), "-o", exported, "--codepage", number };
    if (all)
        exportArgs << "--all";
    const Result result = run(exportArgs);
    QCOMPARE(result.status, kLngtoolOk);
    QCOMPARE(result.out, QString());
    // Spare, Common 22, Print Text 11, Statements 13 and 14, Reports 21 and
    // the two Suppliers beyond the editor's have no standard text.
    QStringList expectedErr = { "lngtool: note: " + path("in.lng")
        + ": 8 entries have no standard English text (Spare, entries beyond the editor's, "
          "empty standard texts) and were left out" };
    // One warning for each text the format cannot hold, after the note and in the order of
    // notCarried(): one line for PO and two for XLIFF.
    for (const EntryRef &entry : notCarried(po))
        expectedErr << "lngtool: warning: " + path("in.lng") + ": " + entryDisplayName(entry) + ": "
                + (po ? "PO cannot hold the text (a NUL character)" : "XML cannot hold the text (a control character)")
                + "; it was left out and import leaves it as it is";
    QCOMPARE(lines(result.err), expectedErr);

    if (po) {
        // -c adds checks of the header and of format strings to the plain syntax check. The
        // compiled out.mo is not looked at; only the exit status counts.
        const Result msgfmt = runJudge("msgfmt", { "-c", "-o", path("out.mo"), exported });
        QVERIFY2(msgfmt.status == 0, qPrintable(msgfmt.err));
    } else {
        const Result xmllint = validateXliff(exported, m_dir->path());
        QVERIFY2(xmllint.status == 0, qPrintable(xmllint.err));
    }

    // Back into the same file: not a byte changes. In PO, Main 4 and Main 8
    // begin or end with a line break where the English does not: they are
    // fuzzy, and so skipped, unless --fuzzy.
    // Units without a translation leave their entries at the standard text
    // and are not counted as translations taken.
    const int translations = carriedTranslations(standardRecord(), record, po);
    // Two fuzzy translations are subtracted below, so without this check an almost empty record
    // could make the comparison of the counts meaningless.
    QVERIFY(translations > 2);
    for (bool fuzzy : { false, true }) {
        // The output goes to back.lng, so the input file can be compared after each pass to show
        // that -o leaves the --into file alone.
        QStringList args = { "import-" + format, exported, "--into", path("in.lng"), "-o", path("back.lng") };
        if (fuzzy)
            args << "--fuzzy";
        const Result back = run(args);
        QCOMPARE(back.status, kLngtoolOk);
        QCOMPARE(lines(back.err),
            po && !fuzzy ? QStringList { "lngtool: note: " + exported
                + ": 2 fuzzy translations were skipped (--fuzzy takes "
                  "them)" }
                         : QStringList());
        // "0 texts changed" holds even for the pass that skips two fuzzy translations, because the
        // file already contains those texts. The number of translations taken is what tells the
        // two passes apart.
        QCOMPARE(lines(back.out),
            QStringList { path("back.lng")
                + QStringLiteral(": %1 translations taken, 0 texts changed").arg(po && !fuzzy ? translations - 2 : translations) });
        // The file named by --into supplies whatever the exchange file lacks: the NUL text in Main
        // 10, the spare entry and the two extra Suppliers come back from there. A writer that
        // built the file from the imported units alone would lose them.
        QCOMPARE(fixtures::readFile(path("back.lng")), original);
        QCOMPARE(fixtures::readFile(path("in.lng")), original);
    }

    // Into the standard file: every carried translation arrives, in place.
    // The code page comes from the exported file.
    writeRecord("new.lng", standardRecord(), codePage);
    // Without -o the file named by --into is itself rewritten. --fuzzy is needed here because Main
    // 4 and Main 8 are not in this file yet, so skipping them would show as a difference from
    // carriedInto().
    const Result into = run({ "import-" + format, exported, "--into", path("new.lng"), "--fuzzy" });
    QCOMPARE(into.err, QString());
    QCOMPARE(into.status, kLngtoolOk);
    COMPARE_RECORDS(
        readLanguageFile(path("new.lng"), codePageNumbered(codePage)), carriedInto(standardRecord(), record, po));
}

void TestInterchange::bytesAfterTheRecordSurvive_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("inPlace"); // into the file itself, else -o another

    for (const QString format : { "po", "xliff" }) {
        QTest::addRow("%s, -o", qPrintable(format)) << format << false;
        QTest::addRow("%s, in place", qPrintable(format)) << format << true;
    }
}

// What follows the last section is no text: the export says it leaves it
// out, and the import into the file writes it back after the texts.
void TestInterchange::bytesAfterTheRecordSurvive()
{
    QFETCH(QString, format);
    QFETCH(bool, inPlace);
    LanguageRecord record = standardRecord();
    record.setEntry(Section::Main, 0, QStringLiteral("&Bestellungen"));
    // The length is given explicitly because the bytes begin with a NUL, at which a length
    // measured from the string would stop at 0. The 22 bytes are the 21 characters written here
    // and the literal's own closing NUL. The expected note below names the same number.
    const QByteArray after = QByteArray("\0\xFF after the record\r\n", 22);
    const QByteArray original = fixtures::languageFile(record, codePageNumbered(1252)) + after;
    fixtures::writeFile(path("in.lng"), original);
    const QString exported = path("out." + format);

    const Result out = run({ "export-" + format, path("in.lng"), "-o", exported, "--codepage", "1252" });
    QCOMPARE(out.status, kLngtoolOk);
    // The check is for one line among others, since the export also notes the entries without a
    // standard text.
    QVERIFY2(lines(out.err).contains("lngtool: note: " + path("in.lng")
                 + ": the 22 bytes after the last section are no text and were left out; import leaves them as "
                   "they are"),
        qPrintable(out.err));

    // A translation changes on the way, so that the import writes the file anew.
    QByteArray translated = fixtures::readFile(exported);
    // PO writes the "&" as it is and XLIFF as "&amp;". The edit below touches only the word after
    // it, so one replacement serves both formats.
    QVERIFY(translated.contains("&amp;Bestellungen") || translated.contains("&Bestellungen"));
    translated.replace("Bestellungen", "Auftraege");
    fixtures::writeFile(exported, translated);
    QStringList args = { "import-" + format, exported, "--into", path("in.lng"), "--codepage", "1252" };
    if (!inPlace)
        args << "-o" << path("back.lng");
    const Result back = run(args);
    QCOMPARE(back.status, kLngtoolOk);
    QCOMPARE(back.err, QString());

    const QByteArray written = fixtures::readFile(path(inPlace ? "in.lng" : "back.lng"));
    // The whole comparison two lines down includes this one. Checked first, it shows at once when
    // the trailing bytes are what is wrong.
    QVERIFY(written.endsWith(after));
    record.setEntry(Section::Main, 0, QStringLiteral("&Auftraege"));
    QCOMPARE(written, fixtures::languageFile(record, codePageNumbered(1252)) + after);
}

void TestInterchange::statesAndNotesGoIntoTheExports_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("PO") << "po";
    QTest::newRow("XLIFF") << "xliff";
}

// The notes file beside the language file goes along: a text to review is
// fuzzy in PO and needs-review-translation in XLIFF, a reviewed one final,
// one the same as the English on purpose is translated, and a note is a
// translator comment or a note. An import of the export back changes
// neither the language file nor the notes file.
void TestInterchange::statesAndNotesGoIntoTheExports()
{
    QFETCH(QString, format);
    LanguageRecord record = standardRecord();
    record.setEntry(Section::Main, 0, QStringLiteral("Datei"));
    record.setEntry(Section::Main, 2, QStringLiteral("Bearbeiten"));
    record.setEntry(Section::Main, 3, QStringLiteral("Ansicht"));
    writeRecord("noted.lng", record, 1252);
    LanguageNotes notes;
    EntryNotes same;
    same.state = ReviewState::SameAsEnglish;
    notes.setEntry({ Section::Main, 1 }, same);
    EntryNotes review;
    review.state = ReviewState::NeedsReview;
    review.note = QStringLiteral("Zwei\r\nZeilen");
    notes.setEntry({ Section::Main, 2 }, review);
    EntryNotes reviewed;
    reviewed.state = ReviewState::Reviewed;
    notes.setEntry({ Section::Main, 3 }, reviewed);
    fixtures::writeFile(notesPathFor(path("noted.lng")), notesFileBytes(notes));
    const QByteArray languageBytes = fixtures::readFile(path("noted.lng"));
    const QByteArray notesBytes = fixtures::readFile(notesPathFor(path("noted.lng")));

    const QString out = path(format == QLatin1String("po") ? "noted.po" : "noted.xlf");
    const Result exported = run({ "export-" + format, path("noted.lng"), "-o", out, "--codepage", "1252" });
    QCOMPARE(exported.status, kLngtoolOk);
    const QByteArray bytes = fixtures::readFile(out);
    const QString english1 = standardRecord().entry(Section::Main, 1);
    if (format == QLatin1String("po")) {
        const PoFile po = readPo(bytes);
        const auto message = [&](const QString &context) {
            for (const PoMessage &candidate : po.messages) {
                if (candidate.context == context)
                    return candidate;
            }
            return PoMessage();
        };
        QVERIFY(!message("Main/0").hasFlag(u"fuzzy"));
        QCOMPARE(message("Main/1").strings, QStringList { english1 });
        QVERIFY(message("Main/2").hasFlag(u"fuzzy"));
        QCOMPARE(message("Main/2").translatorComments, (QStringList { "Zwei", "Zeilen" }));
        QVERIFY(!message("Main/3").hasFlag(u"fuzzy"));
        QVERIFY(message("Main/3").translatorComments.isEmpty());
    } else {
        const XliffContent xliff = readXliff(bytes);
        QHash<QString, IncomingTranslation> units;
        for (const IncomingTranslation &translation : xliff.translations)
            units.insert(translation.context, translation);
        QCOMPARE(units.value("Main/1").target, english1);
        QVERIFY(units.value("Main/2").fuzzy);
        QVERIFY(!units.value("Main/3").fuzzy);
        const QString text = QString::fromUtf8(bytes);
        const auto unit = [&](const QString &context) {
            const qsizetype from = text.indexOf(QStringLiteral("id=\"%1\"").arg(context));
            return text.mid(from, text.indexOf(QStringLiteral("</trans-unit>"), from) - from);
        };
        QVERIFY(unit("Main/0").contains(QStringLiteral("state=\"translated\"")));
        QVERIFY(unit("Main/1").contains(QStringLiteral("state=\"translated\"")));
        QVERIFY(unit("Main/2").contains(QStringLiteral("state=\"needs-review-translation\"")));
        QVERIFY2(unit("Main/2").contains(QStringLiteral("<note>Zwei")), qPrintable(unit("Main/2")));
        QVERIFY(unit("Main/3").contains(QStringLiteral("state=\"final\"")));
    }

    const Result imported
        = run({ format == QLatin1String("po") ? "import-po" : "import-xliff", out, "--into", path("noted.lng") });
    QVERIFY2(imported.status == kLngtoolOk || imported.status == kLngtoolFindings, qPrintable(imported.err));
    QCOMPARE(fixtures::readFile(path("noted.lng")), languageBytes);
    QCOMPARE(fixtures::readFile(notesPathFor(path("noted.lng"))), notesBytes);
}

void TestInterchange::fuzzyAndNotedTranslationsComeInAsNotes_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("PO") << "po";
    QTest::newRow("XLIFF") << "xliff";
}

// With --fuzzy, a fuzzy translation that changes its text comes in as one
// to review; a translator comment or note comes in as the entry's note.
// Exported and imported back, the notes file stays as it is.
void TestInterchange::fuzzyAndNotedTranslationsComeInAsNotes()
{
    QFETCH(QString, format);
    const bool po = format == QLatin1String("po");
    writeRecord("de.lng", standardRecord(), 1252);
    const QString file = path(po ? "de.po" : "de.xlf");
    QCOMPARE(run({ "export-" + format, path("de.lng"), "-o", file, "--codepage", "1252" }).status, kLngtoolOk);
    QByteArray bytes = fixtures::readFile(file);
    const QList<Replacement> edits = po
        ? QList<Replacement> { { "msgctxt \"Main/0\"\nmsgid \"&Orders\"\nmsgstr \"\"",
                                   "# Bitte pr\xc3\xbc"
                                   "fen\n#, fuzzy\nmsgctxt \"Main/0\"\nmsgid \"&Orders\"\nmsgstr "
                                   "\"&Bestellungen\"" },
              { "msgctxt \"Main/1\"\nmsgid \"&Quotations\"\nmsgstr \"\"",
                  "# Wie im Handbuch\nmsgctxt \"Main/1\"\nmsgid \"&Quotations\"\nmsgstr \"&Angebote\"" } }
        : QList<Replacement> {
              { "<source>&amp;Orders</source>\n        <target state=\"needs-translation\"/>",
                  "<source>&amp;Orders</source>\n        <target state=\"needs-review-translation\">&amp;Bestellungen"
                  "</target><note>Bitte pr\xc3\xbc"
                  "fen</note>" },
              { "<source>&amp;Quotations</source>\n        <target state=\"needs-translation\"/>",
                  "<source>&amp;Quotations</source>\n        <target state=\"translated\">&amp;Angebote</target>"
                  "<note>Wie im Handbuch</note>" }
          };
    for (const Replacement &edit : edits) {
        QVERIFY2(bytes.contains(edit.from), edit.from.constData());
        bytes.replace(edit.from, edit.to);
    }
    fixtures::writeFile(file, bytes);
    const Result result = run({ "import-" + format, file, "--into", path("de.lng"), "--fuzzy" });
    QCOMPARE(result.status, kLngtoolOk);

    const NotesFileRead read = readNotesFile(path("de.lng"));
    QVERIFY2(read.problem.isEmpty(), qPrintable(read.problem));
    QCOMPARE(read.notes.entries(), (QList<EntryRef> { { Section::Main, 0 }, { Section::Main, 1 } }));
    const EntryNotes first = read.notes.entry({ Section::Main, 0 });
    QCOMPARE(first.state, ReviewState::NeedsReview);
    QCOMPARE(first.note,
        QString::fromUtf8("Bitte pr\xc3\xbc"
                          "fen"));
    QCOMPARE(first.translatedAgainst, std::optional<QString>(QStringLiteral("&Orders")));
    const EntryNotes second = read.notes.entry({ Section::Main, 1 });
    QCOMPARE(second.state, ReviewState::None);
    QCOMPARE(second.note, QStringLiteral("Wie im Handbuch"));

    // Round trip: exported with its notes, imported back as it is.
    const QByteArray languageBytes = fixtures::readFile(path("de.lng"));
    const QByteArray notesBytes = fixtures::readFile(notesPathFor(path("de.lng")));
    QCOMPARE(run({ "export-" + format, path("de.lng"), "-o", file, "--codepage", "1252" }).status, kLngtoolOk);
    QCOMPARE(run({ "import-" + format, file, "--into", path("de.lng"), "--fuzzy" }).status, kLngtoolOk);
    QCOMPARE(fixtures::readFile(path("de.lng")), languageBytes);
    QCOMPARE(fixtures::readFile(notesPathFor(path("de.lng"))), notesBytes);
}

void TestInterchange::poCarriesTheConventions()
{
    writeRecord("in.lng", trickyRecord(1252), 1252);
    // Without -o the PO goes to standard output, which run() returns as text. That makes the
    // file's content available here without reading it from disk.
    const Result result = run({ "export-po", path("in.lng"), "--codepage", "1252", "--language", "de" });
    QCOMPARE(result.status, kLngtoolOk);
    const QByteArray bytes = result.out.toUtf8();
    // readPo() undoes the quoting and wrapping, so the checks below compare texts and not layout.
    // The one check of the raw layout uses the bytes.
    const PoFile po = readPo(bytes);
    QCOMPARE(po.headerField(u"Language"), QStringLiteral("de"));
    QCOMPARE(po.headerField(u"X-Orva-Version"), QStringLiteral("1.49"));
    QCOMPARE(po.headerField(u"X-Orva-Codepage"), QStringLiteral("1252"));
    QCOMPARE(po.headerField(u"Content-Type"), QStringLiteral("text/plain; charset=UTF-8"));

    // Finds the message with the given context. A missing one is reported by name and returned as
    // an empty message, so that the following comparison fails. A Qt Test macro could not do this
    // here, since it would return from the lambda and not from the test.
    const auto message = [&](const QString &context) {
        for (const PoMessage &candidate : po.messages) {
            if (candidate.context == context)
                return candidate;
        }
        qWarning("No message %s", qPrintable(context));
        return PoMessage();
    };
    // Record order, and only entries with a standard text.
    QCOMPARE(po.messages.first().context, QStringLiteral("Main/0"));
    QCOMPARE(po.messages.last().context, QStringLiteral("Reports/40"));
    QCOMPARE(po.messages.size(), 582 - 6 - 1);

    // Markers that gettext's tools keep: extracted comments.
    QCOMPARE(message("Main/1").strings, QStringList { QString() });
    QCOMPARE(message("Main/1").extractedComments.last(),
        "orva-empty: the text is empty on purpose; an empty translation keeps it empty.");
    QCOMPARE(message("Main/2").strings, QStringList { QString() });
    QCOMPARE(message("Main/2").extractedComments.size(), 1);
    // CR LF appears as a plain "\n", the line break that PO tools know. Import has to turn it
    // back.
    QCOMPARE(message("Main/4").strings, QStringList { "CR LF\ntwo\n" });
    // The text ends with a line break and its English does not. msgfmt reports such a pair as an
    // error but passes over fuzzy messages, so the flag keeps the exported file acceptable to
    // gettext while the text is still in it.
    QCOMPARE(message("Main/4").flags, QStringList { "fuzzy" });
    // Since "\n" normally stands for CR LF, a text with single line feeds needs this marker; the
    // round trip could not tell the two apart otherwise.
    QCOMPARE(message("Main/5").extractedComments.last(),
        "orva-bare-line-feeds: each \"\\n\" here is a line feed on its own, not the usual CR LF.");
    QCOMPARE(message("Main/5").strings, QStringList { "bare\nline feed" });
    // A lone carriage return has its own escape in PO, so it needs no marker and no conversion.
    QCOMPARE(message("Main/6").strings, QStringList { "lone\rcarriage return" });
    QCOMPARE(message("Messages/9").id, QString(standardRecord().entry(Section::Messages, 9)).replace("\r\n", "\n"));
    // A text with line breaks starts with an empty string and continues on its own lines, the form
    // gettext uses. This has to be checked in the raw bytes because readPo() joins the pieces.
    QVERIFY(bytes.contains("msgctxt \"Messages/9\"\nmsgid \"\"\n\"There is Text in the Grid"));

    const QString placeholder = QStringLiteral("\"!*!\" is where ORVA inserts data: keep it in the translation.");
    const QString lineBreaks
        = QStringLiteral("The line breaks are ORVA's line breaks; a translation may have its own.");
    const QString accessKey
        = QStringLiteral("\"&\" marks the access key, the letter after it; \"&&\" shows one ampersand.");
    QCOMPARE(message("Messages/29").extractedComments, QStringList { placeholder });
    // A text with both features gets both comments, the placeholder first. The list comparison
    // fixes the order as well as the wording.
    QCOMPARE(message("Messages/52").extractedComments, (QStringList { placeholder, lineBreaks }));
    QCOMPARE(message("Main/0").extractedComments, QStringList { accessKey });
    QCOMPARE(message("Messages/0").extractedComments, QStringList());
}

void TestInterchange::exportTakesTheCodePageOfItsLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("text"); // Main 0 as the language's code page reads it

    // The expected page follows from the language tag alone. Reading with the wrong page gives
    // other letters: the Russian word is the bytes C6 F3 EA in page 1251, which page 1252 would
    // show as "Æóê".
    QTest::newRow("cs") << "cs" << 1250 << QStringLiteral("\u0160koda");
    QTest::newRow("ru") << "ru" << 1251 << QStringLiteral("\u0416\u0443\u043A");
    QTest::newRow("pt_BR") << "pt_BR" << 1252 << QStringLiteral("\u00C7\u00E3o");
    QTest::newRow("el") << "el" << 1253 << QStringLiteral("\u0391\u03B2");
}

// Exports with --language and without --codepage, so the page has to come from the language. The
// import is then run with neither option and has to find the page in the exported file.
void TestInterchange::exportTakesTheCodePageOfItsLanguage()
{
    QFETCH(QString, language);
    QFETCH(int, codePage);
    QFETCH(QString, text);
    LanguageRecord record = standardRecord();
    record.setEntry(Section::Main, 0, text);
    writeRecord("in.lng", record, codePage);

    for (const QString format : { "po", "xliff" }) {
        const QString file = path("out." + format);
        const Result result = run({ "export-" + format, path("in.lng"), "-o", file, "--language", language });
        QCOMPARE(result.status, kLngtoolOk);
        const QByteArray bytes = fixtures::readFile(file);
        // The letters must stand in the file as UTF-8 themselves. On failure the first 2000 bytes
        // are printed, enough to see the header and the first unit.
        QVERIFY2(bytes.contains(text.toUtf8()), bytes.left(2000).constData());
        // Both formats carry the page as the same piece of text, so one check covers them.
        QVERIFY(bytes.contains(QStringLiteral("X-Orva-Codepage: %1").arg(codePage).toUtf8()));
        // The import reads the code page back from the file.
        writeRecord("new.lng", standardRecord(), codePage);
        QCOMPARE(run({ "import-" + format, file, "--into", path("new.lng") }).status, kLngtoolOk);
        // The two files differed only in Main 0 before the import, so equal bytes mean that the
        // text was decoded, carried and encoded again with the same page.
        QCOMPARE(fixtures::readFile(path("new.lng")), fixtures::readFile(path("in.lng")));
    }
}

// Each row names a program that reads our PO and writes it again in its own layout.
void TestInterchange::toolsRewriteThePo_data()
{
    QTest::addColumn<QString>("tool");
    QTest::newRow("msgcat --width=20") << "msgcat";
    QTest::newRow("Translate Toolkit's pomerge") << "pomerge";
}

// Proves that the import depends on the content of a PO file and not on the way the export lays it
// out: the file is rewritten by another tool first, and the translations must still arrive.
void TestInterchange::toolsRewriteThePo()
{
    QFETCH(QString, tool);
    const LanguageRecord translated = trickyRecord(1250);
    writeRecord("de.lng", translated, 1250);
    writeRecord("new.lng", standardRecord(), 1250);
    QCOMPARE(run({ "export-po", path("de.lng"), "-o", path("de.po"), "--codepage", "1250" }).status, kLngtoolOk);
    // This second export holds the standard texts without translations. It serves as the template
    // for pomerge and is not used in the msgcat row.
    QCOMPARE(run({ "export-po", path("new.lng"), "-o", path("new.po"), "--codepage", "1250" }).status, kLngtoolOk);

    // msgcat wraps and re-escapes; pomerge fills the untranslated template
    // with the translations, writing the file in Translate Toolkit's way.
    const Result rewrite = tool == QLatin1String("msgcat")
        ? runJudge(tool, { "--width=20", path("de.po"), "-o", path("tool.po") })
        : runJudge(tool, { "-t", path("new.po"), "-i", path("de.po"), "-o", path("tool.po") });
    QVERIFY2(rewrite.status == 0, qPrintable(rewrite.err));
    const QByteArray written = fixtures::readFile(path("tool.po"));
    // Guards the test itself: if the tool had copied the file unchanged, the import below would
    // prove nothing new.
    QVERIFY(written != fixtures::readFile(path("de.po")));

    // The tools keep the fuzzy flags of Main 4 and Main 8, so --fuzzy is needed for the result to
    // match carriedInto(). The empty error stream also shows that the markers in the comments came
    // through the rewriting.
    const Result result = run({ "import-po", path("tool.po"), "--into", path("new.lng"), "--fuzzy" });
    QCOMPARE(result.err, QString());
    QCOMPARE(result.status, kLngtoolOk);
    COMPARE_RECORDS(
        readLanguageFile(path("new.lng"), codePageNumbered(1250)), carriedInto(standardRecord(), translated, true));
}

void TestInterchange::toolkitReadsTheSameTexts()
{
    // po2xliff reads our PO with Translate Toolkit's own parser: its sources
    // and targets, in order, must be our units' texts as PO shows them.
    const LanguageRecord translated = trickyRecord(1251);
    writeRecord("ru.lng", translated, 1251);
    // po2xliff can only convert what the file holds, so the list built below has to describe the
    // same units in the same order as this export.
    QCOMPARE(
        run({ "export-po", path("ru.lng"), "-o", path("ru.po"), "--codepage", "1251", "--all" }).status, kLngtoolOk);
    const Result converted = runJudge("po2xliff", { "--progress=none", path("ru.po"), path("ru.xlf") });
    QVERIFY2(converted.status == 0, qPrintable(converted.err));

    QList<std::pair<QString, QString>> theirs;
    QXmlStreamReader xml(fixtures::readFile(path("ru.xlf")));
    // Each pass reads one token and goes on only at the start of a trans-unit. The inner loop then
    // consumes that unit up to its end tag, so the outer loop continues behind it.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("trans-unit"))
            continue;
        // po2xliff turns the PO header into a trans-unit of its own, marked with this restype. It
        // is read like the others, to move past it, but not added to the list.
        const bool header = xml.attributes().value("restype") == QLatin1String("x-gettext-domain-header");
        std::pair<QString, QString> unit;
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("source"))
                unit.first = xml.readElementText();
            else if (xml.name() == QLatin1String("target"))
                unit.second = xml.readElementText();
            else
                xml.skipCurrentElement();
        }
        if (!header)
            theirs.append(unit);
    }
    // atEnd() is also true after a parse error, so without this check a broken file would look
    // like a short but complete one.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));

    QList<std::pair<QString, QString>> ours;
    // XML cannot hold most control characters: po2xliff writes them as the
    // text "&#x7;".
    const auto asToolkitWrites = [](const QString &text) {
        QString written;
        for (const QChar c : text)
            written += c.unicode() < 0x20 && c != '\t' && c != '\n' && c != '\r'
                ? QStringLiteral("&#x%1;").arg(c.unicode(), 0, 16)
                : QString(c);
        return written;
    };
    // Builds the units directly from the records, without going through a file. The filter drops
    // texts with a NUL, as the PO export does, and toToolString() gives each text the form that PO
    // shows.
    for (const ExchangeUnit &entry :
        exchangeUnits(translated, standardRecord(), [](QStringView text) { return !text.contains(QChar(0)); }).units)
        ours.append(
            { asToolkitWrites(toToolString(entry.source).string), asToolkitWrites(toToolString(entry.text).string) });
    // Checked before the loop, which indexes both lists by the length of one of them.
    QCOMPARE(theirs.size(), ours.size());
    for (qsizetype i = 0; i < ours.size(); ++i)
        QCOMPARE(theirs[i], ours[i]);
}

void TestInterchange::pofilterSeesLineBreaksAndAccessKeys()
{
    // Translations that keep every line break and access key of their
    // standard text, but one that drops a line break and one its access key:
    // pofilter must find exactly those two, so PO shows CR LF as "\n" on both
    // sides and "&" where the translator expects it.
    LanguageRecord record = standardRecord();
    for (Section section : recordOrder()) {
        // Upper case makes each text that has small letters differ from its standard text, while
        // "&", "!*!", tabs and line breaks stay where they were. The checks therefore have real
        // translations to look at and nothing to complain about.
        for (int i = 0; i < record.entryCount(section); ++i)
            record.setEntry(section, i, record.entry(section, i).toUpper());
    }
    // The standard text has a CR LF in the middle. This one has none, which is what the newlines
    // check must report.
    record.setEntry(Section::Messages, 9, QStringLiteral("ONE LINE ONLY"));
    // No "&" in the text, so the accelerators check must report a lost access key.
    record.setEntry(Section::Common, 0, QStringLiteral("DATEI"));
    writeRecord("up.lng", record, 1252);
    QCOMPARE(run({ "export-po", path("up.lng"), "-o", path("up.po"), "--codepage", "1252" }).status, kLngtoolOk);

    // KDE's checks take "&" as the access key marker.
    const Result filtered = runJudge("pofilter",
        { "--progress=none", "--kde", "-t", "newlines", "-t", "accelerators", "-t", "escapes", "-t", "tabs",
            path("up.po"), path("found.po") });
    QVERIFY2(filtered.status == 0, qPrintable(filtered.err));
    QStringList contexts;
    // The context is optional in a PoMessage. A message without one becomes an empty string here
    // and would fail the comparison below.
    for (const PoMessage &message : readPo(fixtures::readFile(path("found.po"))).messages)
        contexts.append(message.context.value_or(QString()));
    // The order is that of the messages in the file, not that in which the two texts were set
    // above. An exact list also fails when the tool finds anything besides these two.
    QCOMPARE(contexts, (QStringList { "Common/0", "Messages/9" }));
}

// Each row edits the PO of the standard file so that it holds one or two faults, and gives the
// findings for a normal import as well as the texts that --force still writes. Findings are listed
// in file order, because the output is compared as an ordered list.
void TestInterchange::importRefusals_data()
{
    QTest::addColumn<QList<Replacement>>("edits"); // applied to the exported PO of the standard file
    QTest::addColumn<QStringList>("findings"); // "needle|context: problem"; the line is where needle is
    QTest::addColumn<QList<std::pair<EntryRef, QString>>>("forced"); // what --force writes

    // Exactly the lines that the export writes for this untranslated entry. The rows use them as
    // the text to replace, so a change to this layout has to be repeated here.
    const QByteArray main0 = "msgctxt \"Main/0\"\nmsgid \"&Orders\"\nmsgstr \"\"";
    const QString standard29 = standardRecord().entry(Section::Messages, 29);
    // The standard text is inserted unescaped and on one line. This matches the export only
    // because the text has no line break, quote or backslash.
    const QByteArray messages29 = "msgctxt \"Messages/29\"\nmsgid \"" + standard29.toUtf8() + "\"\nmsgstr \"\"";
    using Forced = QList<std::pair<EntryRef, QString>>;

    QTest::newRow("unknown context")
        << QList<Replacement> { { main0, "msgctxt \"Main/21\"\nmsgid \"&Orders\"\nmsgstr \"x\"" } }
        << QStringList { "Main/21|Main/21: no entry of the language file has this context" } << Forced();
    QTest::newRow("context of an entry without standard text")
        << QList<Replacement> { { main0, "msgctxt \"Common/22\"\nmsgid \"\"\nmsgstr \"x\"" } }
        << QStringList { "Common/22|Common/22: no entry of the language file has this context" } << Forced();
    // Read as a number, "00" would be entry 0. The row demands that a context match in the form
    // the export writes, not merely in value.
    QTest::newRow("context not in the plain form")
        << QList<Replacement> { { main0, "msgctxt \"Main/00\"\nmsgid \"&Orders\"\nmsgstr \"x\"" } }
        << QStringList { "Main/00|Main/00: no entry of the language file has this context" } << Forced();
    // The needle runs on to "&Zweite" so that it matches the second message and gives the line of
    // its msgctxt. With --force the first of the two wins and the repeated one is passed over.
    QTest::newRow("repeated context")
        << QList<Replacement> { { main0,
               "msgctxt \"Main/0\"\nmsgid \"&Orders\"\nmsgstr \"&Erste\"\n\n"
               "msgctxt \"Main/0\"\nmsgid \"&Orders\"\nmsgstr \"&Zweite\"" } }
        << QStringList { "msgctxt \"Main/0\"\nmsgid \"&Orders\"\nmsgstr \"&Zweite|Main/0: the context comes a second "
                         "time (first at line 13)" }
        << Forced { { { Section::Main, 0 }, "&Erste" } };
    // Under --force the translation of an outdated source text is taken in spite of the finding,
    // so Main 0 becomes "&Alt".
    QTest::newRow("outdated English") << QList<Replacement> { { main0,
        "msgctxt \"Main/0\"\nmsgid \"&Old Orders\"\nmsgstr \"&Alt\"" } }
                                      << QStringList { "msgctxt \"Main/0\"\nmsgid \"&Old Orders|Main/0: the source "
                                                       "text differs from the standard text (the file was made for "
                                                       "another release)" }
                                      << Forced { { { Section::Main, 0 }, "&Alt" } };
    QTest::newRow("lost placeholder")
        << QList<Replacement> { { messages29,
               "msgctxt \"Messages/29\"\nmsgid \"" + standard29.toUtf8() + "\"\nmsgstr \"Das Bild ist gro\xc3\x9f\"" } }
        << QStringList { "Messages/29|Messages/29: the translation has lost the placeholder \"!*!\"" }
        << Forced { { { Section::Messages, 29 }, QStringLiteral("Das Bild ist gro\u00DF") } };
    // The marker turns the empty msgstr into a deliberate empty translation. It is then checked
    // like any other, and an empty text has lost the placeholder. Without the marker the message
    // would just be untranslated.
    QTest::newRow("emptied text loses the placeholder")
        << QList<Replacement> { { messages29, "#. orva-empty: on purpose\n" + messages29 } }
        << QStringList { "Messages/29|Messages/29: the translation has lost the placeholder \"!*!\"" }
        << Forced { { { Section::Messages, 29 }, QString() } };
    QTest::newRow("characters the code page cannot hold")
        << QList<Replacement> { { main0,
               "msgctxt \"Main/0\"\nmsgid \"&Orders\"\nmsgstr \"\xe6\x97\xa5\xe6\x9c\xac\"" } }
        << QStringList { "Main/0|Main/0: code page 1252 cannot hold some characters of the translation (they would "
                         "be written as \"?\")" }
        << Forced { { { Section::Main, 0 }, "??" } };
    QTest::newRow("plural message")
        << QList<Replacement> { { main0,
               "msgctxt \"Main/0\"\nmsgid \"&Orders\"\nmsgid_plural \"&Orders\"\n"
               "msgstr[0] \"a\"\nmsgstr[1] \"b\"" } }
        << QStringList { "Main/0|Main/0: a plural message; a language file has no plural forms" } << Forced();
    // With no msgctxt to search for, the needle is the msgid line, which is where this message
    // begins.
    QTest::newRow("no context")
        << QList<Replacement> { { main0, "msgid \"&Orders\"\nmsgstr \"x\"" } }
        << QStringList { "msgid \"&Orders\"|(no context): no entry of the language file has this context" } << Forced();
    // Both findings come in one run, so an import does not stop at the first. Under --force Main 0
    // ends at the standard "&Orders", because its msgstr is empty, while Messages 29 takes the
    // text without its placeholder.
    QTest::newRow("two findings") << QList<Replacement> { { main0, "msgctxt \"Main/0\"\nmsgid \"&Old\"\nmsgstr \"\"" },
        { messages29, "msgctxt \"Messages/29\"\nmsgid \"" + standard29.toUtf8() + "\"\nmsgstr \"kein Platzhalter\"" } }
                                  << QStringList { "msgctxt \"Main/0\"\nmsgid \"&Old\"|Main/0: the source text differs "
                                                   "from the standard text (the file was made for another "
                                                   "release)",
                                         "Messages/29|Messages/29: the translation has lost the placeholder \"!*!\"" }
                                  << Forced { { { Section::Main, 0 }, "&Orders" },
                                         { { Section::Messages, 29 }, "kein Platzhalter" } };
}

// Runs each edited PO twice: without --force, which must refuse it and leave the file's bytes
// alone, and with --force, which must write what it can and repeat each finding as a warning.
void TestInterchange::importRefusals()
{
    QFETCH(QList<Replacement>, edits);
    QFETCH(QStringList, findings);
    using Forced = QList<std::pair<EntryRef, QString>>;
    QFETCH(Forced, forced);

    // Main 5 is translated in the file and untranslated in the PO: a write
    // would change it.
    LanguageRecord start = standardRecord();
    start.setEntry(Section::Main, 5, QStringLiteral("&Produkte"));
    writeRecord("de.lng", start, 1252);
    const QByteArray before = fixtures::readFile(path("de.lng"));
    writeRecord("std.lng", standardRecord(), 1252);
    QCOMPARE(run({ "export-po", path("std.lng"), "-o", path("std.po"), "--codepage", "1252" }).status, kLngtoolOk);
    QByteArray po = fixtures::readFile(path("std.po"));
    for (const Replacement &edit : edits) {
        // Fails the row when the text to replace is not in the export, since an edit that does
        // nothing would make the import succeed for the wrong reason.
        QVERIFY2(po.contains(edit.from), edit.from.constData());
        po.replace(edit.from, edit.to);
    }
    fixtures::writeFile(path("edited.po"), po);

    QStringList expected;
    for (const QString &finding : findings) {
        // The line is computed from the edited bytes, so the rows hold no line numbers of their
        // own and survive a change in the length of the header. The part before the first "|" is
        // the needle; the rest is the context and the problem.
        const int line = lineOf(po, finding.section(QLatin1Char('|'), 0, 0).toUtf8());
        QVERIFY2(line > 0, qPrintable(finding));
        expected << QStringLiteral("lngtool: %1: line %2: %3")
                        .arg(path("edited.po"))
                        .arg(line)
                        .arg(finding.section(QLatin1Char('|'), 1));
    }
    const Result refused = run({ "import-po", path("edited.po"), "--into", path("de.lng") });
    QCOMPARE(refused.status, kLngtoolFindings);
    QCOMPARE(refused.out, QString());
    QCOMPARE(lines(refused.err),
        expected
            + QStringList {
                QStringLiteral("lngtool: %1: %2 to mend; nothing was written (--force imports all "
                               "the same)")
                    .arg(path("edited.po"),
                        findings.size() == 1 ? "1 finding" : QStringLiteral("%1 findings").arg(findings.size())) });
    // Main 5 would have gone back to its standard text had anything been written, so equal bytes
    // prove that the refusal came before the write.
    QCOMPARE(fixtures::readFile(path("de.lng")), before);

    // --force writes what can be written and warns about each finding; every
    // other message is the standard text, untranslated.
    const Result force = run({ "import-po", path("edited.po"), "--into", path("de.lng"), "--force" });
    QCOMPARE(force.status, kLngtoolOk);
    QStringList warnings = expected;
    // The findings and warnings share their wording and differ only in the prefix, so the expected
    // lines of the first run are reused.
    warnings.replaceInStrings("lngtool: ", "lngtool: warning: ");
    QStringList err = lines(force.err);
    // Drops the separate warning that characters "were written as" a question mark. The finding
    // itself says "would be written as" and so stays in the list.
    err.removeIf([](const QString &line) { return line.contains("were written as \"?\""); });
    QCOMPARE(err, warnings);
    // The expectation starts from the standard record and not from the file's former content, so
    // Main 5 is back at its standard text, as is each other entry the row does not list.
    LanguageRecord written = standardRecord();
    for (const auto &[entry, text] : forced)
        written.setEntry(entry.section, entry.index, text);
    COMPARE_RECORDS(readLanguageFile(path("de.lng"), codePageNumbered(1252)), written);
}

void TestInterchange::xliffFindingsNameTheirUnits()
{
    // The findings are those of PO (one import for both); here they name
    // the line of their trans-unit, and --force takes what it can.
    writeRecord("de.lng", standardRecord(), 1252);
    const QByteArray before = fixtures::readFile(path("de.lng"));
    QCOMPARE(run({ "export-xliff", path("de.lng"), "-o", path("de.xlf"), "--codepage", "1252" }).status, kLngtoolOk);
    QByteArray xliff = fixtures::readFile(path("de.xlf"));
    // The first edit changes the id and leaves the resname, which shows that the id decides the
    // entry. The second finds Messages 29 by the end of its source text, because the empty target
    // looks the same in other untranslated units.
    const QList<Replacement> edits = {
        { "<trans-unit id=\"Main/0\" resname=\"Main/0\"", "<trans-unit id=\"Main/99\" resname=\"Main/0\"" },
        { "Graphics Editor Program or use another picture</source>\n        <target state=\"needs-translation\"/>",
            "Graphics Editor Program or use another picture</source>\n        <target state=\"translated\">Das Bild "
            "ist "
            "gro\xc3\x9f</target>" },
    };
    for (const Replacement &edit : edits) {
        QVERIFY2(xliff.contains(edit.from), edit.from.constData());
        xliff.replace(edit.from, edit.to);
    }
    fixtures::writeFile(path("de.xlf"), xliff);
    // The lines are looked up after the edits. Each is the line of the opening trans-unit tag,
    // although the lost placeholder stands in the target further down.
    const int unknownLine = lineOf(xliff, "<trans-unit id=\"Main/99\"");
    const int placeholderLine = lineOf(xliff, "<trans-unit id=\"Messages/29\"");

    const Result refused = run({ "import-xliff", path("de.xlf"), "--into", path("de.lng") });
    QCOMPARE(refused.status, kLngtoolFindings);
    const QString prefix = "lngtool: " + path("de.xlf") + ": ";
    QCOMPARE(lines(refused.err),
        (QStringList { prefix
                + QStringLiteral("line %1: Main/99: no entry of the language file has this context").arg(unknownLine),
            prefix
                + QStringLiteral("line %1: Messages/29: the translation has lost the placeholder \"!*!\"")
                      .arg(placeholderLine),
            prefix + "2 findings to mend; nothing was written (--force imports all the same)" }));
    QCOMPARE(fixtures::readFile(path("de.lng")), before);

    const Result forced = run({ "import-xliff", path("de.xlf"), "--into", path("de.lng"), "--force" });
    QCOMPARE(forced.status, kLngtoolOk);
    LanguageRecord expected = standardRecord();
    // Only Messages 29 changes. The unit with the unknown id has no entry to go to, so Main 0
    // keeps the standard text that the file already had.
    expected.setEntry(Section::Messages, 29, QStringLiteral("Das Bild ist gro\u00DF"));
    COMPARE_RECORDS(readLanguageFile(path("de.lng"), codePageNumbered(1252)), expected);
}

// The counts name what the file holds: one translated unit is "1
// translation taken", whatever the units without a translation; taking it a
// second time changes no text.
void TestInterchange::importCountsTheTranslationsItTakes()
{
    writeRecord("de.lng", standardRecord(), 1252);
    const QString file = path("de.po");
    QCOMPARE(run({ "export-po", path("de.lng"), "-o", file, "--codepage", "1252" }).status, kLngtoolOk);
    QByteArray bytes = fixtures::readFile(file);
    const QByteArray from = "msgctxt \"Main/1\"\nmsgid \"&Quotations\"\nmsgstr \"\"";
    QVERIFY(bytes.contains(from));
    bytes.replace(from, "msgctxt \"Main/1\"\nmsgid \"&Quotations\"\nmsgstr \"&Angebote\"");
    fixtures::writeFile(file, bytes);

    Result result = run({ "import-po", file, "--into", path("de.lng") });
    QCOMPARE(result.status, kLngtoolOk);
    QCOMPARE(lines(result.out), QStringList { path("de.lng") + ": 1 translation taken, 1 text changed" });
    result = run({ "import-po", file, "--into", path("de.lng") });
    QCOMPARE(result.status, kLngtoolOk);
    QCOMPARE(lines(result.out), QStringList { path("de.lng") + ": 1 translation taken, 0 texts changed" });
}

void TestInterchange::fuzzyTranslations_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("takeFuzzy");
    QTest::newRow("po") << "po" << false;
    QTest::newRow("po --fuzzy") << "po" << true;
    QTest::newRow("xliff") << "xliff" << false;
    QTest::newRow("xliff --fuzzy") << "xliff" << true;
}

// Exports the standard file, gives three of its units different states by editing the bytes, and
// checks which of them an import takes with and without --fuzzy.
void TestInterchange::fuzzyTranslations()
{
    QFETCH(QString, format);
    QFETCH(bool, takeFuzzy);
    writeRecord("de.lng", standardRecord(), 1252);
    const QByteArray before = fixtures::readFile(path("de.lng"));
    const QString file = path("de." + format);
    QCOMPARE(run({ "export-" + format, path("de.lng"), "-o", file, "--codepage", "1252" }).status, kLngtoolOk);

    // Main 0 fuzzy, Main 1 translated, Main 2 emptied on purpose, and an
    // XLIFF suggestion (alt-trans) that must not count as the translation.
    QByteArray bytes = fixtures::readFile(file);
    // The formats express the same three states differently. Fuzzy is a flag in PO and the state
    // needs-review-translation in XLIFF. An emptied text needs the orva-empty comment in PO,
    // whereas in XLIFF an empty target with the state "translated" is enough.
    const QList<Replacement> edits = format == QLatin1String("po")
        ? QList<Replacement> { { "msgctxt \"Main/0\"\nmsgid \"&Orders\"\nmsgstr \"\"",
                                   "#, fuzzy\nmsgctxt \"Main/0\"\nmsgid \"&Orders\"\nmsgstr \"&Bestellungen\"" },
              { "msgctxt \"Main/1\"\nmsgid \"&Quotations\"\nmsgstr \"\"",
                  "msgctxt \"Main/1\"\nmsgid \"&Quotations\"\nmsgstr \"&Angebote\"" },
              { "msgctxt \"Main/2\"\nmsgid \"&Invoicing\"\nmsgstr \"\"",
                  "#. orva-empty: on purpose\nmsgctxt \"Main/2\"\nmsgid \"&Invoicing\"\nmsgstr \"\"" } }
        : QList<Replacement> {
              { "<source>&amp;Orders</source>\n        <target state=\"needs-translation\"/>",
                  "<source>&amp;Orders</source>\n        <target state=\"needs-review-translation\">&amp;Bestellungen"
                  "</target>" },
              { "<source>&amp;Quotations</source>\n        <target state=\"needs-translation\"/>",
                  "<source>&amp;Quotations</source>\n        <target state=\"translated\">&amp;Angebote</target>"
                  "<alt-trans><source>x</source><target>&amp;Vorschlag</target></alt-trans>" },
              { "<source>&amp;Invoicing</source>\n        <target state=\"needs-translation\"/>",
                  "<source>&amp;Invoicing</source>\n        <target state=\"translated\"></target>" }
          };
    for (const Replacement &edit : edits) {
        QVERIFY2(bytes.contains(edit.from), edit.from.constData());
        bytes.replace(edit.from, edit.to);
    }
    fixtures::writeFile(file, bytes);
    // Makes sure the edited file is still valid XLIFF, so that the import is tested on something a
    // translation tool could have written.
    if (format == QLatin1String("xliff")) {
        const Result xmllint = validateXliff(file, m_dir->path());
        QVERIFY2(xmllint.status == 0, qPrintable(xmllint.err));
    }

    QStringList args = { "import-" + format, file, "--into", path("de.lng") };
    if (takeFuzzy)
        args << "--fuzzy";
    const Result result = run(args);
    QCOMPARE(result.status, kLngtoolOk);
    QCOMPARE(lines(result.err),
        takeFuzzy
            ? QStringList()
            : QStringList { "lngtool: note: " + file + ": 1 fuzzy translation was skipped (--fuzzy takes them)" });
    // The three units are Main 0, 1 and 2, and leaving the fuzzy Main 0 out makes two. The emptied
    // Main 2 counts as a translation taken in both cases. "&Vorschlag" from the alt-trans adds
    // nothing to either number.
    QCOMPARE(lines(result.out),
        QStringList { path("de.lng")
            + (takeFuzzy ? ": 3 translations taken, 3 texts changed"
                         : ": 2 translations taken, 2 texts changed") });
    LanguageRecord expected = standardRecord();
    if (takeFuzzy)
        expected.setEntry(Section::Main, 0, QStringLiteral("&Bestellungen"));
    expected.setEntry(Section::Main, 1, QStringLiteral("&Angebote"));
    expected.setEntry(Section::Main, 2, QString());
    COMPARE_RECORDS(readLanguageFile(path("de.lng"), codePageNumbered(1252)), expected);
    QVERIFY(fixtures::readFile(path("de.lng")) != before);
}

void TestInterchange::errorsWriteNothing_data()
{
    QTest::addColumn<QStringList>("args"); // {dir} stands for the test's folder
    QTest::addColumn<QByteArray>("tool"); // content of {dir}/in.po or {dir}/in.xlf when not null
    QTest::addColumn<QString>("message");

    // A null array, which differs from an empty one: the test asks isNull() and then writes
    // neither in.po nor in.xlf.
    const QByteArray none;
    const QByteArray header = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                              "\"X-Orva-Codepage: 1252\\n\"\n\n";
    const QStringList importPo = { "import-po", "{dir}/in.po", "--into", "{dir}/de.lng" };
    const QStringList importXliff = { "import-xliff", "{dir}/in.xlf", "--into", "{dir}/de.lng" };

    QTest::newRow("malformed PO") << importPo << header + "msgid \"a\nmsgstr \"\"\n"
                                  << "lngtool: {dir}/in.po: line 6: the string has no closing double quote";
    QTest::newRow("PO names an unknown code page")
        << importPo << QByteArray("msgid \"\"\nmsgstr \"X-Orva-Codepage: 437\\n\"\n")
        << "lngtool: {dir}/in.po: names the code page \"437\", which lngtool does not know; give --codepage";
    QTest::newRow("import without --into") << QStringList { "import-po", "{dir}/in.po" } << header
                                           << "lngtool: import-po needs --into FILE, the language file to write the "
                                              "translations into";
    QTest::newRow("--into is not a language file")
        << QStringList { "import-po", "{dir}/in.po", "--into", "{dir}/in.po" } << header
        << "lngtool: {dir}/in.po: not a language file: The file ends in the middle of the version at byte 2";
    QTest::newRow("PO missing") << QStringList { "import-po", "{dir}/none.po", "--into", "{dir}/de.lng" } << none
                                << "lngtool: {dir}/none.po: cannot read: No such file or directory";
    QTest::newRow("not XLIFF") << importXliff << QByteArray("<?xml version=\"1.0\"?>\n<html/>")
                               << "lngtool: {dir}/in.xlf: line 2: not an XLIFF file: the root element is <html>";
    QTest::newRow("XML not well-formed") << importXliff
                                         << QByteArray("<xliff version=\"1.2\"><file><body><trans-unit id=\"Main/0\">")
                                         << "lngtool: {dir}/in.xlf: line 1: Premature end of document.";
    QTest::newRow("markup in a target")
        << importXliff
        << QByteArray("<xliff version=\"1.2\"><file><body><trans-unit id=\"Main/0\"><source>&amp;Orders</source>"
                      "<target>&amp;<g id=\"1\">B</g></target></trans-unit></body></file></xliff>")
        << "lngtool: {dir}/in.xlf: line 1: <target> holds markup; only plain text can go into a language file";
    // A reader names the line that holds the fault, not where its message or
    // its decoding began.
    QTest::newRow("PO byte that is not UTF-8 in a msgstr")
        << importPo
        << header + "msgctxt \"Main/0\"\nmsgid \"&Orders\"\nmsgstr \"\"\n\"&Bestellungen \xE9\"\n"
        << "lngtool: {dir}/in.po: line 9: a string is not valid UTF-8";
    QTest::newRow("XLIFF in Latin-1 that says nothing of it")
        << importXliff
        << QByteArray("<?xml version=\"1.0\"?>\n<xliff version=\"1.2\"><file><body>\n"
                      "<trans-unit id=\"Main/0\"><source>&amp;Orders</source>\n"
                      "<target>&amp;Bestellungen f\xFCr</target></trans-unit></body></file></xliff>\n")
        << "lngtool: {dir}/in.xlf: line 4: a byte that is not UTF-8; the file says it is UTF-8 (save it as UTF-8, or "
           "name its encoding in the XML declaration)";
    QTest::newRow("XLIFF character XML cannot hold")
        << importXliff
        << QByteArray("<xliff version=\"1.2\"><file><body><trans-unit id=\"Main/0\"><source>&amp;Orders</source>"
                      "<target>&amp;B&#1;</target></trans-unit></body></file></xliff>")
        << "lngtool: {dir}/in.xlf: line 1: Invalid character reference.";
    QTest::newRow("--all with an import") << QStringList { importPo } + QStringList { "--all" } << header
                                          << "lngtool: --all goes with export-po and export-xliff only";
    QTest::newRow("-o with dump") << QStringList { "dump", "{dir}/de.lng", "-o", "{dir}/x" } << none
                                  << "lngtool: -o goes with export-po, import-po, export-xliff, import-xliff and "
                                     "export-tmx only";
    QTest::newRow("--into twice") << importPo + QStringList { "--into", "{dir}/de.lng" } << header
                                  << "lngtool: --into is given more than once";
    // export-tmx takes this option once per file, so repeating it is an error that depends on the
    // command.
    QTest::newRow("--language twice for PO") << QStringList { "export-po", "{dir}/de.lng", "--language", "de",
        "--language", "cs" } << none << "lngtool: --language is given more than once";
    QTest::newRow("language not a tag") << QStringList { "export-po", "{dir}/de.lng", "--language", "de.lng" } << none
                                        << "lngtool: \"de.lng\" is not a language tag such as de, cs or pt_BR";
    QTest::newRow("export to a missing folder")
        << QStringList { "export-xliff", "{dir}/de.lng", "-o", "{dir}/nowhere/de.xlf", "--codepage", "1252" } << none
        << "lngtool: Cannot write {dir}/nowhere/de.xlf: the folder {dir}/nowhere does not exist";
    // The two paths are spelled differently but lead to the same file. Comparing them as plain
    // strings would miss this and let the export overwrite its own input.
    QTest::newRow("export over its language file") << QStringList { "export-po", "{dir}/de.lng", "-o", "{dir}/./de.lng",
        "--codepage", "1252" } << none << "lngtool: -o {dir}/./de.lng names the file that is read; choose another name";
    QTest::newRow("import over its PO") << importPo + QStringList { "-o", "{dir}/in.po" } << header
                                        << "lngtool: -o {dir}/in.po names the file that is read; choose another name";
    QTest::newRow("TMX over one of its files") << QStringList { "export-tmx", "{dir}/de.lng", "-o",
        "{dir}/de.lng" } << none << "lngtool: -o {dir}/de.lng names the file that is read; choose another name";
    QTest::newRow("TMX without -o") << QStringList { "export-tmx", "{dir}/de.lng" } << none
                                    << "lngtool: export-tmx needs -o MEMORY.tmx, the file to write";
    QTest::newRow("TMX without files") << QStringList { "export-tmx", "-o", "{dir}/m.tmx" } << none
                                       << "lngtool: export-tmx takes at least 1 file name (usage: lngtool export-tmx "
                                          "FILE... -o OUT.tmx [--language LANG]... [--codepage N])";
    // "de.lng" tells its language and "texts.lng" does not. One such file is enough to refuse the
    // whole command, and the message names that file.
    QTest::newRow("TMX language unknown from the name")
        << QStringList { "export-tmx", "{dir}/de.lng", "{dir}/texts.lng", "-o", "{dir}/m.tmx" } << none
        << "lngtool: {dir}/texts.lng: cannot tell the language from the file name; give --language once per file, "
           "in the order of the files";
    QTest::newRow("TMX with more languages than files")
        << QStringList { "export-tmx", "{dir}/de.lng", "-o", "{dir}/m.tmx", "--language", "de", "--language", "cs" }
        << none << "lngtool: --language is given 2 times for 1 files";
}

void TestInterchange::anImportWithoutTranslationsWritesNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("tool");
    QTest::newRow("PO with only its header")
        << "import-po"
        << QByteArray("msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                      "\"X-Orva-Codepage: 1252\\n\"\n");
    QTest::newRow("empty PO") << "import-po" << QByteArray("");
    QTest::newRow("XLIFF without units")
        << "import-xliff" << QByteArray("<xliff version=\"1.2\"><file><body></body></file></xliff>");
}

// The wrong file, or one cut short: nothing to take is an error to see, not
// "0 translations taken" over a rewritten file.
void TestInterchange::anImportWithoutTranslationsWritesNothing()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, tool);
    writeRecord("de.lng", standardRecord(), 1252);
    const QByteArray before = fixtures::readFile(path("de.lng"));
    // The ending says nothing about the format, so the command alone decides how the file is read.
    fixtures::writeFile(path("in.tool"), tool);

    // Run once in place and once with -o, because the two write to different files and both have
    // to stay unwritten.
    for (const QStringList &output : { QStringList(), QStringList { "-o", path("out.lng") } }) {
        const Result result
            = run(QStringList { command, path("in.tool"), "--into", path("de.lng"), "--codepage", "1252" } + output);
        // The status is that of findings, not that of an error: the files could be read, but there
        // is nothing in them to import.
        QCOMPARE(result.status, kLngtoolFindings);
        QCOMPARE(result.out, QString());
        QCOMPARE(result.err, "lngtool: " + path("in.tool") + ": holds no translations; nothing was written\n");
        QCOMPARE(fixtures::readFile(path("de.lng")), before);
        // Neither the output file nor a de.lng~ beside the original may appear, so the check
        // covers files left next to the target as well as the target itself.
        QVERIFY(!QFile::exists(path("out.lng")));
        QVERIFY(!QFile::exists(path("de.lng~")));
    }
}

void TestInterchange::xmlPastABoundIsRefused_data()
{
    QTest::addColumn<QByteArray>("xliff");
    QTest::addColumn<qint64>("sparseSize");
    QTest::addColumn<QString>("problem");
    const auto unit = [](const QByteArray &doctype, const QByteArray &attributes) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + doctype
            + "<xliff version=\"1.2\"><file original=\"de.lng\" source-language=\"en\" datatype=\"plaintext\">"
              "<body>\n<trans-unit id=\"Messages/1\""
            + attributes + ">\n<source>Open</source>\n<target state=\"translated\">Offen &amp;</target>\n"
            + "</trans-unit>\n</body></file></xliff>\n";
    };
    // With the id this makes 1001 attributes on the trans-unit, far above the bound of 256, so the
    // row does not depend on how the id is counted.
    QByteArray many;
    for (int i = 0; i < 1000; ++i)
        many += " x-" + QByteArray::number(i) + "=\"v\"";
    QTest::newRow("many attributes") << unit({}, many) << qint64(0)
                                     << QStringLiteral(
                                            "line 3: an element with more than 256 attributes; no element of "
                                            "a memory or exchange file has so many, and such a file is not read");
    QTest::newRow("external entity")
        << unit("<!DOCTYPE xliff [\n<!ENTITY x SYSTEM \"file:///etc/passwd\">\n]>\n", {}).replace("&amp;", "&x;")
        << qint64(0)
        << QStringLiteral("line 3: an external entity, &x; (\"file:///etc/passwd\"), is not read: the file must hold "
                          "its texts itself");
    // Sparse: no room on disk, and refused before it is read.
    QTest::newRow("too large") << QByteArray() << qint64(kXmlFileLimit + 1)
                               << QStringLiteral("the file holds 134,217,729 bytes; an XML file of more than 128 MB is "
                                                 "not read");
}

// An XLIFF past a bound of the XML readers, or with an external entity, is
// refused with its line and the bound, and nothing is written.
void TestInterchange::xmlPastABoundIsRefused()
{
    QFETCH(QByteArray, xliff);
    QFETCH(qint64, sparseSize);
    QFETCH(QString, problem);
    writeRecord("de.lng", standardRecord(), 1252);
    const QByteArray before = fixtures::readFile(path("de.lng"));
    fixtures::writeFile(path("in.xlf"), xliff);
    // A size above 0 means the row has no content of its own. The empty file just written is then
    // stretched to that size without writing any data.
    if (sparseSize > 0) {
        QFile sparse(path("in.xlf"));
        QVERIFY(sparse.open(QIODevice::ReadWrite));
        QVERIFY(sparse.resize(sparseSize));
    }
    const Result result = run({ "import-xliff", path("in.xlf"), "--into", path("de.lng"), "--codepage", "1252" });
    QCOMPARE(result.err, "lngtool: " + path("in.xlf") + ": " + problem + "\n");
    QCOMPARE(result.status, kLngtoolError);
    QCOMPARE(fixtures::readFile(path("de.lng")), before);
}

// Without --codepage the page is a guess; a file whose bytes read clearly
// better in another page gets a note, and --codepage silences it.
void TestInterchange::exportSaysWhenAnotherCodePageReadsBetter()
{
    // Four Cyrillic texts among the English ones give the export enough bytes above 0x7F to
    // compare the pages by.
    LanguageRecord record = standardRecord();
    record.setEntry(Section::Main, 0, QString::fromUtf8("&Заказы"));
    record.setEntry(Section::Main, 1, QString::fromUtf8("&Счета и оплата"));
    record.setEntry(Section::Common, 0, QString::fromUtf8("&Файл"));
    record.setEntry(Section::Common, 1, QString::fromUtf8("&Справка по программе"));
    writeRecord("ru.lng", record, 1251);

    const Result guessed = run({ "export-po", path("ru.lng"), "-o", path("ru.po") });
    QCOMPARE(guessed.status, kLngtoolOk);
    // The file name "ru.lng" does not set the page: the file is read as 1252 and the note only
    // suggests 1251. The check looks for one line, since the export writes other notes too.
    QVERIFY2(lines(guessed.err).contains("lngtool: note: " + path("ru.lng")
                 + ": read in code page 1252, but the texts look like code page 1251 ("
                 + CodePage::fromNumber(1251)->displayName() + "); give --codepage 1251 if that is the file's"),
        qPrintable(guessed.err));

    const Result given = run({ "export-po", path("ru.lng"), "-o", path("ru2.po"), "--codepage", "1251" });
    QCOMPARE(given.status, kLngtoolOk);
    QVERIFY2(!given.err.contains("look like"), qPrintable(given.err));
    // Finding the Russian words in the PO shows that the page given was really used for reading,
    // not only that the note was silenced.
    QVERIFY(QString::fromUtf8(fixtures::readFile(path("ru2.po"))).contains(QString::fromUtf8("Справка по программе")));
}

// Takes a command that must fail, runs it in a prepared folder and requires the error status, the
// exact message, an empty standard output and a folder that is the same as before.
void TestInterchange::errorsWriteNothing()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, tool);
    QFETCH(QString, message);
    const QString dir = m_dir->path();
    writeRecord("de.lng", standardRecord(), 1252);
    // This name tells no language, which one of the TMX rows needs. For the other rows it is just
    // another file that has to stay unchanged.
    writeRecord("texts.lng", standardRecord(), 1252);
    if (!tool.isNull()) {
        // The same content goes under both names, and the arguments of the row pick one of them. A
        // row that names neither is not affected.
        fixtures::writeFile(path("in.po"), tool);
        fixtures::writeFile(path("in.xlf"), tool);
    }
    // Maps each name in the folder to its content. Hidden files and directories are listed too, so
    // a temporary file left behind by a failed write shows up as an additional key.
    const auto snapshot = [&] {
        QMap<QString, QByteArray> files;
        for (const QString &name : QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
            files.insert(name, fixtures::readFile(QDir(dir).filePath(name)));
        return files;
    };
    const auto before = snapshot();

    // The folder's name is known only at run time, so the rows carry "{dir}" in the arguments and
    // in the message, and both are filled in here.
    args.replaceInStrings("{dir}", dir);
    const Result result = run(args);
    QCOMPARE(result.status, kLngtoolError);
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err, QString(message).replace("{dir}", dir) + '\n');
    QCOMPARE(snapshot(), before);
}

void TestInterchange::tmxHoldsEveryLanguage()
{
    // Three files: the language of two from their names, code pages from
    // their languages; one text of each is left as the standard text.
    LanguageRecord german = standardRecord();
    german.setEntry(Section::Main, 0, QStringLiteral("&Bestellungen \u00FC"));
    german.setEntry(Section::Messages, 9, QStringLiteral("Zeile eins\r\nZeile zwei & <drei>"));
    LanguageRecord czech = standardRecord();
    czech.setEntry(Section::Main, 0, QStringLiteral("&Objedn\u00E1vky \u0161"));
    czech.setEntry(Section::Main, 1, QStringLiteral("&Nab\u00EDdky"));
    // U+0001 cannot be written in XML. This text has to be left out with a warning while the other
    // texts of the same file are still exported.
    czech.setEntry(Section::Main, 3, QStringLiteral("control\x01"));
    LanguageRecord russian = standardRecord();
    russian.setEntry(Section::Reports, 40, QStringLiteral("\u0421\u0442\u0440\u0430\u043D\u0438\u0446\u0430"));
    writeRecord("German.lng", german, 1252);
    writeRecord("cs.lng", czech, 1250);
    writeRecord("texty.lng", russian, 1251);

    // The three --language options belong to the three files by position: the first to German.lng,
    // the second to cs.lng, the third to texty.lng.
    const Result result = run({ "export-tmx", path("German.lng"), path("cs.lng"), path("texty.lng"), "-o",
        path("memory.tmx"), "--language", "de", "--language", "cs", "--language", "ru" });
    QCOMPARE(result.status, kLngtoolOk);
    // The four units are Main 0, shared by German and Czech, Main 1 from Czech, Messages 9 from
    // German and Reports 40 from Russian. The Czech control text would have been a fifth. Entries
    // that no file translates make no unit.
    QCOMPARE(lines(result.out), QStringList { path("memory.tmx") + ": 4 translation units" });
    QCOMPARE(lines(result.err),
        QStringList { "lngtool: warning: 1 texts hold control characters that XML cannot "
                      "carry and were left out" });
    // The languages from the file names give the same memory as when given.
    QCOMPARE(run({ "export-tmx", path("German.lng"), path("cs.lng"), "-o", path("given.tmx"), "--language", "de",
                     "--language", "cs" })
                 .status,
        kLngtoolOk);
    QCOMPARE(run({ "export-tmx", path("German.lng"), path("cs.lng"), "-o", path("named.tmx") }).status, kLngtoolOk);
    // Comparing all bytes shows that a language derived from a name and one given as an option
    // lead to the same output, with nothing in the file that varies from run to run.
    QCOMPARE(fixtures::readFile(path("named.tmx")), fixtures::readFile(path("given.tmx")));
    QVERIFY(fixtures::readFile(path("named.tmx")).contains("<tuv xml:lang=\"cs\">"));

    // No schema is passed, so this checks only that the file is well-formed XML.
    const Result wellFormed = runJudge("xmllint", { "--nonet", "--noout", path("memory.tmx") });
    QVERIFY2(wellFormed.status == 0, qPrintable(wellFormed.err));

    // Translate Toolkit reads the memory: every tu with English first.
    const Result read = runJudge(toolkitPython(),
        { "-c",
            "import sys\nfrom translate.storage import tmx\nstore = tmx.tmxfile.parsefile(sys.argv[1])\n"
            "for unit in store.units:\n"
            "    for node in unit.getlanguageNodes():\n"
            "        lang = node.get('{http://www.w3.org/XML/1998/namespace}lang')\n"
            "        sys.stdout.buffer.write((lang + '=' + repr(unit.getNodeText(node)) + '\\n').encode())\n"
            "    sys.stdout.buffer.write(b'--\\n')\n",
            path("memory.tmx") });
    QVERIFY2(read.status == 0, qPrintable(read.err));
    // A unit lists only the languages that have a translation for it, so Russian is absent from
    // the first three. The CR LF of Messages 9 arrives as a single line feed.
    QCOMPARE(lines(read.out),
        (QStringList { "en='&Orders'", QStringLiteral("de='&Bestellungen \u00FC'"),
            QStringLiteral("cs='&Objedn\u00E1vky \u0161'"), "--", "en='&Quotations'",
            QStringLiteral("cs='&Nab\u00EDdky'"), "--",
            "en='There is Text in the Grid that is hidded because a column is too Narrow!\\n"
            "Do you want to Continue or Cancel?'",
            "de='Zeile eins\\nZeile zwei & <drei>'", "--", "en='Page'",
            QStringLiteral("ru='\u0421\u0442\u0440\u0430\u043D\u0438\u0446\u0430'"), "--" }));
}

// Starts the built program instead of calling run(), so that exit codes, the two output streams
// and redirection are checked on a real process. It covers one export, one import and one refusal;
// the details are left to the other tests.
void TestInterchange::realExecutable()
{
    writeRecord("de.lng", trickyRecord(1252), 1252);
    const QByteArray original = fixtures::readFile(path("de.lng"));
    QProcess exporter;
    // The export has no -o and so writes to standard output, which goes straight into the file, as
    // with a shell redirection. The import further down can only succeed if nothing but the PO
    // came out there.
    exporter.setStandardOutputFile(path("de.po"));
    exporter.start(QStringLiteral(LNGTOOL_PATH), { "export-po", path("de.lng"), "--codepage", "1252" });
    QVERIFY(exporter.waitForFinished(60000));
    QCOMPARE(exporter.exitCode(), kLngtoolOk);
    // The note has to be on the error stream. On standard output it would have ended up inside the
    // PO file.
    QVERIFY(QString::fromUtf8(exporter.readAllStandardError()).startsWith("lngtool: note: "));

    QProcess importer;
    // No code page is given, so the import takes the one recorded in the PO.
    importer.start(QStringLiteral(LNGTOOL_PATH), { "import-po", path("de.po"), "--into", path("de.lng") });
    QVERIFY(importer.waitForFinished(60000));
    QCOMPARE(importer.exitCode(), kLngtoolOk);
    // Main 4 and Main 8 are fuzzy in PO (a line break at an edge): skipped.
    QCOMPARE(importer.readAllStandardError(),
        "lngtool: note: " + path("de.po").toUtf8() + ": 2 fuzzy translations were skipped (--fuzzy takes them)\n");
    // The import was in place and took the translations the file already held, so the bytes must
    // be the same as before the export.
    QCOMPARE(fixtures::readFile(path("de.lng")), original);

    QByteArray po = fixtures::readFile(path("de.po"));
    // One changed context is enough for a refusal. The other messages of the file are still good,
    // but none of them may be written.
    po.replace("msgctxt \"Main/0\"", "msgctxt \"Main/99\"");
    fixtures::writeFile(path("bad.po"), po);
    QProcess refused;
    refused.start(QStringLiteral(LNGTOOL_PATH), { "import-po", path("bad.po"), "--into", path("de.lng") });
    QVERIFY(refused.waitForFinished(60000));
    QCOMPARE(refused.exitCode(), kLngtoolFindings);
    QCOMPARE(refused.readAllStandardOutput(), QByteArray());
    const QByteArray refusal = refused.readAllStandardError();
    // The check starts at the colon before the context and leaves the line number out, since the
    // refusal tests already cover it.
    QVERIFY2(refusal.contains(": Main/99: no entry of the language file has this context\n"), refusal.constData());
    QVERIFY2(refusal.endsWith(": 1 finding to mend; nothing was written (--force imports all the same)\n"),
        refusal.constData());
    QCOMPARE(fixtures::readFile(path("de.lng")), original);
}

// Provides main() with a QCoreApplication and without a window system, so the tests also run where
// there is no display. The .moc file is included below because a class with Q_OBJECT that is
// declared in a .cpp file needs its generated code in the same translation unit.
QTEST_GUILESS_MAIN(TestInterchange)
#include "tst_interchange.moc"
