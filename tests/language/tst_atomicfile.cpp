// The safe write's promises that only a failing system call shows: a file
// not synced never takes the earlier one's place, a folder not synced is
// reported, and the earlier file's owner and group stay. The system calls
// go through a FileSystemOps that the test scripts.

#include "asnobody.h"
#include "files.h"
#include "language/atomicfile.h"
#include "language/backup.h"
#include "language/languageerror.h"
#include "language/nativepath.h"
#include "rawnames.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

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

// Where the descriptor leads, by the bytes of the name.
QByteArray descriptorPath(int fd)
{
    QByteArray target(4096, Qt::Uninitialized);
    const ssize_t length = ::readlink(("/proc/self/fd/" + QByteArray::number(fd)).constData(), target.data(), 4096);
    return length < 0 ? QByteArray() : target.left(length);
}

// The folder's own name, links followed.
QByteArray realFolder(const QByteArray &folder)
{
    char resolved[PATH_MAX];
    return ::realpath(folder.constData(), resolved) ? QByteArray(resolved) : QByteArray();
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
    // Each folder synced, by the bytes of its name as the system has it.
    mutable QByteArrayList syncedFolders;

    int fsync(int fd) const override
    {
        const bool folder = isFolder(fd);
        calls << (folder ? QStringLiteral("fsync folder") : QStringLiteral("fsync file"));
        if (folder)
            syncedFolders << descriptorPath(fd);
        if (!folder && !watched.isEmpty())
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
    void namesAreWrittenByTheirBytes_data();
    void namesAreWrittenByTheirBytes();
    void aFailureLeavesTheNameAsItWas_data();
    void aFailureLeavesTheNameAsItWas();
    void aKilledWriterLeavesTheFileAsItWas_data() { fileNameRows(); }
    void aKilledWriterLeavesTheFileAsItWas();
    void aSaveThroughALinkSyncsTheTargetsFolder_data();
    void aSaveThroughALinkSyncsTheTargetsFolder();
    void otherNamesAreCounted();
    void aNameNotUtf8KeepsOwnerGroupAndMode();
    void aNameNotUtf8OnAFullDiskLeavesTheFileAsItWas();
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

void tst_AtomicFile::namesAreWrittenByTheirBytes_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("replaces");
    for (const KindOfName &name : fileNames()) {
        QTest::addRow("%s, new file", name.kind) << name.name << false;
        QTest::addRow("%s, replaced", name.kind) << name.name << true;
    }
}

// The file comes out under the very bytes of its name, alone in its folder
// but for the backup beside it, with the mode and the backup a save keeps.
void tst_AtomicFile::namesAreWrittenByTheirBytes()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, replaces);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path());
    const RawContentsRemover remover { folder };
    const QByteArray file = folder + '/' + name;
    if (replaces) {
        QVERIFY(rawWrite(file, kEarlier));
        QCOMPARE(::chmod(file.constData(), 0640), 0);
    }
    ScriptedOps ops;
    const BackupPolicy beside = BackupPolicy::beside();

    try {
        writeFileAtomically(pathFromNative(file), kNew, nullptr, ops, &beside);
    } catch (const LanguageError &error) {
        QFAIL(qPrintable(error.message()));
    }

    QCOMPARE(rawRead(file), kNew);
    QByteArrayList expected { name };
    if (replaces) {
        QCOMPARE(rawRead(file + '~'), kEarlier);
        expected << name + '~';
        struct stat info { };
        QCOMPARE(::stat(file.constData(), &info), 0);
        QCOMPARE(int(info.st_mode & 07777), 0640);
    }
    std::sort(expected.begin(), expected.end());
    QCOMPARE(rawListing(folder), expected);
    QCOMPARE(ops.calls, QStringList({ QStringLiteral("fsync file"), QStringLiteral("fsync folder") }));
    QCOMPARE(ops.syncedFolders, QByteArrayList { realFolder(folder) });
}

void tst_AtomicFile::aFailureLeavesTheNameAsItWas_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("failure");
    for (const QString &failure : { QStringLiteral("file sync"), QStringLiteral("cancel"), QStringLiteral("backup") }) {
        QTest::addRow("Latin-1 bytes, %s", qPrintable(failure)) << QByteArray("\xe9t\xe9.lng") << failure;
        QTest::addRow("bytes 0x80-0xff, %s", qPrintable(failure)) << highBytes() + ".lng" << failure;
        QTest::addRow("valid UTF-8, %s", qPrintable(failure)) << QByteArray("\xc3\xa9t\xc3\xa9.lng") << failure;
    }
}

