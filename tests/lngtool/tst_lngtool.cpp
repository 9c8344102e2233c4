#include "../language/fifowriter.h"
#include "fixtures.h"
#include "inprocess.h"

#include "language/entrynotes.h"
#include "language/fileinput.h"
#include "interchange/glossaryfile.h"
#include "language/languagefile.h"
#include "language/standardtext.h"
#include "lngtool/lngtool.h"
#include "lngtool/recordjson.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <QScopeGuard>

#include <chrono>
#include <functional>
#include <optional>

using namespace orva;

namespace {

using inprocess::lines;
using inprocess::Result;
using inprocess::run;
// The dumped record, read back from JSON independently of lngtool's reader.
LanguageRecord recordFromDump(const QString &dump)
{
    QJsonParseError error;
    const QJsonObject top = QJsonDocument::fromJson(dump.toUtf8(), &error).object();
    // QVERIFY and QCOMPARE leave a function with a bare return, which a function that returns a
    // record cannot do. So a dump that does not parse ends the whole test program through qFatal.
    if (error.error != QJsonParseError::NoError)
        qFatal("The dump is not JSON: %s", qPrintable(error.errorString()));
    LanguageRecord record;
    // A missing key or a value that is not a text reads as an empty string here. Such a slip shows
    // up only when the caller compares the record.
    record.setVersion(top.value(QStringLiteral("version")).toString());
    const QJsonArray sections = top.value(QStringLiteral("sections")).toArray();
    // Sections are assigned by position and their "name" is not looked at, so a dump in another
    // order gives a different record. The second bound keeps recordOrder()[i] in range; surplus
    // sections are dropped silently.
    for (int i = 0; i < sections.size() && i < kSectionCount; ++i) {
        QStringList texts;
        for (const QJsonValue &text : sections[i].toObject().value(QStringLiteral("entries")).toArray())
            texts.append(text.toString());
        record.setEntries(recordOrder()[i], texts);
    }
    return record;
}

// Both ends are included: standardTexts(Section::Messages, 50, 55) becomes mid(50, 6), which is
// six texts.
QStringList standardTexts(Section section, int first, int last)
{
    return standardRecord().entries(section).mid(first, last - first + 1);
}

// A standard record whose texts all differ from the standard ones.
LanguageRecord translatedRecord()
{
    // The version and the number of entries in each section stay those of the standard record.
    // Entry 0 of Main becomes "Main 0 !*!", so each text names its own place and one that ends up
    // at a wrong index breaks the comparison.
    LanguageRecord record = standardRecord();
    for (Section section : recordOrder()) {
        for (int i = 0; i < record.entryCount(section); ++i)
            record.setEntry(section, i, QStringLiteral("%1 %2 !*!").arg(sectionName(section)).arg(i));
    }
    return record;
}

// A translation that keeps every convention of the standard texts: each
// letter's case swapped. Spare, which has no standard text, holds what
// would be a slip anywhere else.
LanguageRecord conventionsKeptRecord()
{
    LanguageRecord record = standardRecord();
    for (Section section : recordOrder()) {
        for (int i = 0; i < record.entryCount(section); ++i) {
            QString text = record.entry(section, i);
            // The characters that check looks at, such as "&", "!*!", line breaks and a closing
            // colon or space, have no case and stay where they were. QChar maps one unit to one
            // unit, so the length stays as well. A text without letters would stay equal to the
            // standard one.
            for (QChar &c : text)
                c = c.isUpper() ? c.toLower() : c.toUpper();
            record.setEntry(section, i, text);
        }
    }
    // The row "translated, conventions kept" expects no finding for this text, yet counts it as
    // "Spare 0/1". Spare is therefore part of the summary, but its texts are not held to the
    // conventions.
    record.setEntry(Section::Spare, 0, QStringLiteral("Spare &0 &!*!"));
    return record;
}

// What a pipe's writer does: when it opens the pipe, what it sends, and
// whether it closes it then.
struct PipeWriting {
    int lateMs; // -1: no writer comes
    int headBytes; // of the language file; -1: all of it
    int afterBytes; // bytes sent after those
    bool holdOpen;
};

} // namespace

Q_DECLARE_METATYPE(PipeWriting)

class TestLngtool : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();

    void dumpHasTheDocumentedShape();
    void dumpBuildGivesBackTheSameBytes_data();
    void dumpBuildGivesBackTheSameBytes();
    void dumpBuildGivesBackDoubleByteFiles_data();
    void dumpBuildGivesBackDoubleByteFiles();
    void dumpWithoutCodePageUsesTheLocale();

    void upgradeDoesWhatLoadDoes_data();
    void upgradeDoesWhatLoadDoes();
    void upgradeComparesVersionsAsText_data();
    void upgradeComparesVersionsAsText();

    void newWritesTheBuiltInRecord();
    void buildWarnsAboutReplacedCharacters();
    void buildTakesSectionsInAnyOrderAndAnyUnicode();
    void buildRefusesAKeyGivenTwice_data();
    void buildRefusesAKeyGivenTwice();

    void checkReportsFindings_data();
    void checkReportsFindings();
    void checkJsonHasTheDocumentedShape();
    void checkLeavesOutDismissedFindings_data();
    void checkLeavesOutDismissedFindings();
    void checkSaysWhereTheEnglishChanged_data();
    void checkSaysWhereTheEnglishChanged();
    void checkNamesTheConflictsAMergeLeft_data();
    void checkNamesTheConflictsAMergeLeft();
    void checkJsonListsUntranslatedAndWarnsAboutSizes();
    void checkConsistencyNamesTheOtherEntries_data();
    void checkConsistencyNamesTheOtherEntries();
    void checkGlossaryHoldsTextsToTheTerms_data();
    void checkGlossaryHoldsTextsToTheTerms();

    void errorsWriteNothing_data();
    void errorsWriteNothing();
    void helpListsTheCommands();

    void hostileInputsEndWithAnError_data();
    void hostileInputsEndWithAnError();
    void pipesAreRead();
    void pipesAreWaitedForAWhile_data();
    void pipesAreWaitedForAWhile();

    void dumpOfEmptySectionsSaysWhyBuildRefusesIt_data();
    void dumpOfEmptySectionsSaysWhyBuildRefusesIt();
    void writesKeepABackup_data();
    void writesKeepABackup();

private:
    // Needs the folder that init() makes. Qt Test calls a _data function before the init() of its
    // first row, so path() must not be used there: m_dir would be null or hold an earlier test's
    // folder. This is why the tables write {dir} instead.
    QString path(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

// Runs before each row. Assigning m_dir destroys the previous QTemporaryDir, which deletes its
// folder, so no row sees files of another. When the check fails here, Qt Test does not run the
// row.
void TestLngtool::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestLngtool::dumpHasTheDocumentedShape()
{
    LanguageRecord record = translatedRecord();
    // Two entries where the editor has one. Without --upgrade dump must show both, the empty one
    // too, and the quotes inside the second must be escaped in the JSON.
    record.setEntries(Section::Spare, { QString(), QStringLiteral("spare \"1\"") });
    fixtures::writeFile(path("in.lng"), fixtures::languageFile(record, fixtures::codePage(1252)));

    const Result result = run({ "dump", path("in.lng"), "--codepage", "1252" });
    QCOMPARE(result.status, kLngtoolOk);
    QCOMPARE(result.err, QString());
    QCOMPARE(recordFromDump(result.out), record);

    // "version" comes before "sections", and "name" before "entries" in
    // every section, sections in record order with Spare last.
    QVERIFY2(
        result.out.startsWith("{\n    \"version\": \"1.50\",\n    \"sections\": ["), qPrintable(result.out.left(80)));
    // The order of keys has to be checked on the raw text, because a parsed QJsonObject returns
    // its keys sorted. A section printed with "entries" first gives no match, so the list of names
    // comes out short and the comparison fails.
    static const QRegularExpression sectionStart(QStringLiteral("\\{\\s*\"name\": \"(\\w+)\",\\s*\"entries\": \\["));
    QStringList names;
    for (const auto &match : sectionStart.globalMatch(result.out))
        names.append(match.captured(1));
    QStringList expected;
    for (Section section : recordOrder())
        expected.append(sectionName(section));
    QCOMPARE(names, expected);
    QCOMPARE(expected.last(), QStringLiteral("Spare"));
    QVERIFY(result.out.contains("\"spare \\\"1\\\"\""));

    // The same file always gives the same text.
    QCOMPARE(run({ "dump", path("in.lng"), "--codepage", "1252" }).out, result.out);
}

// The bytes are above 0x7F, where the pages differ. For example 0xC0 is U+0410 in 1251 but U+0104
// in 1257, so a dump that used another page than the one asked for gives a wrong character.
void TestLngtool::dumpBuildGivesBackTheSameBytes_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<int>("byte");
    QTest::addColumn<QString>("character"); // what that byte reads as

    QTest::newRow("874") << 874 << 0xA1 << QStringLiteral("\u0E01");
    QTest::newRow("1250") << 1250 << 0x8A << QStringLiteral("\u0160");
    QTest::newRow("1251") << 1251 << 0xC0 << QStringLiteral("\u0410");
    QTest::newRow("1252") << 1252 << 0x80 << QStringLiteral("\u20AC");
    QTest::newRow("1253") << 1253 << 0xC1 << QStringLiteral("\u0391");
    QTest::newRow("1254") << 1254 << 0xD0 << QStringLiteral("\u011E");
    QTest::newRow("1255") << 1255 << 0xE0 << QStringLiteral("\u05D0");
    QTest::newRow("1256") << 1256 << 0xC7 << QStringLiteral("\u0627");
    QTest::newRow("1257") << 1257 << 0xC0 << QStringLiteral("\u0104");
    QTest::newRow("1258") << 1258 << 0xC3 << QStringLiteral("\u0102");
}

// Writes raw bytes rather than a record, dumps them, builds a new file from the dump and compares
// the two files. Both commands must also be silent: bytes to which the page assigns no character
// have to pass without a warning.
void TestLngtool::dumpBuildGivesBackTheSameBytes()
{
    QFETCH(int, codePage);
    QFETCH(int, byte);
    QFETCH(QString, character);

    // Every byte value, line breaks, a section longer and one shorter than
    // the editor's, and an empty section: none of these may change on the way.
    QList<QList<QByteArray>> sections(kSectionCount, { QByteArray() });
    // The checks on the dump use these places: Main 0 has the 256 byte values, Main 1 the line
    // break and Main 3 the single byte of the row.
    sections[0] = { fixtures::allByteValues(), "two\r\nlines", QByteArray(), QByteArray(1, char(byte)) };
    sections[1] = QList<QByteArray>(30, "x");
    sections[16] = { QByteArray(), fixtures::allByteValues() };
    // The version goes through the same test: its last two bytes, 0x01 and 0xFF, survive only if
    // it is handled as text in the code page and not as a number.
    const QByteArray original = fixtures::languageFile("1.50\x01\xFF", sections);
    fixtures::writeFile(path("in.lng"), original);

    const QString number = QString::number(codePage);
    const Result dump = run({ "dump", path("in.lng"), "--codepage", number });
    QCOMPARE(dump.status, kLngtoolOk);
    QCOMPARE(dump.err, QString());
    const LanguageRecord dumped = recordFromDump(dump.out);
    // Equal bytes at the end do not prove that the page was right, since a wrong page used in both
    // directions could also cancel out. Comparing the decoded character closes that gap.
    QCOMPARE(dumped.entry(Section::Main, 3), character);
    // In a single-byte page 256 bytes give 256 UTF-16 units. The first one is NUL, which must be
    // carried as an ordinary character and not end the text.
    QCOMPARE(dumped.entry(Section::Main, 0).size(), 256);
    QCOMPARE(dumped.entry(Section::Main, 0).front(), QChar(0));
    QCOMPARE(dumped.entry(Section::Main, 1), QStringLiteral("two\r\nlines"));

    fixtures::writeFile(path("dump.json"), dump.out.toUtf8());
    const Result build = run({ "build", path("dump.json"), path("out.lng"), "--codepage", number });
    QCOMPARE(build.status, kLngtoolOk);
    QCOMPARE(build.err, QString());
    QCOMPARE(fixtures::readFile(path("out.lng")), original);
}

