/*
 * Runs the lngtool program as a child process on language files the tests write themselves, then
 * compares its exit status, standard output and standard error with expected values. Each test
 * builds its input from fixtures or a LanguageRecord, writes it into the current temporary
 * directory, and passes the path to lngtool(), which blocks until the program ends and hands back
 * a Finished. Expected values come from literals, from a second run of the tool, from the
 * library's own recordToJson(), or from the hunspell program. Tests share nothing but m_dir, which
 * init() replaces, so their order does not matter.
 */
#include "fixtures.h"

#include "checks/checks.h"
#include "language/accesskey.h"
#include "language/standardtext.h"
#include "lngtool/lngtool.h"
#include "lngtool/recordjson.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace orva;

// The real executable: arguments, exit statuses and what goes to which stream.
class TestLngtoolProcess : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() before each test function and again before each data row, so no row
    // sees files left by another.
    void init();
    void dumpPipesIntoBuildByteForByte();
    void largeDumpParsesBackToTheTexts();
    void outputThatCannotBeWrittenFails_data();
    void outputThatCannotBeWrittenFails();
    void checkFindingsExitOne();
    void checkJsonGoesOutAsUtf8();
    void badFileExitsTwoWithOneLineOnStandardError();
    void checkSpellingAgreesWithHunspell();
    void checkSpellingTextFormat();
    void unknownDictionaryExitsTwo_data();
    void unknownDictionaryExitsTwo();

private:
    // A status of -1 stands for a crash. It equals none of the statuses the tests expect, so a
    // crashed run fails at the status comparison.
    struct Finished {
        int status = -1;
        QByteArray out;
        QByteArray err;
    };

    // outputFile: where standard output goes, when not read here.
    Finished lngtool(const QStringList &args, const QString &outputFile = {})
    {
        QProcess process;
        // With the output redirected, QProcess has nothing to read back, so Finished::out stays
        // empty and a test can look at status and err only.
        if (!outputFile.isEmpty())
            process.setStandardOutputFile(outputFile);
        process.start(QStringLiteral(LNGTOOL_PATH), args);
        // A problem here is a warning and not a test failure, because a helper that returns a
        // value cannot use QVERIFY. The warning puts the cause in the log, next to the comparison
        // that fails in the caller.
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
            qWarning("lngtool did not finish normally: %s", qPrintable(process.errorString()));
        return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError() };
    }

    QString path(const QString &name) const { return m_dir->filePath(name); }

    // The words Hunspell's own program rejects in a text as a menu shows it,
    // the placeholder left out.
    static QStringList hunspellRejects(const QString &text, const QString &dictionary)
    {
        QProcess process;
        // -l makes Hunspell list the misspelt words, one a line, instead of starting a dialogue.
        // -i fixes the input encoding, so umlauts do not depend on the locale of the machine.
        process.start(QStringLiteral("hunspell"), { "-l", "-i", "UTF-8", "-d", dictionary });
        // A space takes the place of the placeholder, so that the words on either side of it stay
        // apart. The newline ends the last line of the text.
        process.write(shownText(text).replace(kPlaceholder.toString(), QStringLiteral(" ")).toUtf8() + '\n');
        // Hunspell reads until the end of its input. Without this it would go on waiting, and the
        // call below would run into its time limit.
        process.closeWriteChannel();
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
            qWarning("hunspell did not finish normally: %s", qPrintable(process.errorString()));
        // Skipping empty parts drops the piece after the last newline, and makes a text without
        // misspellings give an empty list. The size check below keeps a word that is nothing but
        // full stops from becoming empty.
        QStringList words = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        // Hunspell names a word with the full stop it checked it with
        // ("gespeichrt."); lngtool names the word.
        for (QString &word : words)
            while (word.endsWith(u'.') && word.size() > 1)
                word.chop(1);
        return words;
    }

    // A file with German texts in Messages, misspelt words among them.
    LanguageRecord germanRecord()
    {
        // The position in this list is the entry's index in Messages, and the tests name entries
        // by it: "Messages 13" is the text with the same misspelling twice. Add new texts at the
        // end, or those expectations shift. The characters must exist in code page 1252, which the
        // tests encode the record with.
        static const QStringList texts = { QStringLiteral("&Datei"),
            QStringLiteral("Rechnung !*! wurde gespeichert"), QStringLiteral("Die Rechnnung konnte nicht gedruckt werden"),
            QStringLiteral("Kunde &hinzufügen"), QStringLiteral("Lieferant löschen?"),
            QStringLiteral("Bitte gebenn Sie eine Zahl ein"), QStringLiteral("Angebot Nr. !*! für !*!"),
            QStringLiteral("Ü&bersicht der Bestelungen"), QStringLiteral("Straße und Hausnummer"),
            QStringLiteral("E-Mail-Adresse"), QStringLiteral("Drucken && Senden"),
            QStringLiteral("Zeile eins\r\nZeile zwei mit Feler und Fehler\r\nStrg+P drücken"),
            QStringLiteral("Größe der Schrift, z.B. 12 Punkte usw."),
            QStringLiteral("Rechnugn Rechnugn"), QStringLiteral("Die Rechnung wurde nicht gespeichrt.") };
        LanguageRecord record = standardRecord();
        for (int i = 0; i < texts.size(); ++i)
            record.setEntry(Section::Messages, i, texts[i]);
        // Standard English is not checked, whatever the dictionary says of it.
        record.setEntry(Section::Common, 0, standardRecord().entry(Section::Common, 0));
        return record;
    }

    // QTemporaryDir deletes its directory when destroyed, so giving this pointer a new one also
    // removes the files of the test before.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLngtoolProcess::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // When a check in init() fails, Qt Test does not run the test function, so no test works with
    // a directory that could not be made.
    QVERIFY(m_dir->isValid());
}

