/*
 * Builds the Debian package once with cpack, unpacks it into a temporary folder and tests what
 * came out. initTestCase() sets m_package and m_root, and the tests rest on them: some read the
 * control fields with dpkg-deb, others run the unpacked programs or look into the unpacked files.
 * Outside programs go through run(), apart from the editor's window, which has to be watched while
 * it runs. Several data functions take their rows from the programs or from the editor's own code,
 * so the manual pages are held against what the software really says.
 */
#include "dialogs/backupoptions.h"
#include "document/recoveryfile.h"
#include "mainwindow/memorycommands.h"
#include "mainwindow/spellingchoice.h"
#include "settings/editorsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The Debian package as cpack makes it from this build: unpacked into a
// scratch root, its dependencies checked against the system's packages and
// its programs run from there.
class TestDebianPackage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void holdsWhatADebianUserExpects_data();
    void holdsWhatADebianUserExpects();
    void dependsOnThePackagesOfItsLibraries();
    void controlFieldNamesPackage_data();
    void controlFieldNamesPackage();
    void librariesResolve_data();
    void librariesResolve();
    void manualPagesDescribeEveryOption_data();
    void manualPagesDescribeEveryOption();
    void lngtoolPageGivesEachCommandAnEntry_data();
    void lngtoolPageGivesEachCommandAnEntry();
    void editorPageNamesItsFiles_data();
    void editorPageNamesItsFiles();
    void editorStartsAndShowsItsVersion();
    void lngtoolRuns();
    void lintianFindsNoError();

private:
    // A status of -1 stands for a program that did not start, crashed or ran out of time. Exit
    // codes are never negative here, so comparing with 0 catches those cases too.
    struct Run {
        int status = -1;
        QByteArray out;
        QByteArray err;
    };
    // Starts a program and waits for its end. An empty environment means that the program inherits
    // the one of this test.
    Run run(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment = {});
    // The path must not start with a slash: QDir::filePath() returns an absolute path unchanged,
    // and the test would then look at the running system instead of the unpacked package.
    QString installed(const QString &path) const { return m_root.filePath(path); }
    QProcessEnvironment scratchEnvironment() const;
    QString manualPage(const QString &program);

    // Holds the package, the unpacked tree and the programs' home, and deletes them all when the
    // test object goes.
    QTemporaryDir m_scratch;
    QDir m_root;
    QString m_package;
};

TestDebianPackage::Run TestDebianPackage::run(
    const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // The limit of four minutes applies to one call and leaves room for slow ones such as cpack. A
    // program that could not be started also ends up here, with the reason in errorString().
    if (!process.waitForFinished(240000) || process.exitStatus() != QProcess::NormalExit) {
        qWarning("%s did not finish normally: %s", qPrintable(program), qPrintable(process.errorString()));
        // Waiting after the kill makes sure that the process is gone before its QProcess is
        // destroyed. For a program that already ended both calls do nothing.
        process.kill();
        process.waitForFinished();
        return {};
    }
    return { process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError() };
}

// The programs' settings and recovery files go to the scratch folder.
QProcessEnvironment TestDebianPackage::scratchEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the editor open windows on a machine without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), m_scratch.filePath(QStringLiteral("home")));
    // HOME alone would not do: XDG folders set in the caller's environment take precedence over
    // it, and the programs would write into the user's own settings.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_scratch.filePath(QStringLiteral("home/config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_scratch.filePath(QStringLiteral("home/data")));
    return environment;
}

// The installed page's roff source, with groff's "\-" as a plain minus.
QString TestDebianPackage::manualPage(const QString &program)
{
    // -c writes the unpacked page to standard output and leaves the installed file as it is. On
    // failure the result is empty, which both callers turn into a failed test.
    const Run page = run(QStringLiteral("gzip"),
        { QStringLiteral("-dc"), installed(QStringLiteral("usr/share/man/man1/%1.1.gz").arg(program)) });
    if (page.status != 0)
        return {};
    return QString::fromUtf8(page.out).replace(QLatin1String("\\-"), QLatin1String("-"));
}

