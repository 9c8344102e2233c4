#include "atomicfile.h"

#include "backup.h"
#include "languageerror.h"
#include "nativepath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <limits>
#include <utility>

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
    if (ops.statvfs(nativePath(path).constData(), &info) != 0)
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
QString whyNotOpened(const QString &target, const QString &reason)
{
    const QString folder = QFileInfo(target).absolutePath();
    if (!pathExists(folder))
        return QStringLiteral("the folder %1 does not exist").arg(shownPath(folder));
    if (!isFolder(folder))
        return QStringLiteral("%1 is not a folder").arg(shownPath(folder));
    QByteArray probe = nativePath(folder) + "/.orvatext-XXXXXX";
    const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("the folder %1 cannot be written (%2)").arg(shownPath(folder), systemReason(errno));
    ::close(fd);
    ::unlink(probe.constData());
    return reason;
}

// The file a name leads to through its links, as QSaveFile finds it: the
// link stays, the file it leads to is replaced. A link that leads nowhere
// leads to the name it holds.
QString linkTargetOf(const QString &path)
{
    QString at = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info { };
        if (!lstatPath(at, info) || !S_ISLNK(info.st_mode))
            return at;
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlink(nativePath(at).constData(), target.data(), size_t(target.size()));
        if (length < 0 || length >= target.size())
            return at;
        target.truncate(length);
        const QString next = pathFromNative(target);
        at = QDir::isAbsolutePath(next) ? next : QFileInfo(at).absolutePath() + u'/' + next;
    }
    return at;
}

// A name in the folder for a temporary file; the one making it makes sure it
// is not taken.
QByteArray temporaryName(const QByteArray &folder)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray name = folder + "/.orvatext-save-";
    for (int i = 0; i < 8; ++i)
        name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
    return name;
}

} // namespace

AtomicFileWriter::AtomicFileWriter(const QString &path, const FileSystemOps &ops)
    : m_path(path)
    , m_ops(ops)
{
    // The C library would cut the name at a NUL and write another file.
    if (path.contains(QChar(0)))
        throw LanguageError(QStringLiteral("Cannot write %1: a file name cannot hold a NUL character")
                                .arg(shownPath(QString(path).replace(QChar(0), QStringLiteral("\\0")))));
    const QString shown = shownPath(path);
    struct stat earlier { };
    const bool exists = statPath(path, earlier);
    if (exists && S_ISDIR(earlier.st_mode))
        throw LanguageError(QStringLiteral("Cannot write %1: it is a folder").arg(shown));
    // The new file takes the old one's place by a rename, which would put
    // a plain file where a device or a pipe was.
    if (exists && !S_ISREG(earlier.st_mode))
        throw LanguageError(QStringLiteral("Cannot write %1: it is not a file").arg(shown));
    // Replacing a file goes through a rename, which would succeed even on a
    // read-only file; such a file is refused as a direct write would be.
    if (exists && !(earlier.st_mode & S_IWUSR))
        throw LanguageError(QStringLiteral("Cannot write %1: the file is read-only").arg(shown));
    if (exists) {
        m_replaces = true;
        m_owner = earlier.st_uid;
        m_group = earlier.st_gid;
        m_mode = earlier.st_mode & 07777;
    }
    m_target = linkTargetOf(path);

    if (holdsForeignBytes(path) || holdsForeignBytes(m_target)) {
        openTemporary(m_target);
        return;
    }
    m_file = std::make_unique<QSaveFile>(path);
    if (!m_file->open(QIODevice::WriteOnly))
        throw LanguageError(
            QStringLiteral("Cannot write %1: %2").arg(shown, whyNotOpened(m_target, m_file->errorString())));
}

// QSaveFile cannot open a name that is not UTF-8: the temporary is made as
// it makes its own, in the folder of the file it replaces, so that the
// rename at commit() cannot cross a file system. Where the file system can,
// it has no name until commit() (O_TMPFILE), so that a writer killed before
// leaves nothing; elsewhere its name is made exclusively. Until commit() it
// has the mode of a new file, or the owner's alone when it replaces one
// whose mode it takes then.
void AtomicFileWriter::openTemporary(const QString &target)
{
    const QByteArray folder = nativePath(QFileInfo(target).absolutePath());
    const mode_t mode = m_replaces ? 0600 : 0666;
    m_fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (m_fd >= 0)
        return;
    int systemError = EEXIST;
    for (int attempt = 0; attempt < 100 && systemError == EEXIST; ++attempt) {
        const QByteArray name = temporaryName(folder);
        m_fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (m_fd >= 0) {
            m_temporary = name;
            return;
        }
        systemError = errno;
    }
    throw LanguageError(
        QStringLiteral("Cannot write %1: %2").arg(shownPath(m_path), whyNotOpened(target, systemReason(systemError))));
}