void TestLngtoolProcess::dumpPipesIntoBuildByteForByte()
{
    // Every section starts with a single empty entry; two of them then get contents that are hard
    // to carry through JSON.
    QList<QList<QByteArray>> sections(kSectionCount, { QByteArray() });
    // The first entry holds every byte value, so a byte that did not survive decoding and encoding
    // would show up in the final comparison.
    sections[0] = { fixtures::allByteValues(), "\xC0\xE0 !*!\r\n" };
    // Null bytes inside an entry need the size given explicitly: a QByteArray made from a plain
    // literal would end at the first of them.
    sections[16] = { "spare", QByteArray(3, '\0') };
    const QByteArray original = fixtures::languageFile("1.49", sections);
    fixtures::writeFile(path("in.lng"), original);

    const Finished dump = lngtool({ "dump", path("in.lng"), "--codepage", "1251" });
    QCOMPARE(dump.status, kLngtoolOk);
    QCOMPARE(dump.err, QByteArray());
    // Standard output is UTF-8: byte C0 of code page 1251 is U+0410.
    QVERIFY(dump.out.contains("\"\xD0\x90\xD0\xB0 !*!\\r\\n\""));

    // The captured bytes go to the file unchanged, as a shell redirection would store them, so
    // build reads exactly what dump printed.
    fixtures::writeFile(path("dump.json"), dump.out);
    const Finished build = lngtool({ "build", path("dump.json"), path("out.lng"), "--codepage", "1251" });
    QCOMPARE(build.status, kLngtoolOk);
    QCOMPARE(build.out, QByteArray());
    QCOMPARE(build.err, QByteArray());
    QCOMPARE(fixtures::readFile(path("out.lng")), original);
}

// Several MB of JSON, written a buffer at a time: what comes out is the
// record, as JSON any reader takes, and the same bytes as the JSON made in
// one piece.
void TestLngtoolProcess::largeDumpParsesBackToTheTexts()
{
    const QList<QStringList> texts = fixtures::manyWesternTexts(3000);
    // The quotation marks have to be escaped in JSON, and the dash and the ß lie outside ASCII, so
    // the version tests escaping and encoding as well as the entries do.
    const QString version = QString::fromUtf8("1.50 – \"groß\"");
    fixtures::writeFile(path("large.lng"), fixtures::languageFile(version, texts, fixtures::codePage(1252)));
    // Guards the purpose of the test: if the fixture shrank, the dump might fit into few buffers
    // and the test would pass without proving much.
    QVERIFY(QFileInfo(path("large.lng")).size() > 4'000'000);

    const Finished dump = lngtool({ "dump", path("large.lng"), "--codepage", "1252" });
    QCOMPARE(dump.status, kLngtoolOk);
    QCOMPARE(dump.err, QByteArray());

    QJsonParseError error;
    const QJsonObject top = QJsonDocument::fromJson(dump.out, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(top.value("version").toString(), version);
    const QJsonArray sections = top.value("sections").toArray();
    QCOMPARE(sections.size(), kSectionCount);
    LanguageRecord record;
    record.setVersion(version);
    // Here i is the position in the file, and recordOrder()[i] is the section stored there. The
    // two must not be mixed up when filling the record, which is addressed by section.
    for (int i = 0; i < kSectionCount; ++i) {
        const QJsonObject section = sections[i].toObject();
        QCOMPARE(section.value("name").toString(), sectionName(recordOrder()[i]));
        QStringList dumped;
        for (const QJsonValue &text : section.value("entries").toArray())
            dumped.append(text.toString());
        QCOMPARE(dumped, texts[i]);
        record.setEntries(recordOrder()[i], texts[i]);
    }
    // Parsing alone would accept other spacing or escaping. This holds the piecewise output to the
    // very bytes of recordToJson().
    QCOMPARE(dump.out, recordToJson(record));
}

// Standard output that takes nothing: the reason on standard error and exit 2,
// whether the first buffer or the last flush fails, and for every command
// that writes there.
void TestLngtoolProcess::outputThatCannotBeWrittenFails_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("perSection");
    // The rows carry the bare file name because Qt Test calls a _data function before init(), when
    // the directory for the row does not exist yet. The test puts the full path in.
    const QStringList dump { "dump", "in.lng", "--codepage", "1252" };
    // One text a section stays within the buffer, so the error appears at the last flush; with
    // 3000 texts a write fails while the dump is still under way.
    QTest::newRow("dump smaller than the buffer") << dump << 1;
    QTest::newRow("dump of many buffers") << dump << 3000;
    QTest::newRow("check") << QStringList { "check", "in.lng", "--codepage", "1252", "--format", "json" } << 1;
    QTest::newRow("help") << QStringList { "--help" } << 1;
}

