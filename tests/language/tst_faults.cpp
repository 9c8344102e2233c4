// Saving under faults: every failed save must be a LanguageError naming the
// file, leave the earlier file byte for byte, and leave no temporary file.
// Cases that depend on permission bits run in a child process that drops to
// an unprivileged user, since root writes regardless of them; a full disk is
// a file size limit set in a child process.

#include "files.h"
#include "fixtures.h"

#include "language/languageerror.h"
#include "language/languagefile.h"
#include "language/standardtext.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>

using namespace orva;
using namespace orva::testfiles;

namespace {

// The unprivileged user and group (nobody, nogroup) used when running as root.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

const CodePage &latin()
{
    static const CodePage codePage = *CodePage::fromNumber(1252);
    return codePage;
}

bool isRoot()
{
    return geteuid() == 0;
}

enum class Fault {
    None,
    LockedFolder,   // the folder may not be written, the file may
    TargetIsFolder, // the name is a folder
    DiskFull,       // writing stops part way (file size limit)
    DiskFullNewFile, // the same, saving under a new name
    MissingFolder,  // the folder does not exist
    NulInName,      // the name holds a NUL character
    NameTooLong,    // the name is longer than NAME_MAX
    ReadOnlyFile,   // the earlier file has no write permission
    OtherUsersFile, // the earlier file belongs to root, the folder to the user
};

struct Outcome
{
    enum Kind { Saved, Refused, NoDrop, Broken } kind;
    QString message;
};

// Runs writeLanguageFile in a child process, as the unprivileged user if
// asked and with the file size limited to sizeLimit bytes if that is set.
Outcome saveInChild(const QString &path, const LanguageRecord &record, bool unprivileged, rlim_t sizeLimit)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {Outcome::Broken, QStringLiteral("pipe failed")};
    const pid_t pid = fork();
    if (pid < 0)
        return {Outcome::Broken, QStringLiteral("fork failed")};
    if (pid == 0) {
        close(fds[0]);
        QByteArray report;
        if (unprivileged && isRoot()
            && (setgroups(0, nullptr) != 0 || setgid(kNoGroup) != 0 || setuid(kNobody) != 0)) {
            report = "D";
        } else {
            if (sizeLimit > 0) {
                // Past the limit write() fails with EFBIG, as on a full disk,
                // instead of the process being killed.
                signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{sizeLimit, sizeLimit};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            try {
                writeLanguageFile(path, record, latin());
                report = "S";
            } catch (const LanguageError &error) {
                report = "R" + error.message().toUtf8();
            }
        }
        const char *data = report.constData();
        qsizetype left = report.size();
        while (left > 0) {
            const ssize_t n = write(fds[1], data, size_t(left));
            if (n <= 0)
                break;
            data += n;
            left -= n;
        }
        _exit(0);
    }
    close(fds[1]);
    QByteArray report;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        report.append(buffer, n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || report.isEmpty())
        return {Outcome::Broken, QStringLiteral("the saving process ended with status %1").arg(status)};
    switch (report.front()) {
    case 'S':
        return {Outcome::Saved, {}};
    case 'R':
        return {Outcome::Refused, QString::fromUtf8(report.sliced(1))};
    default:
        return {Outcome::NoDrop, {}};
    }
}




bool giveTo(const QString &path, uid_t user, gid_t group)
{
    return !isRoot() || chown(QFile::encodeName(path).constData(), user, group) == 0;
}

// Whether a user other than the owner can pass through every folder above.
bool reachableByOthers(const QString &path)
{
    for (QDir dir(path); !dir.isRoot(); dir.cdUp()) {
        struct stat info{};
        if (stat(QFile::encodeName(dir.absolutePath()).constData(), &info) != 0 || !(info.st_mode & S_IXOTH))
            return false;
    }
    return true;
}

mode_t modeOf(const QString &path)
{
    struct stat info{};
    if (stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

} // namespace

class tst_Faults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void faultySave_data();
    void faultySave();
    void saveKeepsPermissions_data();
    void saveKeepsPermissions();
    void saveKeepsOwner();
};

void tst_Faults::initTestCase()
{
    // The record to save must be larger than the size limit of the full
    // disk case, and differ from the earlier file.
    QVERIFY(writeLanguageRecord(standardRecord(), latin()).size() > 8192);
    QVERIFY(writeLanguageRecord(standardRecord(), latin()) != fixtures::workedExampleBytes());
}

void tst_Faults::faultySave_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<bool>("unprivileged");
    QTest::addColumn<bool>("saves");

