/*
 * Runs programs on a private Xvfb display and drives them through command-line tools. start() has
 * to succeed first, because it fills m_display, which programEnvironment() and runTool() hand on
 * as DISPLAY. launch() keeps its processes in m_programs, and the destructor ends those before the
 * server. Window lookups, keys and grabs go through runTool(), one short-lived process per call,
 * and the waits poll by repeating such lookups. A failing call leaves its reason in m_error, where
 * a later failure replaces it.
 */
#include "xsession.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QThread>

namespace orva::e2e {

namespace {

constexpr int kPollMs = 50;
// Applied twice in stop(), after the polite request and after the kill, so one stubborn process
// can take 10 seconds.
constexpr int kStopMs = 5000;
constexpr int kSettleMs = 5000;
constexpr int kSettlePollMs = 150;
// What a failure report shows of a program's output.
constexpr qsizetype kOutputTail = 4000;

// Empty when the program is not in PATH; start() turns that into a message.
QString found(const QString &program)
{
    return QStandardPaths::findExecutable(program);
}

} // namespace

XSession::XSession() = default;

XSession::~XSession()
{
    // The programs end while their display still exists; an X client whose server vanishes dies
    // with an error of its own. The temporary folder is a member, so it is removed only after this
    // body.
    for (auto &program : m_programs)
        stop(*program);
    stop(m_server);
}

bool XSession::start()
{
    // Checked up front, so that a missing tool is reported by name and not as some later step that
    // failed.
    for (const char *tool : { "Xvfb", "xdotool", "import" }) {
        if (found(QString::fromLatin1(tool)).isEmpty()) {
            m_error = QStringLiteral("%1 is not installed (scripts/setup.sh installs it)").arg(QLatin1String(tool));
            return false;
        }
    }
    if (!m_home.isValid()) {
        m_error = QStringLiteral("no temporary folder: %1").arg(m_home.errorString());
        return false;
    }
    // The same four names are used in programEnvironment(); a change here has to be made there
    // too.
    for (const char *dir : { "runtime", "config", "cache", "data" })
        QDir(m_home.path()).mkpath(QString::fromLatin1(dir));
    // The XDG rules ask for a runtime folder that only its owner can enter, mode 0700.
    QFile::setPermissions(m_home.filePath(QStringLiteral("runtime")),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // -displayfd: the server takes the first free display number and writes it to its standard output.
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    // The number comes on standard output, so the channels stay separate and server messages
    // cannot mix with it. With -noreset the server keeps its state when the last client
    // disconnects, which happens whenever a tool runs before any program is up.
    m_server.start(found(QStringLiteral("Xvfb")),
        { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
            QStringLiteral("1280x1024x24"), QStringLiteral("-dpi"), QStringLiteral("96"), QStringLiteral("-nolisten"),
            QStringLiteral("tcp"), QStringLiteral("-noreset") });
    if (!m_server.waitForStarted(kStepMs)) {
        m_error = QStringLiteral("Xvfb did not start: %1").arg(m_server.errorString());
        return false;
    }
    QByteArray number;
    const QDeadlineTimer deadline(kStepMs);
    // The number may arrive in pieces, "9" and then "9\n"; only the line end shows that it is
    // complete.
    while (!number.endsWith('\n')) {
        if (m_server.state() != QProcess::Running || deadline.hasExpired()) {
            m_error = QStringLiteral("Xvfb gave no display number: %1")
                          .arg(QString::fromLocal8Bit(m_server.readAllStandardError().right(kOutputTail)));
            return false;
        }
        // Short waits let the loop notice a server that has died well before the deadline.
        m_server.waitForReadyRead(kPollMs);
        number += m_server.readAllStandardOutput();
    }
    // "99\n" becomes ":99".
    m_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    return true;
}

QProcessEnvironment XSession::programEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // These would let the user's language, scaling, theme or session into the program. XAUTHORITY
    // and WAYLAND_DISPLAY belong to the user's own display, not to this one.
    for (const char *name : { "LANG", "LANGUAGE", "LC_CTYPE", "LC_MESSAGES", "QT_SCALE_FACTOR",
             "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING", "QT_FONT_DPI",
             "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "SESSION_MANAGER", "WAYLAND_DISPLAY", "XAUTHORITY" })
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The editor takes code page 1252 for this locale.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
    // In a sanitizer build: the X keyboard library hands a string to
    // strndup that strict string checks take for an overflow.
    const QString asanOptions = env.value(QStringLiteral("ASAN_OPTIONS"));
    // Options already set are kept and joined with a colon: "a=1" becomes "a=1:suppressions=" and
    // the file. The macro has to be a string literal, as it is joined to the text at compile time.
    env.insert(QStringLiteral("ASAN_OPTIONS"),
        (asanOptions.isEmpty() ? QString() : asanOptions + QLatin1Char(':'))
            + QStringLiteral("suppressions=" E2E_ASAN_SUPPRESSIONS));
    // No session bus: nothing of the user's desktop session is reached.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
        QStringLiteral("unix:path=") + m_home.filePath(QStringLiteral("no-session-bus")));
    return env;
}

// The reference stays valid when further programs are launched, because the vector holds pointers
// and only these move when it grows. A program that cannot be started is returned as well; it is
// not running, so the waits report it as ended.
QProcess &XSession::launch(const QString &program, const QStringList &args, const QString &workingDir)
{
    auto process = std::make_unique<QProcess>();
    process->setWorkingDirectory(workingDir.isEmpty() ? m_home.path() : workingDir);
    process->setProcessEnvironment(programEnvironment());
    // One channel, so describe() finds error messages and normal output together in the order they
    // came.
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start(program, args);
    process->waitForStarted(kStepMs);
    m_programs.push_back(std::move(process));
    return *m_programs.back();
}

// False when the tool cannot start, hangs, crashes or exits with a code other than 0, with the
// reason in m_error. Only DISPLAY differs from the test's own environment here; the private
// folders are for launched programs.
bool XSession::runTool(const QString &program, const QStringList &args, QByteArray *out)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    tool.setProcessEnvironment(env);
    tool.start(found(program), args);
    if (!tool.waitForFinished(kStepMs) || tool.exitStatus() != QProcess::NormalExit) {
        // Built before kill(), since killing the tool changes what errorString() says.
        m_error = QStringLiteral("%1 %2 did not finish: %3").arg(program, args.join(u' '), tool.errorString());
        tool.kill();
        tool.waitForFinished(kStopMs);
        return false;
    }
    // Handed out before the exit code is looked at, so a caller can use the output of a tool that
    // reports failure.
    if (out)
        *out = tool.readAllStandardOutput();
    if (tool.exitCode() != 0) {
        m_error = QStringLiteral("%1 %2 failed: %3")
                      .arg(program, args.join(u' '), QString::fromLocal8Bit(tool.readAllStandardError()).trimmed());
        return false;
    }
    return true;
}

bool XSession::xdotool(const QStringList &args, QByteArray *out)
{
    return runTool(QStringLiteral("xdotool"), args, out);
}

// The ids come one to a line; no match gives an empty list. A search without a match also writes
// to m_error, so callers set or restore their own message afterwards.
QStringList XSession::visibleWindows(qint64 pid)
{
    QByteArray out;
    // xdotool search fails when it finds nothing, which is an answer here.
    xdotool(
        { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid) },
        &out);
    return QString::fromLatin1(out).split(u'\n', Qt::SkipEmptyParts);
}

