// Backups before a save: the earlier bytes exactly, beside the file or as
// dated versions of which the newest few are kept, and a backup that cannot
// be made reported with the file and any earlier backup untouched.

#include "asnobody.h"
#include "files.h"
#include "language/atomicfile.h"
#include "language/backup.h"
#include "language/languageerror.h"
#include "language/nativepath.h"
#include "rawnames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <functional>

using namespace orva;
using namespace orva::testfiles;

namespace {




// The file's content before its n-th save: every byte value, and n.
QByteArray version(int n)
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes + QByteArray::number(n);
}

struct stat statOf(const QString &path)
{
    struct stat info { };
    ::stat(QFile::encodeName(path).constData(), &info);
    return info;
}

// Runs the work, as the unprivileged user nobody if asked and the test runs
// as root, who writes regardless of permission bits; its LanguageError's
// message, or "made" when it made the backup.
QString outcomeOf(const std::function<void()> &work, bool unprivileged)
{
    const auto attempt = [&work]() -> QByteArray {
        try {
            work();
            return "made";
        } catch (const LanguageError &error) {
            return error.message().toUtf8();
        }
    };
    return QString::fromUtf8(unprivileged ? asNobody(attempt) : attempt());
}

int modeOf(const QString &path)
{
    return int(statOf(path).st_mode & 07777);
}

// Passes every call on to the system, but a backup's copy finds no room.
class FullDiskOps : public FileSystemOps {
public:
    ssize_t write(int, const void *, size_t) const override
    {
        errno = ENOSPC;
        return -1;
    }
};

// Makes the backup in a child process whose files may not grow past a few
// bytes, as a disk that fills up while the copy is written; its message.
QString backupWithFilesLimited(const QString &path, const BackupPolicy &policy)
{
    const QByteArray report = testfiles::inChild(
        [&]() -> QByteArray {
            try {
                makeBackup(path, policy);
                return "made";
            } catch (const LanguageError &error) {
                return error.message().toUtf8();
            }
        },
        []() -> const char * {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit { 16, 16 };
            return ::setrlimit(RLIMIT_FSIZE, &limit) == 0 ? nullptr : "could not limit the file size";
        });
    return QString::fromUtf8(report);
}

bool setAge(const QString &path, int seconds)
{
    const timespec times[2] = { { std::time(nullptr) - seconds, 0 }, { std::time(nullptr) - seconds, 0 } };
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

} // namespace

class tst_Backup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keepsEarlierVersions_data();
    void keepsEarlierVersions();
    void datedBackupsOfSameNamesStayApart();
    void failuresAreReported_data();
    void failuresAreReported();
    void aFailedCopyLeavesNothing_data();
    void aFailedCopyLeavesNothing();
    void copiesOfAKilledEditorGo_data();
    void copiesOfAKilledEditorGo();
    void datedVersionsAreTheTranslatorsAlone_data();
    void datedVersionsAreTheTranslatorsAlone();
    void namesNotUtf8AreKeptAndPruned_data();
    void namesNotUtf8AreKeptAndPruned();
};

void tst_Backup::keepsEarlierVersions_data()
{
    QTest::addColumn<bool>("dated");
    QTest::addColumn<int>("keep");
    QTest::addColumn<int>("saves");
    QTest::addColumn<QList<int>>("kept"); // the versions the backups hold, oldest first

    QTest::newRow("beside, one save") << false << 0 << 1 << QList<int> { 0 };
    QTest::newRow("beside, three saves") << false << 0 << 3 << QList<int> { 2 };
    QTest::newRow("dated, fewer than kept") << true << 10 << 3 << QList<int> { 0, 1, 2 };
    QTest::newRow("dated, the oldest go") << true << 2 << 5 << QList<int> { 3, 4 };
    QTest::newRow("dated, one kept") << true << 1 << 3 << QList<int> { 2 };
    // Many within the same second, most within the same millisecond.
    QTest::newRow("dated, many at once") << true << 50 << 40 << [] {
        QList<int> all;
        for (int i = 0; i < 40; ++i)
            all.append(i);
        return all;
    }();
}