    // The plain cases show that a save works as each user when nothing is
    // wrong, so that the refusals below come from the fault alone.
    QTest::newRow("no fault") << Fault::None << false << true;
    QTest::newRow("no fault, unprivileged user") << Fault::None << true << true;
    QTest::newRow("folder without write permission") << Fault::LockedFolder << true << false;
    QTest::newRow("target is a folder") << Fault::TargetIsFolder << false << false;
    QTest::newRow("disk full") << Fault::DiskFull << false << false;
    QTest::newRow("disk full, new name") << Fault::DiskFullNewFile << false << false;
    QTest::newRow("missing folder") << Fault::MissingFolder << false << false;
    QTest::newRow("NUL in the name") << Fault::NulInName << false << false;
    QTest::newRow("name longer than NAME_MAX") << Fault::NameTooLong << false << false;
    QTest::newRow("read-only file") << Fault::ReadOnlyFile << false << false;
    QTest::newRow("read-only file, unprivileged user") << Fault::ReadOnlyFile << true << false;
    QTest::newRow("file of another user") << Fault::OtherUsersFile << true << false;
}

void tst_Faults::faultySave()
{
    QFETCH(Fault, fault);
    QFETCH(bool, unprivileged);
    QFETCH(bool, saves);

    if (fault == Fault::OtherUsersFile && !isRoot())
        QSKIP("Only root can make a file that belongs to another user");

    // The unprivileged user must reach the work folder; it owns that folder
    // and the earlier file unless the fault says otherwise.
    QString base = QDir::tempPath();
    if (unprivileged && isRoot() && !reachableByOthers(base))
        base = QStringLiteral("/tmp");
    if (unprivileged && isRoot() && !reachableByOthers(base))
        QSKIP("No temporary folder can be reached by an unprivileged user");
    QTemporaryDir temp(base + QStringLiteral("/tst_faults-XXXXXX"));
    QVERIFY(temp.isValid());
    QVERIFY(QFile::setPermissions(temp.path(), QFile::Permissions(0x7755)));
    const QString folder = temp.filePath(QStringLiteral("work"));
    QVERIFY(QDir().mkpath(folder));
    const QByteArray earlier = fixtures::workedExampleBytes();
    QString path = folder + QStringLiteral("/earlier.lng");
    QVERIFY(writeBytes(path, earlier));
    if (unprivileged && fault != Fault::OtherUsersFile)
        QVERIFY(giveTo(path, kNobody, kNoGroup));
    if (unprivileged)
        QVERIFY(giveTo(folder, kNobody, kNoGroup));

    rlim_t sizeLimit = 0;
    switch (fault) {
    case Fault::None:
    case Fault::OtherUsersFile:
        break;
    case Fault::LockedFolder:
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                  | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        break;
    case Fault::TargetIsFolder:
        path = folder + QStringLiteral("/folder.lng");
        QVERIFY(QDir().mkpath(path));
        QVERIFY(writeBytes(path + QStringLiteral("/inside.lng"), earlier));
        break;
    case Fault::DiskFull:
        sizeLimit = 4096;
        break;
    case Fault::DiskFullNewFile:
        sizeLimit = 4096;
        path = folder + QStringLiteral("/new.lng");
        break;
    case Fault::MissingFolder:
        path = folder + QStringLiteral("/missing/new.lng");
        break;
    case Fault::NulInName:
        path = folder + QStringLiteral("/bad") + QChar(0) + QStringLiteral("name.lng");
        break;
    case Fault::NameTooLong:
        path = folder + QLatin1Char('/') + QString(NAME_MAX + 1, QLatin1Char('n')) + QStringLiteral(".lng");
        break;
    case Fault::ReadOnlyFile:
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        break;
    }

    const QStringList before = listing(folder);
    const QByteArray earlierAtPath = readBytes(path);
    const LanguageRecord record = standardRecord();
    const Outcome outcome = saveInChild(path, record, unprivileged, sizeLimit);
    const QStringList after = listing(folder);
    const QByteArray atPath = readBytes(path);
    QFile::setPermissions(folder, QFile::Permissions(0x7755)); // so that the folder can be removed

    if (outcome.kind == Outcome::NoDrop)
        QSKIP("Cannot switch to an unprivileged user");
    QVERIFY2(outcome.kind != Outcome::Broken, qPrintable(outcome.message));
    if (saves) {
        QVERIFY2(outcome.kind == Outcome::Saved, qPrintable(outcome.message));
        QCOMPARE(readLanguageFile(path, latin()), record);
        QCOMPARE(after, before);
        return;
    }

    QVERIFY2(outcome.kind == Outcome::Refused, "the save did not fail");
    qInfo().noquote() << "message:" << outcome.message;
    QVERIFY2(!outcome.message.contains(QLatin1String("Unknown error")), qPrintable(outcome.message));
    // The message names the file: its folder and (after any NUL) its name.
    QVERIFY2(outcome.message.contains(folder), qPrintable(outcome.message));
    QVERIFY2(outcome.message.contains(QFileInfo(path).fileName().section(QChar(0), -1)), qPrintable(outcome.message));
    QCOMPARE(atPath, earlierAtPath);
    QCOMPARE(after, before);
    if (fault == Fault::TargetIsFolder)
        QCOMPARE(readBytes(path + QStringLiteral("/inside.lng")), earlier);
    else
        QCOMPARE(readBytes(folder + QStringLiteral("/earlier.lng")), earlier);
}