QString XSession::windowName(const QString &id)
{
    QByteArray out;
    if (!xdotool({ QStringLiteral("getwindowname"), id }, &out))
        return {};
    // Only the line end added by xdotool goes; blanks at the end of the title stay, since
    // waitForWindow() compares exactly.
    if (out.endsWith('\n'))
        out.chop(1);
    return QString::fromUtf8(out);
}

// A window that no longer exists makes xwininfo fail and so counts as not visible, which is what
// waitForWindowHidden() needs for a menu that is destroyed on closing.
bool XSession::isVisible(const QString &id)
{
    QByteArray out;
    if (!runTool(QStringLiteral("xwininfo"), { QStringLiteral("-id"), id }, &out))
        return false;
    return out.contains("IsViewable");
}

QString XSession::waitForWindow(QProcess &program, const QString &title, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!hasEnded(program)) {
        for (const QString &id : visibleWindows(program.processId())) {
            if (windowName(id) == title)
                return id;
        }
        // Tested after a look at the windows, so even a wait of 0 ms looks once at a running
        // program.
        if (deadline.hasExpired()) {
            m_error = QStringLiteral("no window \"%1\" within %2 s").arg(title).arg(ms / 1000);
            return {};
        }
        QThread::msleep(kPollMs);
    }
    m_error = QStringLiteral("the program ended before it showed \"%1\"").arg(title);
    return {};
}

// The known list has to be taken before the action that opens the window; taken later, it could
// already hold the new id and the wait would run out.
QString XSession::waitForNewWindow(QProcess &program, const QStringList &known, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!hasEnded(program)) {
        for (const QString &id : visibleWindows(program.processId())) {
            if (!known.contains(id))
                return id;
        }
        if (deadline.hasExpired()) {
            m_error = QStringLiteral("no menu or other new window within %1 s").arg(ms / 1000);
            return {};
        }
        QThread::msleep(kPollMs);
    }
    m_error = QStringLiteral("the program ended before it showed a menu");
    return {};
}