void tst_Backup::keepsEarlierVersions()
{
    QFETCH(bool, dated);
    QFETCH(int, keep);
    QFETCH(int, saves);
    QFETCH(QList<int>, kept);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("work")));
    const QString path = dir.filePath(QStringLiteral("work/de.lng"));
    const QString folder = dir.filePath(QStringLiteral("data/backups"));
    const BackupPolicy policy = dated ? BackupPolicy::dated(folder, keep) : BackupPolicy::beside();
    QCOMPARE(makeBackup(path, policy), QString()); // nothing to keep yet
    QCOMPARE(newestBackup(path, policy), QString());
    QVERIFY(writeBytes(path, version(0)));
    // Permissions tighter than a new file would get.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0600), 0);

    QString made;
    for (int n = 1; n <= saves; ++n) {
        made = makeBackup(path, policy);
        QCOMPARE(readBytes(path), version(n - 1)); // the file itself is untouched
        QVERIFY(writeBytes(path, version(n)));
    }

    const QString backups = dated ? folder : dir.filePath(QStringLiteral("work"));
    QStringList names = listing(backups);
    if (!dated) {
        QCOMPARE(names, (QStringList { "de.lng", "de.lng~" }));
        names = QStringList { QStringLiteral("de.lng~") };
    }
    QList<int> found;
    for (const QString &name : names) {
        const QByteArray bytes = readBytes(QDir(backups).filePath(name));
        const int n = bytes.mid(256).toInt();
        QCOMPARE(bytes, version(n));
        found.append(n);
        QCOMPARE(int(statOf(QDir(backups).filePath(name)).st_mode & 07777), 0600);
    }
    QCOMPARE(found, kept);
    QCOMPARE(newestBackup(path, policy), made);
    QCOMPARE(readBytes(made), version(saves - 1));
}

void tst_Backup::datedBackupsOfSameNamesStayApart()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const BackupPolicy policy = BackupPolicy::dated(dir.filePath(QStringLiteral("backups")), 2);
    QStringList paths;
    for (const char *folder : { "a", "b" }) {
        QVERIFY(QDir(dir.path()).mkdir(QLatin1StringView(folder)));
        paths.append(dir.filePath(QLatin1StringView(folder) + QStringLiteral("/de.lng")));
    }
    for (int n = 0; n < 3; ++n) {
        for (const QString &path : paths) {
            QVERIFY(writeBytes(path, path.toUtf8() + QByteArray::number(n)));
            makeBackup(path, policy);
        }
    }
    // Each keeps its own two.
    QCOMPARE(listing(policy.folder).size(), 4);
    for (const QString &path : paths)
        QCOMPARE(readBytes(newestBackup(path, policy)), path.toUtf8() + "2");
}

void tst_Backup::failuresAreReported_data()
{
    QTest::addColumn<bool>("dated");
    QTest::addColumn<QString>("fault");
    // A pattern; {work} stands for the file's folder, {data} for the data folder.
    QTest::addColumn<QString>("message");

    QTest::newRow("read-only folder")
        << false << "read-only folder"
        << "Cannot keep a backup of {work}/de\\.lng as {work}/de\\.lng~: Permission denied";
    QTest::newRow("backup name is a folder")
        << false << "backup is a folder"
        << "Cannot keep a backup of {work}/de\\.lng as {work}/de\\.lng~: Is a directory";
    QTest::newRow("dated, read-only backup folder")
        << true << "read-only folder"
        << "Cannot keep a backup of {work}/de\\.lng as {data}/de\\.lng\\.[0-9a-f]{8}\\.\\d{8}-\\d{6}\\.\\d{3}-000~: "
           "Permission denied";
    QTest::newRow("dated, backup folder is a file")
        << true << "folder is a file"
        << "Cannot keep a backup of {work}/de\\.lng as {data}: the backup folder cannot be made";
}

void tst_Backup::failuresAreReported()
{
    QFETCH(bool, dated);
    QFETCH(QString, fault);
    QFETCH(QString, message);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QFile::setPermissions(dir.path(), QFile::Permissions(0x7755)));
    const QString work = dir.filePath(QStringLiteral("work"));
    const QString data = dir.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(work));
    QVERIFY(QDir().mkpath(data));
    const QString path = work + QStringLiteral("/de.lng");
    QVERIFY(writeBytes(path, version(1)));
    QVERIFY(writeBytes(path + u'~', version(0)));
    QVERIFY(QFile::setPermissions(path, QFile::Permissions(0x6444)));
    const BackupPolicy policy = dated ? BackupPolicy::dated(data, 3) : BackupPolicy::beside();
    const QString target = dated ? data : work;
    if (fault == QLatin1String("read-only folder")) {
        QVERIFY(QFile::setPermissions(target, QFile::Permissions(0x5555)));
    } else if (fault == QLatin1String("backup is a folder")) {
        QVERIFY(QFile::remove(path + u'~'));
        QVERIFY(QDir().mkpath(path + QStringLiteral("~/inside")));
    } else {
        QVERIFY(QDir(data).removeRecursively());
        QVERIFY(writeBytes(data, "a file where the folder should be"));
    }
    const QStringList workBefore = listing(work);
    const QStringList dataBefore = QFileInfo(data).isDir() ? listing(data) : QStringList();

    const QString reported = outcomeOf([&] { makeBackup(path, policy); }, fault == QLatin1String("read-only folder"));
    QFile::setPermissions(target, QFile::Permissions(0x7755));

    const QRegularExpression expected(QLatin1Char('^')
        + QString(message)
              .replace(QStringLiteral("{work}"), QRegularExpression::escape(work))
              .replace(QStringLiteral("{data}"), QRegularExpression::escape(data))
        + QLatin1Char('$'));
    QVERIFY2(expected.match(reported).hasMatch(), qPrintable(reported));
    QCOMPARE(readBytes(path), version(1));
    if (fault != QLatin1String("backup is a folder"))
        QCOMPARE(readBytes(path + u'~'), version(0));
    // No temporary copy is left behind.
    QCOMPARE(listing(work), workBefore);
    if (QFileInfo(data).isDir())
        QCOMPARE(listing(data), dataBefore);
}

