#pragma once

// A named pipe with a writer in a thread of its own, for readers that must
// refuse a pipe or stop reading one. The writer waits for a reader without
// blocking, so that a reader that never opens the pipe ends the test as
// quickly as one that does.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orva::testing {

// How the writer goes about it, beyond the bytes.
struct FifoPace {
    // Waited before the writer opens the pipe; as long as the writer lives
    // when negative, so that the pipe has no writer.
    std::chrono::milliseconds late { 0 };
    // Once all is written, the pipe stays open until the writer ends.
    bool holdOpen = false;
};

class FifoWriter {
public:
    // Once a reader opens the pipe: head, then fill bytes up to total bytes
    // in all (without end when total is negative).
    FifoWriter(const QString &path, QByteArray head, char fill, qint64 total, FifoPace pace = {})
        : FifoWriter(QFile::encodeName(path), std::move(head), fill, total, pace)
    {
    }

    // The pipe named by the bytes of its name, which need not be UTF-8.
    FifoWriter(const QByteArray &path, QByteArray head, char fill, qint64 total, FifoPace pace = {})
        : m_path(path)
        , m_head(std::move(head))
        , m_fill(fill)
        , m_total(total)
        , m_pace(pace)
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
        const auto until = std::chrono::steady_clock::now() + m_pace.late;
        while (!m_stop && (m_pace.late.count() < 0 || std::chrono::steady_clock::now() < until))
            ::usleep(1000);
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
        while (m_pace.holdOpen && !m_stop)
            ::usleep(1000);
        ::close(fd);
    }

    QByteArray m_path;
    QByteArray m_head;
    char m_fill;
    qint64 m_total;
    FifoPace m_pace;
    bool m_made;
    std::atomic<bool> m_stop { false };
    std::atomic<qint64> m_written { 0 };
    std::thread m_thread;
};

// Ends the test process with a message when the work it watches is not over
// in time, so that a reader that waits for ever fails the test instead of
// hanging the suite.
class Watchdog {
public:
    Watchdog(const char *what, std::chrono::seconds limit)
        : m_thread([this, what, limit] {
            std::unique_lock lock(m_mutex);
            if (!m_over.wait_for(lock, limit, [this] { return m_done; }))
                qFatal("%s did not end within %lld s", what, static_cast<long long>(limit.count()));
        })
    {
    }

    ~Watchdog()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_over.notify_all();
        m_thread.join();
    }

    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_over;
    bool m_done = false;
    std::thread m_thread;
};

} // namespace orva::testing
