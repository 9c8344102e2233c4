#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// lngtool's bash completion: the script is sourced into bash and asked, as
// bash asks it on Tab, in a folder with a file of each kind lngtool reads.
class TestCompletion : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void completes_data();
    void completes();
    void offersWhatTheHelpNames();

private:
    // What the completion offers for the command line typed so far (the
    // word being completed last, empty after a space).
    QStringList complete(const QString &line);

    QTemporaryDir m_dir;
    QTemporaryDir m_dictionaries;
};

void TestCompletion::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("bash")).isEmpty())
        QSKIP("bash is not installed");
    QVERIFY(m_dir.isValid());
    for (const char *name : { "de.lng", "cs.lng", "de.po", "de.xlf", "de.xliff", "texts.json", "memory.tmx",
             "notes.txt", "terms.csv", "terms.tbx" }) {
        QFile file(m_dir.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
    // Dictionaries for --spelling, found through DICPATH; a .aff alone is none.
    QVERIFY(m_dictionaries.isValid());
    for (const char *name : { "xx_XX.aff", "xx_XX.dic", "xx_YY.aff", "xx_YY.dic", "xx_ZZ.aff" }) {
        QFile file(m_dictionaries.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

// Problems come back as a list with the message as its one entry, because QVERIFY cannot be used
// in a function that returns a value. The caller's comparison then fails and shows the message.
QStringList TestCompletion::complete(const QString &line)
{
    // Empty parts are kept on purpose: "lngtool " becomes "lngtool" and "", and the empty last
    // word is the one being completed. Splitting at every space also means that no row can hold a
    // quoted argument with a space in it.
    QStringList words = line.split(QLatin1Char(' '));
    QString script = QStringLiteral("source \"$1\"; COMP_WORDS=(");
    // The words reach bash as parameters and not as program text, so nothing in them needs
    // quoting. $1 is the completion script, hence the first word is ${2}. The braces matter from
    // the ninth word on, where $10 would be read as $1 followed by 0.
    for (qsizetype i = 0; i < words.size(); ++i)
        script += QStringLiteral(" \"${%1}\"").arg(i + 2);
    // For "lngtool ex" COMP_CWORD is 1, the index of "ex". With an empty COMPREPLY printf still
    // prints one blank line, which is dropped when the output is split.
    script += QStringLiteral(" ); COMP_CWORD=%1; _lngtool; printf '%s\\n' \"${COMPREPLY[@]}\"").arg(words.size() - 1);

    QProcess bash;
    bash.setWorkingDirectory(m_dir.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DICPATH"), m_dictionaries.path());
    bash.setProcessEnvironment(environment);
    // The "bash" after the program text becomes $0, which puts COMPLETION_PATH at $1 and the typed
    // words after it.
    bash.start(QStringLiteral("bash"),
        QStringList { QStringLiteral("--norc"), QStringLiteral("-c"), script, QStringLiteral("bash"),
            QStringLiteral(COMPLETION_PATH) }
            + words);
    if (!bash.waitForFinished(30000) || bash.exitStatus() != QProcess::NormalExit)
        return { QStringLiteral("bash did not finish") };
    // Anything on standard error counts as a failure, even beside good offers: on a terminal it
    // would land in the middle of the line being typed.
    const QByteArray err = bash.readAllStandardError();
    if (!err.isEmpty())
        return { QString::fromLocal8Bit(err) };
    QStringList offered
        = QString::fromLocal8Bit(bash.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The order of the offers is left open, so the expected lists must be sorted by character
    // code: "--output" style options come before "-o", since a minus sorts before letters. Repeats
    // are kept, so a word offered twice fails the row.
    offered.sort();
    return offered;
}

void TestCompletion::completes_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("expected");
    const QStringList commands { "build", "check", "diff", "dump", "export-po", "export-tmx", "export-xliff",
        "git-setup", "import-po", "import-xliff", "merge", "new", "report", "status" };
    const QStringList writing { "--codepage", "--help", "--no-backup" };
    const auto row = [](const char *name, const char *line, const QStringList &expected) {
        QTest::newRow(name) << QString::fromUtf8(line) << expected;
    };

    row("commands", "lngtool ", commands);
    row("commands by prefix", "lngtool ex", QStringList { "export-po", "export-tmx", "export-xliff" });
    row("options before a command", "lngtool --", QStringList { "--codepage", "--help" });
    row("dump's options", "lngtool dump --", QStringList { "--codepage", "--help", "--upgrade" });
    row("check's options", "lngtool check de.lng --",
        QStringList { "--access-keys", "--across", "--codepage", "--consistency", "--folder", "--format", "--glossary",
            "--help", "--include-dismissed", "--spelling", "--tolerance", "--widths" });
    row("folders for --folder", "lngtool check de.lng --access-keys --folder ", QStringList { "folder" });
    row("status's options", "lngtool status de.lng cs.lng --", QStringList { "--codepage", "--format", "--help" });
    row("files for status", "lngtool status de.lng ", QStringList { "cs.lng", "de.lng", "folder" });
    row("build's options", "lngtool build --", writing);
    row("new's options", "lngtool new x.lng --", writing);
    row("import-po's options", "lngtool import-po de.po -",
        QStringList { "--codepage", "--force", "--fuzzy", "--help", "--into", "--no-backup", "-o" });
    row("export-xliff's options", "lngtool export-xliff de.lng -",
        QStringList { "--all", "--codepage", "--help", "--language", "--no-backup", "-o" });
    row("export-tmx's options", "lngtool export-tmx de.lng cs.lng -",
        QStringList { "--codepage", "--help", "--language", "--no-backup", "-o" });
    row("code pages", "lngtool dump de.lng --codepage 125",
        QStringList { "1250", "1251", "1252", "1253", "1254", "1255", "1256", "1257", "1258" });
    row("formats", "lngtool check de.lng --format ", QStringList { "json", "text" });
    row("dictionaries", "lngtool check de.lng --spelling xx", QStringList { "xx_XX", "xx_YY" });
    row("report's options", "lngtool report de.lng --",
        QStringList { "--codepage", "--format", "--help", "--no-backup" });
    row("report's formats", "lngtool report de.lng --format ", QStringList { "csv", "html" });
    row("glossaries", "lngtool check de.lng --glossary ", QStringList { "folder", "terms.csv", "terms.tbx" });
    row("the file after a glossary", "lngtool check --glossary terms.csv ",
        QStringList { "cs.lng", "de.lng", "folder" });
    row("the file after a dictionary", "lngtool check --spelling xx_XX ", QStringList { "cs.lng", "de.lng", "folder" });
    row("no guess at a language", "lngtool export-po de.lng --language ", QStringList());

    const QStringList languageFiles { "cs.lng", "de.lng", "folder" };
    row("a language file to dump", "lngtool dump ", languageFiles);
    row("the command after an option and its value", "lngtool --codepage 1250 check ", languageFiles);
    row("files by prefix", "lngtool dump d", QStringList { "de.lng" });
    row("the JSON to build", "lngtool build ", QStringList { "folder", "texts.json" });
    row("the file build writes", "lngtool build texts.json ", languageFiles);
    row("the PO to import", "lngtool import-po ", QStringList { "de.po", "folder" });
    row("the XLIFF to import", "lngtool import-xliff ", QStringList { "de.xlf", "de.xliff", "folder" });
    row("the file to import into", "lngtool import-po de.po --into ", languageFiles);
    row("the PO to export to", "lngtool export-po de.lng -o ", QStringList { "de.po", "folder" });
    row("the memory to export to", "lngtool export-tmx de.lng --output ", QStringList { "folder", "memory.tmx" });
    row("files for a memory", "lngtool export-tmx de.lng ", languageFiles);
    row("merge's options", "lngtool merge base.lng de.lng cs.lng -",
        QStringList { "--codepage", "--help", "--no-backup", "-o" });
    row("the versions to merge", "lngtool merge base.lng ", languageFiles);
    row("the file merge writes", "lngtool merge a.lng b.lng c.lng -o ", languageFiles);
    row("diff's options", "lngtool diff de.lng cs.lng --", QStringList { "--codepage", "--format", "--help" });
    row("the versions to compare", "lngtool diff de.lng ", languageFiles);
    row("git-setup's options", "lngtool git-setup -", QStringList { "--help" });
    row("git-setup takes no file", "lngtool git-setup ", QStringList());
}

void TestCompletion::completes()
{
    QFETCH(QString, line);
    QFETCH(QStringList, expected);
    QCOMPARE(complete(line), expected);
}

// Every command of lngtool's help is offered, and with it every option its
// line of the help names; so is every other option the help lists.
void TestCompletion::offersWhatTheHelpNames()
{
    QProcess lngtool;
    lngtool.start(QStringLiteral(LNGTOOL_PATH), { QStringLiteral("--help") });
    QVERIFY(lngtool.waitForFinished(30000));
    const QString help = QString::fromLocal8Bit(lngtool.readAllStandardOutput());
    QVERIFY(help.contains(QLatin1String("Commands:")));

    const QStringList commands = complete(QStringLiteral("lngtool "));
    // Matches a help line indented by exactly two spaces that starts with a lower-case word,
    // capturing the command and the rest. Lines that start with an option do not match, because
    // the first character must be a letter.
    const QRegularExpression commandLine(
        QStringLiteral("^  ([a-z][a-z-]+) (.*)$"), QRegularExpression::MultilineOption);
    // The lookbehind keeps a minus inside a word from starting an option: "export-po" yields no
    // "-po", while "--no-backup" is taken whole.
    const QRegularExpression option(QStringLiteral("(?<![\\w-])(--?[a-z][a-z-]*)"));
    QSet<QString> offeredAnywhere;
    int commandsInHelp = 0;
    for (const QRegularExpressionMatch &match : commandLine.globalMatch(help)) {
        const QString command = match.captured(1);
        QVERIFY2(commands.contains(command), qPrintable(command));
        ++commandsInHelp;
        // One minus brings up both the long and the short options of this command.
        const QStringList offered = complete(QStringLiteral("lngtool %1 -").arg(command));
        offeredAnywhere.unite(QSet<QString>(offered.begin(), offered.end()));
        // The usage part of the line, before the description.
        const QString usage = match.captured(2).section(QStringLiteral("  "), 0, 0);
        for (const QRegularExpressionMatch &named : option.globalMatch(usage))
            QVERIFY2(offered.contains(named.captured(1)), qPrintable(command + QLatin1Char(' ') + named.captured(1)));
    }
    // The loop has shown that the commands in the help are offered. Equal counts add the other
    // direction, that the script offers none the help leaves out.
    QCOMPARE(commandsInHelp, commands.size());
    // This pass covers the whole help, including options listed outside the command lines; being
    // offered after any one command is enough.
    for (const QRegularExpressionMatch &named : option.globalMatch(help)) {
        const QString name = named.captured(1);
        // The script offers --help but not its short form, so -h is left out of the check.
        if (name != QLatin1String("-h"))
            QVERIFY2(offeredAnywhere.contains(name), qPrintable(name));
    }
}

QTEST_GUILESS_MAIN(TestCompletion)
#include "tst_completion.moc"