// A copy cut short by a full disk is removed, whatever the policy: no file
// as large as the language file is left beside it or in the backup folder.
void tst_Backup::aFailedCopyLeavesNothing_data()
{
    QTest::addColumn<bool>("dated");
    QTest::addColumn<bool>("injected"); // the seam's full disk, or a real limit on the file's size
    QTest::addColumn<QString>("reason");

    QTest::newRow("beside, the disk fills up") << false << true << "No space left on device";
    QTest::newRow("dated, the disk fills up") << true << true << "No space left on device";
    QTest::newRow("beside, the copy may not grow") << false << false << "File too large";
    QTest::newRow("dated, the copy may not grow") << true << false << "File too large";
}

void tst_Backup::aFailedCopyLeavesNothing()
{
    QFETCH(bool, dated);
    QFETCH(bool, injected);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString work = dir.filePath(QStringLiteral("work"));
    const QString data = dir.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(work));
    QVERIFY(QDir().mkpath(data));
    const QString path = work + QStringLiteral("/de.lng");
    QVERIFY(writeBytes(path, version(1)));
    const BackupPolicy policy = dated ? BackupPolicy::dated(data, 3) : BackupPolicy::beside();

    QString reported;
    if (injected) {
        try {
            makeBackup(path, policy, FullDiskOps());
            reported = QStringLiteral("made");
        } catch (const LanguageError &error) {
            reported = error.message();
        }
    } else {
        reported = backupWithFilesLimited(path, policy);
    }

    QVERIFY2(reported.startsWith(QStringLiteral("Cannot keep a backup of %1 as ").arg(path)), qPrintable(reported));
    QVERIFY2(reported.endsWith(QStringLiteral(": ") + reason), qPrintable(reported));
    QCOMPARE(listing(work), QStringList { QStringLiteral("de.lng") });
    QCOMPARE(listing(data), QStringList());
    QCOMPARE(readBytes(path), version(1));
}

// A copy is locked while it is made. One that no editor holds and that has
// not been written to for a while was left by an editor killed while making
// it, and goes at the next backup in its folder; one being made stays.
void tst_Backup::copiesOfAKilledEditorGo_data()
{
    QTest::addColumn<bool>("dated");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("age"); // seconds since it was last written
    QTest::addColumn<bool>("removed");

    QTest::newRow("left by a killed editor") << false << false << 3600 << true;
    QTest::newRow("left by a killed editor, dated") << true << false << 3600 << true;
    QTest::newRow("left a minute ago") << false << false << 61 << true;
    QTest::newRow("being made") << false << true << 3600 << false;
    QTest::newRow("being made, dated") << true << true << 3600 << false;
    QTest::newRow("just written, about to take its name") << false << false << 0 << false;
}

void tst_Backup::copiesOfAKilledEditorGo()
{
    QFETCH(bool, dated);
    QFETCH(bool, locked);
    QFETCH(int, age);
    QFETCH(bool, removed);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString work = dir.filePath(QStringLiteral("work"));
    const QString data = dir.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(work));
    QVERIFY(QDir().mkpath(data));
    const QString path = work + QStringLiteral("/de.lng");
    QVERIFY(writeBytes(path, version(1)));
    const QString folder = dated ? data : work;
    const QString left = folder + QStringLiteral("/.orvatext-backup-Ab12Cd");
    QVERIFY(writeBytes(left, version(0)));
    QVERIFY(setAge(left, age));
    const int holder = ::open(QFile::encodeName(left).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(holder >= 0);
    const auto release = qScopeGuard([holder] { ::close(holder); });
    if (locked)
        QCOMPARE(::flock(holder, LOCK_EX | LOCK_NB), 0);
    // A file of the same name in another folder is none of this backup's.
    const QString elsewhere = dir.filePath(QStringLiteral(".orvatext-backup-Ab12Cd"));
    QVERIFY(writeBytes(elsewhere, version(0)));
    QVERIFY(setAge(elsewhere, 3600));

    const BackupPolicy policy = dated ? BackupPolicy::dated(data, 3) : BackupPolicy::beside();
    const QString made = makeBackup(path, policy);

    QCOMPARE(readBytes(made), version(1));
    QCOMPARE(QFileInfo::exists(left), !removed);
    QVERIFY(QFileInfo::exists(elsewhere));
    QStringList expected { QFileInfo(made).fileName() };
    if (!dated)
        expected << QStringLiteral("de.lng");
    if (!removed)
        expected << QStringLiteral(".orvatext-backup-Ab12Cd");
    expected.sort();
    QStringList found = listing(folder);
    found.sort();
    QCOMPARE(found, expected);
}