void tst_Faults::saveKeepsPermissions_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("0640") << 0640;
    QTest::newRow("0600") << 0600;
    QTest::newRow("0664") << 0664;
    QTest::newRow("0604") << 0604;
    QTest::newRow("0755") << 0755;
}

// Replacing a file keeps its permissions, whatever the umask would give a
// new one.
void tst_Faults::saveKeepsPermissions()
{
    QFETCH(int, mode);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString path = temp.filePath(QStringLiteral("kept.lng"));
    QVERIFY(writeBytes(path, fixtures::workedExampleBytes()));
    QCOMPARE(chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);

    const mode_t oldMask = umask(022);
    writeLanguageFile(path, standardRecord(), latin());
    umask(oldMask);

    QCOMPARE(int(modeOf(path)), mode);
    QCOMPARE(readLanguageFile(path, latin()), standardRecord());
}

// Saved by root, another user's file stays theirs.
void tst_Faults::saveKeepsOwner()
{
    if (!isRoot())
        QSKIP("Only root can make a file that belongs to another user");
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString path = temp.filePath(QStringLiteral("theirs.lng"));
    QVERIFY(writeBytes(path, fixtures::workedExampleBytes()));
    QCOMPARE(chown(QFile::encodeName(path).constData(), 12345, 12345), 0);
    QCOMPARE(chmod(QFile::encodeName(path).constData(), 0640), 0);

    writeLanguageFile(path, standardRecord(), latin());

    struct stat info{};
    QCOMPARE(stat(QFile::encodeName(path).constData(), &info), 0);
    QCOMPARE(info.st_uid, uid_t(12345));
    QCOMPARE(info.st_gid, gid_t(12345));
    QCOMPARE(int(info.st_mode & 07777), 0640);
    QCOMPARE(readLanguageFile(path, latin()), standardRecord());
}

QTEST_GUILESS_MAIN(tst_Faults)
#include "tst_faults.moc"