// Pages 936 and 950 hold the same two characters under different bytes, D6 D0 CE C4 and A4 A4 A4
// E5, so mixing up the two pages cannot go unnoticed.
void TestLngtool::dumpBuildGivesBackDoubleByteFiles_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text"); // what those bytes read as

    QTest::newRow("932") << 932 << QByteArray("\x93\xFA\x96\x7B") << QString::fromUtf8("日本");
    QTest::newRow("936") << 936 << QByteArray("\xD6\xD0\xCE\xC4") << QString::fromUtf8("中文");
    QTest::newRow("949") << 949 << QByteArray("\xC7\xD1\xB1\xDB") << QString::fromUtf8("한글");
    QTest::newRow("950") << 950 << QByteArray("\xA4\xA4\xA4\xE5") << QString::fromUtf8("中文");
}

// Texts in a double-byte page, with every byte value, a lead byte that ends
// a text and undefined bytes, come back byte for byte through JSON.
void TestLngtool::dumpBuildGivesBackDoubleByteFiles()
{
    QFETCH(int, codePage);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    QList<QList<QByteArray>> sections(kSectionCount, { QByteArray() });
    sections[0] = { fixtures::allByteValues(), bytes + "\r\n" + bytes, QByteArray("a\xE5"), QByteArray("\xFF\x80") };
    sections[16] = { QByteArray(), fixtures::allByteValues() };
    const QByteArray original = fixtures::languageFile("1.50", sections);
    fixtures::writeFile(path("in.lng"), original);

    const QString number = QString::number(codePage);
    const Result dump = run({ "dump", path("in.lng"), "--codepage", number });
    QCOMPARE(dump.status, kLngtoolOk);
    QCOMPARE(dump.err, QString());
    // Only this text is compared in decoded form. The others are covered by the comparison of
    // bytes at the end; their number of characters is not checked, as two bytes can join into one
    // character here.
    QCOMPARE(recordFromDump(dump.out).entry(Section::Main, 1), text + QStringLiteral("\r\n") + text);

    fixtures::writeFile(path("dump.json"), dump.out.toUtf8());
    const Result build = run({ "build", path("dump.json"), path("out.lng"), "--codepage", number });
    QCOMPARE(build.status, kLngtoolOk);
    QCOMPARE(build.err, QString());
    QCOMPARE(fixtures::readFile(path("out.lng")), original);
}

void TestLngtool::dumpWithoutCodePageUsesTheLocale()
{
    QList<QList<QByteArray>> sections(kSectionCount, { QByteArray() });
    sections[0] = { fixtures::allByteValues() };
    fixtures::writeFile(path("in.lng"), fixtures::languageFile("1.50", sections));

    // The expected text comes from the locale of the machine that runs the test, so the test does
    // not depend on one particular locale. Because the page is not known beforehand, error output
    // is not checked.
    const CodePage system = CodePage::forLocale(QLocale::system());
    const Result result = run({ "dump", path("in.lng") });
    QCOMPARE(result.status, kLngtoolOk);
    QCOMPARE(recordFromDump(result.out).entry(Section::Main, 0), system.decode(fixtures::allByteValues()));
}

void TestLngtool::upgradeDoesWhatLoadDoes_data()
{
    QTest::addColumn<LanguageRecord>("file");
    QTest::addColumn<LanguageRecord>("upgraded");

    const LanguageRecord translated = translatedRecord();
    const LanguageRecord standard = standardRecord();

    // An older release: shorter sections gain the standard texts at their end.
    LanguageRecord older = translated;
    older.setVersion(QStringLiteral("1.40"));
    // resizeSection takes the last index, not a count: 49 leaves the 50 entries 0 to 49, and 21
    // leaves 22. The mid() calls of the expected record keep just as many translated texts before
    // the standard ones follow.
    older.resizeSection(Section::Messages, 49);
    older.resizeSection(Section::Common, 21);
    // Starts from the translated record, whose version is 1.50. The row thus also expects the
    // upgrade to raise the version from 1.40.
    LanguageRecord olderUpgraded = translated;
    olderUpgraded.setEntries(
        Section::Messages, translated.entries(Section::Messages).mid(0, 50) + standardTexts(Section::Messages, 50, 55));
    olderUpgraded.setEntries(
        Section::Common, translated.entries(Section::Common).mid(0, 22) + standardTexts(Section::Common, 22, 42));
    QTest::newRow("older, version 1.40") << older << olderUpgraded;

    // A newer release: longer sections are cut, the version stays.
    LanguageRecord newer = translated;
    // "1.9" counts as newer than "1.50", because versions are compared as text and "9" sorts after
    // "5".
    newer.setVersion(QStringLiteral("1.9"));
    // Suppliers grows from 9 entries to 12. The expected record starts from the translated one, so
    // the three texts added here have to be gone after the upgrade.
    newer.setEntries(Section::Suppliers, translated.entries(Section::Suppliers) + QStringList { "9", "10", "11" });
    newer.setEntries(Section::Spare, { QStringLiteral("kept"), QStringLiteral("dropped") });
    LanguageRecord newerUpgraded = translated;
    newerUpgraded.setVersion(QStringLiteral("1.9"));
    newerUpgraded.setEntries(Section::Spare, { QStringLiteral("kept") });
    QTest::newRow("newer, version 1.9") << newer << newerUpgraded;

    // A short file: one entry in every section, an empty version.
    LanguageRecord shortFile;
    // The short file keeps the empty version of a new record. An empty version sorts before
    // "1.50", so the upgraded record has the standard version.
    LanguageRecord shortUpgraded = standard;
    for (Section section : recordOrder()) {
        shortFile.setEntries(section, { QStringLiteral("first") });
        shortUpgraded.setEntry(section, 0, QStringLiteral("first"));
    }
    QTest::newRow("one entry per section, empty version") << shortFile << shortUpgraded;

    QTest::newRow("already the editor's") << translated << translated;
}

// The first dump must return the file's record unchanged, with its short or long sections. This
// shows that the sizes and the version change through --upgrade and not by reading the file.
void TestLngtool::upgradeDoesWhatLoadDoes()
{
    QFETCH(LanguageRecord, file);
    QFETCH(LanguageRecord, upgraded);
    fixtures::writeFile(path("in.lng"), fixtures::languageFile(file, fixtures::codePage(1252)));

    const Result plain = run({ "dump", path("in.lng"), "--codepage", "1252" });
    QCOMPARE(plain.status, kLngtoolOk);
    QCOMPARE(recordFromDump(plain.out), file);

    const Result result = run({ "dump", path("in.lng"), "--upgrade", "--codepage", "1252" });
    QCOMPARE(result.status, kLngtoolOk);
    QCOMPARE(result.err, QString());
    QCOMPARE(recordFromDump(result.out), upgraded);
}

// The version is replaced by "1.50" when it sorts before it as text, and stays otherwise. The
// first character that differs decides, and a text that is a prefix of the other sorts first.
void TestLngtool::upgradeComparesVersionsAsText_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("upgraded");

    QTest::newRow("older") << "1.40"
                           << "1.50";
    QTest::newRow("empty") << ""
                           << "1.50";
    QTest::newRow("proper prefix") << "1.5"
                                   << "1.50";
    // The texts differ at the third character, where "1" sorts before "5", so 1.100 is replaced
    // although the number 100 is larger than 50.
    QTest::newRow("numerically newer, textually older") << "1.100"
                                                        << "1.50";
    QTest::newRow("equal") << "1.50"
                           << "1.50";
    QTest::newRow("numerically older, textually newer") << "1.9"
                                                        << "1.9";
    QTest::newRow("longer with the editor's as prefix") << "1.500"
                                                        << "1.500";
    QTest::newRow("major only") << "2"
                                << "2";
    // The second character decides: "0" is U+0030 and "." is U+002E, so "10" sorts after "1.50"
    // and stays.
    QTest::newRow("digit after the major") << "10"
                                           << "10";
    // Compares "a", U+0061, with "0", U+0030, at the last place. The letter sorts after the digit,
    // so the version stays.
    QTest::newRow("lower case after capitals") << "1.5a"
                                               << "1.5a";
}

void TestLngtool::upgradeComparesVersionsAsText()
{
    QFETCH(QString, version);
    QFETCH(QString, upgraded);
    // The sections already have the editor's sizes, so the version is the only thing an upgrade
    // can change here.
    LanguageRecord record = standardRecord();
    record.setVersion(version);
    fixtures::writeFile(path("in.lng"), fixtures::languageFile(record, fixtures::codePage(1252)));

    const Result result = run({ "dump", path("in.lng"), "--upgrade", "--codepage", "1252" });
    QCOMPARE(result.status, kLngtoolOk);
    QCOMPARE(recordFromDump(result.out).version(), upgraded);
}

void TestLngtool::newWritesTheBuiltInRecord()
{
    // An earlier, longer file of the name is replaced whole.
    fixtures::writeFile(path("new.lng"), QByteArray(100000, 'z'));

    const Result result = run({ "new", path("new.lng"), "--codepage", "1252" });
    QCOMPARE(result.status, kLngtoolOk);
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err, QString());
    const QByteArray bytes = fixtures::readFile(path("new.lng"));
    // The exact comparison of bytes shows that nothing of the 100,000 earlier bytes is left behind
    // the last section. Reading the file back alone would not have to reveal such a rest.
    QCOMPARE(bytes, fixtures::languageFile(standardRecord(), fixtures::codePage(1252)));
    QCOMPARE(readLanguageFile(path("new.lng"), fixtures::codePage(1252)), standardRecord());

    const Result check = run({ "check", path("new.lng"), "--codepage", "1252" });
    QCOMPARE(check.status, kLngtoolOk);
}

