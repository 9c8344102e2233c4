// Backups before a save: the earlier bytes exactly, beside the file or as
// dated versions of which the newest few are kept, and a backup that cannot
// be made reported with the file and any earlier backup untouched.

#include "asnobody.h"
#include "files.h"
#include "language/backup.h"
#include "language/languageerror.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

} // namespace

class tst_Backup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keepsEarlierVersions_data();
    void keepsEarlierVersions();
    void datedBackupsOfSameNamesStayApart();
    void failuresAreReported_data();
    void failuresAreReported();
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

QTEST_GUILESS_MAIN(tst_Backup)
#include "tst_backup.moc"
