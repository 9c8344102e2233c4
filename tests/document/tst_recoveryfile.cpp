// What is kept for recovery is read as what anyone who can write to the
// user's data folder may leave there: only files that can be recovery data
// are read, in bounded time and memory, and a damaged one is set aside and
// named once instead of being passed over at every start. What is kept is
// the translator's alone, and a full disk is said as such while it lasts.

#include "../language/rawnames.h"

#include "document/languagedocument.h"
#include "document/recoveryfile.h"
#include "document/recoverykeeper.h"
#include "language/atomicfile.h"
#include "language/languagefile.h"
#include "language/languagerecord.h"
#include "language/nativepath.h"
#include "language/standardtext.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

// AddressSanitizer reserves far more address space than a limit on it
// leaves (gcc and clang tell of it differently).
#if defined(__SANITIZE_ADDRESS__)
#define ORVATEXT_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVATEXT_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef ORVATEXT_ADDRESS_SANITIZER
#define ORVATEXT_ADDRESS_SANITIZER 0
#endif

using namespace orva;

namespace {

// Long enough for any read the editor makes at a start; a read that takes
// longer hangs or grows without bound.
constexpr unsigned long kBoundedMs = 5000;

enum class Kind {
    Json, // a file holding the bytes given
    LinkToZero, // a link to /dev/zero
    Fifo, // a pipe nobody writes to
    LinkToFifo,
    Oversized, // a file larger than any kept edits (sparse: it takes no room)
    LinkToOversized,
};

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

bool makeSparseFile(const QString &path, qint64 size)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool sized = ::ftruncate(fd, off_t(size)) == 0;
    ::close(fd);
    return sized;
}

bool makeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

bool exists(const QString &path)
{
    struct stat info { };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

int modeOf(const QString &path)
{
    struct stat info { };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// A reader blocked in opening a pipe goes on once a writer comes and goes.
void releaseReaders(const QString &fifo)
{
    const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0)
        ::close(fd);
}

// Runs the work beside the test's thread; false when it did not end in the
// bound. Pipes named are then released, so that the test can end.
bool endsInBoundedTime(const std::function<void()> &work, const QStringList &fifos = {})
{
    std::unique_ptr<QThread> thread(QThread::create(work));
    thread->start();
    if (thread->wait(kBoundedMs))
        return true;
    for (const QString &fifo : fifos)
        releaseReaders(fifo);
    thread->wait();
    return false;
}

RecoveryData sampleData()
{
    RecoveryData data;
    data.languagePath = QStringLiteral("/home/translator/de.lng");
    data.size = 15749;
    data.sha256 = QByteArray(64, 'a');
    data.codePage = 1252;
    data.time = QDateTime::currentDateTimeUtc();
    data.processId = 4242;
    data.edits = { { Section::Messages, 29, QStringLiteral("kept") } };
    return data;
}

// Sample data as written, with one member replaced: "edits/0/index" names
// the index of the first edit. An undefined value removes the member.
QByteArray withMember(const QString &member, const QJsonValue &value)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sample.json"));
    writeRecoveryFile(path, sampleData());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    const QStringList steps = member.split(u'/');
    if (steps.size() == 1) {
        if (value.isUndefined())
            root.remove(member);
        else
            root.insert(member, value);
    } else {
        QJsonArray edits = root.value(steps[0]).toArray();
        QJsonObject edit = edits.at(steps[1].toInt()).toObject();
        edit.insert(steps[2], value);
        edits.replace(steps[1].toInt(), edit);
        root.insert(steps[0], edits);
    }
    return QJsonDocument(root).toJson();
}

// Makes the named kind of file at path; the pipes made, to release.
QStringList make(Kind kind, const QString &path, const QByteArray &json, const QString &scratch)
{
    const QByteArray name = QFile::encodeName(path);
    const QString fifo = scratch + QStringLiteral("/fifo");
    const QString huge = scratch + QStringLiteral("/huge");
    switch (kind) {
    case Kind::Json:
        writeBytes(path, json);
        return {};
    case Kind::LinkToZero:
        (void)::symlink("/dev/zero", name.constData());
        return {};
    case Kind::Fifo:
        makeFifo(path);
        return { path };
    case Kind::LinkToFifo:
        makeFifo(fifo);
        (void)::symlink(QFile::encodeName(fifo).constData(), name.constData());
        return { fifo };
    case Kind::Oversized:
        makeSparseFile(path, kLargestRecoveryFile + 1);
        return {};
    case Kind::LinkToOversized:
        makeSparseFile(huge, qint64(4) << 30);
        (void)::symlink(QFile::encodeName(huge).constData(), name.constData());
        return {};
    }
    return {};
}

