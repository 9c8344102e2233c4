#include "backup.h"

#include "languageerror.h"
#include "nativepath.h"
#include "privatefiles.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace orva {

namespace {

// The copy is written under this name first.
constexpr char kCopyPrefix[] = ".orvatext-backup-";
// A copy nobody holds that has not been written to for this long was left
// by an editor killed while making it. Any copy being made is locked; the
// age covers the moment between its last write and its new name, when it is
// no longer locked, and copies on file systems that do not lock.
constexpr qint64 kStaleCopySeconds = 60;

QString systemReason(int systemError)
{
    return QString::fromLocal8Bit(std::strerror(systemError));
}

[[noreturn]] void failBackup(const QString &path, const QString &backup, const QString &reason)
{
    throw LanguageError(
        QStringLiteral("Cannot keep a backup of %1 as %2: %3").arg(shownPath(path), shownPath(backup), reason))
        .withCause(QStringLiteral("The backup %1 cannot be written: %2.").arg(shownPath(backup), reason));
}

// A copy of the file under a temporary name in the backup's folder, whole
// and on disk before it takes the backup's name; removed unless placed.
class TemporaryCopy {
public:
    TemporaryCopy(const QString &path, const QString &backup, mode_t mode, const FileSystemOps &ops)
        : m_path(path)
        , m_backup(backup)
    {
        // The destructor does not run for a copy that fails half made.
        try {
            fill(mode, ops);
        } catch (...) {
            removeTemp();
            throw;
        }
    }

    ~TemporaryCopy() { removeTemp(); }

    TemporaryCopy(const TemporaryCopy &) = delete;
    TemporaryCopy &operator=(const TemporaryCopy &) = delete;

    // Takes the backup's place, replacing an earlier backup there.
    void replace()
    {
        if (::rename(m_temp.constData(), nativePath(m_backup).constData()) != 0)
            fail(errno);
        m_temp.clear();
        syncFolder();
    }

    // Takes the name, unless another file has it already: false then.
    bool take(const QString &name)
    {
        if (::link(m_temp.constData(), nativePath(name).constData()) != 0) {
            if (errno == EEXIST)
                return false;
            fail(errno);
        }
        ::unlink(m_temp.constData());
        m_temp.clear();
        syncFolder();
        return true;
    }

private:
    // mode: the copy's, or 0 for the file's own.
    void fill(mode_t mode, const FileSystemOps &ops)
    {
        const QString &path = m_path;
        const QString &backup = m_backup;
        // By the name's own bytes (nativepath.h).
        const int sourceFd = ::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC);
        if (sourceFd < 0)
            failBackup(path, backup, systemReason(errno));
        QFile source;
        if (!source.open(sourceFd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(sourceFd);
            failBackup(path, backup, source.errorString());
        }
        struct stat original { };
        if (::fstat(source.handle(), &original) != 0)
            fail(errno);
        QByteArray name = nativePath(QFileInfo(backup).absolutePath()) + '/' + kCopyPrefix + "XXXXXX";
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0)
            fail(errno);
        m_temp = name;
        // Held while the copy is written: it tells a copy being made from
        // one left by an editor that was killed making it.
        ::flock(fd, LOCK_EX | LOCK_NB);
        const auto closeAndFail = [&](int systemError) {
            ::close(fd);
            fail(systemError);
        };
        QByteArray piece(1 << 20, Qt::Uninitialized);
        for (;;) {
            const qint64 got = source.read(piece.data(), piece.size());
            if (got < 0) {
                ::close(fd);
                failBackup(m_path, m_backup, source.errorString());
            }
            if (got == 0)
                break;
            for (qint64 at = 0; at < got;) {
                const ssize_t written = ops.write(fd, piece.constData() + at, size_t(got - at));
                if (written < 0 && errno != EINTR)
                    closeAndFail(errno);
                at += std::max<ssize_t>(written, 0);
            }
        }
        // The file's owner where the user may give it, as a save keeps it.
        if (::fchown(fd, original.st_uid, original.st_gid) != 0)
            (void)::fchown(fd, uid_t(-1), original.st_gid);
        if (::fchmod(fd, mode != 0 ? mode : original.st_mode & 07777) != 0 || ::fsync(fd) != 0)
            closeAndFail(errno);
        if (::close(fd) != 0)
            fail(errno);
    }

    void removeTemp()
    {
        if (!m_temp.isEmpty())
            ::unlink(m_temp.constData());
        m_temp.clear();
    }

