#include "fileinput.h"

#include "nativepath.h"

#include <stdexcept>

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>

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

} // namespace

PieceReadEnd readInPieces(QFile &file, QByteArray &bytes, const PieceWatch &watch, Progress *progress)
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
        bytes.resize(qsizetype(at + want));
        if (whole)
            prefault(bytes.data() + at, want);
        const qint64 read = file.read(bytes.data() + at, want);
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

QByteArray readWholeFile(
    const QString &path, Pipes pipes, const InputFailed &failed, const PieceWatch &watch, Progress *progress)
{
    const auto fail = [&](InputFailure::Reason reason, InputKind kind, const QString &systemText = {}) {
        failed({ reason, kind, systemText });
        // The caller's failed throws; should it not, nothing was read.
        throw std::logic_error("InputFailed returned");
    };
    const InputKind kind = inputKindOf(path);
    if (kind == InputKind::Folder)
        fail(InputFailure::Reason::Folder, kind);
    // A device may never end; opening a pipe waits for whatever writes to it.
    if (kind == InputKind::Device || kind == InputKind::Socket || (kind == InputKind::Pipe && pipes == Pipes::Refused))
        fail(InputFailure::Reason::NotAFile, kind);
    // Opened by the name's own bytes, which QFile cannot reach for a name
    // that is not UTF-8 (nativepath.h); QFile reads the descriptor.
    const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail(InputFailure::Reason::CannotOpen, kind, QString::fromLocal8Bit(std::strerror(errno)));
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        fail(InputFailure::Reason::CannotOpen, kind, file.errorString());
    }
    QByteArray bytes;
    switch (readInPieces(file, bytes, watch, progress)) {
    case PieceReadEnd::Complete:
        break;
    case PieceReadEnd::Failed:
        fail(InputFailure::Reason::ReadFailed, kind, file.errorString());
        break;
    case PieceReadEnd::OverLimit:
        fail(InputFailure::Reason::OverLimit, kind);
    }
    return bytes;
}

} // namespace orva
