/*
 * Runs a CMake install into a temporary prefix once, then checks the resulting tree from several
 * sides: the exact file list, the desktop entry with its icon, the MIME type, and finally the
 * installed editor running in an X session. The prefix is the state the test functions share;
 * initTestCase fills it and the others only read it, so they don't depend on each other's order.
 * External tools run as child processes whose merged output becomes the failure message. In the
 * last test, inotify watches on two copies of the help document show which one the editor really
 * opened.
 */
#include "xsession.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QXmlStreamReader>

#include <sys/inotify.h>
#include <unistd.h>

using namespace orva::e2e;

namespace {

const QString kMainCaption = QStringLiteral("ORVA Text Editor for ORVA Version 1.40 Only");
const QString kHelpTitle = QStringLiteral("ORVA Text Editor Help");
// Relative to both the install prefix and the build directory, which is why the same constant can
// name the two copies that the help test tells apart.
const QString kHelpDocument = QStringLiteral("share/orvatext/help/orvatext.html");

// A file that can't be opened gives an empty array, just as an empty file does, so a caller that
// must tell the two apart has to check existence itself.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Tells whether a file has been opened since the watch began: the window
// title alone would not show which help document the editor found.
class OpenWatch {
public:
    // Counts opens by any process, this test included, so nothing here may read the file between
    // creating the watch and asking for the result. IN_NONBLOCK lets opened() return when no event
    // is queued, and IN_CLOEXEC keeps the descriptor out of started programs.
    explicit OpenWatch(const QString &path)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            m_watch = inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN);
    }
    ~OpenWatch()
    {
        // Closing the inotify descriptor also removes its watch, so m_watch needs no cleanup of
        // its own.
        if (m_fd >= 0)
            close(m_fd);
    }
    // A copy would share the descriptor, and the first destructor to run would close it for both.
    OpenWatch(const OpenWatch &) = delete;
    OpenWatch &operator=(const OpenWatch &) = delete;

    // Check this before trusting a negative answer: on a failed watch, for instance on a path that
    // doesn't exist, opened() just returns false.
    bool isValid() const { return m_fd >= 0 && m_watch >= 0; }

    bool opened()
    {
        alignas(inotify_event) char buffer[4096];
        // Drains the queue; with nothing left, read() returns -1 and the loop ends. The event
        // contents don't matter because the only watch is for IN_OPEN on one path.
        while (read(m_fd, buffer, sizeof buffer) > 0)
            m_opened = true;
        // Events are gone once read, so the member remembers an open for later calls.
        return m_opened;
    }

    bool waitForOpen(int ms)
    {
        // Polls every 50 ms. The queue is looked at before the deadline, so even a wait of 0 ms
        // checks once.
        const QDeadlineTimer deadline(ms);
        while (!opened() && !deadline.hasExpired())
            QThread::msleep(50);
        return m_opened;
    }

private:
    int m_fd;
    int m_watch = -1;
    bool m_opened = false;
};

// The [Desktop Entry] group of a desktop entry file, key by key.
QHash<QString, QString> desktopEntry(const QString &path)
{
    // A missing key, or a file that can't be read, shows up as an empty value; a repeated key
    // keeps its last value.
    QHash<QString, QString> keys;
    bool inGroup = false;
    for (const QByteArray &raw : readFile(path).split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // Any group header switches the state, so keys of later groups, such as desktop actions,
        // are left out. Only the first '=' separates: "A=b=c" gives key "A" with value "b=c".
        if (line.startsWith(u'['))
            inGroup = line == QLatin1String("[Desktop Entry]");
        else if (inGroup && line.contains(u'=') && !line.startsWith(u'#'))
            keys.insert(line.section(u'=', 0, 0).trimmed(), line.section(u'=', 1).trimmed());
    }
    return keys;
}

} // namespace

// What `cmake --install` puts in a prefix, and the installed editor started
// from there: it must find its help document beside itself, not in the build.
class TestE2eInstall : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void installedFiles();
    void desktopEntryAndIcon();
    void desktopEntryOpensLanguageFiles();
    void installedEditorFindsItsHelp();

private:
    // Expects a path without a leading slash; QDir::filePath() returns an absolute path unchanged,
    // which would lead out of the prefix.
    QString installed(const QString &relative) const { return QDir(m_prefix.path()).filePath(relative); }

    QTemporaryDir m_prefix;
};