bool XSession::waitForWindowHidden(const QString &id, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (isVisible(id)) {
        if (deadline.hasExpired()) {
            // windowName() runs before the assignment, so an error it leaves is replaced by this
            // message.
            m_error = QStringLiteral("window \"%1\" still shown after %2 s").arg(windowName(id)).arg(ms / 1000);
            return false;
        }
        QThread::msleep(kPollMs);
    }
    return true;
}

QString XSession::describe(QProcess &program)
{
    // The lookups below can overwrite m_error, and the report is about the failure that came
    // before them.
    const QString error = m_error;
    QString state;
    QStringList windows;
    if (hasEnded(program)) {
        state = program.exitStatus() == QProcess::NormalExit
            ? QStringLiteral("ended with exit code %1").arg(program.exitCode())
            : QStringLiteral("crashed");
    } else {
        state = QStringLiteral("running");
        for (const QString &id : visibleWindows(program.processId()))
            windows.append(QStringLiteral("\"%1\"").arg(windowName(id)));
    }
    m_error = error;
    // Reading empties the buffer: a second report shows only output that came since.
    const QString output = QString::fromLocal8Bit(program.readAll().right(kOutputTail)).trimmed();
    // One arg() call fills all four places in a single pass, so a "%1" within the program's output
    // is left as it is.
    return QStringLiteral("%1\n  program: %2; windows shown: %3\n  its output: %4")
        .arg(error, state, windows.isEmpty() ? QStringLiteral("none") : windows.join(QStringLiteral(", ")),
            output.isEmpty() ? QStringLiteral("none") : output);
}

bool XSession::focus(const QString &id)
{
    return xdotool({ QStringLiteral("windowfocus"), QStringLiteral("--sync"), id });
}

bool XSession::key(const QStringList &sequences)
{
    return xdotool(QStringList { QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("20") } + sequences);
}

bool XSession::type(const QString &text)
{
    return xdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text });
}

bool XSession::chooseFromMenu(
    QProcess &program, const QString &window, const QString &accessKey, const QStringList &keys)
{
    // Taken before the key is sent, so that the menu is the only window expected to be new.
    const QStringList before = visibleWindows(program.processId());
    if (!focus(window) || !key({ QStringLiteral("alt+") + accessKey }))
        return false;
    // The menu is a window of its own; the keys are meant for it.
    const QString menu = waitForNewWindow(program, before);
    if (menu.isEmpty())
        return false;
    return key(keys) && waitForWindowHidden(menu);
}

bool XSession::screenshot(const QString &id, const QString &path)
{
    // A window may still be drawing what the last keys changed: grab until
    // two grabs in a row agree, for a while at most.
    QByteArray grab;
    // Empty at first, so the first grab matches nothing and normally at least two are made, 150 ms
    // apart.
    QByteArray previous;
    const QDeadlineTimer deadline(kSettleMs);
    for (;;) {
        // PPM holds little more than the size and the raw pixels, so equal pictures are equal
        // bytes and can be compared directly.
        if (!runTool(QStringLiteral("import"), { QStringLiteral("-window"), id, QStringLiteral("ppm:-") }, &grab))
            return false;
        // At the deadline the latest grab is used even if the window is still changing.
        if (grab == previous || deadline.hasExpired())
            break;
        previous = grab;
        QThread::msleep(kSettlePollMs);
    }
    const QImage image = QImage::fromData(grab, "PPM");
    if (image.isNull() || !image.save(path, "PNG")) {
        m_error = QStringLiteral("could not save the picture of window %1 as %2").arg(id, path);
        return false;
    }
    return true;
}

bool XSession::waitForExit(QProcess &program, int ms)
{
    // The state is tested first because waitForFinished() returns false for a process that has
    // already ended.
    if (program.state() == QProcess::NotRunning || program.waitForFinished(ms))
        return true;
    m_error = QStringLiteral("the program did not end within %1 s").arg(ms / 1000);
    return false;
}

bool XSession::hasEnded(QProcess &program)
{
    // Also collects the state change and output that no event loop has picked up.
    return program.state() == QProcess::NotRunning || program.waitForFinished(0);
}

// Asks first, so a program can clean up, and kills it only when it does not end in time.
void XSession::stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(kStopMs)) {
        process.kill();
        process.waitForFinished(kStopMs);
    }
}

} // namespace orva::e2e
