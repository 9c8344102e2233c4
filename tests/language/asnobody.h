#pragma once

#include <QByteArray>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace orva::testfiles {

// Runs the work in a child process, set up first by prepare (which may
// refuse with a report of its own); what the work reports comes back.
inline QByteArray inChild(const std::function<QByteArray()> &work,
    const std::function<const char *()> &prepare = [] { return nullptr; })
{
    int fds[2];
    if (::pipe(fds) != 0)
        return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const char *refused = prepare();
        const QByteArray report = refused ? QByteArray(refused) : work();
        (void)!::write(fds[1], report.constData(), size_t(report.size()));
        ::_exit(0);
    }
    ::close(fds[1]);
    QByteArray report;
    char buffer[1024];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, n);
    ::close(fds[0]);
    ::waitpid(pid, nullptr, 0);
    return report;
}

// Runs the work as the unprivileged user nobody when the test runs as root,
// who writes regardless of permission bits, and as itself otherwise; what the
// work reports comes back.
inline QByteArray asNobody(const std::function<QByteArray()> &work)
{
    if (geteuid() != 0)
        return work();
    return inChild(work, []() -> const char * {
        return ::setgid(65534) != 0 || ::setuid(65534) != 0 ? "could not drop to nobody" : nullptr;
    });
}

} // namespace orva::testfiles