    [[noreturn]] void fail(int systemError) { failBackup(m_path, m_backup, systemReason(systemError)); }

    void syncFolder()
    {
        const int fd
            = ::open(nativePath(QFileInfo(m_backup).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }

    QString m_path;
    QString m_backup;
    QByteArray m_temp;
};

// Backups of files of the same name from different folders share the backup
// folder: the name carries a short mark of the file's folder too.
QString datedPrefix(const QString &path)
{
    const QFileInfo file(path);
    const QByteArray folder
        = QCryptographicHash::hash(nativePath(file.absolutePath()), QCryptographicHash::Sha1).toHex().left(8);
    return file.fileName() + u'.' + QString::fromLatin1(folder) + u'.';
}

// After the prefix: the UTC time to the millisecond and a sequence number
// for backups made within the same millisecond, fixed widths so that the
// names sort as the backups were made.
const QRegularExpression &datedSuffix()
{
    static const QRegularExpression pattern(QStringLiteral("^\\d{8}-\\d{6}\\.\\d{3}-\\d{3}~$"));
    return pattern;
}

constexpr int kSameMillisecond = 1000;

QStringList datedBackups(const QString &path, const BackupPolicy &policy)
{
    const QString prefix = datedPrefix(path);
    QStringList found;
    // By the bytes of the names, which may not be UTF-8 (nativepath.h).
    for (const QString &name : folderEntries(policy.folder)) {
        const QString file = QDir(policy.folder).filePath(name);
        if (name.startsWith(prefix) && datedSuffix().match(QStringView(name).sliced(prefix.size())).hasMatch()
            && isRegularFile(file))
            found.append(file);
    }
    return found;
}

// Copies of files that editors killed while making them left in the folder,
// each as large as its file: removed once nothing holds them and they are
// no longer written to. See kStaleCopySeconds.
void removeStaleCopies(const QString &folder)
{
    const QDir dir(folder);
    for (const QString &name : folderEntries(folder)) {
        if (!name.startsWith(QLatin1String(kCopyPrefix)))
            continue;
        const QByteArray file = nativePath(dir.filePath(name));
        const int fd = ::open(file.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info { };
        const bool stale = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()
            && std::time(nullptr) - info.st_mtime >= kStaleCopySeconds && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (stale)
            ::unlink(file.constData());
        ::close(fd);
    }
}

} // namespace

QString makeBackup(const QString &path, const BackupPolicy &policy, const FileSystemOps &ops)
{
    if (!isRegularFile(path))
        return {};
    if (policy.mode == BackupPolicy::Mode::Beside) {
        const QString backup = path + u'~';
        removeStaleCopies(QFileInfo(backup).absolutePath());
        TemporaryCopy(path, backup, 0, ops).replace();
        return backup;
    }

    // The folders made for the versions are the editor's; a folder the
    // translator chose is theirs to set.
    if (!makePrivateFolder(policy.folder, policy.ownFolder ? FolderOwner::Editor : FolderOwner::Translator))
        failBackup(path, policy.folder, QStringLiteral("the backup folder cannot be made"));
    removeStaleCopies(policy.folder);
    const QString first = QDir(policy.folder)
                              .filePath(datedPrefix(path)
                                  + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss.zzz")));
    TemporaryCopy copy(path, first + QStringLiteral("-000~"), kPrivateFileMode, ops);
    QString backup;
    for (int sequence = 0; backup.isEmpty(); ++sequence) {
        if (sequence == kSameMillisecond)
            failBackup(path, first, QStringLiteral("too many backups in the same millisecond"));
        const QString name = first + QStringLiteral("-%1~").arg(sequence, 3, 10, QLatin1Char('0'));
        if (copy.take(name))
            backup = name;
    }
    // The oldest go once more than keep are there.
    const QStringList all = datedBackups(path, policy);
    for (qsizetype i = 0; i + std::max(policy.keep, 1) < all.size(); ++i)
        ::unlink(nativePath(all[i]).constData());
    return backup;
}

QString newestBackup(const QString &path, const BackupPolicy &policy)
{
    if (policy.mode == BackupPolicy::Mode::Beside) {
        const QString backup = path + u'~';
        return isRegularFile(backup) ? backup : QString();
    }
    const QStringList all = datedBackups(path, policy);
    return all.isEmpty() ? QString() : all.constLast();
}

} // namespace orva
