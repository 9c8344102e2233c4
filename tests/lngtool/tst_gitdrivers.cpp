#include "fixtures.h"

#include "language/entrynotes.h"
#include "language/standardtext.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace orva;

namespace {

struct Ran {
    int status = -1;
    QString out;
    QString err;
};

// The standard file with some texts changed, in code page 1252.
QByteArray languageFile(const QList<std::pair<EntryRef, QString>> &texts)
{
    LanguageRecord record = standardRecord();
    for (const auto &[entry, text] : texts)
        record.setEntry(entry.section, entry.index, text);
    return fixtures::languageFile(record, fixtures::codePage(1252));
}

} // namespace

// Real git, in a repository of its own with its own HOME and configuration,
// calling the real lngtool through the drivers git-setup writes.
class TestGitDrivers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();

    void setupWritesAttributesAndConfig_data();
    void setupWritesAttributesAndConfig();
    void setupRefusesOutsideARepository();
    void mergeMergesEntryByEntry();
    void mergeWithAConflictKeepsMine();
    void mergeRecordsTheConflictBesideTheFile();
    void diffShowsTheTexts();

private:
    Ran run(const QString &program, const QStringList &arguments, const QString &folder = {});
    Ran git(const QStringList &arguments) { return run(QStringLiteral("git"), arguments); }
    void commitAll(const QString &message);
    QString repo() const { return m_dir->filePath(QStringLiteral("repo")); }
    QString inRepo(const QString &name) const { return QDir(repo()).filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

Ran TestGitDrivers::run(const QString &program, const QStringList &arguments, const QString &folder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString home = m_dir->filePath(QStringLiteral("home"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
    environment.insert(QStringLiteral("GIT_CEILING_DIRECTORIES"), m_dir->path());
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("GIT_PAGER"), QStringLiteral("cat"));
    for (const char *who : { "AUTHOR", "COMMITTER" }) {
        environment.insert(QStringLiteral("GIT_%1_NAME").arg(QLatin1String(who)), QStringLiteral("Translator"));
        environment.insert(QStringLiteral("GIT_%1_EMAIL").arg(QLatin1String(who)), QStringLiteral("t@example.org"));
    }
    // git calls the drivers by the name git-setup gives them.
    environment.insert(QStringLiteral("PATH"),
        QFileInfo(QStringLiteral(LNGTOOL_PATH)).absolutePath() + u':' + environment.value(QStringLiteral("PATH")));

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder.isEmpty() ? repo() : folder);
    process.start(program, arguments);
    process.closeWriteChannel();
    if (!process.waitForFinished(60'000))
        qFatal("%s did not finish", qPrintable(program));
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError()) };
}

void TestGitDrivers::commitAll(const QString &message)
{
    QCOMPARE(git({ "add", "-A" }).status, 0);
    const Ran commit = git({ "commit", "-q", "-m", message });
    QVERIFY2(commit.status == 0, qPrintable(commit.err));
}

void TestGitDrivers::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("home")));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("repo")));
    const Ran init = git({ "init", "-q", "-b", "main" });
    QVERIFY2(init.status == 0, qPrintable(init.err));
}

void TestGitDrivers::setupWritesAttributesAndConfig_data()
{
    QTest::addColumn<QByteArray>("before"); // .gitattributes, or none for a null array
    QTest::addColumn<QByteArray>("after");

    const QByteArray line("*.lng merge=orva diff=orva\n");
    QTest::newRow("no .gitattributes") << QByteArray() << line;
    QTest::newRow("other lines kept") << QByteArray("*.txt text\n*.png binary\n")
                                      << QByteArray("*.txt text\n*.png binary\n") + line;
    QTest::newRow("a last line without a break") << QByteArray("*.txt text") << QByteArray("*.txt text\n") + line;
    QTest::newRow("the line there already") << QByteArray("*.txt text\n") + line + "*.png binary\n"
                                            << QByteArray("*.txt text\n") + line + "*.png binary\n";
    QTest::newRow("an empty file") << QByteArray("") << line;
}