void TestLngtool::buildWarnsAboutReplacedCharacters()
{
    LanguageRecord record = standardRecord();
    // Of these four changes three cannot be held by page 1251: the "ä" in the version, the two
    // characters of Main 0 and the emoji in Reports 40. The Cyrillic letter in Messages 1 can, so
    // three warnings are expected and not four.
    record.setVersion(QStringLiteral("1.50\u00E4"));
    record.setEntry(Section::Main, 0, QStringLiteral("\u65E5\u672C"));
    record.setEntry(Section::Reports, 40, QStringLiteral("\U0001F600 smile"));
    record.setEntry(Section::Messages, 1, QStringLiteral("\u0416 fits in 1251"));
    // Written by QJsonDocument, keys sorted: build does not mind their order.
    QJsonArray sections;
    for (Section section : recordOrder())
        sections.append(QJsonObject {
            { "name", sectionName(section) }, { "entries", QJsonArray::fromStringList(record.entries(section)) } });
    fixtures::writeFile(path("in.json"),
        QJsonDocument(QJsonObject { { "version", record.version() }, { "sections", sections } }).toJson());

    const Result result = run({ "build", path("in.json"), path("out.lng"), "--codepage", "1251" });
    // Replaced characters are worth a warning but do not make build fail: the file is written and
    // the status is that of a success.
    QCOMPARE(result.status, kLngtoolOk);
    QCOMPARE(result.out, QString());
    const QStringList warnings = lines(result.err);
    // There is one warning for each text, however many characters it loses: Main 0 loses two and
    // has one line. The version comes first, then the entries in record order.
    QCOMPARE(warnings.size(), 3);
    const QString tail = QStringLiteral(": characters that code page 1251 cannot hold were written as \"?\"");
    QCOMPARE(warnings[0], "lngtool: warning: " + path("out.lng") + ": the version" + tail);
    QCOMPARE(warnings[1], "lngtool: warning: " + path("out.lng") + ": Main 0" + tail);
    QCOMPARE(warnings[2], "lngtool: warning: " + path("out.lng") + ": Reports 40" + tail);

    const LanguageRecord written = readLanguageFile(path("out.lng"), fixtures::codePage(1251));
    QCOMPARE(written.version(), QStringLiteral("1.50?"));
    QCOMPARE(written.entry(Section::Main, 0), QStringLiteral("??"));
    // The emoji takes two UTF-16 units but is one character, so it must become one "?" and not
    // two.
    QCOMPARE(written.entry(Section::Reports, 40), QStringLiteral("? smile"));
    QCOMPARE(written.entry(Section::Messages, 1), QStringLiteral("\u0416 fits in 1251"));
}

void TestLngtool::buildTakesSectionsInAnyOrderAndAnyUnicode()
{
    // Hand-written JSON: sections backwards, a NUL, escaped control
    // characters and lone surrogates, which JSON allows and a code page
    // cannot hold.
    QByteArray json = "{\"sections\": [";
    // Counts down, so Main at index 0 is written last, with no comma after it. It gets two texts;
    // the other sections get one empty text each.
    for (int i = kSectionCount - 1; i >= 0; --i) {
        json += "{\"entries\": [";
        json += i == 0 ? "\"a\\u0000b\\r\\n\\t\", \"\\ud800x\\udc00\"" : "\"\"";
        json += "], \"name\": \"" + sectionName(recordOrder()[i]).toUtf8() + "\"}";
        json += i == 0 ? "" : ",";
    }
    json += "], \"version\": \"1.50\"}";
    fixtures::writeFile(path("in.json"), json);

    const Result result = run({ "build", path("in.json"), path("out.lng"), "--codepage", "1252" });
    QCOMPARE(result.status, kLngtoolOk);
    // Only Main 1, with the lone surrogates, may be warned about. The NUL and the control
    // characters in Main 0 exist in the code page and pass without a word.
    QCOMPARE(lines(result.err).size(), 1);
    QVERIFY(result.err.contains(": Main 1: "));

    QList<QList<QByteArray>> sections(kSectionCount, { QByteArray() });
    // The length 6 must be given, because QByteArray would otherwise stop at the NUL after "a". In
    // the second text each lone surrogate has become a "?" of its own.
    sections[0] = { QByteArray("a\0b\r\n\t", 6), "?x?" };
    QCOMPARE(fixtures::readFile(path("out.lng")), fixtures::languageFile("1.50", sections));
}

// JSON for build with one entry a section, laid out so that its lines are
// known: line 2 the version, line 4 + i sections[i]; a line given replaces
// the version's or the section's, %1 in it the section's name.
QByteArray linedJson(const QString &version, const QMap<int, QString> &sections, const QString &end = "]")
{
    QStringList lines { "{", version.isEmpty() ? QStringLiteral("\"version\": \"1.50\",") : version,
        "\"sections\": [" };
    for (int i = 0; i < kSectionCount; ++i) {
        const QString name = sectionName(recordOrder()[i]);
        lines << sections.value(i, QStringLiteral("{\"name\": \"%1\", \"entries\": [\"%1 0\"]}")).arg(name)
                + (i + 1 < kSectionCount ? "," : "");
    }
    lines << end << "}";
    return lines.join('\n').toUtf8() + '\n';
}

void TestLngtool::buildRefusesAKeyGivenTwice_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message"); // after "lngtool: IN.json: "; empty: the JSON builds

    QTest::newRow("the version twice") << linedJson("\"version\": \"1.50\",\n\"version\": \"1.40\",", {})
                                       << "the top-level object has the key \"version\" twice, on line 2 and on line 3";
    QTest::newRow("the sections twice") << linedJson({}, {},
        "],\n\"sections\": []") << "the top-level object has the key \"sections\" twice, on line 3 and on line 22";
    QTest::newRow("a section's entries twice")
        << linedJson({}, { { 3, "{\"name\": \"%1\", \"entries\": [\"a\"], \"entries\": [\"b\"]}" } })
        << "sections[3] has the key \"entries\" twice, on line 7 and on line 7";
    QTest::newRow("a name twice, once with an escape")
        << linedJson({}, { { 16, "{\"name\": \"%1\",\n\"n\\u0061me\": \"Main\", \"entries\": [\"s\"]}" } })
        << "sections[16] has the key \"name\" twice, on line 20 and on line 21";
    QTest::newRow("an unknown key twice")
        << linedJson({}, { { 0, "{\"name\": \"%1\", \"x\": 1, \"entries\": [\"m\"], \"x\": 2}" } })
        << "sections[0] has the key \"x\" twice, on line 4 and on line 4";
    // Texts that read like keys, brackets and escapes are texts.
    QTest::newRow("texts like keys") << linedJson({},
        { { 1,
            "{\"name\": \"%1\", \"entries\": [\"\\\"name\\\": \\\"Main\\\"\", \"name\", "
            "\"{ \\\"entries\\\", [ }\", \"\\\\\"]}" } })
                                     << QString();
}

// A key given twice in an object is refused with where it stands, instead
// of one of its values winning; nothing is written.
void TestLngtool::buildRefusesAKeyGivenTwice()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, message);
    QVERIFY2(!QJsonDocument::fromJson(json).isNull(), json.constData()); // well-formed
    fixtures::writeFile(path("in.json"), json);
    fixtures::writeFile(path("out.lng"), "an earlier file that must stay as it is");

    const Result result = run({ "build", path("in.json"), path("out.lng"), "--codepage", "1252" });
    if (!message.isEmpty()) {
        QCOMPARE(result.status, kLngtoolError);
        QCOMPARE(result.err, "lngtool: " + path("in.json") + ": " + message + '\n');
        QCOMPARE(fixtures::readFile(path("out.lng")), QByteArray("an earlier file that must stay as it is"));
        return;
    }
    QCOMPARE(result.err, QString());
    QCOMPARE(result.status, kLngtoolOk);
    const LanguageRecord built = readLanguageFile(path("out.lng"), fixtures::codePage(1252));
    QCOMPARE(
        built.entries(recordOrder()[1]), QStringList({ "\"name\": \"Main\"", "name", "{ \"entries\", [ }", "\\" }));
}

// Builds files with known slips and lists the findings expected from the text report, in order.
// The last column names only some parts of the summary line, written as the number of texts equal
// to the standard over the number of entries in the file.
void TestLngtool::checkReportsFindings_data()
{
    QTest::addColumn<LanguageRecord>("file");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("findings");
    QTest::addColumn<QStringList>("counts"); // parts of the summary line

    const LanguageRecord standard = standardRecord();
    // The first few entries whose standard text holds the placeholder.
    QList<EntryRef> placeholders;
    for (Section section : recordOrder()) {
        for (int i = 0; i < standard.entryCount(section); ++i) {
            if (standard.entry(section, i).contains("!*!"))
                placeholders.append({ section, i });
        }
    }
    // Guards the two accesses that follow. A failed check in a _data function returns from it, so
    // the rows further down are not added.
    QVERIFY(placeholders.size() >= 2);
    const EntryRef first = placeholders[0];
    const EntryRef second = placeholders[1];
    const auto name = [](const EntryRef &entry) { return sectionName(entry.section); };
    // Gives one part of the summary: for the first placeholder entry and a count of n it reads
    // "Invoice n/" followed by the size of that section in the standard record.
    const auto count = [&](const EntryRef &entry, int same) {
        return QStringLiteral("%1 %2/%3").arg(name(entry)).arg(same).arg(standard.entryCount(entry.section));
    };

    QStringList all;
    for (Section section : recordOrder())
        all.append(QStringLiteral("%1 %2/%2").arg(sectionName(section)).arg(standard.entryCount(section)));
    QTest::newRow("standard") << standard << kLngtoolOk << QStringList() << all;

    QTest::newRow("translated, conventions kept")
        << conventionsKeptRecord() << kLngtoolOk << QStringList() << QStringList { "Main 0/21", "Spare 0/1" };

    LanguageRecord lost = standard;
    lost.setEntry(first.section, first.index, QStringLiteral("lost it"));
    // No finding is expected for this entry, so its standard text has to have exactly one "!*!"
    // and no line breaks. If the standard texts change, a different entry may be found here and
    // the row may need new expectations.
    lost.setEntry(second.section, second.index, QStringLiteral("kept !*! here"));
    // Keeps a single access key, so there is no finding. It only takes one text off the count,
    // hence "Main 20/21".
    lost.setEntry(Section::Main, 0, QStringLiteral("&Bestellungen"));
    // The first is Invoice 32, whose standard text has two "!*!" on lines of their own.
    QVERIFY(first == (EntryRef { Section::Invoice, 32 }));
    // One entry yields two findings, as each check reports for itself. In the expected count the
    // comparison of the two sections is worth 1 when both changed entries lie in the same section,
    // which then has two translated texts instead of one.
    QTest::newRow("placeholder lost")
        << lost << kLngtoolFindings
        << QStringList { "Invoice 32: placeholder: the text has 0 \"!*!\", the standard text has 2",
               "Invoice 32: linebreaks: the text has 0 line breaks, the standard text has 8" }
        << QStringList { count(first, standard.entryCount(first.section) - 1 - (second.section == first.section)),
               QStringLiteral("Main 20/21") };

    LanguageRecord sizes = standard;
    sizes.resizeSection(Section::Messages, 49);
    sizes.resizeSection(Section::Reports, 39);
    sizes.setEntries(Section::Suppliers, standard.entries(Section::Suppliers) + QStringList { "9", "10", "11" });
    // The first empty text equals the standard Spare text and the other two have no standard text
    // to match, hence "Spare 1/3". The number after the slash is the size in the file, not the
    // editor's.
    sizes.setEntries(Section::Spare, { "", "", "" });
    QTest::newRow("sizes differ")
        << sizes << kLngtoolFindings
        << QStringList { "Suppliers: 12 entries where the editor has 9; an upgrade drops entries 9 to 11",
               "Messages: 50 entries where the editor has 56; an upgrade adds entries 50 to 55",
               "Reports: 40 entries where the editor has 41; an upgrade adds entry 40",
               "Spare: 3 entries where the editor has 1; an upgrade drops entries 1 to 2" }
        << QStringList { "Suppliers 9/12", "Messages 50/50", "Reports 40/40", "Spare 1/3" };

    // Findings in record order, each section's size first; untranslated
    // texts are not listed.
    LanguageRecord slips = standard;
    slips.setEntry(Section::Main, 1, QStringLiteral("Angebote"));
    // After "&B", the run "&&&C" is read as the pair "&&", a shown ampersand, followed by the
    // access key "&C". That makes two access keys, not four.
    slips.setEntry(Section::Main, 0, QStringLiteral("&Bestellungen &&&Co"));
    slips.setEntry(Section::Statements, 5, QStringLiteral("Auszug für Monat:"));
    slips.setEntry(Section::Common, 0, QString());
    // This text has a bare line feed and is still reported with 0 line breaks, so a lone "\n" does
    // not count as one.
    slips.setEntry(Section::Messages, 9, QStringLiteral("Text ist versteckt!\nWeiter?"));
    // Messages 9 and 29 both stay inside the 50 entries left by the resize, so the summary reads
    // "Messages 48/50".
    slips.setEntry(Section::Messages, 29, QStringLiteral("Es dauerte !*! Sekunden, !*!"));
    slips.resizeSection(Section::Messages, 49);
    slips.setEntry(Section::PrintText, 6, QStringLiteral("An"));
    QTest::newRow("one finding a line")
        << slips << kLngtoolFindings
        << QStringList { "Main 0: accelerator: the text has 2 access keys \"&\", a text can have one (\"&&\" shows an "
                         "ampersand)",
               "Main 1: accelerator: the text has no access key \"&\", the standard text has one",
               "Statements 5: spaces: the standard text ends with a space, the text does not",
               "Common 0: empty: the text is empty, the standard text is not",
               "Messages: 50 entries where the editor has 56; an upgrade adds entries 50 to 55",
               "Messages 9: linebreaks: the text has 0 line breaks, the standard text has 1",
               "Messages 29: placeholder: the text has 2 \"!*!\", the standard text has 1",
               "Print Text 6: ending: the standard text ends with \":\", the text does not" }
        << QStringList { "Main 19/21", "Messages 48/50", "Common 42/43" };

    LanguageRecord empty = standard;
    // A section can be empty in the file and still be checked. It gets a single finding in place
    // of the one about sizes, and counts as "0/0".
    empty.setEntries(Section::Calculator, {});
    QTest::newRow("section without entries")
        << empty << kLngtoolFindings
        << QStringList { "Calculator: no entries; the editor cannot load a file with an empty section" }
        << QStringList { "Calculator 0/0" };
}

