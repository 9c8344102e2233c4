#include "privatefiles.h"

#include "nativepath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace orva {

namespace {

bool isOwnFolder(const struct stat &info)
{
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

} // namespace

bool makePrivateFolder(const QString &path, FolderOwner owner)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The folders missing on the way, the innermost first.
    QStringList missing;
    struct stat info { };
    QString at = clean;
    while (::stat(nativePath(at).constData(), &info) != 0) {
        if (errno != ENOENT)
            return false;
        missing.prepend(at);
        const QString parent = QFileInfo(at).path();
        if (parent == at)
            return false;
        at = parent;
    }
    if (!S_ISDIR(info.st_mode))
        return false;
    for (const QString &folder : std::as_const(missing)) {
        const QByteArray name = nativePath(folder);
        // Another process may make it meanwhile: theirs is taken as it is.
        if (::mkdir(name.constData(), kPrivateFolderMode) != 0) {
            if (errno != EEXIST)
                return false;
            continue;
        }
        // The umask may take bits away, never add them: set as meant.
        ::chmod(name.constData(), kPrivateFolderMode);
    }
    if (!missing.isEmpty() || owner != FolderOwner::Editor)
        return true;
    // Made by an earlier release, or by hand, with the umask's wider modes.
    if (isOwnFolder(info) && (info.st_mode & 07777) != kPrivateFolderMode)
        return ::chmod(nativePath(clean).constData(), kPrivateFolderMode) == 0;
    return true;
}

bool narrowToPrivate(const QString &path)
{
    struct stat info { };
    const QByteArray name = nativePath(path);
    if (::lstat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
        return true;
    if ((info.st_mode & 07777 & ~kPrivateFileMode) == 0)
        return true;
    return ::chmod(name.constData(), info.st_mode & 07777 & kPrivateFileMode) == 0;
}

int openPrivateFileToAppend(const QString &path)
{
    const int fd
        = ::open(nativePath(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, kPrivateFileMode);
    if (fd < 0)
        return -1;
    struct stat info { };
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()
        && (info.st_mode & 07777 & ~kPrivateFileMode) != 0)
        ::fchmod(fd, info.st_mode & 07777 & kPrivateFileMode);
    return fd;
}

} // namespace orva