// Passes every call on to the system, but a file's sync may find the disk
// full, and the disk may say it has no room left.
class FullDiskOps : public FileSystemOps {
public:
    int fileSyncError = 0;
    bool full = false;

    int fsync(int fd) const override
    {
        struct stat info { };
        if (fileSyncError != 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
            errno = fileSyncError;
            return -1;
        }
        return FileSystemOps::fsync(fd);
    }

    int statvfs(const char *path, struct statvfs *info) const override
    {
        const int result = FileSystemOps::statvfs(path, info);
        if (result == 0 && full)
            info->f_bavail = 0;
        return result;
    }
};

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestRecoveryFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString languageFile(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        LanguageRecord record = standardRecord();
        record.setVersion(QStringLiteral("1.50"));
        writeLanguageFile(path, record, *CodePage::fromNumber(1252));
        return path;
    }

private Q_SLOTS:
    void theFileKeptIsNamedByItsBytes_data() { testfiles::fileNameRows(); }
    // The kept data names the very file its edits were made on, whatever
    // its name's bytes: JSON text alone cannot hold those that are not UTF-8.
    void theFileKeptIsNamedByItsBytes()
    {
        QFETCH(QByteArray, name);
        const QByteArray file = QFile::encodeName(m_dir.path()) + '/' + name;
        const auto removeFile = qScopeGuard([&file] { ::unlink(file.constData()); });
        const QByteArray bytes = "the language file's bytes";
        QVERIFY(testfiles::rawWrite(file, bytes));
        RecoveryData data = sampleData();
        data.languagePath = pathFromNative(file);
        data.size = bytes.size();
        data.sha256 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
        const QString kept = m_dir.filePath(QStringLiteral("kept.json"));

        writeRecoveryFile(kept, data);
        const std::optional<RecoveryData> read = readRecoveryFile(kept);

        QVERIFY(read);
        QCOMPARE(nativePath(read->languagePath), file);
        QVERIFY(fitsLanguageFile(*read));
        QVERIFY(!recoveryOfferText(*read, true).contains(QChar(0xFFFD)));
        QVERIFY(recoveryOfferText(*read, true).contains(shownPath(data.languagePath)));
    }

    void theOfferNamesAFileWithPercentSigns_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("%2") << QStringLiteral("/home/translator/de%2.lng");
        QTest::newRow("%4 and %5") << QStringLiteral("/home/tran%4sla&or/%5/de.lng");
        QTest::newRow("%1") << QStringLiteral("/home/translator/100%1.lng");
    }

    // The offer names the file as it is called, whatever "%" its name holds,
    // and still counts the texts.
    void theOfferNamesAFileWithPercentSigns()
    {
        QFETCH(QString, path);
        RecoveryData data = sampleData();
        data.languagePath = path;
        const QString offer = recoveryOfferText(data, true);
        QVERIFY2(offer.contains(shownPath(QDir::toNativeSeparators(path)) + QStringLiteral(" (1 text, last kept ")),
            qPrintable(offer));
    }

    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
#if !ORVATEXT_ADDRESS_SANITIZER
        // A read that grows without bound ends in a failed allocation here,
        // not in a machine out of memory.
        const rlimit limit { rlim_t(6) << 30, rlim_t(6) << 30 };
        ::setrlimit(RLIMIT_AS, &limit);
