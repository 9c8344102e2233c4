// The safe write's promises that only a failing system call shows: a file
// not synced never takes the earlier one's place, a folder not synced is
// reported, and the earlier file's owner and group stay. The system calls
// go through a FileSystemOps that the test scripts.

#include "asnobody.h"
#include "files.h"
#include "language/atomicfile.h"
#include "language/backup.h"
#include "language/languageerror.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

using namespace orva;
using namespace orva::testfiles;

namespace {

const QByteArray kEarlier = "the earlier bytes\n";
const QByteArray kNew = "the new bytes, longer than the earlier ones\n";



bool isFolder(int fd)
{
    struct stat info { };
    return ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
}

struct stat statOf(const QString &path)
{
    struct stat info { };
    ::stat(QFile::encodeName(path).constData(), &info);
    return info;
}

// Passes every call on to the system unless told to fail it, and notes each
// call and what the target path held when the file was synced.
class ScriptedOps : public FileSystemOps {
public:
    int fileSyncError = 0;
    int folderSyncError = 0;
    int chownError = 0; // for a change of owner
    int groupChownError = 0; // for a change of group alone
    QString watched;
    mutable QStringList calls;
    mutable QByteArray atFileSync;

    int fsync(int fd) const override
    {
        const bool folder = isFolder(fd);
        calls << (folder ? QStringLiteral("fsync folder") : QStringLiteral("fsync file"));
        if (!folder)
            atFileSync = readBytes(watched);
        return failOr(folder ? folderSyncError : fileSyncError, [fd] { return FileSystemOps::system().fsync(fd); });
    }

    int fchown(int fd, uid_t owner, gid_t group) const override
    {
        calls << QStringLiteral("fchown %1 %2").arg(owner == uid_t(-1) ? -1 : int(owner)).arg(int(group));
        return failOr(owner == uid_t(-1) ? groupChownError : chownError,
            [=] { return FileSystemOps::system().fchown(fd, owner, group); });
    }

private:
    template <typename Call> static int failOr(int error, Call call)
    {
        if (error == 0)
            return call();
        errno = error;
        return -1;
    }
};


} // namespace

class tst_AtomicFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void syncFaults_data();
    void syncFaults();
    void keepsOwnerAndGroup_data();
    void keepsOwnerAndGroup();
    void aFolderThatTakesNoFileIsNamed_data();
    void aFolderThatTakesNoFileIsNamed();
};

enum class Backup {
    None,
    Beside, // kept as de.lng~
    Blocked, // a folder holds the name de.lng~
};

// The backup, when asked for, comes after the file is synced and just before
// it takes the earlier one's place: a write that fails makes none, a backup
// that fails stops the write.
void tst_AtomicFile::syncFaults_data()
{
    QTest::addColumn<bool>("replaces"); // an earlier file is there
    QTest::addColumn<int>("fileSyncError");
    QTest::addColumn<int>("folderSyncError");
    QTest::addColumn<Backup>("backup");
    QTest::addColumn<QByteArray>("expected"); // at the path afterwards
    QTest::addColumn<QString>("message"); // empty: saved without a word

    QTest::newRow("no fault") << true << 0 << 0 << Backup::None << kNew << QString();
    QTest::newRow("no fault, new file") << false << 0 << 0 << Backup::None << kNew << QString();
    QTest::newRow("file sync fails") << true << EIO << 0 << Backup::None << kEarlier
                                     << QStringLiteral("Cannot write {path}: Input/output error");
    QTest::newRow("file sync fails, disk full") << true << ENOSPC << 0 << Backup::None << kEarlier
                                                << QStringLiteral("Cannot write {path}: No space left on device");
    QTest::newRow("file sync fails, new file") << false << EIO << 0 << Backup::None << QByteArray()
                                               << QStringLiteral("Cannot write {path}: Input/output error");
    QTest::newRow("folder sync fails")
        << true << 0 << EIO << Backup::None << kNew
        << QStringLiteral("{path} is saved, but the system could not confirm that its folder is safely on disk: "
                          "Input/output error. After a power cut the earlier file may come back; save again to be "
                          "sure");
    QTest::newRow("folder cannot be synced on this file system")
        << true << 0 << EINVAL << Backup::None << kNew << QString();
    QTest::newRow("backup") << true << 0 << 0 << Backup::Beside << kNew << QString();
    QTest::newRow("backup, new file") << false << 0 << 0 << Backup::Beside << kNew << QString();
    QTest::newRow("file sync fails: no backup either")
        << true << EIO << 0 << Backup::Beside << kEarlier << QStringLiteral("Cannot write {path}: Input/output error");
    QTest::newRow("backup fails: no save")
        << true << 0 << 0 << Backup::Blocked << kEarlier
        << QStringLiteral("Cannot keep a backup of {path} as {path}~: Is a directory");
}