// Dated versions hold the translator's texts: 0600 in folders made 0700,
// whatever the language file's mode and the umask. The editor's own folder
// is narrowed when found wider; a folder the translator chose is left as
// it is, and only folders made inside it are 0700.
void tst_Backup::datedVersionsAreTheTranslatorsAlone_data()
{
    QTest::addColumn<bool>("ownFolder");
    QTest::addColumn<bool>("folderExists"); // with mode 0755
    QTest::addColumn<int>("folderMode");

    QTest::newRow("the editor's folder, made now") << true << false << 0700;
    QTest::newRow("the editor's folder, made wider before") << true << true << 0700;
    QTest::newRow("a folder the translator chose") << false << true << 0755;
    QTest::newRow("a folder the translator chose, made now") << false << false << 0700;
}

void tst_Backup::datedVersionsAreTheTranslatorsAlone()
{
    QFETCH(bool, ownFolder);
    QFETCH(bool, folderExists);
    QFETCH(int, folderMode);

    const mode_t umaskBefore = ::umask(022);
    const auto restore = qScopeGuard([umaskBefore] { ::umask(umaskBefore); });
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("de.lng"));
    QVERIFY(writeBytes(path, version(1)));
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    const QString folder = dir.filePath(QStringLiteral("data/orvatext/backups"));
    if (folderExists) {
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    }

    const QString made = makeBackup(path, BackupPolicy::dated(folder, 3, ownFolder));

    QCOMPARE(readBytes(made), version(1));
    QCOMPARE(modeOf(made), 0600);
    QCOMPARE(modeOf(folder), folderMode);
    // The parents made on the way are the editor's too.
    if (!folderExists)
        QCOMPARE(modeOf(dir.filePath(QStringLiteral("data"))), 0700);
    // The language file and a backup beside it keep the file's own mode.
    QCOMPARE(modeOf(path), 0644);
    QCOMPARE(modeOf(makeBackup(path, BackupPolicy::beside())), 0644);
}

void tst_Backup::namesNotUtf8AreKeptAndPruned_data()
{
    QTest::addColumn<bool>("dated");
    QTest::newRow("beside") << false;
    QTest::newRow("dated") << true;
}

// A file and a backup folder whose names are not UTF-8: the versions are
// made, found and, past keep, removed by the bytes of their names, and the
// part of a copy an editor killed left there goes too.
void tst_Backup::namesNotUtf8AreKeptAndPruned()
{
    QFETCH(bool, dated);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray root = QFile::encodeName(dir.path());
    const RawContentsRemover remover { root };
    const QByteArray file = root + "/\xe9t\xe9.lng";
    const QByteArray folder = dated ? root + "/sauvegard\xe9" : root;
    QVERIFY(rawWrite(file, version(0)));
    if (dated)
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
    const QByteArray stale = folder + "/.orvatext-backup-killed";
    QVERIFY(rawWrite(stale, "part of a copy"));
    const struct timespec old[2] = { { 0, UTIME_OMIT }, { std::time(nullptr) - 3600, 0 } };
    QCOMPARE(::utimensat(AT_FDCWD, stale.constData(), old, 0), 0);
    const BackupPolicy policy = dated ? BackupPolicy::dated(pathFromNative(folder), 2) : BackupPolicy::beside();

    QString made;
    for (int n = 1; n <= 4; ++n) {
        made = makeBackup(pathFromNative(file), policy);
        QVERIFY(rawWrite(file, version(n)));
    }

    QVERIFY(!rawExists(stale));
    QCOMPARE(newestBackup(pathFromNative(file), policy), made);
    QCOMPARE(rawRead(nativePath(made)), version(3));
    QByteArrayList backups = rawListing(folder);
    if (!dated) {
        QCOMPARE(backups, (QByteArrayList { "\xe9t\xe9.lng", "\xe9t\xe9.lng~" }));
        return;
    }
    QCOMPARE(backups.size(), 2);
    QCOMPARE(rawRead(folder + '/' + backups[0]), version(2));
    QCOMPARE(rawRead(folder + '/' + backups[1]), version(3));
    for (const QByteArray &name : backups)
        QVERIFY2(name.startsWith("\xe9t\xe9.lng."), name.constData());
}

QTEST_GUILESS_MAIN(tst_Backup)
#include "tst_backup.moc"