void TestGitDrivers::setupWritesAttributesAndConfig()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    if (!before.isNull())
        fixtures::writeFile(inRepo(".gitattributes"), before);
    // From a folder inside the repository: git-setup finds its top.
    QVERIFY(QDir(repo()).mkpath(QStringLiteral("lang")));
    for (int time = 0; time < 2; ++time) {
        const Ran setup = run(QStringLiteral(LNGTOOL_PATH), { "git-setup" }, inRepo("lang"));
        QCOMPARE(setup.err, QString());
        QCOMPARE(setup.status, 0);
        QVERIFY2(setup.out.contains("git config merge.orva.driver \"lngtool merge --no-backup --notes-of %P %O %A %B\""),
            qPrintable(setup.out));
        QCOMPARE(fixtures::readFile(inRepo(".gitattributes")), after);
    }
    QVERIFY(!QFileInfo::exists(inRepo("lang/.gitattributes")));
    QCOMPARE(git({ "config", "merge.orva.driver" }).out, QStringLiteral("lngtool merge --no-backup --notes-of %P %O %A %B\n"));
    QCOMPARE(git({ "config", "diff.orva.textconv" }).out, QStringLiteral("lngtool dump\n"));
    QVERIFY(!git({ "config", "merge.orva.name" }).out.trimmed().isEmpty());
    QCOMPARE(git({ "check-attr", "merge", "diff", "--", "lang/de.lng" }).out,
        QStringLiteral("lang/de.lng: merge: orva\nlang/de.lng: diff: orva\n"));
}