// A write that fails, or that is given up, leaves the earlier file and no
// temporary beside it, however the name is made.
void tst_AtomicFile::aFailureLeavesTheNameAsItWas()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, failure);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path());
    const RawContentsRemover remover { folder };
    const QByteArray file = folder + '/' + name;
    QVERIFY(rawWrite(file, kEarlier));
    if (failure == QLatin1String("backup"))
        QCOMPARE(::mkdir((file + '~').constData(), 0755), 0);
    const QByteArrayList before = rawListing(folder);
    ScriptedOps ops;
    ops.fileSyncError = failure == QLatin1String("file sync") ? EIO : 0;
    const BackupPolicy beside = BackupPolicy::beside();

    QString reported;
    try {
        AtomicFileWriter writer(pathFromNative(file), ops);
        writer.setBackup(&beside);
        writer.write(kNew);
        if (failure != QLatin1String("cancel"))
            writer.commit();
    } catch (const LanguageError &error) {
        reported = error.message();
    }

    QCOMPARE(rawRead(file), kEarlier);
    QCOMPARE(rawListing(folder), before);
    if (failure == QLatin1String("cancel")) {
        QCOMPARE(reported, QString());
        return;
    }
    // The message names the file as a person can read it, on one line.
    QVERIFY2(reported.contains(shownPath(pathFromNative(file))), qPrintable(reported));
    QVERIFY2(!reported.contains(QChar(0xFFFD)) && !reported.contains(u'\n'), qPrintable(reported));
}

// Killed while it writes, the writer leaves the earlier file whole and, on a
// file system that makes files without a name, nothing else.
void tst_AtomicFile::aKilledWriterLeavesTheFileAsItWas()
{
    QFETCH(QByteArray, name);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path());
    const RawContentsRemover remover { folder };
    const QByteArray file = folder + '/' + name;
    QVERIFY(rawWrite(file, kEarlier));
    const QByteArrayList before = rawListing(folder);

    const pid_t pid = fork();
    QVERIFY(pid >= 0);
    if (pid == 0) {
        AtomicFileWriter writer(pathFromNative(file));
        writer.write(QByteArray(1 << 20, 'x'));
        ::raise(SIGKILL);
        _exit(0);
    }
    int status = 0;
    QCOMPARE(waitpid(pid, &status, 0), pid);
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    QCOMPARE(rawRead(file), kEarlier);
    QCOMPARE(rawListing(folder), before);
}

void tst_AtomicFile::aSaveThroughALinkSyncsTheTargetsFolder_data()
{
    QTest::addColumn<QByteArray>("linkName");
    QTest::addColumn<QByteArray>("targetName");
    QTest::addColumn<bool>("relative"); // the link holds a name relative to its folder
    QTest::newRow("absolute link") << QByteArray("de.lng") << QByteArray("de.lng") << false;
    QTest::newRow("relative link") << QByteArray("de.lng") << QByteArray("de.lng") << true;
    QTest::newRow("link to a name that is not UTF-8") << QByteArray("de.lng") << QByteArray("\xe9t\xe9.lng") << false;
    QTest::newRow("link that is not UTF-8") << QByteArray("\xe9t\xe9.lng") << QByteArray("de.lng") << true;
}

// The rename happens in the folder of the file the link leads to; the link
// stays a link and the file it leads to holds the new bytes.
void tst_AtomicFile::aSaveThroughALinkSyncsTheTargetsFolder()
{
    QFETCH(QByteArray, linkName);
    QFETCH(QByteArray, targetName);
    QFETCH(bool, relative);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray root = QFile::encodeName(dir.path());
    const RawContentsRemover remover { root };
    const QByteArray linkFolder = root + "/links";
    const QByteArray targetFolder = root + "/files";
    QCOMPARE(::mkdir(linkFolder.constData(), 0755), 0);
    QCOMPARE(::mkdir(targetFolder.constData(), 0755), 0);
    const QByteArray target = targetFolder + '/' + targetName;
    const QByteArray link = linkFolder + '/' + linkName;
    QVERIFY(rawWrite(target, kEarlier));
    QCOMPARE(::symlink((relative ? "../files/" + targetName : target).constData(), link.constData()), 0);
    ScriptedOps ops;

    try {
        writeFileAtomically(pathFromNative(link), kNew, nullptr, ops);
    } catch (const LanguageError &error) {
        QFAIL(qPrintable(error.message()));
    }

    QCOMPARE(ops.syncedFolders, QByteArrayList { realFolder(targetFolder) });
    struct stat info { };
    QCOMPARE(::lstat(link.constData(), &info), 0);
    QVERIFY(S_ISLNK(info.st_mode));
    QCOMPARE(rawRead(target), kNew);
    QCOMPARE(rawListing(linkFolder), QByteArrayList { linkName });
    QCOMPARE(rawListing(targetFolder), QByteArrayList { targetName });
}

