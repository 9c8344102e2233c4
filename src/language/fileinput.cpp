#include "fileinput.h"

#include "nativepath.h"

#include <stdexcept>

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace orva {

InputKind inputKindOf(const QString &path)
{
    struct stat info { };
    if (!statPath(path, info))
        return InputKind::Missing;
    if (S_ISREG(info.st_mode))
        return InputKind::RegularFile;
    if (S_ISDIR(info.st_mode))
        return InputKind::Folder;
    if (S_ISFIFO(info.st_mode))
        return InputKind::Pipe;
    if (S_ISSOCK(info.st_mode))
        return InputKind::Socket;
    return InputKind::Device;
}

QString inputKindName(InputKind kind)
{
    switch (kind) {
    case InputKind::Folder:
        return QStringLiteral("a folder");
    case InputKind::Pipe:
        return QStringLiteral("a pipe");
    case InputKind::Device:
        return QStringLiteral("a device");
    case InputKind::Socket:
        return QStringLiteral("a socket");
    case InputKind::Missing:
    case InputKind::RegularFile:
        break;
    }
    return QStringLiteral("a file");
}

namespace {

std::mutex g_pipeWaitsMutex;
PipeWaits g_pipeWaits;

} // namespace

PipeWaits pipeWaits()
{
    const std::lock_guard lock(g_pipeWaitsMutex);
    return g_pipeWaits;
}

void setPipeWaits(const PipeWaits &waits)
{
    const std::lock_guard lock(g_pipeWaitsMutex);
    g_pipeWaits = waits;
}

QString waitText(std::chrono::milliseconds wait)
{
    if (wait.count() % 1000 == 0)
        return QStringLiteral("%1 s").arg(wait.count() / 1000);
    return QStringLiteral("%1 ms").arg(wait.count());
}

namespace {

constexpr qint64 kPiece = 4 << 20;
// Read past the known size, to find the end or what the file grew by.
constexpr qint64 kProbe = 64 << 10;

// Fresh memory costs the system a fault per 4 KB page on first touch, which
// for a file of many megabytes takes longer than reading it. Large pages,
// filled in a piece at a time, cost next to nothing; a system without them
// ignores the advice.
void adviseLargePages(char *data, qint64 size)
{
#if defined(__linux__)
    constexpr quintptr kPage = 4096;
    if (size < qint64(2 << 20))
        return;
    const quintptr begin = (quintptr(data) + kPage - 1) & ~(kPage - 1);
    const quintptr end = (quintptr(data) + quintptr(size)) & ~(kPage - 1);
    madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}

void prefault(char *data, qint64 size)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    constexpr quintptr kPage = 4096;
    const quintptr begin = (quintptr(data) + kPage - 1) & ~(kPage - 1);
    const quintptr end = (quintptr(data) + quintptr(size)) & ~(kPage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}

// Whether the pipe has bytes or its end within the wait.
bool pipeReady(int fd, std::chrono::milliseconds wait)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + wait;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
        pollfd entry { fd, POLLIN, 0 };
        const int ready = ::poll(&entry, 1, int(std::max<qint64>(left.count(), 0)));
        if (ready >= 0 || errno != EINTR)
            return ready > 0;
    }
}

// What came through the pipe, once it has bytes or its end: QFile::read
// would wait until the whole piece came.
qint64 readPipe(int fd, char *data, qint64 want)
{
    for (;;) {
        const ssize_t read = ::read(fd, data, size_t(want));
        if (read >= 0 || errno != EINTR)
            return read;
    }
}

enum class PipeWait { Bytes, Whole, Stalled };

// Waits for the pipe's next bytes or its end. Once nothing came for the
// wait after a whole input and the bytes so far are whole, or for the
// stall wait in any case, the reading ends.
PipeWait awaitPipe(int fd, QByteArrayView soFar, const WholeTest &whole)
{
    const PipeWaits waits = pipeWaits();
    const std::chrono::milliseconds first = std::min(waits.afterWhole, waits.stalled);
    if (pipeReady(fd, first))
        return PipeWait::Bytes;
    if (whole && whole(soFar))
        return PipeWait::Whole;
    return pipeReady(fd, waits.stalled - first) ? PipeWait::Bytes : PipeWait::Stalled;
}

struct PipeOpen {
    int fd = -1;
    int error = 0; // errno of a failed open; 0 when no writer came
};

// Opening a pipe for reading waits until something opens it to write, and
// nothing tells whether a writer is there without that wait: it waits in a
// thread of its own. One not over in the writer wait is let go by opening
// the pipe to write here, which lets it return.
PipeOpen openPipe(const QByteArray &name, std::chrono::milliseconds wait)
{
    struct Opening {
        std::mutex mutex;
        std::condition_variable over;
        bool done = false;
        PipeOpen result;
    };
    const auto opening = std::make_shared<Opening>();
    std::thread opener([opening, name] {
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        const int error = fd < 0 ? errno : 0;
        const std::lock_guard lock(opening->mutex);
        opening->result = { fd, error };
        opening->done = true;
        opening->over.notify_all();
    });
    int released = -1;
    {
        std::unique_lock lock(opening->mutex);
        if (!opening->over.wait_for(lock, wait, [&] { return opening->done; })) {
            // A writer that comes meanwhile is read: the loop ends with
            // the open done, or with this writer in the pipe.
            while (!opening->done && released < 0) {
                lock.unlock();
                released = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (released < 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                lock.lock();
            }
        }
    }
    opener.join();
    PipeOpen result = opening->result;
    if (released >= 0) {
        ::close(released);
        if (result.fd >= 0)
            ::close(result.fd);
        return {};
    }
    return result;
}

} // namespace

