#include "regularfile.h"

#include "nativepath.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace orva {

namespace {

InputKind kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return InputKind::RegularFile;
    if (S_ISDIR(mode))
        return InputKind::Folder;
    if (S_ISFIFO(mode))
        return InputKind::Pipe;
    if (S_ISSOCK(mode))
        return InputKind::Socket;
    return InputKind::Device;
}

} // namespace

OpenFile::~OpenFile()
{
    if (fd >= 0)
        ::close(fd);
}

// Qt's QFile cannot open without waiting: opening a FIFO by name blocks
// until a writer comes, so the file is opened here and only then handed on.
Opened openRegularFile(const QString &path, qint64 largest, OpenFile &file)
{
    // A FIFO is not opened at all, even without waiting: that would let a
    // writer waiting for a reader start, and lose what it writes once the
    // FIFO is closed unread. One put in its place after this look is
    // opened without waiting and refused by what fstat sees.
    if (inputKindOf(path) == InputKind::Pipe) {
        file.kind = InputKind::Pipe;
        return Opened::NotAFile;
    }
    file.fd = ::open(nativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (file.fd < 0) {
        file.error = errno;
        // A socket is refused by open() itself; its kind still tells why.
        file.kind = inputKindOf(path);
        return Opened::Missing;
    }
    struct stat info { };
    if (::fstat(file.fd, &info) != 0) {
        file.error = errno;
        return Opened::NotAFile;
    }
    file.kind = kindOf(info.st_mode);
    if (file.kind != InputKind::RegularFile)
        return Opened::NotAFile;
    file.size = info.st_size;
    if (file.size > largest)
        return Opened::TooLarge;
    return Opened::Yes;
}

PieceReadEnd readOpenFile(const OpenFile &file, qint64 largest, QByteArray &bytes, const PieceWatch &watch)
{
    QFile opened;
    if (!opened.open(file.fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
        return PieceReadEnd::Failed;
    // The watch sees the size of the whole as well, so a file that grows
    // past the bound is stopped at its first piece beyond it.
    const PieceWatch bounded = [&](QByteArrayView soFar, qint64 size) {
        if (soFar.size() > largest)
            throw std::length_error("larger than the bound");
        if (watch)
            watch(soFar, size);
    };
    try {
        return readInPieces(opened, bytes, bounded);
    } catch (const std::length_error &) {
        bytes.clear();
        return PieceReadEnd::OverLimit;
    }
}

} // namespace orva