// The summary is the last line of the report and is taken off first; what remains must be exactly
// the findings. A file without findings still prints the summary.
void TestLngtool::checkReportsFindings()
{
    QFETCH(LanguageRecord, file);
    QFETCH(int, status);
    QFETCH(QStringList, findings);
    QFETCH(QStringList, counts);
    fixtures::writeFile(path("in.lng"), fixtures::languageFile(file, fixtures::codePage(1252)));

    const Result result = run({ "check", path("in.lng"), "--codepage", "1252" });
    QCOMPARE(result.status, status);
    QCOMPARE(result.err, QString());
    QStringList report = lines(result.out);
    QVERIFY(!report.isEmpty());
    const QString summary = report.takeLast();
    QCOMPARE(report, findings);
    QVERIFY2(summary.startsWith("Same as the standard English: "), qPrintable(summary));
    // Cuts "Same as the standard English: Main 20/21, ..." into its parts. Their number must equal
    // the number of sections, so a section missing from the line is noticed even when the row does
    // not name it.
    const QStringList parts = summary.mid(summary.indexOf(": ") + 2).split(", ");
    QCOMPARE(parts.size(), kSectionCount);
    for (const QString &part : counts)
        QVERIFY2(parts.contains(part), qPrintable(part + " not in: " + summary));
}

void TestLngtool::checkJsonHasTheDocumentedShape()
{
    // Starts from a record without findings and adds three: a lost placeholder, a second access
    // key and one text set back to the standard English.
    LanguageRecord record = conventionsKeptRecord();
    record.setEntry(Section::Messages, 29, QStringLiteral("Sekunden"));
    record.setEntry(Section::Common, 3, QStringLiteral("&Druck&optionen"));
    record.setEntry(Section::Main, 0, standardRecord().entry(Section::Main, 0));
    // The quotes in the file name must come out escaped in the "file" value.
    const QString file = path("in \"x\".lng");
    fixtures::writeFile(file, fixtures::languageFile(record, fixtures::codePage(1252)));

    const Result result = run({ "check", file, "--format", "json", "--codepage", "1252" });
    QCOMPARE(result.status, kLngtoolFindings);
    QCOMPARE(result.err, QString());
    // 575 of 576 texts count as translated: only Main 0 equals the standard, while the two texts
    // with slips still count. Findings follow the record order, so Common comes before Messages
    // although it was changed later.
    const QString expected = "{\"file\": \"" + m_dir->path()
        + "/in \\\"x\\\".lng\", \"codepage\": 1252, \"entries\": 576, \"translated\": 575, \"findings\": ["
          "{\"section\": \"Main\", \"index\": 0, \"check\": \"untranslated\", "
          "\"message\": \"the text is still the standard English text\"}, "
          "{\"section\": \"Common\", \"index\": 3, \"check\": \"accelerator\", "
          "\"message\": \"the text has 2 access keys \\\"&\\\", a text can have one (\\\"&&\\\" shows an "
          "ampersand)\"}, "
          "{\"section\": \"Messages\", \"index\": 29, \"check\": \"placeholder\", "
          "\"message\": \"the text has 0 \\\"!*!\\\", the standard text has 1\"}]}\n";
    QCOMPARE(result.out, expected);

    // Only untranslated texts: nothing to fix.
    record.setEntry(Section::Messages, 29, standardRecord().entry(Section::Messages, 29));
    record.setEntry(Section::Common, 3, QStringLiteral("&Druckoptionen"));
    fixtures::writeFile(file, fixtures::languageFile(record, fixtures::codePage(1251)));
    // Two texts now equal the standard English, which gives 574. In JSON they are listed as
    // findings, but alone they leave the status at kLngtoolOk.
    const Result clean = run({ "check", file, "--codepage", "1251", "--format", "json" });
    QCOMPARE(clean.status, kLngtoolOk);
    QVERIFY2(clean.out.contains("\"codepage\": 1251, \"entries\": 576, \"translated\": 574, \"findings\": [{"),
        qPrintable(clean.out));
    QCOMPARE(clean.out.count("\"check\": \"untranslated\""), 2);
    // Same count as the one for "untranslated", so the list has no finding of another kind.
    QCOMPARE(clean.out.count("\"check\": "), 2);
}

void TestLngtool::checkLeavesOutDismissedFindings_data()
{
    QTest::addColumn<QString>("dismissedText"); // the text the dismissal was made for
    QTest::addColumn<bool>("include"); // --include-dismissed
    QTest::addColumn<int>("leftOut");
    QTest::newRow("for the text as it is") << "Sekunden" << false << 1;
    QTest::newRow("for the text, --include-dismissed") << "Sekunden" << true << 0;
    QTest::newRow("for another text") << "Minuten" << false << 0;
}

// A finding the notes file dismisses for the text and English as they are
// is left out of the report and counted, text and JSON, and no longer
// decides the exit status; --include-dismissed reports it as any other.
void TestLngtool::checkLeavesOutDismissedFindings()
{
    QFETCH(QString, dismissedText);
    QFETCH(bool, include);
    QFETCH(int, leftOut);
    LanguageRecord record = conventionsKeptRecord();
    record.setEntry(Section::Messages, 29, QStringLiteral("Sekunden"));
    const QString file = path("noted.lng");
    fixtures::writeFile(file, fixtures::languageFile(record, fixtures::codePage(1252)));
    EntryNotes notes;
    notes.dismissed.append({ QStringLiteral("placeholder"), QStringLiteral("the number comes first"), dismissedText,
        standardRecord().entry(Section::Messages, 29) });
    LanguageNotes all;
    all.setEntry({ Section::Messages, 29 }, notes);
    fixtures::writeFile(notesPathFor(file), notesFileBytes(all));
    QStringList args { "check", file, "--codepage", "1252" };
    if (include)
        args.append("--include-dismissed");

    const Result text = run(args);
    QCOMPARE(text.err, QString());
    QCOMPARE(text.status, leftOut ? kLngtoolOk : kLngtoolFindings);
    QCOMPARE(text.out.contains("Messages 29: placeholder: "), !leftOut);
    QStringList report = lines(text.out);
    if (leftOut) {
        QCOMPARE(report.takeLast(), QStringLiteral("1 dismissed"));
        QVERIFY(report.last().startsWith("Same as the standard English: "));
    } else {
        QVERIFY2(report.last().startsWith("Same as the standard English: "), qPrintable(report.last()));
    }

    const Result json = run(args + QStringList { "--format", "json" });
    QCOMPARE(json.status, text.status);
    QCOMPARE(json.out.contains("\"translated\": 576, \"dismissed\": 1, \"findings\": ["), bool(leftOut));
    QCOMPARE(json.out.contains("\"dismissed\""), bool(leftOut));
    QCOMPARE(json.out.contains("\"check\": \"placeholder\""), !leftOut);
}

void TestLngtool::checkSaysWhereTheEnglishChanged_data()
{
    QTest::addColumn<QString>("translatedAgainst");
    QTest::addColumn<bool>("dismissed");
    QTest::addColumn<bool>("reported");
    const QString today = standardRecord().entry(Section::Messages, 29);
    QTest::newRow("translated against the English of now") << today << false << false;
    QTest::newRow("translated against other English") << QStringLiteral("Old English") << false << true;
    QTest::newRow("other English, dismissed") << QStringLiteral("Old English") << true << false;
}

// The notes file beside the file says which English its text was
// translated against: where that is not the English of now, check reports
// english-changed, in text and JSON, a warning that decides the exit status.
void TestLngtool::checkSaysWhereTheEnglishChanged()
{
    QFETCH(QString, translatedAgainst);
    QFETCH(bool, dismissed);
    QFETCH(bool, reported);
    const LanguageRecord record = conventionsKeptRecord();
    const QString file = path("adapted.lng");
    fixtures::writeFile(file, fixtures::languageFile(record, fixtures::codePage(1252)));
    EntryNotes notes;
    notes.translatedAgainst = translatedAgainst;
    if (dismissed)
        notes.dismissed.append({ QStringLiteral("english-changed"), QStringLiteral("the new words change nothing"),
            record.entry(Section::Messages, 29), standardRecord().entry(Section::Messages, 29) });
    LanguageNotes all;
    all.setEntry({ Section::Messages, 29 }, notes);
    fixtures::writeFile(notesPathFor(file), notesFileBytes(all));
    const QStringList args { "check", file, "--codepage", "1252" };

    const Result text = run(args);
    QCOMPARE(text.err, QString());
    QCOMPARE(text.status, reported ? kLngtoolFindings : kLngtoolOk);
    QCOMPARE(text.out.contains(QStringLiteral("Messages 29: english-changed: the standard English changed since the "
                                              "text was translated (it was \"%1\")")
                                   .arg(translatedAgainst)),
        reported);
    QCOMPARE(lines(text.out).contains(QStringLiteral("1 dismissed")), dismissed);

    const Result json = run(args + QStringList { "--format", "json" });
    QCOMPARE(json.status, text.status);
    QCOMPARE(json.out.contains("\"check\": \"english-changed\""), reported);
}

void TestLngtool::checkNamesTheConflictsAMergeLeft_data()
{
    QTest::addColumn<bool>("dismissed");
    QTest::newRow("left in conflict") << false;
    QTest::newRow("dismissed") << true;
}