void tst_AtomicFile::syncFaults()
{
    QFETCH(bool, replaces);
    QFETCH(int, fileSyncError);
    QFETCH(int, folderSyncError);
    QFETCH(Backup, backup);
    QFETCH(QByteArray, expected);
    QFETCH(QString, message);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("de.lng"));
    if (replaces)
        QVERIFY(writeBytes(path, kEarlier));
    if (backup == Backup::Blocked)
        QVERIFY(QDir().mkpath(path + QStringLiteral("~/inside")));
    const QStringList before = listing(dir.path());
    ScriptedOps ops;
    ops.fileSyncError = fileSyncError;
    ops.folderSyncError = folderSyncError;
    ops.watched = path;
    const BackupPolicy beside = BackupPolicy::beside();

    QString reported;
    try {
        writeFileAtomically(path, kNew, nullptr, ops, backup == Backup::None ? nullptr : &beside);
    } catch (const LanguageError &error) {
        reported = error.message();
    }

    QCOMPARE(reported, QString(message).replace(QStringLiteral("{path}"), path));
    QCOMPARE(readBytes(path), expected);
    // The file is synced while the earlier one still holds the name; the
    // folder after the rename, and only when the file made it.
    QCOMPARE(ops.atFileSync, replaces ? kEarlier : QByteArray());
    const bool renamed = fileSyncError == 0 && backup != Backup::Blocked;
    QStringList synced { QStringLiteral("fsync file") };
    if (renamed)
        synced << QStringLiteral("fsync folder");
    QCOMPARE(ops.calls, synced);
    // Nothing else is left behind: no temporary file, no backup of a write
    // that failed.
    QStringList after = listing(dir.path());
    if (!replaces && renamed)
        after.removeOne(QStringLiteral("de.lng"));
    if (replaces && renamed && backup == Backup::Beside) {
        QCOMPARE(readBytes(path + u'~'), kEarlier);
        after.removeOne(QStringLiteral("de.lng~"));
    }
    QCOMPARE(after, before);
}

void tst_AtomicFile::keepsOwnerAndGroup_data()
{
    QTest::addColumn<uid_t>("owner");
    QTest::addColumn<gid_t>("group");
    QTest::addColumn<int>("chownError");
    QTest::addColumn<int>("groupChownError");
    QTest::addColumn<uid_t>("keptOwner");
    QTest::addColumn<gid_t>("keptGroup");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("saves");

    const QString sync = QStringLiteral("fsync file");
    const QString folder = QStringLiteral("fsync folder");
    const QString both = QStringLiteral("fchown 12345 12345");
    const QString groupOnly = QStringLiteral("fchown -1 12345");
    QTest::newRow("another user's file") << uid_t(12345) << gid_t(12345) << 0 << 0 << uid_t(12345) << gid_t(12345)
                                         << QStringList { both, sync, folder } << true;
    QTest::newRow("another user, root's group")
        << uid_t(12345) << gid_t(0) << 0 << 0 << uid_t(12345) << gid_t(0)
        << QStringList { QStringLiteral("fchown 12345 0"), sync, folder } << true;
    QTest::newRow("root's file, another group")
        << uid_t(0) << gid_t(12345) << 0 << 0 << uid_t(0) << gid_t(12345)
        << QStringList { QStringLiteral("fchown 0 12345"), sync, folder } << true;
    QTest::newRow("own file") << uid_t(0) << gid_t(0) << 0 << 0 << uid_t(0) << gid_t(0) << QStringList { sync, folder }
                              << true;
    // As a user who may not give files away: the group still where allowed.
    QTest::newRow("owner not permitted") << uid_t(12345) << gid_t(12345) << EPERM << 0 << uid_t(0) << gid_t(12345)
                                         << QStringList { both, groupOnly, sync, folder } << true;
    QTest::newRow("neither permitted") << uid_t(12345) << gid_t(12345) << EPERM << EPERM << uid_t(0) << gid_t(0)
                                       << QStringList { both, groupOnly, sync, folder } << true;
    QTest::newRow("owner not permitted, same group")
        << uid_t(12345) << gid_t(0) << EPERM << 0 << uid_t(0) << gid_t(0)
        << QStringList { QStringLiteral("fchown 12345 0"), sync, folder } << true;
    // Any other failure is the disk's, and the save fails.
    QTest::newRow("chown fails otherwise")
        << uid_t(12345) << gid_t(12345) << EIO << 0 << uid_t(12345) << gid_t(12345) << QStringList { both } << false;
}

