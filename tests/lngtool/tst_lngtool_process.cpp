#include "fixtures.h"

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
    void init();
    void dumpPipesIntoBuildByteForByte();
    void largeDumpParsesBackToTheTexts();
    void outputThatCannotBeWrittenFails_data();
    void outputThatCannotBeWrittenFails();
    void checkFindingsExitOne();
    void checkJsonGoesOutAsUtf8();
    void badFileExitsTwoWithOneLineOnStandardError();

private:
    struct Finished {
        int status = -1;
        QByteArray out;
        QByteArray err;
    };

    // outputFile: where standard output goes, when not read here.
    Finished lngtool(const QStringList &args, const QString &outputFile = {})
    {
        QProcess process;
        if (!outputFile.isEmpty())
            process.setStandardOutputFile(outputFile);
        process.start(QStringLiteral(LNGTOOL_PATH), args);
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
            qWarning("lngtool did not finish normally: %s", qPrintable(process.errorString()));
        return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError() };
    }

    QString path(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLngtoolProcess::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestLngtoolProcess::dumpPipesIntoBuildByteForByte()
{
    QList<QList<QByteArray>> sections(kSectionCount, { QByteArray() });
    sections[0] = { fixtures::allByteValues(), "\xC0\xE0 !*!\r\n" };
    sections[16] = { "spare", QByteArray(3, '\0') };
    const QByteArray original = fixtures::languageFile("1.49", sections);
    fixtures::writeFile(path("in.lng"), original);

    const Finished dump = lngtool({ "dump", path("in.lng"), "--codepage", "1251" });
    QCOMPARE(dump.status, kLngtoolOk);
    QCOMPARE(dump.err, QByteArray());
    // Standard output is UTF-8: byte C0 of code page 1251 is U+0410.
    QVERIFY(dump.out.contains("\"\xD0\x90\xD0\xB0 !*!\\r\\n\""));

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
    const QString version = QString::fromUtf8("1.50 – \"groß\"");
    fixtures::writeFile(path("large.lng"), fixtures::languageFile(version, texts, fixtures::codePage(1252)));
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
    for (int i = 0; i < kSectionCount; ++i) {
        const QJsonObject section = sections[i].toObject();
        QCOMPARE(section.value("name").toString(), sectionName(recordOrder()[i]));
        QStringList dumped;
        for (const QJsonValue &text : section.value("entries").toArray())
            dumped.append(text.toString());
        QCOMPARE(dumped, texts[i]);
        record.setEntries(recordOrder()[i], texts[i]);
    }
    QCOMPARE(dump.out, recordToJson(record));
}

// Standard output that takes nothing: the reason on standard error and exit 2,
// whether the first buffer or the last flush fails, and for every command
// that writes there.
void TestLngtoolProcess::outputThatCannotBeWrittenFails_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("perSection");
    const QStringList dump { "dump", "in.lng", "--codepage", "1252" };
    QTest::newRow("dump smaller than the buffer") << dump << 1;
    QTest::newRow("dump of many buffers") << dump << 3000;
    QTest::newRow("check") << QStringList { "check", "in.lng", "--codepage", "1252", "--format", "json" } << 1;
    QTest::newRow("help") << QStringList { "--help" } << 1;
}

void TestLngtoolProcess::outputThatCannotBeWrittenFails()
{
    QFETCH(QStringList, args);
    QFETCH(int, perSection);
    if (!QFileInfo::exists("/dev/full"))
        QSKIP("This system has no /dev/full");
    fixtures::writeFile(path("in.lng"),
        fixtures::languageFile(
            QStringLiteral("1.50"), fixtures::manyWesternTexts(perSection), fixtures::codePage(1252)));
    args.replaceInStrings(QStringLiteral("in.lng"), path("in.lng"));

    const Finished finished = lngtool(args, "/dev/full");
    QCOMPARE(finished.status, kLngtoolError);
    QVERIFY2(finished.err.endsWith("lngtool: cannot write to standard output: No space left on device\n"),
        finished.err.constData());
}

void TestLngtoolProcess::checkFindingsExitOne()
{
    LanguageRecord record = standardRecord();
    record.resizeSection(Section::Messages, 49);
    fixtures::writeFile(path("old.lng"), fixtures::languageFile(record, fixtures::codePage(1252)));

    const Finished check = lngtool({ "check", path("old.lng"), "--codepage", "1252" });
    QCOMPARE(check.status, kLngtoolFindings);
    QCOMPARE(check.err, QByteArray());
    const QList<QByteArray> lines = check.out.trimmed().split('\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], "Messages: 50 entries where the editor has 56; an upgrade adds entries 50 to 55");
    QVERIFY(lines[1].startsWith("Same as the standard English: Main 21/21, "));

    const Finished create = lngtool({ "new", path("new.lng"), "--codepage", "1252" });
    QCOMPARE(create.status, kLngtoolOk);
    QCOMPARE(lngtool({ "check", path("new.lng"), "--codepage", "1252" }).status, kLngtoolOk);
}

void TestLngtoolProcess::checkJsonGoesOutAsUtf8()
{
    LanguageRecord record = standardRecord();
    record.setEntry(Section::Main, 0, QStringLiteral("\u0417\u0430\u043A\u0430\u0437\u044B")); // no access key
    const QString file = path(QStringLiteral("\u0440\u0443\u0441.lng"));
    fixtures::writeFile(file, fixtures::languageFile(record, fixtures::codePage(1251)));

    const Finished check = lngtool({ "check", file, "--codepage", "1251", "--format", "json" });
    QCOMPARE(check.status, kLngtoolFindings);
    QCOMPARE(check.err, QByteArray());
    QVERIFY2(check.out.startsWith("{\"file\": \"" + file.toUtf8()
                 + "\", \"codepage\": 1251, \"entries\": 576, "
                   "\"translated\": 1, \"findings\": [{"),
        check.out.left(200).constData());
    QVERIFY(check.out.contains("{\"section\": \"Main\", \"index\": 0, \"check\": \"accelerator\", "));
    QVERIFY(check.out.endsWith("}]}\n"));
    QCOMPARE(check.out.count('\n'), 1);
}

void TestLngtoolProcess::badFileExitsTwoWithOneLineOnStandardError()
{
    fixtures::writeFile(path("bad.lng"), QByteArray(1, '\x05'));

    const Finished dump = lngtool({ "dump", path("bad.lng"), "--codepage", "1252" });
    QCOMPARE(dump.status, kLngtoolError);
    QCOMPARE(dump.out, QByteArray());
    QCOMPARE(dump.err,
        "lngtool: " + path("bad.lng").toUtf8()
            + ": not a language file: The file ends in the middle of the version at byte 0\n");

    const Finished usage = lngtool({});
    QCOMPARE(usage.status, kLngtoolError);
    QCOMPARE(usage.out, QByteArray());
    QCOMPARE(usage.err.count('\n'), 1);
}

QTEST_GUILESS_MAIN(TestLngtoolProcess)
#include "tst_lngtool_process.moc"