// A merge that left both texts of an entry in the notes file beside it
// leaves a warning until one is chosen, as the editor shows it: check names
// it, in text and JSON, and it decides the exit status, so that a team's
// build stops on a merge not finished.
void TestLngtool::checkNamesTheConflictsAMergeLeft()
{
    QFETCH(bool, dismissed);
    const LanguageRecord record = conventionsKeptRecord();
    const QString file = path("merged.lng");
    fixtures::writeFile(file, fixtures::languageFile(record, fixtures::codePage(1252)));
    const EntryRef entry { Section::Messages, 29 };
    EntryNotes notes;
    notes.conflict = ConflictTexts { record.entry(entry.section, entry.index), QStringLiteral("Theirs \"text\"") };
    if (dismissed)
        notes.dismissed.append({ QStringLiteral("merge-conflict"), QStringLiteral("mine stays"),
            record.entry(entry.section, entry.index), standardRecord().entry(entry.section, entry.index) });
    LanguageNotes all;
    all.setEntry(entry, notes);
    fixtures::writeFile(notesPathFor(file), notesFileBytes(all));
    const QStringList args { "check", file, "--codepage", "1252" };

    const Result text = run(args);
    QCOMPARE(text.err, QString());
    QCOMPARE(text.status, dismissed ? kLngtoolOk : kLngtoolFindings);
    const QString line = QStringLiteral("Messages 29: merge-conflict: merge conflict: mine \"%1\", theirs "
                                        "\"Theirs \"text\"\"")
                             .arg(record.entry(entry.section, entry.index));
    QVERIFY2(text.out.contains(line) != dismissed, qPrintable(text.out));

    const Result json = run(args + QStringList { "--format", "json" });
    QCOMPARE(json.status, text.status);
    QCOMPARE(json.out.contains("\"check\": \"merge-conflict\""), !dismissed);
}

void TestLngtool::checkJsonListsUntranslatedAndWarnsAboutSizes()
{
    // Uses the English texts throughout, so what is listed as untranslated can be counted. With 49
    // as the last index, Messages has 50 entries left.
    LanguageRecord record = standardRecord();
    record.resizeSection(Section::Messages, 49);
    record.setEntries(Section::Spare, { QString(), QStringLiteral("spare") });
    fixtures::writeFile(path("old.lng"), fixtures::languageFile(record, fixtures::codePage(1252)));

    const Result result = run({ "check", path("old.lng"), "--codepage", "1252", "--format", "json" });
    // Only untranslated texts, but sections of other sizes than the editor's.
    QCOMPARE(result.status, kLngtoolFindings);
    // In the JSON format a difference in size has no entry to point to and goes to the error
    // output as a warning. It still decides the status. The extra parentheses keep the commas in
    // the braces from splitting the macro's arguments.
    QCOMPARE(lines(result.err),
        (QStringList { "lngtool: warning: " + path("old.lng")
                + ": Messages: 50 entries where the editor has 56; an upgrade adds entries 50 to 55",
            "lngtool: warning: " + path("old.lng")
                + ": Spare: 2 entries where the editor has 1; an upgrade drops entry 1" }));
    QCOMPARE(lines(result.out).size(), 1);

    QJsonParseError error;
    const QJsonObject top = QJsonDocument::fromJson(result.out.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    // QJsonObject returns its keys in sorted order, so this checks which keys exist, not the order
    // in which they were written. That order is covered by checkJsonHasTheDocumentedShape().
    QCOMPARE(top.keys(), (QStringList { "codepage", "entries", "file", "findings", "translated" }));
    QCOMPARE(top["file"].toString(), path("old.lng"));
    QCOMPARE(top["codepage"].toInt(), 1252);
    // Messages lost six entries; Spare and the empty standard texts are no
    // entries to translate.
    QCOMPARE(top["entries"].toInt(), 576 - 6);
    QCOMPARE(top["translated"].toInt(), 0);

    // Every untranslated entry, in record order then index order.
    const QJsonArray findings = top["findings"].toArray();
    // 582 entries less the 6 cut from Messages, plus the second one in Spare, less 7 that are not
    // for translation, gives 570. This equals the "entries" value of 576 - 6.
    QCOMPARE(findings.size(), 582 - 6 + 1 - 7);
    QList<QPair<int, int>> positions;
    for (const QJsonValue &value : findings) {
        const QJsonObject finding = value.toObject();
        QCOMPARE(finding.keys(), (QStringList { "check", "index", "message", "section" }));
        QCOMPARE(finding["check"].toString(), QStringLiteral("untranslated"));
        // Turns the section's name back into its place in the record order. A name that is not
        // found gives the position past the last section, which the next check refuses.
        const int section = int(std::find_if(recordOrder().begin(), recordOrder().end(), [&](Section s) {
            return sectionName(s) == finding["section"].toString();
        }) - recordOrder().begin());
        QVERIFY(section < kSectionCount);
        const int index = finding["index"].toInt();
        QCOMPARE(finding["message"].toString(), QStringLiteral("the text is still the standard English text"));
        QCOMPARE(record.entry(recordOrder()[section], index), standardRecord().entry(recordOrder()[section], index));
        positions.append({ section, index });
    }
    // Sorted and without equal neighbours means that each position occurs once. Together with the
    // number of findings this shows that no entry is missing or listed twice.
    QVERIFY(std::is_sorted(positions.begin(), positions.end()));
    QCOMPARE(std::adjacent_find(positions.begin(), positions.end()), positions.end());
}

// --consistency compares the texts of entries with the same English: those
// that say it otherwise than most are warnings, after the entry's others.
void TestLngtool::checkConsistencyNamesTheOtherEntries_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("findings"); // the lines before the summary, or the error line

    QTest::newRow("not asked for") << QStringList {} << kLngtoolFindings
                                   << QStringList {
                                          "Quote 7: accelerator: the text has 2 access keys \"&\", a text can have "
                                          "one (\"&&\" shows an ampersand)",
                                      };
    QTest::newRow("text") << QStringList { "--consistency" } << kLngtoolFindings
                          << QStringList {
                                 "Quote 7: accelerator: the text has 2 access keys \"&\", a text can have one "
                                 "(\"&&\" shows an ampersand)",
                                 "Quote 7: inconsistent: \"Address\" is \"Adresse\" in Customers 2, Main Settings "
                                 "28, Invoice 7 and Statements 7",
                             };
    QTest::newRow("json") << QStringList { "--consistency", "--format", "json" } << kLngtoolFindings
                          << QStringList { "Quote 7 accelerator", "Quote 7 inconsistent" };
    QTest::newRow("with another command") << QStringList { "dump_", "--consistency" } << kLngtoolError
                                          << QStringList { "lngtool: --consistency goes with check only (usage: "
                                                           "lngtool dump FILE [--upgrade] [--codepage N])" };
    QTest::newRow("with --across") << QStringList { "--across", "--consistency" } << kLngtoolError
                                   << QStringList { "lngtool: --consistency goes with check of one file, not with "
                                                    "--across (usage: lngtool check --across FILE... [--codepage N] "
                                                    "[--format text|json])" };
}

void TestLngtool::checkConsistencyNamesTheOtherEntries()
{
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(QStringList, findings);

    LanguageRecord record = conventionsKeptRecord();
    for (const EntryRef &entry : { EntryRef { Section::Customers, 2 }, EntryRef { Section::MainSettings, 28 },
             EntryRef { Section::Invoice, 7 }, EntryRef { Section::Statements, 7 } }) {
        QCOMPARE(standardRecord().entry(entry.section, entry.index), QStringLiteral("Address"));
        record.setEntry(entry.section, entry.index, QStringLiteral("Adresse"));
    }
    // Said otherwise, and with a slip of its own that is listed first.
    record.setEntry(Section::Quote, 7, QStringLiteral("&An&schrift"));
    fixtures::writeFile(path("in.lng"), fixtures::languageFile(record, fixtures::codePage(1252)));

    QStringList args { "check", path("in.lng"), "--codepage", "1252" };
    if (options.value(0) == QLatin1String("dump_")) {
        options.removeFirst();
        args[0] = QStringLiteral("dump");
    }
    const Result result = run(args + options);
    QCOMPARE(result.status, status);
    if (status == kLngtoolError) {
        QCOMPARE(lines(result.err), findings);
        return;
    }
    QCOMPARE(result.err, QString());
    if (options.contains("json")) {
        QStringList found;
        const QJsonArray all = QJsonDocument::fromJson(result.out.toUtf8()).object().value("findings").toArray();
        for (const QJsonValue &finding : all) {
            if (finding["check"].toString() != QLatin1String("untranslated"))
                found.append(QStringLiteral("%1 %2 %3")
                                 .arg(finding["section"].toString())
                                 .arg(finding["index"].toInt())
                                 .arg(finding["check"].toString()));
        }
        QCOMPARE(found, findings);
        return;
    }
    QStringList report = lines(result.out);
    QVERIFY(!report.isEmpty());
    report.removeLast();
    QCOMPARE(report, findings);
}

// --glossary holds the translated texts to a glossary of CSV or TBX: a term
// of the English without its translation, or with a forbidden one, is a
// warning after the entry's other findings.
void TestLngtool::checkGlossaryHoldsTextsToTheTerms_data()
{
    QTest::addColumn<QString>("name"); // the glossary's file in the test's folder
    QTest::addColumn<QByteArray>("glossary");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("findings"); // the lines before the summary, or the error line

    const QList<GlossaryTerm> terms
        = { { "Invoice", "Rechnung", TermStatus::Preferred, "" }, { "invoice", "Faktura", TermStatus::Forbidden, "" } };
    const QStringList found = {
        "Invoice 9: term: the English has \"Invoice\", the text has none of its translations \"Rechnung\"",
        "Common 7: term: the English has \"Invoice\", the text has none of its translations \"Rechnung\"",
        "Common 7: forbidden-term: the text has \"Faktura\", which the glossary forbids for \"invoice\"",
    };
    QTest::newRow("csv") << "g.csv" << writeGlossaryCsv(terms) << kLngtoolFindings << found;
    QTest::newRow("tbx") << "g.tbx" << writeGlossaryTbx(terms, "de") << kLngtoolFindings << found;
    QTest::newRow("kept") << "g.csv" << QByteArray("english,translation\nFax,Faxen\nCopy,Kopie\n") << kLngtoolOk
                          << QStringList {};
    QTest::newRow("broken glossary") << "g.csv" << QByteArray("english,translation\nInvoice,\n") << kLngtoolError
                                     << QStringList { "lngtool: {dir}/g.csv: line 2: the term \"Invoice\" has no "
                                                      "translation" };
    QTest::newRow("not TBX") << "g.tbx" << QByteArray("english,translation\n") << kLngtoolError
                             << QStringList { "lngtool: {dir}/g.tbx: line 1: " };
    QTest::newRow("missing") << "none.csv" << QByteArray() << kLngtoolError
                             << QStringList { "lngtool: {dir}/none.csv: " };
}