void TestGitDrivers::setupRefusesOutsideARepository()
{
    const QString outside = m_dir->filePath(QStringLiteral("home"));
    const Ran setup = run(QStringLiteral(LNGTOOL_PATH), { "git-setup" }, outside);
    QCOMPARE(setup.status, 2);
    QCOMPARE(setup.out, QString());
    QVERIFY2(setup.err.startsWith(QStringLiteral("lngtool: %1 is not inside a git repository; run git-setup in the "
                                                 "repository whose language files git should merge")
                                      .arg(outside)),
        qPrintable(setup.err));
    QCOMPARE(setup.err.count(u'\n'), 1);
    QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void TestGitDrivers::mergeMergesEntryByEntry()
{
    QCOMPARE(run(QStringLiteral(LNGTOOL_PATH), { "git-setup" }).status, 0);
    fixtures::writeFile(inRepo("de.lng"), languageFile({}));
    commitAll("standard");
    QCOMPARE(git({ "checkout", "-q", "-b", "theirs" }).status, 0);
    fixtures::writeFile(inRepo("de.lng"), languageFile({ { { Section::Messages, 5 }, "Wirklich beenden?" } }));
    commitAll("theirs");
    QCOMPARE(git({ "checkout", "-q", "main" }).status, 0);
    fixtures::writeFile(inRepo("de.lng"), languageFile({ { { Section::Common, 1 }, "&Hilfe" } }));
    commitAll("mine");

    const Ran merge = git({ "merge", "--no-edit", "theirs" });
    QVERIFY2(merge.status == 0, qPrintable(merge.out + merge.err));
    QCOMPARE(fixtures::readFile(inRepo("de.lng")),
        languageFile({ { { Section::Messages, 5 }, "Wirklich beenden?" }, { { Section::Common, 1 }, "&Hilfe" } }));
    QCOMPARE(git({ "status", "--porcelain" }).out, QString());
}

void TestGitDrivers::mergeWithAConflictKeepsMine()
{
    QCOMPARE(run(QStringLiteral(LNGTOOL_PATH), { "git-setup" }).status, 0);
    fixtures::writeFile(inRepo("de.lng"), languageFile({}));
    commitAll("standard");
    QCOMPARE(git({ "checkout", "-q", "-b", "theirs" }).status, 0);
    fixtures::writeFile(inRepo("de.lng"),
        languageFile({ { { Section::Messages, 5 }, "Wirklich beenden?" }, { { Section::Main, 0 }, "&Aufträge" } }));
    commitAll("theirs");
    QCOMPARE(git({ "checkout", "-q", "main" }).status, 0);
    fixtures::writeFile(inRepo("de.lng"), languageFile({ { { Section::Messages, 5 }, "Beenden?" } }));
    commitAll("mine");

    const Ran merge = git({ "merge", "--no-edit", "theirs" });
    QCOMPARE(merge.status, 1);
    QVERIFY2(merge.err.contains("Messages 5: both changed it: mine \"Beenden?\", theirs \"Wirklich beenden?\"\n"),
        qPrintable(merge.err));
    QVERIFY2(merge.out.contains("CONFLICT (content): Merge conflict in de.lng"), qPrintable(merge.out));
    // Mine's text where both changed it, theirs where only they did.
    QCOMPARE(fixtures::readFile(inRepo("de.lng")),
        languageFile({ { { Section::Messages, 5 }, "Beenden?" }, { { Section::Main, 0 }, "&Aufträge" } }));
    // The driver git-setup writes keeps the conflict beside the file, for
    // the editor's Take Mine and Take Theirs.
    QCOMPARE(git({ "status", "--porcelain" }).out, QStringLiteral("UU de.lng\n?? de.lng.notes\n"));
    QVERIFY(fixtures::readFile(inRepo("de.lng.notes")).contains("\"conflict\""));
    // No backup of git's temporary file is left in the working tree.
    QCOMPARE(QDir(repo()).entryList(QDir::Files | QDir::Hidden),
        QStringList({ ".gitattributes", "de.lng", "de.lng.notes" }));
}

// With --notes-of %P, the driver merges the notes file beside the file in
// the working tree and records the conflict there for the editor.
void TestGitDrivers::mergeRecordsTheConflictBesideTheFile()
{
    QCOMPARE(run(QStringLiteral(LNGTOOL_PATH), { "git-setup" }).status, 0);
    QCOMPARE(git({ "config", "merge.orva.driver", "lngtool merge --no-backup --notes-of %P %O %A %B" }).status, 0);
    QVERIFY(QDir(repo()).mkpath(QStringLiteral("lang")));
    fixtures::writeFile(inRepo("lang/de.lng"), languageFile({}));
    commitAll("standard");
    QCOMPARE(git({ "checkout", "-q", "-b", "theirs" }).status, 0);
    fixtures::writeFile(inRepo("lang/de.lng"), languageFile({ { { Section::Messages, 5 }, "Wirklich beenden?" } }));
    commitAll("theirs");
    QCOMPARE(git({ "checkout", "-q", "main" }).status, 0);
    fixtures::writeFile(inRepo("lang/de.lng"), languageFile({ { { Section::Messages, 5 }, "Beenden?" } }));
    commitAll("mine");

    const Ran merge = git({ "merge", "--no-edit", "theirs" });
    QCOMPARE(merge.status, 1);
    QVERIFY2(merge.err.contains("Messages 5: both changed it: mine \"Beenden?\", theirs \"Wirklich beenden?\"\n"),
        qPrintable(merge.err));
    const NotesFileRead notes = readNotesFile(inRepo("lang/de.lng"));
    QVERIFY(notes.exists);
    QVERIFY2(notes.problem.isEmpty(), qPrintable(notes.problem));
    QCOMPARE(notes.notes.entries(), QList<EntryRef>({ { Section::Messages, 5 } }));
    const EntryNotes conflict = notes.notes.entry({ Section::Messages, 5 });
    QVERIFY(conflict.conflict);
    QCOMPARE(conflict.conflict->mine, QStringLiteral("Beenden?"));
    QCOMPARE(conflict.conflict->theirs, QStringLiteral("Wirklich beenden?"));
    QCOMPARE(git({ "status", "--porcelain" }).out, QStringLiteral("UU lang/de.lng\n?? lang/de.lng.notes\n"));
    // Nothing beside git's temporary files.
    QCOMPARE(QDir(repo()).entryList(QDir::Files | QDir::Hidden), QStringList({ ".gitattributes" }));
    QCOMPARE(QDir(inRepo("lang")).entryList(QDir::Files | QDir::Hidden), QStringList({ "de.lng", "de.lng.notes" }));
}

void TestGitDrivers::diffShowsTheTexts()
{
    QCOMPARE(run(QStringLiteral(LNGTOOL_PATH), { "git-setup" }).status, 0);
    fixtures::writeFile(inRepo("de.lng"), languageFile({}));
    commitAll("standard");
    fixtures::writeFile(inRepo("de.lng"), languageFile({ { { Section::Common, 1 }, "&Hilfe" } }));

    const Ran diff = git({ "diff", "--", "de.lng" });
    QCOMPARE(diff.status, 0);
    QVERIFY2(!diff.out.contains("Binary files"), qPrintable(diff.out));
    QStringList changed;
    for (const QString &line : diff.out.split(u'\n'))
        if ((line.startsWith(u'-') || line.startsWith(u'+')) && !line.startsWith(QLatin1String("---"))
            && !line.startsWith(QLatin1String("+++")))
            changed.append(line.at(0) + line.mid(1).trimmed());
    QCOMPARE(changed, QStringList({ "-\"&Help\",", "+\"&Hilfe\"," }));

    commitAll("Hilfe");
    const Ran log = git({ "log", "-p", "-1" });
    QVERIFY2(log.out.contains("+                \"&Hilfe\","), qPrintable(log.out));
}

QTEST_GUILESS_MAIN(TestGitDrivers)
#include "tst_gitdrivers.moc"