void TestDebianPackage::initTestCase()
{
    // Checked before anything is built, and a skip here skips the whole class. Lintian is not in
    // the list because only one test needs it and looks for it itself.
    for (const char *tool : { "dpkg-deb", "dpkg-shlibdeps", "dpkg-query", "ldd" })
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed (scripts/setup.sh installs it)").arg(tool)));
    QVERIFY(m_scratch.isValid());

    // -G picks the Debian generator whatever the configuration names, and -B puts the result into
    // the scratch folder, so that no older package can be mistaken for the new one.
    const Run cpack = run(QStringLiteral(CPACK_PATH),
        { QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
            QStringLiteral(ORVATEXT_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"),
            m_scratch.filePath(QStringLiteral("package")) });
    QVERIFY2(cpack.status == 0, cpack.out + cpack.err);
    const QStringList packages
        = QDir(m_scratch.filePath(QStringLiteral("package"))).entryList({ QStringLiteral("*.deb") }, QDir::Files);
    // Exactly one package must come out, or first() below would pick one by chance.
    QCOMPARE(packages.size(), 1);
    m_package = m_scratch.filePath(QStringLiteral("package/") + packages.first());

    // dpkg-deb -x only unpacks the files. It registers nothing with the system, runs no maintainer
    // scripts and needs no root rights.
    m_root.setPath(m_scratch.filePath(QStringLiteral("root")));
    const Run extract = run(QStringLiteral("dpkg-deb"), { QStringLiteral("-x"), m_package, m_root.path() });
    QVERIFY2(extract.status == 0, extract.err);
    // scratchEnvironment() points HOME at this folder, so it has to exist before the first program
    // is run.
    QVERIFY(QDir().mkpath(m_scratch.filePath(QStringLiteral("home"))));
}

void TestDebianPackage::holdsWhatADebianUserExpects_data()
{
    QTest::addColumn<QString>("path");
    for (const char *path : { "usr/bin/orvatext", "usr/bin/lngtool", "usr/share/orvatext/help/orvatext.html",
             "usr/share/applications/orvatext.desktop", "usr/share/mime/packages/orvatext.xml",
             "usr/share/icons/hicolor/scalable/apps/orvatext.svg", "usr/share/man/man1/orvatext.1.gz",
             "usr/share/man/man1/lngtool.1.gz", "usr/share/bash-completion/completions/lngtool",
             "usr/share/doc/orvatext/copyright", "usr/share/doc/orvatext/changelog.Debian.gz" })
        QTest::newRow(path) << QString::fromLatin1(path);
}

void TestDebianPackage::holdsWhatADebianUserExpects()
{
    QFETCH(QString, path);
    const QFileInfo file(installed(path));
    QVERIFY2(file.isFile(), qPrintable(file.filePath()));
    // An empty file would satisfy isFile(), so the size is checked as well.
    QVERIFY(file.size() > 0);
}

// Every package the control file names is installed here, in a version the
// dependency accepts; the Qt libraries and the C library are among them.
void TestDebianPackage::dependsOnThePackagesOfItsLibraries()
{
    const Run field
        = run(QStringLiteral("dpkg-deb"), { QStringLiteral("--field"), m_package, QStringLiteral("Depends") });
    QCOMPARE(field.status, 0);
    const QString depends = QString::fromUtf8(field.out).trimmed();
    // The names are looked for as parts of the text, so a package name with a suffix passes too:
    // "libqt6core6t64" contains "libqt6core6".
    for (const char *library : { "libqt6widgets6", "libqt6gui6", "libqt6core6", "libc6", "libstdc++6" })
        QVERIFY2(depends.contains(QLatin1String(library)), qPrintable(depends));

    // Captures the name, the relation and the version. "libc6 (>= 2.38)" gives "libc6", ">=" and
    // "2.38"; a bare "libc6" leaves the last two empty.
    const QRegularExpression dependency(QStringLiteral("^([a-z0-9.+-]+)(?::any)?\\s*(?:\\(([<>=]+)\\s*([^)]+)\\))?$"));
    // Commas separate dependencies that must all be met, and bars separate alternatives of which
    // one is enough.
    for (const QString &item : depends.split(QLatin1Char(','))) {
        bool met = false;
        for (const QString &alternative : item.split(QLatin1Char('|'))) {
            const QRegularExpressionMatch match = dependency.match(alternative.trimmed());
            // An entry the pattern cannot read fails the test instead of being passed over.
            QVERIFY2(match.hasMatch(), qPrintable(alternative));
            // No shell is involved, so ${Status} and ${Version} reach dpkg-query as they stand.
            // The tab between them is where the answer is split.
            const Run query = run(QStringLiteral("dpkg-query"),
                { QStringLiteral("-W"), QStringLiteral("-f=${Status}\t${Version}"), match.captured(1) });
            const QStringList status = QString::fromUtf8(query.out).split(QLatin1Char('\t'));
            // The full status text is compared because a removed package whose configuration files
            // remain is still known to dpkg-query, with another status. Such a package counts as
            // missing, and the next alternative is tried.
            if (query.status != 0 || status.size() != 2 || status[0] != QLatin1String("install ok installed"))
                continue;
            if (match.captured(2).isEmpty()) {
                met = true;
                break;
            }
            // The signs of the control file are turned into the words that dpkg --compare-versions
            // takes. It exits with 0 when the relation holds, here with the installed version on
            // the left.
            static const QHash<QString, QString> relations { { ">=", "ge" }, { "<=", "le" }, { "=", "eq" },
                { ">>", "gt" }, { "<<", "lt" } };
            const Run compare = run(QStringLiteral("dpkg"),
                { QStringLiteral("--compare-versions"), status[1], relations.value(match.captured(2)),
                    match.captured(3).trimmed() });
            if (compare.status == 0) {
                met = true;
                break;
            }
        }
        QVERIFY2(met, qPrintable(QStringLiteral("not met here: %1").arg(item.trimmed())));
    }
}

// Packages that no linked library brings in, named by hand.
void TestDebianPackage::controlFieldNamesPackage_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("package");
    // The translation memories open their database through Qt's SQLite
    // driver, a plugin.
    QTest::newRow("Depends: Qt's SQLite driver") << QStringLiteral("Depends") << QStringLiteral("libqt6sql6-sqlite");
    // lngtool's completion is loaded by bash-completion.
    QTest::newRow("Recommends: bash-completion") << QStringLiteral("Recommends") << QStringLiteral("bash-completion");
}

