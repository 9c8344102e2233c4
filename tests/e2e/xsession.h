#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace orva::e2e {

// How long one step may take before it counts as not having happened. Waits
// end as soon as the step is seen, so this only bounds a failing run; it is
// generous because a sanitizer build on a busy machine is many times slower.
inline constexpr int kStepMs = 30000;

// A private X server (Xvfb on a display number it picks itself), the
// programs started on it, and a pair of hands on it (xdotool). Everything
// started here ends with the session, also when a test fails half-way.
class XSession {
public:
    XSession();
    ~XSession();
    XSession(const XSession &) = delete;
    XSession &operator=(const XSession &) = delete;

    // Starts the X server; false with error() saying why.
    bool start();
    const QString &error() const { return m_error; }
    const QString &display() const { return m_display; }

    // Starts a program on the display with the C.UTF-8 locale and a private
    // home for settings and caches, so that nothing of the user's desktop
    // (configuration, session bus, scaling) reaches it. Output is collected
    // for failure reports.
    QProcess &launch(const QString &program, const QStringList &args = {}, const QString &workingDir = {});
    // The environment launch() gives a program.
    QProcessEnvironment programEnvironment() const;

    // The visible windows of the process.
    QStringList visibleWindows(qint64 pid);
    QString windowName(const QString &id);
    // Waits until the program shows a window with exactly this title; its id,
    // or empty with error() saying why. A program that ends fails at once.
    QString waitForWindow(QProcess &program, const QString &title, int ms = kStepMs);
    // Waits until the program shows a window that is not among known (a menu
    // or other popup); its id, or empty.
    QString waitForNewWindow(QProcess &program, const QStringList &known, int ms = kStepMs);
    bool waitForWindowHidden(const QString &id, int ms = kStepMs);
    bool isVisible(const QString &id);
    // The last error, the program's windows with their titles, and its
    // output: what a failure report needs.
    QString describe(QProcess &program);

    // Gives the window the keyboard focus; there is no window manager to do it.
    bool focus(const QString &id);
    // Key sequences in xdotool's notation ("alt+f", "Return"), sent in order.
    bool key(const QStringList &sequences);
    bool type(const QString &text);
    // Opens a menu of the window by its access key (alt+accessKey), waits
    // until it is shown, sends the keys that choose an item, and waits until
    // the menu has closed.
    bool chooseFromMenu(QProcess &program, const QString &window, const QString &accessKey, const QStringList &keys);
    // The window's content as a PNG file.
    bool screenshot(const QString &id, const QString &path);

    // Waits for the process to end; false with error() when it has not.
    bool waitForExit(QProcess &program, int ms = kStepMs);

private:
    bool runTool(const QString &program, const QStringList &args, QByteArray *out = nullptr);
    bool xdotool(const QStringList &args, QByteArray *out = nullptr);
    bool hasEnded(QProcess &program);
    void stop(QProcess &process);

    QTemporaryDir m_home;
    QProcess m_server;
    QString m_display;
    QString m_error;
    std::vector<std::unique_ptr<QProcess>> m_programs;
};

} // namespace orva::e2e