PieceReadEnd readInPieces(
    QFile &file, QByteArray &bytes, const PieceWatch &watch, Progress *progress, const WholeTest &isWhole)
{
    const bool sized = !file.isSequential();
    const qint64 size = sized ? file.size() : kPipeLimit;
    bytes.clear();
    // A first small piece goes through the watch before the buffer takes the
    // whole size: an input refused at its first bytes never costs the
    // memory of its size.
    if (sized)
        bytes.reserve(qsizetype(std::min(size, kProbe) + kProbe));
    bool whole = false;
    qint64 at = 0;
    for (;;) {
        qint64 want = std::min(kPiece, kPipeLimit + 1 - at);
        if (sized) {
            if (at < size)
                reportProgress(progress, at, size);
            want = at < size ? std::min(whole ? kPiece : kProbe, size - at) : kProbe;
        }
        if (!sized) {
            switch (awaitPipe(file.handle(), QByteArrayView(bytes).first(qsizetype(at)), isWhole)) {
            case PipeWait::Bytes:
                break;
            case PipeWait::Whole:
                return PieceReadEnd::Complete;
            case PipeWait::Stalled:
                return PieceReadEnd::Stalled;
            }
        }
        bytes.resize(qsizetype(at + want));
        if (whole)
            prefault(bytes.data() + at, want);
        const qint64 read
            = sized ? file.read(bytes.data() + at, want) : readPipe(file.handle(), bytes.data() + at, want);
        bytes.truncate(qsizetype(at + std::max<qint64>(read, 0)));
        if (read < 0)
            return PieceReadEnd::Failed;
        if (read == 0)
            break;
        at += read;
        if (!sized && at > kPipeLimit)
            return PieceReadEnd::OverLimit;
        if (watch)
            watch(bytes, size);
        if (sized && !whole) {
            if (size > at) {
                bytes.reserve(qsizetype(size + kProbe));
                adviseLargePages(bytes.data(), size);
            }
            whole = true;
        }
    }
    if (sized)
        reportProgress(progress, size, size);
    return PieceReadEnd::Complete;
}

QByteArray readWholeFile(const QString &path, Pipes pipes, const InputFailed &failed, const PieceWatch &watch,
    Progress *progress, const WholeTest &isWhole)
{
    const auto fail = [&](InputFailure::Reason reason, InputKind kind, const QString &systemText = {}) {
        failed({ reason, kind, systemText });
        // The caller's failed throws; should it not, nothing was read.
        throw std::logic_error("InputFailed returned");
    };
    const InputKind kind = inputKindOf(path);
    if (kind == InputKind::Folder)
        fail(InputFailure::Reason::Folder, kind);
    // A device may never end; a pipe is read only where pipes are asked for.
    if (kind == InputKind::Device || kind == InputKind::Socket || (kind == InputKind::Pipe && pipes == Pipes::Refused))
        fail(InputFailure::Reason::NotAFile, kind);
    // Opened by the name's own bytes, which QFile cannot reach for a name
    // that is not UTF-8 (nativepath.h); QFile reads the descriptor.
    QFile file;
    if (kind == InputKind::Pipe) {
        const PipeOpen pipe = openPipe(nativePath(path), pipeWaits().writer);
        if (pipe.fd < 0 && pipe.error == 0)
            fail(InputFailure::Reason::NoWriter, kind);
        if (pipe.fd < 0)
            fail(InputFailure::Reason::CannotOpen, kind, QString::fromLocal8Bit(std::strerror(pipe.error)));
        file.open(pipe.fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle);
    } else {
        const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            fail(InputFailure::Reason::CannotOpen, kind, QString::fromLocal8Bit(std::strerror(errno)));
        if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            fail(InputFailure::Reason::CannotOpen, kind, file.errorString());
        }
    }
    QByteArray bytes;
    switch (readInPieces(file, bytes, watch, progress, isWhole)) {
    case PieceReadEnd::Complete:
        break;
    case PieceReadEnd::Failed:
        // A pipe is read past QFile, which knows nothing of its errors.
        fail(InputFailure::Reason::ReadFailed, kind,
            kind == InputKind::Pipe ? QString::fromLocal8Bit(std::strerror(errno)) : file.errorString());
        break;
    case PieceReadEnd::OverLimit:
        fail(InputFailure::Reason::OverLimit, kind);
        break;
    case PieceReadEnd::Stalled:
        fail(InputFailure::Reason::Stalled, kind);
    }
    return bytes;
}

} // namespace orva
