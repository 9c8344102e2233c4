#pragma once

// A named pipe with a writer in a thread of its own, for readers that must
// refuse a pipe or stop reading one. The writer waits for a reader without
// blocking, so that a reader that never opens the pipe ends the test as
// quickly as one that does.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orva::testing {

class FifoWriter {
public:
    // Once a reader opens the pipe: head, then fill bytes up to total bytes
    // in all (without end when total is negative).
    FifoWriter(const QString &path, QByteArray head, char fill, qint64 total)
        : m_path(QFile::encodeName(path))
        , m_head(std::move(head))
        , m_fill(fill)
        , m_total(total)
        , m_made(::mkfifo(m_path.constData(), 0600) == 0)
    {
        if (m_made)
            m_thread = std::thread([this] { run(); });
    }

    ~FifoWriter()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    FifoWriter(const FifoWriter &) = delete;
    FifoWriter &operator=(const FifoWriter &) = delete;

    bool isMade() const { return m_made; }
    qint64 written() const { return m_written; }

private:
    void run()
    {
        // A reader that leaves early makes the write fail with EPIPE; the
        // signal stays with this thread, blocked.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        int fd = -1;
        while (!m_stop && (fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0)
            ::usleep(1000);
        if (fd < 0)
            return;
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        QByteArray piece = m_head;
        const QByteArray filler(64 << 10, m_fill);
        while (!m_stop && (m_total < 0 || m_written < m_total)) {
            if (piece.isEmpty())
                piece = m_total < 0 ? filler : filler.left(qMin<qint64>(filler.size(), m_total - m_written));
            const ssize_t n = ::write(fd, piece.constData(), size_t(piece.size()));
            if (n <= 0)
                break;
            m_written += n;
            piece.remove(0, n);
        }
        ::close(fd);
    }

    QByteArray m_path;
    QByteArray m_head;
    char m_fill;
    qint64 m_total;
    bool m_made;
    std::atomic<bool> m_stop { false };
    std::atomic<qint64> m_written { 0 };
    std::thread m_thread;
};

} // namespace orva::testing