void TestLngtool::checkGlossaryHoldsTextsToTheTerms()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, glossary);
    QFETCH(int, status);
    QFETCH(QStringList, findings);

    LanguageRecord record = standardRecord();
    QCOMPARE(record.entry(Section::Invoice, 9), QStringLiteral("Fax a copy of Invoice"));
    record.setEntry(Section::Invoice, 9, QStringLiteral("Kopie faxen"));
    QCOMPARE(record.entry(Section::Common, 7), QStringLiteral("Invoice"));
    record.setEntry(Section::Common, 7, QStringLiteral("Faktura"));
    QCOMPARE(record.entry(Section::PrintText, 0), QStringLiteral("Invoice"));
    record.setEntry(Section::PrintText, 0, QStringLiteral("Rechnungen"));
    fixtures::writeFile(path("in.lng"), fixtures::languageFile(record, fixtures::codePage(1252)));
    if (!glossary.isNull())
        fixtures::writeFile(path(name), glossary);

    const Result result = run({ "check", path("in.lng"), "--codepage", "1252", "--glossary", path(name) });
    QCOMPARE(result.status, status);
    if (status == kLngtoolError) {
        const QString expected = findings.value(0).replace("{dir}", m_dir->path());
        QVERIFY2(result.err.startsWith(expected), qPrintable(result.err));
        return;
    }
    QCOMPARE(result.err, QString());
    QStringList report = lines(result.out);
    QVERIFY(!report.isEmpty());
    report.removeLast();
    QCOMPARE(report, findings);
}

void TestLngtool::errorsWriteNothing_data()
{
    QTest::addColumn<QStringList>("args"); // {dir} stands for the test's folder
    QTest::addColumn<QByteArray>("json"); // content of {dir}/in.json, when not null
    QTest::addColumn<QString>("message"); // the error line, {dir} as above

    // Valid JSON with one change.
    QJsonArray validSections;
    for (Section section : recordOrder())
        validSections.append(QJsonObject { { "name", sectionName(section) },
            { "entries", QJsonArray::fromStringList(standardRecord().entries(section)) } });
    const QJsonObject valid { { "version", "1.50" }, { "sections", validSections } };
    const auto changed = [&](const std::function<void(QJsonObject &)> &change) {
        QJsonObject object = valid;
        change(object);
        return QJsonDocument(object).toJson();
    };
    const auto changedSection = [&](int index, const std::function<void(QJsonObject &)> &change) {
        return changed([&](QJsonObject &top) {
            QJsonArray sections = top["sections"].toArray();
            QJsonObject section = sections[index].toObject();
            change(section);
            sections[index] = section;
            top["sections"] = sections;
        });
    };
    const QByteArray none;
    const QByteArray good = QJsonDocument(valid).toJson();
    const QStringList build = { "build", "{dir}/in.json", "{dir}/existing.lng", "--codepage", "1252" };
    const QString inJson = QStringLiteral("lngtool: {dir}/in.json: ");

    QTest::newRow("no arguments")
        << QStringList() << none
        << "lngtool: no command given (use dump, build, new, check, status, export-po, import-po, export-xliff, "
           "import-xliff or export-tmx; --help tells more)";
    QTest::newRow("unknown command")
        << QStringList { "frob", "{dir}/good.lng" } << none
        << "lngtool: unknown command \"frob\" (use dump, build, new, check, status, export-po, import-po, "
           "export-xliff, import-xliff or export-tmx)";
    QTest::newRow("dump without a file") << QStringList {
        "dump"
    } << none << "lngtool: dump takes 1 file name, not 0 (usage: lngtool dump FILE [--upgrade] [--codepage N])";
    QTest::newRow("dump with two files") << QStringList {
        "dump", "{dir}/good.lng", "{dir}/good.lng"
    } << none << "lngtool: dump takes 1 file name, not 2 (usage: lngtool dump FILE [--upgrade] [--codepage N])";
    QTest::newRow("build without OUT") << QStringList {
        "build", "{dir}/in.json"
    } << good << "lngtool: build takes 2 file names, not 1 (usage: lngtool build JSON OUT [--codepage N])";
    QTest::newRow("new without OUT") << QStringList { "new" } << none
                                     << "lngtool: new takes 1 file name, not 0 (usage: lngtool new OUT [--codepage N])";
    QTest::newRow("check with two files") << QStringList { "check", "{dir}/good.lng", "x" } << none
                                          << "lngtool: check takes 1 file name, not 2 (usage: lngtool check FILE "
                                             "[--codepage N] [--format text|json])";
    QTest::newRow("unknown option") << QStringList { "dump", "{dir}/good.lng", "--frob" } << none
                                    << "lngtool: Unknown option 'frob'.";
    QTest::newRow("code page without number") << QStringList { "dump", "{dir}/good.lng", "--codepage" } << none
                                              << "lngtool: Missing value after '--codepage'.";
    QTest::newRow("unknown code page") << QStringList { "dump", "{dir}/good.lng", "--codepage",
        "1249" } << none << "lngtool: unknown code page \"1249\" (use 874, 1250 to 1258, 932, 936, 949 or 950)";
    QTest::newRow("code page not a number") << QStringList { "new", "{dir}/existing.lng", "--codepage",
        "utf8" } << none << "lngtool: unknown code page \"utf8\" (use 874, 1250 to 1258, 932, 936, 949 or 950)";
    QTest::newRow("code page twice") << QStringList { "dump", "{dir}/good.lng", "--codepage", "1252", "--codepage",
        "1251" } << none << "lngtool: --codepage is given more than once";
    QTest::newRow("unknown format") << QStringList { "check", "{dir}/good.lng", "--format", "xml" } << none
                                    << "lngtool: unknown format \"xml\" (use text or json)";
    QTest::newRow("format without a value")
        << QStringList { "check", "{dir}/good.lng", "--format" } << none << "lngtool: Missing value after '--format'.";
    QTest::newRow("format twice") << QStringList { "check", "{dir}/good.lng", "--format", "json", "--format", "text" }
                                  << none << "lngtool: --format is given more than once";
    QTest::newRow("format with dump") << QStringList { "dump", "{dir}/good.lng", "--format", "json" } << none
                                      << "lngtool: --format goes with check only (usage: lngtool dump FILE "
                                         "[--upgrade] [--codepage N])";
    QTest::newRow("JSON check of a missing file") << QStringList { "check", "{dir}/none.lng", "--format", "json",
        "--codepage", "1252" } << none << "lngtool: {dir}/none.lng: cannot read: No such file or directory";
    QTest::newRow("upgrade with build") << QStringList {
        "build", "{dir}/in.json", "{dir}/existing.lng", "--upgrade"
    } << good << "lngtool: --upgrade goes with dump only (usage: lngtool build JSON OUT [--codepage N])";

    QTest::newRow("missing file") << QStringList { "dump", "{dir}/none.lng", "--codepage", "1252" } << none
                                  << "lngtool: {dir}/none.lng: cannot read: No such file or directory";
    QTest::newRow("folder") << QStringList { "check", "{dir}/folder", "--codepage", "1252" } << none
                            << "lngtool: {dir}/folder: is a folder, not a file";
    QTest::newRow("not a language file")
        << QStringList { "dump", "{dir}/garbage.lng", "--codepage", "1252" } << none
        << "lngtool: {dir}/garbage.lng: not a language file: The file ends in the middle of the version at byte 2";
    QTest::newRow("truncated file")
        << QStringList { "check", "{dir}/truncated.lng", "--codepage", "1252" } << none
        << "lngtool: {dir}/truncated.lng: not a language file: The file ends in the middle of an entry at byte 1997";
    QTest::newRow("empty file") << QStringList { "dump", "{dir}/empty.lng", "--codepage", "1252" } << none
                                << "lngtool: {dir}/empty.lng: not a language file: The file ends in the middle of "
                                   "the version at byte 0";
    QTest::newRow("upgrade of a section without entries")
        << QStringList { "dump", "{dir}/nocalc.lng", "--upgrade", "--codepage", "1252" } << none
        << "lngtool: {dir}/nocalc.lng: not a language file the editor can load: Section Calculator has no entries";

    QTest::newRow("JSON missing") << QStringList { "build", "{dir}/none.json", "{dir}/existing.lng" } << none
                                  << "lngtool: {dir}/none.json: cannot read: No such file or directory";
    QTest::newRow("JSON empty") << build << QByteArray("") << inJson + "malformed JSON at offset 0: illegal value";
    QTest::newRow("JSON malformed") << build << QByteArray("{\"version\": \"1.50\",, \"sections\": []}")
                                    << inJson + "malformed JSON at offset 20: unterminated object";
    QTest::newRow("JSON cut short") << build << good.left(500)
                                    << inJson + "malformed JSON at offset 500: unterminated array";
    QTest::newRow("JSON with bad UTF-8") << build << QByteArray("{\"version\": \"1.5\xFF\"}")
                                         << inJson + "malformed JSON at offset 16: invalid UTF8 string";
    QTest::newRow("JSON array") << build << QByteArray("[\"1.50\"]")
                                << inJson + "the JSON is not an object with \"version\" and \"sections\"";
    QTest::newRow("unknown top-level key")
        << build << changed([](QJsonObject &top) { top["Version"] = "1.50"; })
        << inJson + "the top-level object has an unknown key \"Version\" (allowed: version, sections)";
    QTest::newRow("version missing") << build << changed([](QJsonObject &top) { top.remove("version"); })
                                     << inJson + "the top-level object has no \"version\"";
    QTest::newRow("version a number") << build << changed([](QJsonObject &top) { top["version"] = 1.5; })
                                      << inJson + "\"version\" is not a text";
    QTest::newRow("sections missing") << build << changed([](QJsonObject &top) { top.remove("sections"); })
                                      << inJson + "the top-level object has no \"sections\"";
    QTest::newRow("sections an object") << build << changed([](QJsonObject &top) { top["sections"] = QJsonObject(); })
                                        << inJson + "\"sections\" is not an array";
    QTest::newRow("section a text") << build << changed([](QJsonObject &top) {
        QJsonArray sections = top["sections"].toArray();
        sections[3] = "Products";
        top["sections"] = sections;
    }) << inJson + "sections[3] is not an object with \"name\" and \"entries\"";
    QTest::newRow("section name missing") << build << changedSection(2, [](QJsonObject &s) { s.remove("name"); })
                                          << inJson + "sections[2] has no \"name\"";
    QTest::newRow("section name a number") << build << changedSection(2, [](QJsonObject &s) { s["name"] = 2; })
                                           << inJson + "sections[2].name is not a text";
    QTest::newRow("unknown section") << build << changedSection(0, [](QJsonObject &s) { s["name"] = "Mian"; })
                                     << inJson + "sections[0] names an unknown section \"Mian\"";
    QTest::newRow("heading instead of name")
        << build << changedSection(4, [](QJsonObject &s) { s["name"] = "Main Settings"; })
        << inJson + "sections[4] names an unknown section \"Main Settings\"";
    QTest::newRow("unknown section key") << build << changedSection(5, [](QJsonObject &s) {
        s["entry"] = 1;
    }) << inJson + "sections[5] has an unknown key \"entry\" (allowed: name, entries)";
    QTest::newRow("section twice") << build << changedSection(16, [](QJsonObject &s) { s["name"] = "Main"; })
                                   << inJson + "sections[16] repeats the section Main";
    QTest::newRow("sections missing from the list") << build << changed([](QJsonObject &top) {
        QJsonArray sections = top["sections"].toArray();
        sections.removeAt(16);
        sections.removeAt(0);
        top["sections"] = sections;
    }) << inJson + "\"sections\" lacks Main, Spare";
    QTest::newRow("entries missing") << build << changedSection(1, [](QJsonObject &s) { s.remove("entries"); })
                                     << inJson + "sections[1] has no \"entries\"";
    QTest::newRow("entries a text") << build << changedSection(1, [](QJsonObject &s) { s["entries"] = "x"; })
                                    << inJson + "sections[1].entries is not an array of texts";
    QTest::newRow("entry a number") << build << changedSection(1, [](QJsonObject &s) {
        QJsonArray entries = s["entries"].toArray();
        entries[7] = 7;
        s["entries"] = entries;
    }) << inJson + "sections[1].entries[7] is not a text";
    QTest::newRow("entry null") << build << changedSection(0, [](QJsonObject &s) {
        s["entries"] = QJsonArray { "a", QJsonValue::Null };
    }) << inJson + "sections[0].entries[1] is not a text";
    QTest::newRow("section without entries")
        << build << changedSection(10, [](QJsonObject &s) { s["entries"] = QJsonArray(); })
        << inJson + "Section Calculator has no entries; a language file cannot hold it";
    QTest::newRow("text too long") << build << changedSection(0, [](QJsonObject &s) {
        s["entries"] = QJsonArray { "short", QString(65536, QLatin1Char('x')) };
    }) << inJson + "The text of Main 1 is longer than a language file can hold (65,535 bytes)";
    QTest::newRow("version too long") << build << changed([](QJsonObject &top) {
        top["version"] = QString(70000, QLatin1Char('1'));
    }) << inJson + "The version text is longer than a language file can hold (65,535 bytes)";

    QTest::newRow("OUT in a missing folder")
        << QStringList { "build", "{dir}/in.json", "{dir}/nowhere/out.lng", "--codepage", "1252" } << good
        << "lngtool: Cannot write {dir}/nowhere/out.lng: the folder {dir}/nowhere does not exist";
    QTest::newRow("OUT a folder") << QStringList { "new", "{dir}/folder", "--codepage", "1252" } << none
                                  << "lngtool: Cannot write {dir}/folder: it is a folder";
    QTest::newRow("OUT read-only") << QStringList { "new", "{dir}/readonly.lng", "--codepage", "1252" } << none
                                   << "lngtool: Cannot write {dir}/readonly.lng: the file is read-only";
}

