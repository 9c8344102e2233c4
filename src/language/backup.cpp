#include "backup.h"

#include "languageerror.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace orva {

namespace {

QString systemReason(int systemError)
{
    return QString::fromLocal8Bit(std::strerror(systemError));
}

[[noreturn]] void failBackup(const QString &path, const QString &backup, const QString &reason)
{
    throw LanguageError(QStringLiteral("Cannot keep a backup of %1 as %2: %3").arg(path, backup, reason))
        .withCause(QStringLiteral("The backup %1 cannot be written: %2.").arg(backup, reason));
}

// A copy of the file under a temporary name in the backup's folder, whole
// and on disk before it takes the backup's name; removed unless placed.
class TemporaryCopy {
public:
    TemporaryCopy(const QString &path, const QString &backup)
        : m_path(path)
        , m_backup(backup)
    {
        QFile source(path);
        if (!source.open(QIODevice::ReadOnly))
            failBackup(path, backup, source.errorString());
        struct stat original { };
        if (::fstat(source.handle(), &original) != 0)
            fail(errno);
        QByteArray name = QFile::encodeName(QFileInfo(backup).absolutePath()) + "/.orvatext-backup-XXXXXX";
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0)
            fail(errno);
        m_temp = name;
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
                const ssize_t written = ::write(fd, piece.constData() + at, size_t(got - at));
                if (written < 0 && errno != EINTR)
                    closeAndFail(errno);
                at += std::max<ssize_t>(written, 0);
            }
        }
        // The file's owner where the user may give it, as a save keeps it.
        if (::fchown(fd, original.st_uid, original.st_gid) != 0)
            (void)::fchown(fd, uid_t(-1), original.st_gid);
        if (::fchmod(fd, original.st_mode & 07777) != 0 || ::fsync(fd) != 0)
            closeAndFail(errno);
        if (::close(fd) != 0)
            fail(errno);
    }

    ~TemporaryCopy()
    {
        if (!m_temp.isEmpty())
            ::unlink(m_temp.constData());
    }

    TemporaryCopy(const TemporaryCopy &) = delete;
    TemporaryCopy &operator=(const TemporaryCopy &) = delete;

    // Takes the backup's place, replacing an earlier backup there.
    void replace()
    {
        if (::rename(m_temp.constData(), QFile::encodeName(m_backup).constData()) != 0)
            fail(errno);
        m_temp.clear();
        syncFolder();
    }

    // Takes the name, unless another file has it already: false then.
    bool take(const QString &name)
    {
        if (::link(m_temp.constData(), QFile::encodeName(name).constData()) != 0) {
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
    [[noreturn]] void fail(int systemError) { failBackup(m_path, m_backup, systemReason(systemError)); }

    void syncFolder()
    {
        const int fd = ::open(
            QFile::encodeName(QFileInfo(m_backup).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
        = QCryptographicHash::hash(QFile::encodeName(file.absolutePath()), QCryptographicHash::Sha1).toHex().left(8);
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
    for (const QString &name : QDir(policy.folder).entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (name.startsWith(prefix) && datedSuffix().match(QStringView(name).sliced(prefix.size())).hasMatch())
            found.append(QDir(policy.folder).filePath(name));
    }
    return found;
}

bool isFile(const QString &path)
{
    struct stat info { };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

QString makeBackup(const QString &path, const BackupPolicy &policy)
{
    if (!isFile(path))
        return {};
    if (policy.mode == BackupPolicy::Mode::Beside) {
        const QString backup = path + u'~';
        TemporaryCopy(path, backup).replace();
        return backup;
    }

    if (!QDir().mkpath(policy.folder))
        failBackup(path, policy.folder, QStringLiteral("the backup folder cannot be made"));
    const QString first = QDir(policy.folder)
                              .filePath(datedPrefix(path)
                                  + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss.zzz")));
    TemporaryCopy copy(path, first + QStringLiteral("-000~"));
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
        QFile::remove(all[i]);
    return backup;
}

QString newestBackup(const QString &path, const BackupPolicy &policy)
{
    if (policy.mode == BackupPolicy::Mode::Beside) {
        const QString backup = path + u'~';
        return isFile(backup) ? backup : QString();
    }
    const QStringList all = datedBackups(path, policy);
    return all.isEmpty() ? QString() : all.constLast();
}

} // namespace orva