void TestE2eInstall::initTestCase()
{
    QVERIFY(m_prefix.isValid());
    QProcess install;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With DESTDIR set, CMake would put that directory in front of the prefix and the files would
    // land outside m_prefix.
    env.remove(QStringLiteral("DESTDIR"));
    install.setProcessEnvironment(env);
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(CMAKE_COMMAND),
        { QStringLiteral("--install"), QStringLiteral(BUILD_DIR), QStringLiteral("--prefix"), m_prefix.path() });
    QVERIFY2(install.waitForFinished(kStepMs), "cmake --install did not finish");
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
        qPrintable(QStringLiteral("cmake --install failed:\n") + QString::fromLocal8Bit(install.readAll())));
}

void TestE2eInstall::installedFiles()
{
    QStringList files;
    // Hidden files are included so that a stray dot file also fails the comparison.
    QDirIterator it(m_prefix.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(m_prefix.path()).relativeFilePath(it.next()));
    // Directory iteration has no fixed order. The expected list must be kept in sorted order too,
    // so a newly installed file has to be added at its sorted place.
    files.sort();
    // The editor, lngtool beside it, what the desktop needs, the manual pages,
    // the completion and the package's documents; no libraries, no tests.
    QCOMPARE(files,
        QStringList({ QStringLiteral("bin/lngtool"), QStringLiteral("bin/orvatext"),
            QStringLiteral("share/applications/orvatext.desktop"),
            QStringLiteral("share/bash-completion/completions/lngtool"),
            QStringLiteral("share/doc/orvatext/changelog.Debian.gz"), QStringLiteral("share/doc/orvatext/copyright"),
            QStringLiteral("share/icons/hicolor/scalable/apps/orvatext.svg"),
            QStringLiteral("share/man/man1/lngtool.1.gz"), QStringLiteral("share/man/man1/orvatext.1.gz"),
            QStringLiteral("share/mime/packages/orvatext.xml"), kHelpDocument }));
    QVERIFY(QFileInfo(installed(QStringLiteral("bin/orvatext"))).isExecutable());
    QVERIFY(QFileInfo(installed(QStringLiteral("bin/lngtool"))).isExecutable());
    QCOMPARE(readFile(installed(kHelpDocument)), readFile(QStringLiteral(SOURCE_DIR "/help/orvatext.html")));
}

void TestE2eInstall::desktopEntryAndIcon()
{
    const QHash<QString, QString> entry
        = desktopEntry(installed(QStringLiteral("share/applications/orvatext.desktop")));
    QCOMPARE(entry.value(QStringLiteral("Type")), QStringLiteral("Application"));
    QVERIFY(!entry.value(QStringLiteral("Name")).isEmpty());
    // Exec names the installed program, found on PATH; Icon names the icon file without extension.
    const QString exec = entry.value(QStringLiteral("Exec")).section(u' ', 0, 0);
    // For "orvatext %f" the part before the first space is "orvatext", so bin/orvatext in the
    // prefix is checked.
    QVERIFY2(QFileInfo(installed(QStringLiteral("bin/") + exec)).isExecutable(), qPrintable(exec));
    const QString icon = entry.value(QStringLiteral("Icon"));
    QVERIFY2(QFile::exists(installed(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(icon))),
        qPrintable(icon));

    QXmlStreamReader svg(readFile(installed(QStringLiteral("share/icons/hicolor/scalable/apps/orvatext.svg"))));
    QVERIFY(svg.readNextStartElement());
    QCOMPARE(svg.name(), QLatin1String("svg"));
    // The reader reports malformed XML only when it gets there, so the whole document is read. An
    // error also makes atEnd() true, which ends the loop.
    while (!svg.atEnd())
        svg.readNext();
    QVERIFY2(!svg.hasError(), qPrintable(svg.errorString()));
}