// Makes the good and the damaged files that the table refers to, runs the command and requires an
// error with nothing on the standard output. The folder must look the same before and after, which
// covers the earlier output file as well as leftovers.
void TestLngtool::errorsWriteNothing()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, json);
    QFETCH(QString, message);

    const QString dir = m_dir->path();
    const QByteArray standardBytes = fixtures::languageFile(standardRecord(), fixtures::codePage(1252));
    // A record with an empty section can be written by the fixture, although build refuses to make
    // such a file.
    LanguageRecord noCalculator = standardRecord();
    noCalculator.setEntries(Section::Calculator, {});
    fixtures::writeFile(path("good.lng"), standardBytes);
    fixtures::writeFile(path("existing.lng"), "an earlier file that must stay as it is");
    fixtures::writeFile(path("readonly.lng"), "read-only");
    QFile::setPermissions(path("readonly.lng"), QFileDevice::ReadOwner);
    fixtures::writeFile(path("garbage.lng"), "This is plain text, not a language file.");
    fixtures::writeFile(path("truncated.lng"), standardBytes.left(2001));
    fixtures::writeFile(path("empty.lng"), QByteArray());
    fixtures::writeFile(path("nocalc.lng"), fixtures::languageFile(noCalculator, fixtures::codePage(1252)));
    QVERIFY(QDir(dir).mkdir("folder"));
    if (!json.isNull())
        fixtures::writeFile(path("in.json"), json);

    // Maps each name in the folder to its content. Hidden files are included, so that a temporary
    // file left by a failed write is seen too.
    const auto snapshot = [&] {
        QMap<QString, QByteArray> files;
        QDir folder(dir);
        for (const QString &name : folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            files.insert(name, fixtures::readFile(folder.filePath(name)));
        return files;
    };
    // Has to come after the inputs are written, in.json among them, or the test would take its own
    // files for a change made by the command.
    const auto before = snapshot();

    args.replaceInStrings("{dir}", dir);
    const Result result = run(args);
    QCOMPARE(result.status, kLngtoolError);
    QCOMPARE(result.out, QString());
    // The whole error output is compared, line end included, so a second message or a usage text
    // after the first line fails the test.
    QCOMPARE(result.err, QString(message).replace("{dir}", dir) + '\n');
    QCOMPARE(snapshot(), before);
}

void TestLngtool::helpListsTheCommands()
{
    const Result result = run({ "--help" });
    QCOMPARE(result.status, kLngtoolOk);
    QCOMPARE(result.err, QString());
    for (const char *word : { "dump FILE [--upgrade]", "build JSON OUT", "new OUT", "check FILE", "--codepage N",
             "--format text|json", "--consistency", "--glossary FILE" })
        QVERIFY2(result.out.contains(QLatin1String(word)), word);
    for (const char *page : { "874", "1250 to 1258", "932 (Japanese)", "936 (Chinese Simplified)", "949 (Korean)",
             "950 (Chinese Traditional)" })
        QVERIFY2(result.out.contains(QLatin1String(page)), page);
}

// The column "made" tells the test what to create: a name alone is a sparse file of 3 GB, a name
// with "|" at its end is a pipe, and an empty one is nothing, as for the rows that read /dev/zero.
void TestLngtool::hostileInputsEndWithAnError_data()
{
    QTest::addColumn<QStringList>("args"); // {dir} stands for the test's folder
    QTest::addColumn<QString>("made"); // the input the test makes in {dir}: a sparse file or a pipe
    QTest::addColumn<QString>("message"); // the error line, {dir} as above

    // Zeros are refused at the first section, so the same message is expected from the file and
    // from the pipe, without reading on to the end.
    const QString zeros = QStringLiteral("lngtool: {dir}/zeros.lng: not a language file: Section Main has 0 "
                                         "dimensions instead of 1");
    QTest::newRow("dump of 3 GB of zeros") << QStringList { "dump", "{dir}/zeros.lng" } << "zeros.lng" << zeros;
    QTest::newRow("check of 3 GB of zeros") << QStringList { "check", "{dir}/zeros.lng" } << "zeros.lng" << zeros;
    QTest::newRow("export-po of 3 GB of zeros")
        << QStringList { "export-po", "{dir}/zeros.lng", "--language", "de" } << "zeros.lng" << zeros;
    QTest::newRow("dump of a pipe of zeros") << QStringList { "dump", "{dir}/zeros.lng" } << "zeros.lng|" << zeros;
    QTest::newRow("dump of a device") << QStringList { "dump", "/dev/zero" } << QString()
                                      << "lngtool: /dev/zero: is a device, not a file";
    QTest::newRow("build from a device") << QStringList { "build", "/dev/zero", "{dir}/out.lng" } << QString()
                                         << "lngtool: /dev/zero: is a device, not a file";
    QTest::newRow("import-po from a device") << QStringList { "import-po", "/dev/zero", "--into", "{dir}/out.lng" }
                                             << QString() << "lngtool: /dev/zero: is a device, not a file";
    // The pipe delivers spaces, which JSON allows before its first value. The input thus never
    // becomes wrong by itself, and only the limit of 256 MB ends the reading.
    QTest::newRow("build from a pipe without end")
        << QStringList { "build", "{dir}/in.json", "{dir}/out.lng" } << "in.json|"
        << "lngtool: {dir}/in.json: more than 256 MB came through the pipe; copy it to a file first";
}

// What never ends, or is far too large, ends with one line and status 2,
// having read no more than it needed to tell.
void TestLngtool::hostileInputsEndWithAnError()
{
    QFETCH(QStringList, args);
    QFETCH(QString, made);
    QFETCH(QString, message);

    const QString dir = m_dir->path();
    fixtures::writeFile(path("out.lng"), "an earlier file that must stay as it is");
    // Declared outside the branch, so that the writer lives until the command has finished
    // reading.
    std::optional<testing::FifoWriter> pipe;
    if (made.endsWith(u'|')) {
        // Zeros, or spaces for the JSON, without end.
        pipe.emplace(path(made.chopped(1)), QByteArray(), made.startsWith("in.json") ? ' ' : '\0', -1);
        QVERIFY(pipe->isMade());
    } else if (!made.isEmpty()) {
        fixtures::writeFile(path(made), QByteArray());
        // The shift is done in qint64, because 3 << 30 is 3,221,225,472 and does not fit into a
        // 32-bit int.
        QVERIFY(QFile::resize(path(made), qint64(3) << 30)); // sparse: it takes no room on disk
    }

    args.replaceInStrings("{dir}", dir);
    const Result result = run(args);
    QCOMPARE(result.status, kLngtoolError);
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err, QString(message).replace("{dir}", dir) + '\n');
    // The commands with an output file name out.lng, and none of them may touch it before the
    // input has proved good.
    QCOMPARE(fixtures::readFile(path("out.lng")), QByteArray("an earlier file that must stay as it is"));
}

// A language file or JSON that comes through a pipe (a shell's <(...)) is
// read as a file would be.
void TestLngtool::pipesAreRead()
{
    // The dump of an ordinary file serves twice: as the expected text for the dump through the
    // pipe, and as the JSON that build then reads through a second pipe.
    const QByteArray file = fixtures::languageFile(translatedRecord(), fixtures::codePage(1252));
    fixtures::writeFile(path("de.lng"), file);
    const Result fromFile = run({ "dump", path("de.lng"), "--codepage", "1252" });
    QCOMPARE(fromFile.status, kLngtoolOk);
    {
        // The last argument is the size of the content, so the stream ends with it, unlike the -1
        // for a pipe without end. The block destroys this writer before the next one is made.
        const testing::FifoWriter pipe(path("pipe.lng"), file, '\0', file.size());
        QVERIFY(pipe.isMade());
        const Result fromPipe = run({ "dump", path("pipe.lng"), "--codepage", "1252" });
        QCOMPARE(fromPipe.status, kLngtoolOk);
        QCOMPARE(fromPipe.err, QString());
        QCOMPARE(fromPipe.out, fromFile.out);
    }
    const QByteArray json = fromFile.out.toUtf8();
    const testing::FifoWriter pipe(path("pipe.json"), json, ' ', json.size());
    const Result built = run({ "build", path("pipe.json"), path("out.lng"), "--codepage", "1252" });
    QCOMPARE(built.status, kLngtoolOk);
    // The bytes equal those of the first file, so going through both JSON and a pipe has changed
    // nothing.
    QCOMPARE(fixtures::readFile(path("out.lng")), file);
}

