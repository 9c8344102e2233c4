#include "atomicfile.h"

#include "backup.h"
#include "languageerror.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace orva {

int FileSystemOps::fsync(int fd) const
{
    return ::fsync(fd);
}

int FileSystemOps::fchown(int fd, uid_t owner, gid_t group) const
{
    return ::fchown(fd, owner, group);
}

ssize_t FileSystemOps::write(int fd, const void *data, size_t size) const
{
    return ::write(fd, data, size);
}

int FileSystemOps::statvfs(const char *path, struct statvfs *info) const
{
    return ::statvfs(path, info);
}

bool isDiskFull(const QString &path, const FileSystemOps &ops)
{
    struct statvfs info { };
    if (ops.statvfs(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return info.f_bavail == 0 || (info.f_files > 0 && info.f_favail == 0);
}

const FileSystemOps &FileSystemOps::system()
{
    static const FileSystemOps ops;
    return ops;
}

namespace {

QString systemReason(int systemError)
{
    return QString::fromLocal8Bit(std::strerror(systemError));
}

// The user may not give the file that owner or group: the new file keeps
// what it got, as other editors do.
bool isNotPermitted(int systemError)
{
    return systemError == EPERM || systemError == EINVAL;
}

// The new bytes are written beside the file first, under a name of their
// own: a folder that takes no new file refuses the save however writable
// the file is, and the system's reason alone ("Permission denied") would
// send the translator to the file.
QString whyNotOpened(const QFileInfo &target, const QString &reason)
{
    const QString folder = target.absolutePath();
    const QFileInfo folderInfo(folder);
    if (!folderInfo.exists())
        return QStringLiteral("the folder %1 does not exist").arg(folder);
    if (!folderInfo.isDir())
        return QStringLiteral("%1 is not a folder").arg(folder);
    QTemporaryFile probe(folder + QStringLiteral("/.orvatext-XXXXXX"));
    if (!probe.open())
        return QStringLiteral("the folder %1 cannot be written (%2)").arg(folder, probe.errorString());
    return reason;
}

} // namespace

AtomicFileWriter::AtomicFileWriter(const QString &path, const FileSystemOps &ops)
    : m_path(path)
    , m_ops(ops)
{
    // The C library would cut the name at a NUL and write another file.
    if (path.contains(QChar(0)))
        throw LanguageError(QStringLiteral("Cannot write %1: a file name cannot hold a NUL character")
                                .arg(QString(path).replace(QChar(0), QStringLiteral("\\0"))));
    const QFileInfo target(path);
    if (target.isDir())
        throw LanguageError(QStringLiteral("Cannot write %1: it is a folder").arg(path));
    // The new file takes the old one's place by a rename, which would put
    // a plain file where a device or a pipe was.
    if (target.exists() && !target.isFile())
        throw LanguageError(QStringLiteral("Cannot write %1: it is not a file").arg(path));
    // Replacing a file goes through a rename, which would succeed even on a
    // read-only file; such a file is refused as a direct write would be.
    if (target.exists() && !(QFile::permissions(path) & QFileDevice::WriteOwner))
        throw LanguageError(QStringLiteral("Cannot write %1: the file is read-only").arg(path));
    struct stat earlier { };
    if (target.exists() && ::stat(QFile::encodeName(path).constData(), &earlier) == 0) {
        m_replaces = true;
        m_owner = earlier.st_uid;
        m_group = earlier.st_gid;
        m_mode = earlier.st_mode & 07777;
    }

    m_file = std::make_unique<QSaveFile>(path);
    if (!m_file->open(QIODevice::WriteOnly))
        throw LanguageError(QStringLiteral("Cannot write %1: %2").arg(path, whyNotOpened(target, m_file->errorString())));
}

AtomicFileWriter::~AtomicFileWriter() = default;

void AtomicFileWriter::setMode(mode_t mode)
{
    m_mode = mode & 07777;
    m_modeSet = true;
    // At once: the bytes never lie in the folder under a wider mode.
    if (::fchmod(m_file->handle(), m_mode) != 0)
        failWith(errno);
}

void AtomicFileWriter::write(QByteArrayView bytes)
{
    errno = 0;
    if (m_file->write(bytes.data(), bytes.size()) != bytes.size())
        fail();
}

void AtomicFileWriter::fail()
{
    // A write cut short leaves Qt without a reason; errno still holds it.
    failWith(errno);
}

void AtomicFileWriter::failWith(int systemError)
{
    const QString reason = systemError != 0 ? systemReason(systemError) : m_file->errorString();
    m_file->cancelWriting();
    const LanguageError error(QStringLiteral("Cannot write %1: %2").arg(m_path, reason));
    if (systemError == ENOSPC || systemError == EDQUOT)
        throw DiskFull(error);
    throw error;
}

void AtomicFileWriter::keepOwnerAndMode()
{
    if (!m_replaces && !m_modeSet)
        return;
    const int fd = m_file->handle();
    struct stat now { };
    if (::fstat(fd, &now) != 0)
        failWith(errno);
    if (m_replaces && (now.st_uid != m_owner || now.st_gid != m_group) && m_ops.fchown(fd, m_owner, m_group) != 0) {
        if (!isNotPermitted(errno))
            failWith(errno);
        // Anyone may give a file of their own a group they belong to.
        if (now.st_gid != m_group && m_ops.fchown(fd, uid_t(-1), m_group) != 0 && !isNotPermitted(errno))
            failWith(errno);
    }
    // Qt copies the permission bits only, and a new owner or group clears
    // the set-user and set-group bits: the whole mode is set last.
    if ((now.st_mode & 07777) != m_mode || now.st_uid != m_owner || now.st_gid != m_group) {
        if (::fchmod(fd, m_mode) != 0)
            failWith(errno);
    }
}

void AtomicFileWriter::syncFolder()
{
    const QByteArray folder = QFile::encodeName(QFileInfo(m_path).absolutePath());
    // A folder the user may write but not read cannot be opened to be
    // synced; the save stands as it would without the sync.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    const int result = m_ops.fsync(fd);
    const int systemError = errno;
    ::close(fd);
    // Some file systems cannot sync a folder at all (EINVAL): nothing to report.
    if (result == 0 || systemError == EINVAL)
        return;
    // The rename is done: the new file is what the name shows, but the
    // system has not confirmed that the rename itself is on disk.
    const QString reason = systemReason(systemError);
    throw LanguageError(QStringLiteral("%1 is saved, but the system could not confirm that its folder is "
                                       "safely on disk: %2. After a power cut the earlier file may come back; "
                                       "save again to be sure")
                            .arg(m_path, reason))
        .withCause(QStringLiteral("The file is saved, but the system could not confirm that it is safely on disk "
                                  "(%1). Save again to be sure.")
                       .arg(reason));
}

void AtomicFileWriter::commit()
{
    // QSaveFile::commit() does not see a failure of its final flush (a full
    // disk) and would put the cut-off file in place: flush and check first.
    errno = 0;
    if (!m_file->flush())
        fail();
    keepOwnerAndMode();
    // QSaveFile syncs too but does not say when that fails; a file not
    // safely on disk must not take the earlier one's place.
    if (m_ops.fsync(m_file->handle()) != 0)
        failWith(errno);
    if (m_backup && m_replaces) {
        try {
            makeBackup(m_path, *m_backup, m_ops);
        } catch (const LanguageError &error) {
            m_file->cancelWriting();
            throw BackupFailed(error);
        }
    }
    if (!m_file->commit())
        throw LanguageError(QStringLiteral("Cannot write %1: %2").arg(m_path, m_file->errorString()));
    syncFolder();
}

void writeFileAtomically(
    const QString &path, QByteArrayView bytes, Progress *progress, const FileSystemOps &ops, const BackupPolicy *backup)
{
    AtomicFileWriter file(path, ops);
    file.setBackup(backup);
    // Large files go out in pieces, so that the progress can follow them.
    constexpr qsizetype kPiece = 4 << 20;
    for (qsizetype at = 0; at < bytes.size(); at += kPiece) {
        reportProgress(progress, at, bytes.size());
        file.write(bytes.sliced(at, std::min(kPiece, bytes.size() - at)));
    }
    file.commit();
}

} // namespace orva