void TestE2eInstall::desktopEntryOpensLanguageFiles()
{
    // Debian's own judges: desktop-file-validate, and update-mime-database,
    // which refuses a package file it cannot read.
    const QString desktop = installed(QStringLiteral("share/applications/orvatext.desktop"));
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(QStringLiteral("desktop-file-validate"), { desktop });
    QVERIFY2(validate.waitForFinished(kStepMs), "desktop-file-validate did not finish");
    const QString report = QString::fromLocal8Bit(validate.readAll());
    QVERIFY2(validate.exitStatus() == QProcess::NormalExit && validate.exitCode() == 0, qPrintable(report));
    QVERIFY2(!report.contains(QStringLiteral("error:")), qPrintable(report));

    const QHash<QString, QString> entry = desktopEntry(desktop);
    // %f stands for a single file, so a desktop passes the editor one document per start.
    QCOMPARE(entry.value(QStringLiteral("Exec")), QStringLiteral("orvatext %f"));
    QCOMPARE(entry.value(QStringLiteral("MimeType")), QStringLiteral("application/x-orva-language;"));

    // The type's database is built in a copy, so the installed tree stays as
    // installed; a data folder of its own keeps the tool from noting that the
    // copy is nowhere applications look.
    QTemporaryDir data;
    const QDir mime(data.filePath(QStringLiteral("mime")));
    // QFile::copy() doesn't create directories, so the packages folder must exist first;
    // update-mime-database also reads its input from there.
    QVERIFY(QDir().mkpath(mime.filePath(QStringLiteral("packages"))));
    QVERIFY(QFile::copy(installed(QStringLiteral("share/mime/packages/orvatext.xml")),
        mime.filePath(QStringLiteral("packages/orvatext.xml"))));
    QProcess update;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    update.setProcessEnvironment(env);
    update.setProcessChannelMode(QProcess::MergedChannels);
    update.start(QStringLiteral("update-mime-database"), { mime.path() });
    QVERIFY2(update.waitForFinished(kStepMs), "update-mime-database did not finish");
    const QString updateReport = QString::fromLocal8Bit(update.readAll());
    QVERIFY2(update.exitStatus() == QProcess::NormalExit && update.exitCode() == 0, qPrintable(updateReport));
    // Stricter than the exit code: a mere warning from the tool fails the test as well.
    QVERIFY2(updateReport.trimmed().isEmpty(), qPrintable(updateReport));
    QVERIFY(QFile::exists(mime.filePath(QStringLiteral("application/x-orva-language.xml"))));
    // A globs2 line is weight:type:pattern, for example "50:application/x-orva-language:*.lng";
    // the search leaves the weight out.
    QVERIFY(readFile(mime.filePath(QStringLiteral("globs2"))).contains("application/x-orva-language:*.lng"));
}

void TestE2eInstall::installedEditorFindsItsHelp()
{
    XSession x;
    QVERIFY2(x.start(), qPrintable(x.error()));
    // Both watches are set before the editor starts, so no open can be missed. Each needs its file
    // to exist, so the build directory must hold its own copy of the help document.
    OpenWatch installedHelp(installed(kHelpDocument));
    QVERIFY(installedHelp.isValid());
    OpenWatch buildHelp(QStringLiteral(BUILD_DIR "/") + kHelpDocument);
    QVERIFY(buildHelp.isValid());

    QProcess &editor = x.launch(installed(QStringLiteral("bin/orvatext")));
    QVERIFY2(editor.state() == QProcess::Running, qPrintable(editor.errorString()));
    const QString mainWindow = x.waitForWindow(editor, kMainCaption);
    QVERIFY2(!mainWindow.isEmpty(), qPrintable(x.describe(editor)));

    // Help > ORVA Text Editor Help, the menu's only item.
    QVERIFY2(x.chooseFromMenu(editor, mainWindow, QStringLiteral("h"), { QStringLiteral("Return") }),
        qPrintable(x.describe(editor)));
    const QString help = x.waitForWindow(editor, kHelpTitle);
    QVERIFY2(!help.isEmpty(), qPrintable(x.describe(editor)));
    QVERIFY2(installedHelp.waitForOpen(kStepMs), "the installed editor did not open the installed help document");
    // Asked only after the installed document was opened; any earlier, a "not opened" would just
    // mean that help hadn't loaded yet.
    QVERIFY2(!buildHelp.opened(), "the installed editor opened the help document of the build");
    QVERIFY2(x.screenshot(help, QStringLiteral(E2E_OUTPUT_DIR "/help-window.png")), qPrintable(x.error()));

    // Help goes on beside the editor; the editor still ends at once.
    QVERIFY2(x.chooseFromMenu(editor, mainWindow, QStringLiteral("f"), { QStringLiteral("q") }),
        qPrintable(x.describe(editor)));
    QVERIFY2(x.waitForExit(editor), qPrintable(x.describe(editor)));
    QCOMPARE(editor.exitStatus(), QProcess::NormalExit);
    QVERIFY2(editor.exitCode() == 0, qPrintable(x.describe(editor)));
}

// The test itself needs no GUI application object, since the windows belong to the editor, a
// separate process.
QTEST_GUILESS_MAIN(TestE2eInstall)
#include "tst_e2e_install.moc"