void TestLngtool::pipesAreWaitedForAWhile_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<PipeWriting>("writing");
    // The error line, {pipe} for the pipe's name; empty: the pipe reads
    // as a file of the same bytes does.
    QTest::addColumn<QString>("message");

    const QString noWriter = QStringLiteral("lngtool: {pipe}: is a pipe with nothing writing to it (none came in 1 s)");
    const QString stalled
        = QStringLiteral("lngtool: {pipe}: nothing came through the pipe for 600 ms, and it was not closed");
    QTest::newRow("no writer") << "dump" << PipeWriting { -1, -1, 0, false } << noWriter;
    QTest::newRow("no writer, check") << "check" << PipeWriting { -1, -1, 0, false } << noWriter;
    QTest::newRow("a writer late but in time") << "dump" << PipeWriting { 150, -1, 0, false } << QString();
    QTest::newRow("a record, then closed") << "dump" << PipeWriting { 0, -1, 0, false } << QString();
    QTest::newRow("a record, then held open") << "dump" << PipeWriting { 0, -1, 0, true } << QString();
    QTest::newRow("a record, then held open, check") << "check" << PipeWriting { 0, -1, 0, true } << QString();
    QTest::newRow("a record, then held open, status") << "status" << PipeWriting { 0, -1, 0, true } << QString();
    // The bytes after the record are read while they come.
    QTest::newRow("a record and bytes after it, then held open")
        << "export-po" << PipeWriting { 0, -1, 300, true } << QString();
    QTest::newRow("half a record, then held open") << "dump" << PipeWriting { 0, 3000, 0, true } << stalled;
    QTest::newRow("half a record, then closed") << "dump" << PipeWriting { 0, 3000, 0, false } << QString();
    QTest::newRow("a late writer with half a record, held open")
        << "dump" << PipeWriting { 150, 3000, 0, true } << stalled;
    // JSON is whole once it reads as JSON.
    QTest::newRow("JSON, then held open") << "build" << PipeWriting { 0, -1, 10, true } << QString();
    QTest::newRow("JSON, then closed") << "build" << PipeWriting { 0, -1, 0, false } << QString();
    QTest::newRow("half the JSON, then held open") << "build" << PipeWriting { 0, 3000, 0, true } << stalled;
    QTest::newRow("half the JSON, then closed") << "build" << PipeWriting { 0, 3000, 0, false } << QString();
}

// A pipe that nothing writes to is refused after a moment; one held open is
// read up to a whole record and what follows it, and refused when it stops
// in the middle. The waits are shortened; the watchdog fails a reading that
// waits for ever.
void TestLngtool::pipesAreWaitedForAWhile()
{
    QFETCH(QString, command);
    QFETCH(PipeWriting, writing);
    QFETCH(QString, message);

    const PipeWaits before = pipeWaits();
    setPipeWaits({ std::chrono::milliseconds(1000), std::chrono::milliseconds(200), std::chrono::milliseconds(600) });
    const auto restore = qScopeGuard([&] { setPipeWaits(before); });

    // build reads JSON, the others a language file.
    const bool build = command == u"build";
    const QByteArray file = build ? recordToJson(translatedRecord())
                                  : fixtures::languageFile(translatedRecord(), fixtures::codePage(1252));
    const QByteArray head = writing.headBytes < 0 ? file : file.left(writing.headBytes);
    const QByteArray bytes = head + QByteArray(writing.afterBytes, build ? ' ' : 'x');
    fixtures::writeFile(path("same.lng"), bytes);
    const auto argsFor = [&](const QString &input, const QString &output) {
        QStringList args { command, input, "--codepage", "1252" };
        if (build)
            args.insert(2, output);
        if (command == u"export-po")
            args << "--language"
                 << "de";
        return args;
    };

    const QString pipe = path("pipe.lng");
    const testing::FifoWriter writer(pipe, head, build ? ' ' : 'x', bytes.size(),
        testing::FifoPace { std::chrono::milliseconds(writing.lateMs), writing.holdOpen });
    QVERIFY(writer.isMade());
    Result result;
    {
        const testing::Watchdog watchdog("Reading the pipe", std::chrono::seconds(30));
        result = run(argsFor(pipe, path("fromPipe.lng")));
    }
    if (!message.isEmpty()) {
        QCOMPARE(result.status, kLngtoolError);
        QCOMPARE(result.out, QString());
        QCOMPARE(result.err, QString(message).replace("{pipe}", pipe) + '\n');
        return;
    }
    const Result fromFile = run(argsFor(path("same.lng"), path("fromFile.lng")));
    QCOMPARE(result.status, fromFile.status);
    QCOMPARE(result.err, QString(fromFile.err).replace(path("same.lng"), pipe));
    QCOMPARE(result.out, QString(fromFile.out).replace("same.lng", "pipe.lng"));
    QCOMPARE(writer.written(), bytes.size());
    if (build)
        QCOMPARE(fixtures::readFile(path("fromPipe.lng")), fixtures::readFile(path("fromFile.lng")));
}

// List the sections in record order. The test expects the warnings in the order given here and
// takes the first one for the error of build.
void TestLngtool::dumpOfEmptySectionsSaysWhyBuildRefusesIt_data()
{
    QTest::addColumn<QList<Section>>("empty");
    QTest::newRow("Calculator") << QList<Section> { Section::Calculator };
    QTest::newRow("Main and Spare") << QList<Section> { Section::Main, Section::Spare };
}

// dump shows an empty section as it is, with a warning, so that a damaged file can still be looked
// at. build then refuses the same JSON.
void TestLngtool::dumpOfEmptySectionsSaysWhyBuildRefusesIt()
{
    QFETCH(QList<Section>, empty);
    LanguageRecord record = translatedRecord();
    for (Section section : empty)
        record.setEntries(section, {});
    fixtures::writeFile(path("in.lng"), fixtures::languageFile(record, fixtures::codePage(1252)));

    const Result dump = run({ "dump", path("in.lng"), "--codepage", "1252" });
    QCOMPARE(dump.status, kLngtoolOk);
    QCOMPARE(recordFromDump(dump.out), record);
    // One warning for each empty section, whereas build stops at the first and names only that
    // one.
    QString warnings;
    for (Section section : empty)
        warnings += "lngtool: warning: " + path("in.lng") + ": section " + sectionName(section)
            + " has no entries, which a language file cannot hold; build refuses this dump until the section has "
              "one\n";
    QCOMPARE(dump.err, warnings);

    fixtures::writeFile(path("in.json"), dump.out.toUtf8());
    const Result build = run({ "build", path("in.json"), path("out.lng"), "--codepage", "1252" });
    QCOMPARE(build.status, kLngtoolError);
    QCOMPARE(build.err,
        "lngtool: " + path("in.json") + ": Section " + sectionName(empty.first())
            + " has no entries; a language file cannot hold it\n");
    // The refusal must come before the output file is created, so not even an empty file may be
    // there.
    QVERIFY(!QFile::exists(path("out.lng")));
}

// Covers commands that write over an earlier file, one that makes a new file, and two that must
// fail. A backup is expected only where an earlier file was there and --no-backup was not given.
void TestLngtool::writesKeepABackup_data()
{
    QTest::addColumn<QStringList>("args"); // {dir} stands for the test's folder
    QTest::addColumn<QString>("written"); // the file written over, in {dir}
    QTest::addColumn<bool>("backup"); // whether written~ holds the earlier bytes afterwards
    QTest::addColumn<QString>("message"); // the error line, {dir} as above; empty when it works

    QTest::newRow("build") << QStringList { "build", "{dir}/in.json", "{dir}/out.lng" } << "out.lng" << true
                           << QString();
    QTest::newRow("new") << QStringList { "new", "{dir}/out.lng" } << "out.lng" << true << QString();
    QTest::newRow("new, --no-backup") << QStringList { "new", "{dir}/out.lng", "--no-backup" } << "out.lng" << false
                                      << QString();
    QTest::newRow("new file") << QStringList { "new", "{dir}/new.lng" } << "new.lng" << false << QString();
    QTest::newRow("export-po to a file") << QStringList { "export-po", "{dir}/good.lng", "-o", "{dir}/out.po" }
                                         << "out.po" << true << QString();
    QTest::newRow("export-xliff, --no-backup") << QStringList { "export-xliff", "{dir}/good.lng", "-o", "{dir}/out.po",
        "--no-backup" } << "out.po" << false << QString();
    QTest::newRow("export-tmx") << QStringList { "export-tmx", "{dir}/good.lng", "-o", "{dir}/out.po", "--language",
        "de" } << "out.po" << true
                                << QString();
    // The backup's name taken by a folder: the command fails, nothing written.
    QTest::newRow("backup cannot be made")
        << QStringList { "build", "{dir}/in.json", "{dir}/blocked.lng" } << "blocked.lng" << false
        << "lngtool: Cannot keep a backup of {dir}/blocked.lng as {dir}/blocked.lng~: Is a directory";
    // dump writes no file, so the option is an error here. The file named in "written" is not part
    // of the command; it is only checked to be unchanged.
    QTest::newRow("--no-backup with dump")
        << QStringList { "dump", "{dir}/good.lng", "--no-backup" } << "out.lng" << false
        << "lngtool: --no-backup goes with commands that write a file (usage: lngtool dump FILE [--upgrade] "
           "[--codepage N])";
}

// Compares the names in the folder before and after the command, then the contents of the file
// written and of its backup.
void TestLngtool::writesKeepABackup()
{
    QFETCH(QStringList, args);
    QFETCH(QString, written);
    QFETCH(bool, backup);
    QFETCH(QString, message);

    const QString dir = m_dir->path();
    const QByteArray earlier = "an earlier file that the backup keeps";
    const QByteArray good = fixtures::languageFile(translatedRecord(), fixtures::codePage(1252));
    fixtures::writeFile(path("good.lng"), good);
    for (const char *name : { "out.lng", "out.po", "blocked.lng" })
        fixtures::writeFile(path(QLatin1StringView(name)), earlier);
    // Puts a folder with something in it where the backup of blocked.lng would go. It cannot
    // simply be replaced by a file, so making the backup has to fail.
    QVERIFY(QDir(dir).mkpath("blocked.lng~/inside"));
    const Result dump = run({ "dump", path("good.lng"), "--codepage", "1252" });
    fixtures::writeFile(path("in.json"), dump.out.toUtf8());
    // Taken after the inputs are made, so that only what the tested command adds can show up as
    // new.
    const QStringList before = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    args.replaceInStrings("{dir}", dir);
    // Adds the page here, so the rows can leave it out and the result does not depend on the
    // locale.
    const Result result = run(args + QStringList { "--codepage", "1252" });
    if (message.isEmpty()) {
        // An export notes what it leaves out; nothing else is said.
        for (const QString &line : result.err.split(u'\n', Qt::SkipEmptyParts))
            QVERIFY2(line.startsWith(QStringLiteral("lngtool: note: ")), qPrintable(line));
    } else {
        QCOMPARE(result.err, QString(message).replace("{dir}", dir) + '\n');
    }
    QCOMPARE(result.status, message.isEmpty() ? kLngtoolOk : kLngtoolError);
    const QStringList after = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    QStringList added;
    for (const QString &name : after)
        if (!before.contains(name))
            added.append(name);
    // Whether the file was there before decides what to expect: "new.lng" must appear as an added
    // name, while "out.lng" can only add "out.lng~".
    const bool existed = before.contains(written);
    QStringList expected;
    if (!existed && message.isEmpty())
        expected.append(written);
    if (backup)
        expected.append(written + u'~');
    // The whole list of new names is compared, so a temporary file left behind, or a backup made
    // in spite of --no-backup, fails the test.
    QCOMPARE(added, expected);
    if (backup)
        QCOMPARE(fixtures::readFile(path(written + u'~')), existed ? earlier : QByteArray());
    // After an error the earlier bytes must still be there. After a success they must be gone,
    // which shows that the command did write and did not only make a backup.
    if (!message.isEmpty() && existed)
        QCOMPARE(fixtures::readFile(path(written)), earlier);
    else if (message.isEmpty())
        QVERIFY(fixtures::readFile(path(written)) != earlier);
}

// Gives a main() with a QCoreApplication, so no display is needed. The class with Q_OBJECT is
// defined in a .cpp file, so the .moc file must be included after it for the meta-object code to
// be compiled.
QTEST_GUILESS_MAIN(TestLngtool)
#include "tst_lngtool.moc"