void TestDebianPackage::controlFieldNamesPackage()
{
    QFETCH(QString, field);
    QFETCH(QString, package);
    const Run value = run(QStringLiteral("dpkg-deb"), { QStringLiteral("--field"), m_package, field });
    QCOMPARE(value.status, 0);
    // Only the names are collected: "bash-completion (>= 2)" would give "bash-completion". They
    // are compared whole, so a longer name that merely contains the wanted one does not count.
    // Whether the package is installed here is not asked.
    QStringList named;
    for (const QString &item : QString::fromUtf8(value.out).split(QLatin1Char(',')))
        for (const QString &alternative : item.split(QLatin1Char('|')))
            named.append(alternative.trimmed().section(QRegularExpression(QStringLiteral("[\\s(:]")), 0, 0));
    QVERIFY2(named.contains(package), qPrintable(field + QLatin1String(": ") + named.join(QLatin1String(", "))));
}

void TestDebianPackage::librariesResolve_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("orvatext") << QStringLiteral("usr/bin/orvatext");
    QTest::newRow("lngtool") << QStringLiteral("usr/bin/lngtool");
}

void TestDebianPackage::librariesResolve()
{
    QFETCH(QString, program);
    const Run ldd = run(QStringLiteral("ldd"), { installed(program) });
    QCOMPARE(ldd.status, 0);
    // ldd can exit with 0 although a library is missing and only says so in its output, so the
    // text has to be searched.
    QVERIFY2(!ldd.out.contains("not found"), ldd.out);
    // Makes sure that the output really lists the libraries of a Qt 6 program. Without this an
    // empty answer would pass the check above.
    QVERIFY2(ldd.out.contains("libQt6Core.so.6"), ldd.out);
}

void TestDebianPackage::manualPagesDescribeEveryOption_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("orvatext") << QStringLiteral("orvatext");
    QTest::newRow("lngtool") << QStringLiteral("lngtool");
}