// Run as root, who may give a file to anyone.
void tst_AtomicFile::keepsOwnerAndGroup()
{
    QFETCH(uid_t, owner);
    QFETCH(gid_t, group);
    QFETCH(int, chownError);
    QFETCH(int, groupChownError);
    QFETCH(uid_t, keptOwner);
    QFETCH(gid_t, keptGroup);
    QFETCH(QStringList, calls);
    QFETCH(bool, saves);
    if (geteuid() != 0)
        QSKIP("Only root can make a file that belongs to another user");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("de.lng"));
    QVERIFY(writeBytes(path, kEarlier));
    const QByteArray name = QFile::encodeName(path);
    QCOMPARE(::chown(name.constData(), owner, group), 0);
    // The set-group bit, cleared by a change of owner, comes back too.
    QCOMPARE(::chmod(name.constData(), 02640), 0);
    ScriptedOps ops;
    ops.chownError = chownError;
    ops.groupChownError = groupChownError;
    ops.watched = path;

    bool saved = true;
    try {
        writeFileAtomically(path, kNew, nullptr, ops);
    } catch (const LanguageError &error) {
        saved = false;
        QCOMPARE(error.message(), QStringLiteral("Cannot write %1: Input/output error").arg(path));
    }

    QCOMPARE(saved, saves);
    QCOMPARE(ops.calls, calls);
    QCOMPARE(readBytes(path), saves ? kNew : kEarlier);
    const struct stat info = statOf(path);
    QCOMPARE(info.st_uid, keptOwner);
    QCOMPARE(info.st_gid, keptGroup);
    QCOMPARE(int(info.st_mode & 07777), 02640);
}

// The writer's complaint, or "written"; as the unprivileged user nobody when
// the test runs as root, who writes in any folder regardless of its bits.
static QString writeAsUser(const QString &path)
{
    return QString::fromUtf8(asNobody([&path]() -> QByteArray {
        try {
            AtomicFileWriter writer(path);
            writer.write(kNew);
            writer.commit();
            return "written";
        } catch (const LanguageError &error) {
            return error.message().toUtf8();
        }
    }));
}

void tst_AtomicFile::aFolderThatTakesNoFileIsNamed_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<bool>("folderExists");
    // A pattern; {dir} stands for the file's folder.
    QTest::addColumn<QString>("message");

    QTest::newRow("read-only folder, writable file")
        << true << true << "Cannot write {dir}/de\\.lng: the folder {dir} cannot be written \\(.+\\)";
    QTest::newRow("read-only folder, new file")
        << false << true << "Cannot write {dir}/de\\.lng: the folder {dir} cannot be written \\(.+\\)";
    QTest::newRow("no such folder") << false << false << "Cannot write {dir}/de\\.lng: the folder {dir} does not exist";
}

void tst_AtomicFile::aFolderThatTakesNoFileIsNamed()
{
    QFETCH(bool, fileExists);
    QFETCH(bool, folderExists);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QFile::setPermissions(dir.path(), QFile::Permissions(0x7755)));
    const QString folder = dir.filePath(QStringLiteral("work"));
    const QString path = folder + QStringLiteral("/de.lng");
    if (folderExists) {
        QVERIFY(QDir().mkpath(folder));
        if (fileExists) {
            QVERIFY(writeBytes(path, kEarlier));
            QVERIFY(QFile::setPermissions(path, QFile::Permissions(0x6666)));
        }
        QVERIFY(QFile::setPermissions(folder, QFile::Permissions(0x5555)));
    }
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const QString reported = writeAsUser(path);
    if (folderExists)
        QFile::setPermissions(folder, QFile::Permissions(0x7755));
    const QRegularExpression expected(
        QLatin1Char('^') + QString(message).replace(QStringLiteral("{dir}"), QRegularExpression::escape(folder))
        + QLatin1Char('$'));
    QVERIFY2(expected.match(reported).hasMatch(), qPrintable(reported));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    if (fileExists)
        QCOMPARE(readBytes(path), kEarlier);
}

QTEST_GUILESS_MAIN(tst_AtomicFile)
#include "tst_atomicfile.moc"