#endif
    }

    void init()
    {
        QDir(recoveryFolder()).removeRecursively();
    }

    void damagedFilesAreSetAsideAndNamed_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("problem");

        const QString notAFile = QStringLiteral("it is not a file");
        const QString tooLarge = QStringLiteral("it is larger than 128 MB, more than any kept edits take");
        const QString badIndex = QStringLiteral("edit 1 is wrong: its index is not the number of an entry");
        const QString unsure = QStringLiteral("it does not say which version of the file its edits were made on");
        QTest::newRow("a link to /dev/zero") << Kind::LinkToZero << QByteArray() << notAFile;
        QTest::newRow("a pipe") << Kind::Fifo << QByteArray() << notAFile;
        QTest::newRow("a link to a pipe") << Kind::LinkToFifo << QByteArray() << notAFile;
        QTest::newRow("larger than any kept edits") << Kind::Oversized << QByteArray() << tooLarge;
        QTest::newRow("a link to a huge file") << Kind::LinkToOversized << QByteArray() << tooLarge;
        QTest::newRow("not JSON") << Kind::Json << QByteArray("{\"kind\": \"orvatext-recovery\", ")
                                  << QStringLiteral("it is not JSON (unterminated object)");
        QTest::newRow("index not a number")
            << Kind::Json << withMember(QStringLiteral("edits/0/index"), QStringLiteral("abc")) << badIndex;
        QTest::newRow("negative index") << Kind::Json << withMember(QStringLiteral("edits/0/index"), -1) << badIndex;
        QTest::newRow("fractional index") << Kind::Json << withMember(QStringLiteral("edits/0/index"), 1.5) << badIndex;
        QTest::newRow("index beyond any section")
            << Kind::Json << withMember(QStringLiteral("edits/0/index"), 4294967296.0) << badIndex;
        QTest::newRow("index too large for a number")
            << Kind::Json << withMember(QStringLiteral("edits/0/index"), 1e300) << badIndex;
        QTest::newRow("section not a text")
            << Kind::Json << withMember(QStringLiteral("edits/0/section"), 3)
            << QStringLiteral("edit 1 is wrong: its section is not one of a language file");
        QTest::newRow("an edit not an entry") << Kind::Json << withMember(QStringLiteral("edits"), QJsonArray { 5 })
                                              << QStringLiteral("edit 1 is wrong: it is not an entry");
        QTest::newRow("file not a text") << Kind::Json << withMember(QStringLiteral("file"), 5)
                                         << QStringLiteral("it names no language file");
        QTest::newRow("size not a number")
            << Kind::Json << withMember(QStringLiteral("size"), QStringLiteral("12")) << unsure;
        QTest::newRow("no hash") << Kind::Json << withMember(QStringLiteral("sha256"), QJsonValue::Undefined) << unsure;
        QTest::newRow("edits not a list")
            << Kind::Json << withMember(QStringLiteral("edits"), 7) << QStringLiteral("its edits are not a list");
        QTest::newRow("typed text at a fractional index")
            << Kind::Json
            << withMember(QStringLiteral("typed"),
                   QJsonObject { { QStringLiteral("section"), QStringLiteral("Main") },
                       { QStringLiteral("index"), 0.5 }, { QStringLiteral("text"), QStringLiteral("x") } })
            << QStringLiteral("the text being typed is wrong: its index is not the number of an entry");
    }

    void damagedFilesAreSetAsideAndNamed()
    {
        QFETCH(Kind, kind);
        QFETCH(QByteArray, json);
        QFETCH(QString, problem);
        QTemporaryDir scratch;
        QVERIFY(QDir().mkpath(recoveryFolder()));
        const QString path = recoveryFolder() + QStringLiteral("/0123456789abcdef.json");
        const QStringList fifos = make(kind, path, json, scratch.path());
        QVERIFY(exists(path));

        std::optional<RecoveryData> read;
        QString why;
        QVERIFY(endsInBoundedTime([&] { read = readRecoveryFile(path, &why); }, fifos));
        QVERIFY(!read);
        QCOMPARE(why, problem);

        QList<DamagedRecovery> damaged;
        QVERIFY(endsInBoundedTime([&] { damaged = setAsideDamagedRecoveries(); }, fifos));
        QCOMPARE(damaged.size(), 1);
        QCOMPARE(damaged.first().path, path);
        QCOMPARE(damaged.first().aside, path + QStringLiteral(".damaged"));
        QCOMPARE(damaged.first().problem, problem);
        // Out of the way, and not lost: a link stays the link it was.
        QVERIFY(!exists(path));
        QVERIFY(exists(damaged.first().aside));
        if (kind == Kind::Json) {
            QFile file(damaged.first().aside);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), json);
        }
        // Named once: the next start finds nothing more to set aside.
        QVERIFY(endsInBoundedTime([&] { damaged = setAsideDamagedRecoveries(); }, fifos));
        QVERIFY(damaged.isEmpty());
        QVERIFY(findKeptRecoveries().isEmpty());
    }

    // Sound kept edits, and those of a later release that reads them, are
    // no damage.
    void soundFilesStayWhereTheyAre_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("offered");
        QTest::newRow("kept edits") << withMember(QStringLiteral("edits/0/index"), 7) << true;
        QTest::newRow("an index in the range of any section")
            << withMember(QStringLiteral("edits/0/index"), 2147483646.0) << true;
        QTest::newRow("a later release's") << withMember(QStringLiteral("format"), 2) << false;
    }

    void soundFilesStayWhereTheyAre()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, offered);
        QVERIFY(QDir().mkpath(recoveryFolder()));
        const QString path = recoveryFolder() + QStringLiteral("/0123456789abcdef.json");
        QVERIFY(writeBytes(path, json));
        QString why;
        QCOMPARE(readRecoveryFile(path, &why).has_value(), offered);
        QCOMPARE(why, QString());
        QVERIFY(setAsideDamagedRecoveries().isEmpty());
        QVERIFY(exists(path));
        QCOMPARE(findKeptRecoveries().size(), offered ? 1 : 0);
    }

    // The language file that kept edits name is read only when it can be
    // one, and hashed a piece at a time.
    void theLanguageFileNamedIsReadOnlyWhenItCanBeOne_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("fits");
        QTest::newRow("the file kept") << "same" << true;
        QTest::newRow("another size") << "other size" << false;
        QTest::newRow("the same size, other bytes") << "other bytes" << false;
        QTest::newRow("/dev/zero") << "zero" << false;
        QTest::newRow("a pipe") << "fifo" << false;
        QTest::newRow("larger than a language file can be") << "huge" << false;
    }

    void theLanguageFileNamedIsReadOnlyWhenItCanBeOne()
    {
        QFETCH(QString, kind);
        QFETCH(bool, fits);
        QTemporaryDir scratch;
        const QString path = languageFile(QStringLiteral("de.lng"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        RecoveryData data = sampleData();
        data.languagePath = path;
        data.size = bytes.size();
        data.sha256 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
        QStringList fifos;
        if (kind == QLatin1String("other size")) {
            QVERIFY(writeBytes(path, bytes + "x"));
        } else if (kind == QLatin1String("other bytes")) {
            bytes[bytes.size() - 1] = char(bytes.back() ^ 1);
            QVERIFY(writeBytes(path, bytes));
        } else if (kind == QLatin1String("zero")) {
            data.languagePath = QStringLiteral("/dev/zero");
        } else if (kind == QLatin1String("fifo")) {
            data.languagePath = scratch.filePath(QStringLiteral("de.lng"));
            QVERIFY(makeFifo(data.languagePath));
            fifos << data.languagePath;
        } else if (kind == QLatin1String("huge")) {
            data.languagePath = scratch.filePath(QStringLiteral("de.lng"));
            data.size = qint64(4) << 30;
            QVERIFY(makeSparseFile(data.languagePath, data.size));
        }
        bool found = !fits;
        QVERIFY(endsInBoundedTime([&] { found = fitsLanguageFile(data); }, fifos));
        QCOMPARE(found, fits);
    }

    // Kept edits are the translator's alone, whatever the umask, and a
    // folder or file kept by an earlier release is narrowed.
    void keptEditsAreTheTranslatorsAlone_data()
    {
        QTest::addColumn<bool>("earlier");
        QTest::newRow("first keep") << false;
        QTest::newRow("folders and file of an earlier release") << true;
    }

    void keptEditsAreTheTranslatorsAlone()
    {
        QFETCH(bool, earlier);
        const mode_t umaskBefore = ::umask(022);
        const auto restore = qScopeGuard([umaskBefore] { ::umask(umaskBefore); });
        LanguageDocument document;
        document.load(languageFile(QStringLiteral("de.lng")), *CodePage::fromNumber(1252));
        const QString kept = recoveryPathFor(document.path());
        const QString locks = recoveryFolder() + QStringLiteral("/locks");
        if (earlier) {
            QVERIFY(QDir().mkpath(locks));
            for (const QString &folder : { recoveryFolder(), locks })
                QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
        }
        RecoveryKeeper keeper(document);
        document.setText(Section::Main, 1, QStringLiteral("kept"));
        QCOMPARE(keeper.keepNow(), QString());
        QCOMPARE(keeper.keptPath(), kept);
        QCOMPARE(modeOf(recoveryFolder()), 0700);
        QCOMPARE(modeOf(locks), 0700);
        QCOMPARE(modeOf(kept), 0600);
        // Written again over a file left wider: it is narrowed too.
        QCOMPARE(::chmod(QFile::encodeName(kept).constData(), 0644), 0);
        document.setText(Section::Main, 1, QStringLiteral("kept again"));
        QCOMPARE(keeper.keepNow(), QString());
        QCOMPARE(modeOf(kept), 0600);
        QCOMPARE(readRecoveryFile(kept)->edits.first().text, QStringLiteral("kept again"));
        keeper.discard();
    }

    // A full disk is named as such, wherever it shows, and at every write
    // that fails while it lasts; another failure is said once.
    void aFullDiskIsSaidWhileItLasts_data()
    {
        QTest::addColumn<int>("fileSyncError");
        QTest::addColumn<bool>("full");
        QTest::addColumn<bool>("lockBlocked"); // a file stands where the locks go
        QTest::addColumn<QString>("reason"); // {path}: the recovery file, {folder}: their folder
        QTest::addColumn<bool>("repeated");

        const QString diskFull = QStringLiteral("the disk is full; {path} cannot be written");
        QTest::newRow("the file finds no room") << ENOSPC << false << false << diskFull << true;
        QTest::newRow("the user's share is used up") << EDQUOT << false << false << diskFull << true;
        QTest::newRow("no lock can be made on a full disk") << 0 << true << true << diskFull << true;
        QTest::newRow("no lock can be made")
            << 0 << false << true << QStringLiteral("no recovery file could be locked in {folder}") << false;
    }

    void aFullDiskIsSaidWhileItLasts()
    {
        QFETCH(int, fileSyncError);
        QFETCH(bool, full);
        QFETCH(bool, lockBlocked);
        QFETCH(QString, reason);
        QFETCH(bool, repeated);
        qputenv("ORVATEXT_TEST_AUTOSAVE_MS", "10");
        const auto restore = qScopeGuard([] { qunsetenv("ORVATEXT_TEST_AUTOSAVE_MS"); });
        LanguageDocument document;
        document.load(languageFile(QStringLiteral("de.lng")), *CodePage::fromNumber(1252));
        if (lockBlocked) {
            QVERIFY(QDir().mkpath(recoveryFolder()));
            QVERIFY(writeBytes(recoveryFolder() + QStringLiteral("/locks"), "not a folder"));
        }
        FullDiskOps ops;
        ops.fileSyncError = fileSyncError;
        ops.full = full;
        RecoveryKeeper keeper(document);
        keeper.setFileSystemOps(ops);
        QSignalSpy failed(&keeper, &RecoveryKeeper::keepFailed);
        document.setText(Section::Main, 1, QStringLiteral("not kept"));

        QTRY_VERIFY(failed.size() >= 1);
        const QString expected = QString(reason)
                                     .replace(QStringLiteral("{path}"), recoveryPathFor(document.path()))
                                     .replace(QStringLiteral("{folder}"), recoveryFolder());
        QCOMPARE(failed.first().first().toString(), expected);
        // Several writes later.
        QTest::qWait(200);
        QCOMPARE(failed.size() > 1, repeated);
        for (const QList<QVariant> &said : std::as_const(failed))
            QCOMPARE(said.first().toString(), expected);
        QVERIFY(keeper.keptPath().isEmpty());
        QVERIFY(!exists(recoveryPathFor(document.path())));

        // Room again: the edits are kept.
        ops.fileSyncError = 0;
        ops.full = false;
        if (lockBlocked)
            QVERIFY(QFile::remove(recoveryFolder() + QStringLiteral("/locks")));
        QTRY_VERIFY(!keeper.keptPath().isEmpty());
        QCOMPARE(readRecoveryFile(keeper.keptPath())->edits.first().text, QStringLiteral("not kept"));
        keeper.discard();
    }
};

QTEST_GUILESS_MAIN(TestRecoveryFile)
#include "tst_recoveryfile.moc"