// A file without a name (O_TMPFILE) gets one beside its target, from which
// it is renamed.
void AtomicFileWriter::nameTemporary()
{
    const QByteArray folder = nativePath(QFileInfo(m_target).absolutePath());
    const QByteArray descriptor = "/proc/self/fd/" + QByteArray::number(m_fd);
    int systemError = EEXIST;
    for (int attempt = 0; attempt < 100 && systemError == EEXIST; ++attempt) {
        const QByteArray name = temporaryName(folder);
        if (::linkat(AT_FDCWD, descriptor.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
            m_temporary = name;
            return;
        }
        systemError = errno;
    }
    failWith(systemError);
}

AtomicFileWriter::~AtomicFileWriter()
{
    cancel();
}

int AtomicFileWriter::handle() const
{
    return m_file ? m_file->handle() : m_fd;
}

void AtomicFileWriter::cancel()
{
    if (m_file) {
        m_file->cancelWriting();
        return;
    }
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_temporary.clear();
}

void AtomicFileWriter::setMode(mode_t mode)
{
    m_mode = mode & 07777;
    m_modeSet = true;
    // At once: the bytes never lie in the folder under a wider mode.
    if (::fchmod(handle(), m_mode) != 0)
        failWith(errno);
}

void AtomicFileWriter::write(QByteArrayView bytes)
{
    errno = 0;
    if (m_file) {
        if (m_file->write(bytes.data(), bytes.size()) != bytes.size())
            fail();
        return;
    }
    for (qsizetype at = 0; at < bytes.size();) {
        const ssize_t written = ::write(m_fd, bytes.data() + at, size_t(bytes.size() - at));
        if (written < 0 && errno != EINTR)
            fail();
        at += std::max<ssize_t>(written, 0);
    }
}

void AtomicFileWriter::fail()
{
    // A write cut short leaves Qt without a reason; errno still holds it.
    failWith(errno);
}

void AtomicFileWriter::failWith(int systemError)
{
    const QString reason = systemError != 0 || !m_file ? systemReason(systemError) : m_file->errorString();
    cancel();
    const LanguageError error(QStringLiteral("Cannot write %1: %2").arg(shownPath(m_path), reason));
    if (systemError == ENOSPC || systemError == EDQUOT)
        throw DiskFull(error);
    throw error;
}

void AtomicFileWriter::keepOwnerAndMode()
{
    if (!m_replaces && !m_modeSet)
        return;
    const int fd = handle();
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
    // The folder the rename happened in: through a link, the folder of the
    // file it leads to, not the link's.
    const QByteArray folder = nativePath(QFileInfo(m_target).absolutePath());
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
                            .arg(shownPath(m_path), reason))
        .withCause(QStringLiteral("The file is saved, but the system could not confirm that it is safely on disk "
                                  "(%1). Save again to be sure.")
                       .arg(reason));
}

void AtomicFileWriter::commit()
{
    // QSaveFile::commit() does not see a failure of its final flush (a full
    // disk) and would put the cut-off file in place: flush and check first.
    errno = 0;
    if (m_file && !m_file->flush())
        fail();
    keepOwnerAndMode();
    // QSaveFile syncs too but does not say when that fails; a file not
    // safely on disk must not take the earlier one's place.
    if (m_ops.fsync(handle()) != 0)
        failWith(errno);
    if (m_backup && m_replaces) {
        try {
            makeBackup(m_path, *m_backup, m_ops);
        } catch (const LanguageError &error) {
            cancel();
            throw BackupFailed(error);
        }
    }
    if (m_file) {
        if (!m_file->commit())
            throw LanguageError(QStringLiteral("Cannot write %1: %2").arg(shownPath(m_path), m_file->errorString()));
    } else {
        if (m_temporary.isEmpty())
            nameTemporary();
        const int fd = std::exchange(m_fd, -1);
        if (::close(fd) != 0)
            failWith(errno);
        if (::rename(m_temporary.constData(), nativePath(m_target).constData()) != 0)
            failWith(errno);
        m_temporary.clear();
    }
    syncFolder();
}

int otherNamesOf(const QString &path)
{
    struct stat info { };
    if (!statPath(path, info) || !S_ISREG(info.st_mode) || info.st_nlink < 2)
        return 0;
    return int(std::min<nlink_t>(info.st_nlink - 1, nlink_t(std::numeric_limits<int>::max())));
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