// The page is made from the program's --help: it carries its name, section
// and version, and every long option the help names.
void TestDebianPackage::manualPagesDescribeEveryOption()
{
    QFETCH(QString, program);
    // Unpacked here rather than through manualPage() to keep the exit status and the untouched
    // bytes for the checks below.
    const Run page = run(QStringLiteral("gzip"),
        { QStringLiteral("-dc"), installed(QStringLiteral("usr/share/man/man1/%1.1.gz").arg(program)) });
    QCOMPARE(page.status, 0);
    // For lngtool this looks for .TH LNGTOOL "1", the title line with the name in capitals and the
    // section.
    QVERIFY(page.out.contains(".TH " + program.toUpper().toLatin1() + " \"1\""));
    QVERIFY(page.out.contains(ORVATEXT_VERSION));
    QVERIFY(page.out.contains(".SH \"SEE ALSO\""));

    // The help is asked of the packaged program, so page and program are compared as they are
    // delivered together.
    const Run help
        = run(installed(QStringLiteral("usr/bin/") + program), { QStringLiteral("--help") }, scratchEnvironment());
    QCOMPARE(help.status, 0);
    const QRegularExpression option(QStringLiteral("(?<![\\w-])--([a-z][a-z-]*)"));
    int options = 0;
    // groff writes a minus in an option as "\-".
    const QString text = QString::fromUtf8(page.out).replace(QLatin1String("\\-"), QLatin1String("-"));
    for (const QRegularExpressionMatch &match : option.globalMatch(QString::fromUtf8(help.out))) {
        QVERIFY2(text.contains(QLatin1String("--") + match.captured(1)), qPrintable(match.captured(0)));
        ++options;
    }
    // If the help were empty or the pattern stopped matching, the loop would have nothing to check
    // and pass. This lower limit prevents that.
    QVERIFY(options >= 2);
}

// Every command lngtool names, and check --across, with the usage lngtool
// gives for it when it is called without a file.
void TestDebianPackage::lngtoolPageGivesEachCommandAnEntry_data()
{
    QTest::addColumn<QString>("usage");
    const QString lngtool = installed(QStringLiteral("usr/bin/lngtool"));
    // Called without arguments, lngtool is expected to list its commands on standard error,
    // between "(use " and the next semicolon. That wording is part of what this test relies on.
    const Run bare = run(lngtool, {}, scratchEnvironment());
    const QRegularExpressionMatch list
        = QRegularExpression(QStringLiteral("no command given \\(use ([^;]+);")).match(QString::fromUtf8(bare.err));
    QVERIFY2(list.hasMatch(), bare.err);
    // Splits the list at commas and at the last "or": "build, check or new" becomes three
    // commands. The minimum count below notices a list whose separators have changed.
    QStringList commands = list.captured(1).split(QRegularExpression(QStringLiteral(", | or ")));
    QVERIFY2(commands.size() >= 5, qPrintable(commands.join(QLatin1Char(' '))));
    // Anchored at the end of the message and greedy, so a usage that itself contains parentheses
    // is captured up to the last one.
    const QRegularExpression usage(QStringLiteral("\\(usage: lngtool (.+)\\)$"));
    QList<QStringList> calls;
    for (const QString &command : commands)
        calls.append({ command });
    // check has a second form with a usage of its own, so it needs a row, and an entry in the
    // page, beside the plain check.
    calls.append({ QStringLiteral("check"), QStringLiteral("--across") });
    for (const QStringList &call : calls) {
        // The exit status is not looked at: being called without a file is an error for the
        // program, and only the usage in its message is wanted.
        const Run withoutFile = run(lngtool, call, scratchEnvironment());
        const QRegularExpressionMatch match = usage.match(QString::fromUtf8(withoutFile.err).trimmed());
        QVERIFY2(match.hasMatch(), withoutFile.err);
        QTest::newRow(qPrintable(call.join(QLatin1Char(' ')))) << match.captured(1);
    }
}

