// lngtool and file names: a name that is not UTF-8 names the file of those
// very bytes in every command, from the real command line too; a name is
// one line in every text report and message; and a write that replaces a
// file with other names (hard links) says so once.

#include "../language/fifowriter.h"
#include "../language/rawnames.h"
#include "fixtures.h"
#include "inprocess.h"

#include "language/nativepath.h"
#include "language/standardtext.h"
#include "lngtool/lngtool.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

using namespace orva;
using namespace orva::testfiles;

namespace {

using inprocess::lines;
using inprocess::Result;
using inprocess::run;

QJsonObject json(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        qWarning("not JSON: %s", qPrintable(error.errorString()));
    return document.object();
}

// Everything the program wrote to the descriptor until it closed it.
QByteArray readAll(int fd)
{
    QByteArray bytes;
    char buffer[65536];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, got);
    return bytes;
}

struct ProcessResult {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// The real lngtool, its arguments handed over as bytes: QProcess would pass
// them through Qt's name encoding, which is what is under test.
ProcessResult runProcess(const QByteArrayList &args)
{
    ProcessResult result;
    QByteArrayList all { QByteArray(LNGTOOL_PATH) };
    all += args;
    std::vector<char *> argv;
    for (QByteArray &arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    int out[2];
    int err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    if (spawned == 0) {
        // Small outputs: standard error fits in its pipe while the other is read.
        result.out = readAll(out[0]);
        result.err = readAll(err[0]);
        int status = 0;
        if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            result.status = WEXITSTATUS(status);
    }
    ::close(out[0]);
    ::close(err[0]);
    return result;
}

} // namespace

class TestLngtoolNames : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { removeRawContents(QFile::encodeName(m_dir->path())); }
    void commandsReachTheFileByItsBytes_data() { fileNameRows(); }
    void commandsReachTheFileByItsBytes();
    void statusShowsTheNameOnOneLine_data() { fileNameRows(); }
    void statusShowsTheNameOnOneLine();
    void messagesShowTheNameOnOneLine_data() { fileNameRows(); }
    void messagesShowTheNameOnOneLine();
    void jsonHoldsTheNameAsJsonEscapes_data() { fileNameRows(); }
    void jsonHoldsTheNameAsJsonEscapes();
    void theCommandLineGivesTheBytes_data() { fileNameRows(); }
    void theCommandLineGivesTheBytes();
    void aPipeIsReadByItsBytes_data() { fileNameRows(); }
    void aPipeIsReadByItsBytes();
    void aWriteThatSplitsHardLinksSaysSoOnce_data();
    void aWriteThatSplitsHardLinksSaysSoOnce();

private:
    // The name in the work folder as the system has it, and as lngtool's
    // arguments do.
    QByteArray file(const QByteArray &name) const { return QFile::encodeName(m_dir->path()) + '/' + name; }
    static QString argument(const QByteArray &bytes) { return pathFromNative(bytes); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLngtoolNames::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// new writes the name's bytes; dump, check and build read them, and build
// replaces the file keeping the backup beside it under name~.
void TestLngtoolNames::commandsReachTheFileByItsBytes()
{
    QFETCH(QByteArray, name);
    const QByteArray folder = QFile::encodeName(m_dir->path());
    const QByteArray standard = fixtures::languageFile(standardRecord(), fixtures::codePage(1252));

    const Result created = run({ "new", argument(file(name)), "--codepage", "1252" });
    QCOMPARE(created.err, QString());
    QCOMPARE(created.status, kLngtoolOk);
    QCOMPARE(rawListing(folder), QByteArrayList { name });
    QCOMPARE(rawRead(file(name)), standard);

    const Result dump = run({ "dump", argument(file(name)), "--codepage", "1252" });
    QCOMPARE(dump.err, QString());
    QCOMPARE(dump.status, kLngtoolOk);
    QVERIFY(rawWrite(folder + "/dump.json", dump.out.toUtf8()));

    // The same file under a plain name: check says the same of both.
    QVERIFY(rawWrite(folder + "/plain.lng", standard));
    const Result check = run({ "check", argument(file(name)), "--codepage", "1252" });
    const Result plainCheck = run({ "check", argument(folder + "/plain.lng"), "--codepage", "1252" });
    QCOMPARE(check.err, plainCheck.err);
    QCOMPARE(check.out, plainCheck.out);
    QCOMPARE(check.status, plainCheck.status);
    QVERIFY(::unlink((folder + "/plain.lng").constData()) == 0);

    const Result build = run({ "build", argument(folder + "/dump.json"), argument(file(name)), "--codepage", "1252" });
    QCOMPARE(build.err, QString());
    QCOMPARE(build.status, kLngtoolOk);
    QCOMPARE(rawRead(file(name)), standard);
    QCOMPARE(rawRead(file(name + '~')), standard);
    QByteArrayList expected { "dump.json", name, name + '~' };
    std::sort(expected.begin(), expected.end());
    QCOMPARE(rawListing(folder), expected);
}

// One heading and one row: the name is one line, escaped as messages are.
void TestLngtoolNames::statusShowsTheNameOnOneLine()
{
    QFETCH(QByteArray, name);
    QVERIFY(rawWrite(file(name), fixtures::languageFile(standardRecord(), fixtures::codePage(1252))));

    const Result status = run({ "status", argument(file(name)), "--codepage", "1252" });
    QCOMPARE(status.err, QString());
    QCOMPARE(status.status, kLngtoolOk);
    const QStringList rows = lines(status.out);
    QCOMPARE(rows.size(), 2);
    QVERIFY2(rows[1].startsWith(shownPath(argument(file(name))) + u' '), qPrintable(rows[1]));
    QVERIFY(!status.out.contains(QChar(0xFFFD)));
}

// A file that is not there: one line on standard error that names it as
// a person can read it, never another name.
void TestLngtoolNames::messagesShowTheNameOnOneLine()
{
    QFETCH(QByteArray, name);
    const QString missing = argument(file("missing " + name));
    const QString shown = shownPath(missing);
    for (const QStringList &args : { QStringList { "dump", missing }, QStringList { "check", missing },
             QStringList { "status", missing }, QStringList { "build", missing, argument(file("out.lng")) } }) {
        const Result result = run(args);
        QCOMPARE(result.status, kLngtoolError);
        // Each stream names the file on one line at most (status in its
        // table and on standard error), and one of them does.
        qsizetype named = 0;
        for (const QString &stream : { result.out, result.err }) {
            QStringList naming;
            for (const QString &line : lines(stream)) {
                if (line.contains(QLatin1String("missing")))
                    naming << line;
            }
            QVERIFY2(naming.size() <= 1, qPrintable(args[0] + u' ' + naming.join(u'|')));
            for (const QString &line : naming) {
                QVERIFY2(line.contains(shown + u' ') || line.contains(shown + u':'), qPrintable(line));
                QVERIFY2(!line.contains(QChar(0xFFFD)), qPrintable(line));
            }
            named += naming.size();
        }
        QVERIFY(named >= 1);
    }
    QCOMPARE(rawListing(QFile::encodeName(m_dir->path())), QByteArrayList());
}

// JSON has escapes of its own: a new line is \n there, and a byte that is
// not UTF-8 the lone surrogate that stands for it, so that the name reads
// back as the same string.
void TestLngtoolNames::jsonHoldsTheNameAsJsonEscapes()
{
    QFETCH(QByteArray, name);
    QVERIFY(rawWrite(file(name), fixtures::languageFile(standardRecord(), fixtures::codePage(1252))));

    const Result status = run({ "status", argument(file(name)), "--codepage", "1252", "--format", "json" });
    QCOMPARE(status.err, QString());
    QCOMPARE(lines(status.out).size(), 1);
    QCOMPARE(json(status.out).value("files").toArray().at(0).toObject().value("file").toString(), argument(file(name)));

    const Result check = run({ "check", argument(file(name)), "--codepage", "1252", "--format", "json" });
    QCOMPARE(check.err, QString());
    QCOMPARE(json(check.out).value("file").toString(), argument(file(name)));
}

// From the real command line: the bytes of argv, not what Qt makes of them.
void TestLngtoolNames::theCommandLineGivesTheBytes()
{
    QFETCH(QByteArray, name);
    const QByteArray folder = QFile::encodeName(m_dir->path());

    const ProcessResult created = runProcess({ "new", file(name), "--codepage", "1252" });
    QCOMPARE(created.err, QByteArray());
    QCOMPARE(created.status, kLngtoolOk);
    QCOMPARE(rawListing(folder), QByteArrayList { name });

    const ProcessResult dump = runProcess({ "dump", file(name), "--codepage", "1252" });
    QCOMPARE(dump.err, QByteArray());
    QCOMPARE(dump.status, kLngtoolOk);
    QCOMPARE(json(QString::fromUtf8(dump.out)).value("sections").toArray().size(), kSectionCount);

    const ProcessResult missing = runProcess({ "dump", file("missing " + name) });
    QCOMPARE(missing.status, kLngtoolError);
    QCOMPARE(missing.err.count('\n'), 1);
    QVERIFY2(missing.err.contains(shownPath(argument(file("missing " + name))).toUtf8()), missing.err.constData());
}

// build reads its JSON from a named pipe of any name.
void TestLngtoolNames::aPipeIsReadByItsBytes()
{
    QFETCH(QByteArray, name);
    const QByteArray standard = fixtures::languageFile(standardRecord(), fixtures::codePage(1252));
    QVERIFY(rawWrite(file("source.bin"), standard));
    const Result dump = run({ "dump", argument(file("source.bin")), "--codepage", "1252" });
    QCOMPARE(dump.status, kLngtoolOk);
    const QByteArray pipe = file(name + ".json");
    testing::FifoWriter writer(pipe, dump.out.toUtf8(), ' ', dump.out.toUtf8().size());

    const Result build = run({ "build", argument(pipe), argument(file("out.lng")), "--codepage", "1252" });
    QCOMPARE(build.err, QString());
    QCOMPARE(build.status, kLngtoolOk);
    QCOMPARE(rawRead(file("out.lng")), standard);
}

void TestLngtoolNames::aWriteThatSplitsHardLinksSaysSoOnce_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("otherNames");
    QTest::addColumn<QString>("said");
    QTest::newRow("one other name") << QByteArray("de.lng") << 1 << QStringLiteral("1 other name");
    QTest::newRow("two other names") << QByteArray("de.lng") << 2 << QStringLiteral("2 other names");
    QTest::newRow("not UTF-8, one other name") << QByteArray("\xe9t\xe9.lng") << 1 << QStringLiteral("1 other name");
}

void TestLngtoolNames::aWriteThatSplitsHardLinksSaysSoOnce()
{
    QFETCH(QByteArray, name);
    QFETCH(int, otherNames);
    QFETCH(QString, said);
    const QByteArray earlier = fixtures::languageFile(standardRecord(), fixtures::codePage(1252));
    QVERIFY(rawWrite(file(name), earlier));
    for (int i = 0; i < otherNames; ++i)
        QCOMPARE(::link(file(name).constData(), file("other" + QByteArray::number(i) + ".lng").constData()), 0);
    // Other texts to build the file from.
    LanguageRecord translated = standardRecord();
    translated.setEntry(Section::Common, 0, QStringLiteral("Sichern"));
    QVERIFY(rawWrite(file("source.bin"), fixtures::languageFile(translated, fixtures::codePage(1252))));
    const Result dump = run({ "dump", argument(file("source.bin")), "--codepage", "1252" });
    QVERIFY(rawWrite(file("dump.json"), dump.out.toUtf8()));

    const Result first = run({ "build", argument(file("dump.json")), argument(file(name)), "--codepage", "1252" });
    QCOMPARE(first.status, kLngtoolOk);
    QCOMPARE(lines(first.err),
        QStringList { QStringLiteral("lngtool: note: %1: the file had %2 (hard links), which still lead to the "
                                     "earlier texts; the new texts are under this name only")
                          .arg(shownPath(argument(file(name))), said) });
    QVERIFY(rawRead(file(name)) != earlier);
    for (int i = 0; i < otherNames; ++i)
        QCOMPARE(rawRead(file("other" + QByteArray::number(i) + ".lng")), earlier);

    // The file has this name alone now: nothing more to say.
    const Result second = run({ "build", argument(file("dump.json")), argument(file(name)), "--codepage", "1252" });
    QCOMPARE(second.status, kLngtoolOk);
    QCOMPARE(second.err, QString());
}

QTEST_GUILESS_MAIN(TestLngtoolNames)
#include "tst_lngtoolnames.moc"