void TestLngtoolProcess::outputThatCannotBeWrittenFails()
{
    QFETCH(QStringList, args);
    QFETCH(int, perSection);
    // /dev/full is a Linux device that can be opened, but every write to it fails with "No space
    // left on device".
    if (!QFileInfo::exists("/dev/full"))
        QSKIP("This system has no /dev/full");
    fixtures::writeFile(path("in.lng"),
        fixtures::languageFile(
            QStringLiteral("1.50"), fixtures::manyWesternTexts(perSection), fixtures::codePage(1252)));
    // Replaces the name wherever it occurs in the arguments; the --help row has none and stays as
    // it is.
    args.replaceInStrings(QStringLiteral("in.lng"), path("in.lng"));

    const Finished finished = lngtool(args, "/dev/full");
    QCOMPARE(finished.status, kLngtoolError);
    QVERIFY2(finished.err.endsWith("lngtool: cannot write to standard output: No space left on device\n"),
        finished.err.constData());
}

void TestLngtoolProcess::checkFindingsExitOne()
{
    LanguageRecord record = standardRecord();
    // 49 is the last index kept: entries 0 to 49 remain, which makes the 50 in the expected
    // message, and entries 50 to 55 are the six that an upgrade adds.
    record.resizeSection(Section::Messages, 49);
    fixtures::writeFile(path("old.lng"), fixtures::languageFile(record, fixtures::codePage(1252)));

    const Finished check = lngtool({ "check", path("old.lng"), "--codepage", "1252" });
    QCOMPARE(check.status, kLngtoolFindings);
    QCOMPARE(check.err, QByteArray());
    // Trimming removes the final newline, which would otherwise count as a third, empty line.
    const QList<QByteArray> lines = check.out.trimmed().split('\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], "Messages: 50 entries where the editor has 56; an upgrade adds entries 50 to 55");
    QVERIFY(lines[1].startsWith("Same as the standard English: Main 21/21, "));

    // The counterpart: a file made by the tool itself has no findings, so check exits with
    // kLngtoolOk although its texts are all still standard English.
    const Finished create = lngtool({ "new", path("new.lng"), "--codepage", "1252" });
    QCOMPARE(create.status, kLngtoolOk);
    QCOMPARE(lngtool({ "check", path("new.lng"), "--codepage", "1252" }).status, kLngtoolOk);
}

void TestLngtoolProcess::checkJsonGoesOutAsUtf8()
{
    LanguageRecord record = standardRecord();
    record.setEntry(Section::Main, 0, QStringLiteral("\u0417\u0430\u043A\u0430\u0437\u044B")); // no access key
    // A Cyrillic file name as well, so the report has to turn both the argument and the entry
    // texts into UTF-8.
    const QString file = path(QStringLiteral("\u0440\u0443\u0441.lng"));
    fixtures::writeFile(file, fixtures::languageFile(record, fixtures::codePage(1251)));

    const Finished check = lngtool({ "check", file, "--codepage", "1251", "--format", "json" });
    QCOMPARE(check.status, kLngtoolFindings);
    QCOMPARE(check.err, QByteArray());
    // "translated" is 1 because a single entry differs from the standard record the file was made
    // from.
    QVERIFY2(check.out.startsWith("{\"file\": \"" + file.toUtf8()
                 + "\", \"codepage\": 1251, \"entries\": 576, "
                   "\"translated\": 1, \"findings\": [{"),
        check.out.left(200).constData());
    QVERIFY(check.out.contains("{\"section\": \"Main\", \"index\": 0, \"check\": \"accelerator\", "));
    QVERIFY(check.out.endsWith("}]}\n"));
    // The one newline is the final one, so the whole report is a single line that a script can
    // read as one record.
    QCOMPARE(check.out.count('\n'), 1);
}

void TestLngtoolProcess::badFileExitsTwoWithOneLineOnStandardError()
{
    // A single byte is too short to hold a version, so reading stops at once and the message gives
    // offset 0.
    fixtures::writeFile(path("bad.lng"), QByteArray(1, '\x05'));

    const Finished dump = lngtool({ "dump", path("bad.lng"), "--codepage", "1252" });
    QCOMPARE(dump.status, kLngtoolError);
    QCOMPARE(dump.out, QByteArray());
    QCOMPARE(dump.err,
        "lngtool: " + path("bad.lng").toUtf8()
            + ": not a language file: The file ends in the middle of the version at byte 0\n");

    // Without a command the tool also fails with one line on standard error, leaving standard
    // output empty.
    const Finished usage = lngtool({});
    QCOMPARE(usage.status, kLngtoolError);
    QCOMPARE(usage.out, QByteArray());
    QCOMPARE(usage.err.count('\n'), 1);
}

void TestLngtoolProcess::checkSpellingAgreesWithHunspell()
{
    const LanguageRecord record = germanRecord();
    fixtures::writeFile(path("de.lng"), fixtures::languageFile(record, fixtures::codePage(1252)));

    // The same file is checked without and with spelling; the plain run is the baseline for the
    // status, the counts and the other findings.
    const Finished plain = lngtool({ "check", path("de.lng"), "--codepage", "1252", "--format", "json" });
    const Finished check = lngtool(
        { "check", path("de.lng"), "--codepage", "1252", "--format", "json", "--spelling", "de_DE" });
    QCOMPARE(check.err, QByteArray());
    // Spelling findings do not change the exit status.
    QCOMPARE(check.status, plain.status);

    const QJsonObject report = QJsonDocument::fromJson(check.out).object();
    const QJsonObject plainReport = QJsonDocument::fromJson(plain.out).object();
    QCOMPARE(report.value("entries"), plainReport.value("entries"));
    QCOMPARE(report.value("translated"), plainReport.value("translated"));

    // Per entry, the words in the order found; and the order of all findings.
    QMap<QString, QStringList> found;
    // Pairs of the section's place in the file and the entry index. They compare by section first,
    // then by index, and equal neighbours still count as sorted, as an entry with several findings
    // needs.
    QList<std::pair<int, int>> positions;
    QJsonArray others;
    const auto &order = recordOrder();
    for (const QJsonValue &value : report.value("findings").toArray()) {
        const QJsonObject finding = value.toObject();
        const QString section = finding.value("section").toString();
        const int index = finding.value("index").toInt();
        const auto rank = std::find_if(order.begin(), order.end(), [&](Section s) { return sectionName(s) == section; });
        QVERIFY2(rank != order.end(), qPrintable(section));
        // Recorded before the kinds are separated, so the order check covers spelling and other
        // findings together.
        positions.append({ int(rank - order.begin()), index });
        if (finding.value("check").toString() != QLatin1String("spelling")) {
            others.append(finding);
            continue;
        }
        const QString message = finding.value("message").toString();
        QVERIFY2(message.endsWith(QLatin1String("\" is not in the de_DE dictionary")), qPrintable(message));
        // Takes what stands between the first two quotation marks: "Feler" is not in the de_DE
        // dictionary gives Feler, stored under "Messages 11".
        found[QStringLiteral("%1 %2").arg(section).arg(index)].append(message.section(u'"', 1, 1));
    }
    QVERIFY(std::is_sorted(positions.begin(), positions.end()));
    // The other findings are those of a check without spelling, in their order.
    QCOMPARE(others, plainReport.value("findings").toArray());

    QMap<QString, QStringList> expected;
    for (Section section : recordOrder()) {
        for (int i = 0; i < record.entryCount(section); ++i) {
            // Leaves out entries with no standard text and those equal to it, since the tool does
            // not spell-check untranslated English; asking Hunspell about them would add words
            // that found cannot contain.
            const std::optional<QString> standard = standardTextOf(standardRecord(), { section, i });
            if (!standard || *standard == record.entry(section, i))
                continue;
            const QStringList rejected = hunspellRejects(record.entry(section, i), QStringLiteral("de_DE"));
            // An entry without rejected words must get no key at all: found has none for it, and
            // the maps compare keys as well as values.
            if (!rejected.isEmpty())
                expected[QStringLiteral("%1 %2").arg(sectionName(section)).arg(i)] = rejected;
        }
    }
    QCOMPARE(found, expected);
    // The fixture does what it is for: misspelt words in several texts,
    // one of them twice, and an access key inside a word.
    QCOMPARE(found.value("Messages 2"), QStringList { "Rechnnung" });
    // The parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(found.value("Messages 13"), (QStringList { "Rechnugn", "Rechnugn" }));
    QCOMPARE(found.value("Messages 7"), QStringList { "Bestelungen" });
    QCOMPARE(found.value("Messages 14"), QStringList { "gespeichrt" });
}

void TestLngtoolProcess::checkSpellingTextFormat()
{
    fixtures::writeFile(path("de.lng"), fixtures::languageFile(germanRecord(), fixtures::codePage(1252)));
    const Finished plain = lngtool({ "check", path("de.lng"), "--codepage", "1252" });
    // The dictionary is given as "de-de" on purpose: the tool has to match it to de_DE, the name
    // the messages below use.
    const Finished check = lngtool({ "check", path("de.lng"), "--codepage", "1252", "--spelling", "de-de" });
    QCOMPARE(check.status, plain.status);
    QCOMPARE(check.err, QByteArray());
    // An entry's spelling findings follow its other findings, one a word.
    QVERIFY2(check.out.contains("Messages 11: linebreaks: the text has 2 line breaks, the standard text has 0\n"
                                "Messages 11: spelling: \"Feler\" is not in the de_DE dictionary\n"
                                "Messages 11: spelling: \"Strg\" is not in the de_DE dictionary\n"
                                "Messages 13: spelling: \"Rechnugn\" is not in the de_DE dictionary\n"
                                "Messages 13: spelling: \"Rechnugn\" is not in the de_DE dictionary\n"),
        check.out.constData());
    // Every line of the plain report is there, in the same order.
    QList<QByteArray> lines = check.out.split('\n');
    // With the spelling lines removed, what remains must equal the plain report exactly, including
    // the empty piece after the last newline, which both splits keep.
    lines.removeIf([](const QByteArray &line) { return line.contains(": spelling: "); });
    QCOMPARE(lines, plain.out.split('\n'));
}

void TestLngtoolProcess::unknownDictionaryExitsTwo_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("message");
    // The expected text stops at "found: " because the list after it depends on the dictionaries
    // installed; the test compares the beginning of the message only.
    QTest::newRow("unknown dictionary")
        << QStringList { "check", "de.lng", "--spelling", "xx_YY" }
        << QByteArray("lngtool: no spelling dictionary \"xx_YY\" is installed (the Debian package hunspell-xx-yy "
                      "or hunspell-xx installs it); found: ");
    QTest::newRow("spelling with another command")
        << QStringList { "dump", "de.lng", "--spelling", "de_DE" }
        << QByteArray("lngtool: --spelling goes with check only (usage: lngtool dump FILE");
    QTest::newRow("given twice") << QStringList { "check", "de.lng", "--spelling", "de_DE", "--spelling", "en_US" }
                                 << QByteArray("lngtool: --spelling is given more than once\n");
}

void TestLngtoolProcess::unknownDictionaryExitsTwo()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, message);
    // The file is a valid one, so the error has to come from the arguments and not from reading
    // it.
    fixtures::writeFile(path("de.lng"), fixtures::languageFile(germanRecord(), fixtures::codePage(1252)));
    // Every row has the file name at index 1, right after the command; a new row must keep to
    // that.
    args[1] = path(args[1]);
    const Finished run = lngtool(args);
    QCOMPARE(run.status, kLngtoolError);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.startsWith(message), run.err.constData());
    QCOMPARE(run.err.count('\n'), 1);
    // Applies to the unknown dictionary row, whose message lists what is installed. The machine
    // running the test therefore needs both de_DE and en_US.
    if (run.err.contains("found: ")) // the dictionaries there are, by name
        QVERIFY2(run.err.contains("de_DE") && run.err.contains("en_US"), run.err.constData());
}

// Sets up a QCoreApplication without any GUI, so the tests run on a machine with no display.
QTEST_GUILESS_MAIN(TestLngtoolProcess)
#include "tst_lngtool_process.moc"