// The words of a usage before its first argument: "check --across" of
// "check --across FILE... [--format text|json]".
static QString commandOf(const QString &usage)
{
    QStringList words;
    for (const QString &word : usage.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // An argument starts with a capital as in FILE, or with a bracket, and ends the command.
        // Options before the first argument are kept, so "check" and "check --across" remain two
        // different commands. front() is defined here because empty parts were skipped.
        if (!word.front().isLower() && word.front() != QLatin1Char('-'))
            break;
        words.append(word);
    }
    return words.join(QLatin1Char(' '));
}

// Each command has an entry of its own in the page: a tag that starts with
// the command, and a description under it.
void TestDebianPackage::lngtoolPageGivesEachCommandAnEntry()
{
    QFETCH(QString, usage);
    const QString page = manualPage(QStringLiteral("lngtool"));
    QVERIFY(!page.isEmpty());
    const QString command = commandOf(usage);
    QVERIFY(!command.isEmpty());

    // Takes out roff's font changes and italic corrections: "\fBcheck\fR \fIFILE\fR" becomes
    // "check FILE". Left in, the backslash at the front would make commandOf() stop at once and
    // return nothing.
    static const QRegularExpression fonts(QStringLiteral("\\\\f(?:[BIRP]|\\(..)|\\\\[/,]"));
    const QStringList lines = page.split(QLatin1Char('\n'));
    QStringList tags;
    // An entry spans three lines, .TP, the tag and the description, so the loop stops where fewer
    // than three are left.
    for (qsizetype i = 0; i + 2 < lines.size(); ++i) {
        if (lines[i] != QLatin1String(".TP"))
            continue;
        const QString tag = QString(lines[i + 1]).remove(fonts);
        tags.append(tag);
        // A line that starts with a dot is a roff request and not text, so a tag followed directly
        // by the next macro has no description. The first good entry passes the test.
        if (commandOf(tag) == command && !lines[i + 2].startsWith(QLatin1Char('.'))
            && !lines[i + 2].trimmed().isEmpty())
            return;
    }
    // Reached only when no entry fitted; the tags seen so far are listed to show what the page
    // does have.
    QFAIL(qPrintable(QStringLiteral("no entry for %1 among: %2").arg(command, tags.join(QLatin1String(" | ")))));
}

