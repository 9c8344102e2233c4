#include "diskchange.h"

#include "languagedocument.h"

#include "language/nativepath.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orva {

namespace {

// Far beyond any language file (a few MB): anything larger is not the file
// the document knows, and is not read to find out.
constexpr qint64 kLargestHashed = qint64(256) << 20;

} // namespace

FileIdentity fileIdentityOf(const QString &path)
{
    struct stat info {};
    if (path.isEmpty() || !statPath(path, info))
        return {};
    return { quint64(info.st_dev), quint64(info.st_ino), true };
}

QByteArray fileHashOf(const QString &path)
{
    struct stat info { };
    if (!statPath(path, info) || !S_ISREG(info.st_mode) || info.st_size > kLargestHashed)
        return {};
    // By the name's own bytes (nativepath.h); QFile reads the descriptor.
    const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return {};
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return hash.result();
}

QByteArray knownFileHash(const LanguageDocument &document)
{
    const LanguageDocument::DiskFile &known = document.diskFile();
    return known.saved ? known.sha256 : QCryptographicHash::hash(document.originalBytes(), QCryptographicHash::Sha256);
}

DiskChange diskChangeOf(const LanguageDocument &document)
{
    const LanguageDocument::DiskFile &known = document.diskFile();
    if (!document.isLoaded() || known.path.isEmpty())
        return DiskChange::None;
    struct stat info { };
    const FileIdentity now = fileIdentityOf(known.path);
    if (!now.known || !statPath(known.path, info) || !S_ISREG(info.st_mode))
        return DiskChange::Gone;
    // A save writes where the path's links lead: somewhere else now, it
    // would write into a file the document never read.
    if (!known.resolvedPath.isEmpty() && resolvedPath(known.path) != known.resolvedPath)
        return DiskChange::Replaced;
    // Another file in the same place (a save by rename, a checkout) may
    // still hold the same bytes.
    if (now == known.identity && qint64(info.st_size) == known.size && modifiedMsOf(info) == known.modifiedMs)
        return DiskChange::None;
    const QByteArray knownHash = knownFileHash(document);
    if (knownHash.isEmpty())
        return DiskChange::Changed;
    return fileHashOf(known.path) == knownHash ? DiskChange::None : DiskChange::Changed;
}

} // namespace orva