void tst_AtomicFile::otherNamesAreCounted()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path());
    const RawContentsRemover remover { folder };
    const QByteArray file = folder + "/\xe9t\xe9.lng";
    QCOMPARE(otherNamesOf(pathFromNative(file)), 0); // no file yet
    QVERIFY(rawWrite(file, kEarlier));
    QCOMPARE(otherNamesOf(pathFromNative(file)), 0);
    QCOMPARE(::link(file.constData(), (folder + "/second.lng").constData()), 0);
    QCOMPARE(::link(file.constData(), (folder + "/third.lng").constData()), 0);
    QCOMPARE(otherNamesOf(pathFromNative(file)), 2);
    // Through a link, the file it leads to is counted.
    QCOMPARE(::symlink(file.constData(), (folder + "/link.lng").constData()), 0);
    QCOMPARE(otherNamesOf(pathFromNative(folder + "/link.lng")), 2);

    // A save leaves the other names with the earlier bytes, and this name
    // with a file of its own.
    writeFileAtomically(pathFromNative(file), kNew);
    QCOMPARE(otherNamesOf(pathFromNative(file)), 0);
    QCOMPARE(rawRead(folder + "/second.lng"), kEarlier);
    QCOMPARE(rawRead(file), kNew);
}

// The writer's own temporary keeps what QSaveFile's does: the earlier file's
// owner, group and whole mode, the set-group bit too.
void tst_AtomicFile::aNameNotUtf8KeepsOwnerGroupAndMode()
{
    if (geteuid() != 0)
        QSKIP("Only root can make a file that belongs to another user");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray file = QFile::encodeName(dir.path()) + "/\xe9t\xe9.lng";
    const RawContentsRemover remover { QFile::encodeName(dir.path()) };
    QVERIFY(rawWrite(file, kEarlier));
    QCOMPARE(::chown(file.constData(), 12345, 12345), 0);
    QCOMPARE(::chmod(file.constData(), 02640), 0);

    writeFileAtomically(pathFromNative(file), kNew);

    struct stat info { };
    QCOMPARE(::stat(file.constData(), &info), 0);
    QCOMPARE(info.st_uid, uid_t(12345));
    QCOMPARE(info.st_gid, gid_t(12345));
    QCOMPARE(int(info.st_mode & 07777), 02640);
    QCOMPARE(rawRead(file), kNew);
}

// A full disk (a file size limit, in a child process, as tst_faults makes
// one) fails the write with a message naming the file, the earlier file
// whole and nothing beside it.
void tst_AtomicFile::aNameNotUtf8OnAFullDiskLeavesTheFileAsItWas()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path());
    const RawContentsRemover remover { folder };
    const QByteArray file = folder + "/\xe9t\xe9.lng";
    QVERIFY(rawWrite(file, kEarlier));
    const QByteArrayList before = rawListing(folder);

    const pid_t pid = fork();
    QVERIFY(pid >= 0);
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit { 4096, 4096 };
        setrlimit(RLIMIT_FSIZE, &limit);
        int result = 1;
        try {
            writeFileAtomically(pathFromNative(file), QByteArray(1 << 20, 'x'));
        } catch (const LanguageError &error) {
            result
                = error.message().startsWith(QStringLiteral("Cannot write %1: ").arg(shownPath(pathFromNative(file))))
                ? 0
                : 3;
        } catch (...) {
            result = 2;
        }
        _exit(result);
    }
    int status = 0;
    QCOMPARE(waitpid(pid, &status, 0), pid);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(rawRead(file), kEarlier);
    QCOMPARE(rawListing(folder), before);
}

QTEST_GUILESS_MAIN(tst_AtomicFile)
#include "tst_atomicfile.moc"