// The files the editor keeps, as its own code names them for a user whose
// home is ~ and who sets no XDG folders.
void TestDebianPackage::editorPageNamesItsFiles_data()
{
    QTest::addColumn<QString>("path");
    const QString home = m_scratch.filePath(QStringLiteral("manual-home"));
    const QByteArray names[] = { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME" };
    // A variable that was not set is remembered as nullopt, because setting it to an empty value
    // later would not be the same as leaving it unset.
    QHash<QByteArray, std::optional<QByteArray>> earlier;
    for (const QByteArray &name : names)
        earlier.insert(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    // The editor's functions are called in this process, so its own environment has to change.
    // With both XDG variables gone the folders fall back to their usual places below HOME.
    qputenv("HOME", QFile::encodeName(home));
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
    // The editor goes by the name of its program.
    const QString application = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("orvatext"));

    // Turns a path below the made-up home into the form a manual page uses: home followed by
    // "/.config/x" becomes "~/.config/x". A failed check returns from the lambda only, so the
    // environment is still restored at the end.
    const auto row = [&home](const char *name, QString path) {
        QVERIFY2(path.startsWith(home + QLatin1Char('/')), qPrintable(path));
        QTest::newRow(name) << QLatin1Char('~') + path.sliced(home.size());
    };
    row("settings", orva::editorSettings().fileName());
    // The slash at the end asks the page to name this as a folder, as with the word lists and the
    // recovery files.
    row("backups", orva::backupFolder() + QLatin1Char('/'));
    // The language is only an example; the file name is cut off and the folder is what the page
    // must mention.
    row("personal word lists",
        QFileInfo(orva::SpellingChoice::personalWordList(QStringLiteral("de_DE"))).path() + QLatin1Char('/'));
    row("memories", orva::MemoryCommands::memoryDatabase());
    row("recovery", orva::recoveryFolder() + QLatin1Char('/'));

    QCoreApplication::setApplicationName(application);
    // Later tests pass this process's environment on to the programs they start, so each variable
    // gets its earlier value back or is unset again.
    for (auto it = earlier.cbegin(); it != earlier.cend(); ++it) {
        if (it.value())
            qputenv(it.key(), *it.value());
        else
            qunsetenv(it.key());
    }
}

void TestDebianPackage::editorPageNamesItsFiles()
{
    QFETCH(QString, path);
    const QString page = manualPage(QStringLiteral("orvatext"));
    const qsizetype files = page.indexOf(QLatin1String("\n.SH FILES\n"));
    QVERIFY2(files >= 0, qPrintable(page));
    // Searching from files + 1 steps over the heading just found, which would otherwise match
    // again. If FILES is the last section, next is -1 and mid() takes the rest of the page.
    const qsizetype next = page.indexOf(QLatin1String("\n.SH "), files + 1);
    const QString section = page.mid(files, next < 0 ? -1 : next - files);
    QVERIFY2(section.contains(path), qPrintable(section));
}

// The editor answers --version without a window, then runs offscreen with
// its windows until it is ended.
void TestDebianPackage::editorStartsAndShowsItsVersion()
{
    const QString editor = installed(QStringLiteral("usr/bin/orvatext"));
    const Run version = run(editor, { QStringLiteral("--version") }, scratchEnvironment());
    QCOMPARE(version.status, 0);
    // The whole output is compared, so a warning printed along with the version would fail the
    // test as well.
    QCOMPARE(version.out, QByteArray("orvatext " ORVATEXT_VERSION "\n"));

    // run() waits for a program to end, which the editor does not do by itself, so this process is
    // handled here.
    QProcess window;
    window.setProcessEnvironment(scratchEnvironment());
    window.start(editor, {});
    QVERIFY2(window.waitForStarted(), qPrintable(window.errorString()));
    // Still running once its window is up: it did not stop on a missing
    // platform plugin or library.
    QVERIFY2(!window.waitForFinished(3000), window.readAllStandardError());
    // Asks the editor to quit and gives it ten seconds before it is killed, so that no process is
    // left behind. How it ends is not judged.
    window.terminate();
    if (!window.waitForFinished(10000)) {
        window.kill();
        window.waitForFinished();
    }
}

void TestDebianPackage::lngtoolRuns()
{
    const QString lngtool = installed(QStringLiteral("usr/bin/lngtool"));
    const QString file = m_scratch.filePath(QStringLiteral("en.lng"));
    // The first call writes the file that the second one reads, both with the same code page.
    // Together they show that the packaged program can write a language file and read it back.
    const Run made = run(lngtool, { QStringLiteral("new"), file, QStringLiteral("--codepage"), QStringLiteral("1252") },
        scratchEnvironment());
    QVERIFY2(made.status == 0, made.err);
    const Run dump = run(lngtool,
        { QStringLiteral("dump"), file, QStringLiteral("--codepage"), QStringLiteral("1252") }, scratchEnvironment());
    QVERIFY2(dump.status == 0, dump.err);
    // The dump names the version that made it. The text is compared with its spacing, so the
    // layout of the JSON matters here.
    QVERIFY(dump.out.contains("\"version\": \"" ORVATEXT_VERSION "\""));
}

// Debian's own judge of packages: warnings are allowed (the README names
// those left), errors are not.
void TestDebianPackage::lintianFindsNoError()
{
    // Unlike the skips in initTestCase(), this one leaves out this test alone.
    if (QStandardPaths::findExecutable(QStringLiteral("lintian")).isEmpty())
        QSKIP("lintian is not installed (scripts/setup.sh installs it)");
    // A limit of 0 means no limit, so repeated errors are all printed and reach the list below.
    const Run lintian
        = run(QStringLiteral("lintian"), { QStringLiteral("--tag-display-limit"), QStringLiteral("0"), m_package });
    QStringList errors;
    for (const QByteArray &line : lintian.out.split('\n'))
        if (line.startsWith("E: "))
            errors.append(QString::fromUtf8(line));
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    // Checked after the list so that found errors are shown by name first. It also catches a
    // lintian that broke off or timed out and so printed no line starting with "E: ".
    QVERIFY2(lintian.status == 0, lintian.out + lintian.err);
}

QTEST_GUILESS_MAIN(TestDebianPackage)
#include "tst_debianpackage.moc"
