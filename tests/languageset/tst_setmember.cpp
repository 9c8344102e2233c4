#include "../language/fifowriter.h"
#include "../lngtool/fixtures.h"
#include "unreadfiles.h"

#include "languageset/setmember.h"
#include "languageset/setstatus.h"

#include "checks/checks.h"
#include "language/standardtext.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace orva;

namespace {

// A few texts of the screens in each language, enough for their bytes to
// tell the code page.
QStringList samples(int codePage)
{
    if (codePage == 1251)
        return { "Файл", "Сохранить файл", "Открыть счёт", "Клиенты", "Поставщики", "Товары", "Печать счёта !*!",
            "Вы действительно хотите удалить этого клиента?", "Номер заказа", "Итого к оплате", "Настройки", "Выход" };
    if (codePage == 932)
        return { "ファイル", "ファイルを保存", "請求書を開く", "顧客", "仕入先", "製品", "請求書を印刷 !*!",
            "この顧客を削除してもよろしいですか?", "注文番号", "お支払い合計", "設定", "終了" };
    // Every other number gets the German texts, so 1252 needs no branch of its own.
    return { "Datei", "Datei speichern", "Rechnung öffnen", "Kunden", "Lieferanten", "Produkte", "Rechnung drucken !*!",
        "Möchten Sie diesen Kunden wirklich löschen?", "Bestellnummer", "Gesamtbetrag", "Einstellungen", "Beenden" };
}

// The standard record with the first Messages translated by the samples.
LanguageRecord translated(int codePage)
{
    // Starts from a full copy of the standard record, so entries past the samples stay in English
    // and section sizes match the standard. Messages must hold at least as many entries as there
    // are samples, twelve for each page.
    LanguageRecord record = standardRecord();
    const QStringList texts = samples(codePage);
    for (int i = 0; i < texts.size(); ++i)
        record.setEntry(Section::Messages, i, texts[i]);
    return record;
}

} // namespace

class TestSetMember : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void readsInTheSuggestedPage_data();
    void readsInTheSuggestedPage();
    void givenPageOverrides();
    void bytesReadAsTheFile();
    void failuresGiveReasons_data();
    void failuresGiveReasons();
    void statusIsTheCheckersFigures();
    void refusesPipes();
    void noLanguageFileIsReadWhole_data();
    void noLanguageFileIsReadWhole();
    void aFifosWriterIsLeftWaiting();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Lives as long as the test object and removes its files with it. All tests share it, so each
    // needs file names of its own.
    QTemporaryDir m_dir;
};

void TestSetMember::readsInTheSuggestedPage_data()
{
    // The page the file is encoded in; 0 stands for the untranslated standard record, which is
    // encoded in the fallback page instead.
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("fallback");
    QTest::newRow("Cyrillic, the locale Western") << 1251 << 1252;
    QTest::newRow("Japanese, the locale Western") << 932 << 1252;
    QTest::newRow("Japanese, the locale Cyrillic") << 932 << 1251;
    QTest::newRow("Western, the locale Western") << 1252 << 1252;
    QTest::newRow("Cyrillic, the locale Cyrillic") << 1251 << 1251;
    // Plain English suggests nothing: the fallback reads it.
    QTest::newRow("English, the locale Central European") << 0 << 1250;
}

void TestSetMember::readsInTheSuggestedPage()
{
    QFETCH(int, written);
    QFETCH(int, fallback);
    const LanguageRecord record = written ? translated(written) : standardRecord();
    // The page the reader must arrive at: 932 for the row 932/1252, but 1250 for the row 0/1250.
    const CodePage page = fixtures::codePage(written ? written : fallback);
    // Both numbers go into the name because 932 occurs with two fallbacks.
    const QString file = path(QStringLiteral("suggested-%1-%2.lng").arg(written).arg(fallback));
    fixtures::writeFile(file, fixtures::languageFile(record, page));

    const SetMember member = readSetMember(file, std::nullopt, fixtures::codePage(fallback));
    QVERIFY2(member.record, qPrintable(member.error));
    QVERIFY(member.error.isEmpty());
    QCOMPARE(member.path, file);
    QCOMPARE(member.codePage.number(), page.number());
    QCOMPARE(member.record->entries(Section::Messages), record.entries(Section::Messages));
    // Comes after the Messages comparison, which can show the differing text; this one covers the
    // version and the other sections too.
    QVERIFY(*member.record == record);
}

void TestSetMember::givenPageOverrides()
{
    const LanguageRecord record = translated(1251);
    const QString file = path(QStringLiteral("given.lng"));
    const QByteArray bytes = fixtures::languageFile(record, fixtures::codePage(1251));
    fixtures::writeFile(file, bytes);

    // The fallback is the page the bytes were written in, and the bytes suggest it as well, so
    // 1252 can come from the second argument alone.
    const SetMember member = readSetMember(file, fixtures::codePage(1252), fixtures::codePage(1251));
    QVERIFY(member.record);
    QCOMPARE(member.codePage.number(), 1252);
    // The Cyrillic bytes read as Western letters.
    QCOMPARE(member.record->entry(Section::Messages, 0),
        fixtures::codePage(1252).decode(fixtures::codePage(1251).encode(u"Файл")));
    QCOMPARE(readSetMemberBytes(file, bytes, fixtures::codePage(1252)).codePage.number(), 1252);
}

void TestSetMember::bytesReadAsTheFile()
{
    const LanguageRecord record = translated(932);
    const QString file = path(QStringLiteral("bytes.lng"));
    const QByteArray bytes = fixtures::languageFile(record, fixtures::codePage(932));
    fixtures::writeFile(file, bytes);
    // Both reads get no page and a fallback other than 932, so each has to work out the page from
    // the bytes itself.
    const SetMember fromFile = readSetMember(file, std::nullopt, fixtures::codePage(1252));
    const SetMember fromBytes = readSetMemberBytes(file, bytes, std::nullopt, fixtures::codePage(1252));
    QVERIFY(fromFile.record && fromBytes.record);
    QCOMPARE(fromBytes.codePage.number(), fromFile.codePage.number());
    QVERIFY(*fromBytes.record == *fromFile.record);
}

void TestSetMember::failuresGiveReasons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // Left empty where any reason will do; the test then asks just that there is one.
    QTest::addColumn<QString>("error");
    const QByteArray whole = fixtures::languageFile(standardRecord(), fixtures::codePage(1252));
    QTest::newRow("empty") << "empty.lng" << QByteArray("") << "The file is empty.";
    // Two bytes of length and one of the text, so the length promises more than the file holds.
    QTest::newRow("cut in its version") << "version.lng" << whole.left(3) << "The file ends inside its version text.";
    QTest::newRow("cut in a section") << "cut.lng" << whole.left(whole.size() / 2) << "";
    // Eight bytes repeated to 320. Where a language file has its version length, the first two,
    // 0x89 and 0x50, give 20617, far more than follows.
    QTest::newRow("another kind of file") << "png.lng" << QByteArray("\x89PNG\r\n\x1a\n", 8).repeated(40) << "";
    QTest::newRow("missing") << "missing.lng" << QByteArray() << "The file does not exist.";
    QTest::newRow("a folder") << "folder.lng" << QByteArray() << "It is a folder, not a file.";
}

void TestSetMember::failuresGiveReasons()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    const QString file = path(name);
    // The folder is made under the file's name, and for the missing file nothing is written at
    // all.
    if (name == u"folder.lng")
        QVERIFY(QDir(m_dir.path()).mkpath(name));
    else if (name != u"missing.lng")
        fixtures::writeFile(file, bytes);

    const SetMember member = readSetMember(file, std::nullopt, fixtures::codePage(1250));
    QVERIFY(!member.record);
    QCOMPARE(member.path, file);
    // A failed read still reports a page, here the fallback, as none was given.
    QCOMPARE(member.codePage.number(), 1250);
    QVERIFY(!member.error.isEmpty());
    // In a person's words: no byte offsets, no file name.
    QVERIFY2(!member.error.contains(QLatin1String("byte")), qPrintable(member.error));
    QVERIFY2(!member.error.contains(file), qPrintable(member.error));
    if (!error.isEmpty())
        QCOMPARE(member.error, error);
    QVERIFY(!memberStatus(member, standardRecord()));
    // Leaves out the missing file, the folder and the empty file, which have no bytes to pass.
    if (!bytes.isEmpty()) {
        // 1257 differs from the fallback above, so the page must come from this call, while the
        // reason must match the one for the file.
        const SetMember fromBytes = readSetMemberBytes(file, bytes, fixtures::codePage(1257));
        QVERIFY(!fromBytes.record);
        QCOMPARE(fromBytes.codePage.number(), 1257);
        QCOMPARE(fromBytes.error, member.error);
    }
}

// The same figures as the checker gives the record, in the page it was read in.
void TestSetMember::statusIsTheCheckersFigures()
{
    LanguageRecord record = translated(1251);
    record.setEntry(Section::Main, 0, QStringLiteral("Без меток"));
    record.setEntry(Section::Main, 1, QString::fromUtf8("Ω")); // not in 1251: a codepage warning
    const QString file = path(QStringLiteral("status.lng"));
    fixtures::writeFile(file, fixtures::languageFile(record, fixtures::codePage(1251)));
    const SetMember member = readSetMember(file, std::nullopt, fixtures::codePage(1252));
    const std::optional<MemberStatus> status = memberStatus(member, standardRecord());
    QVERIFY(status);
    // Takes the record as read back, not the one built above, so both sides judge the same texts.
    const RecordChecks checks = TextChecker(fixtures::codePage(1251)).checkRecord(*member.record, standardRecord());
    QCOMPARE(status->codePage.number(), 1251);
    QCOMPARE(status->entries, checks.entries);
    QCOMPARE(status->translated, checks.translated());
    QCOMPARE(status->untranslated, checks.untranslated);
    QCOMPARE(status->warnings, checks.warnings);
    // A figure that does not come from the checker: twelve samples and the two Main entries make
    // 14.
    QCOMPARE(status->translated, samples(1251).size() + 2);
    QCOMPARE(status->entries, status->translated + status->untranslated);
    QVERIFY(status->warnings > 0);
}

// The editor's reader refuses a pipe, which may never end, with its reason.
void TestSetMember::refusesPipes()
{
    // A whole, readable language file, so the refusal can't be put down to the content.
    const QByteArray bytes = fixtures::languageFile(standardRecord(), fixtures::codePage(1252));
    const testing::FifoWriter pipe(path(QStringLiteral("pipe.lng")), bytes, '\0', bytes.size());
    QVERIFY(pipe.isMade());
    const SetMember member = readSetMember(path(QStringLiteral("pipe.lng")), std::nullopt, fixtures::codePage(1252));
    QVERIFY(!member.record);
    QCOMPARE(member.error, QStringLiteral("It is a pipe, not a file."));
}

void TestSetMember::noLanguageFileIsReadWhole_data()
{
    unreadfiles::addRows();
}

// A name of the folder that stands for no language file is looked at, not
// read: nothing waits for a FIFO's writer, and neither a file of gigabytes
// nor a device without end is taken into memory.
void TestSetMember::noLanguageFileIsReadWhole()
{
    QFETCH(unreadfiles::Kind, kind);
    QFETCH(QString, reason);
    const QString file = path(QStringLiteral("unread%1.lng").arg(int(kind)));
    QVERIFY(unreadfiles::make(kind, file));
    const SetMember member = readSetMember(file, std::nullopt, fixtures::codePage(1252));
    QVERIFY(!member.record);
    QCOMPARE(member.path, file);
    QCOMPARE(member.error, reason);
}

// A FIFO is refused by its look, never opened: a writer waiting for a
// reader would start on an open and lose what it writes once it is closed.
void TestSetMember::aFifosWriterIsLeftWaiting()
{
    const QString file = path(QStringLiteral("waiting.lng"));
    const QByteArray local = QFile::encodeName(file);
    QCOMPARE(::mkfifo(local.constData(), 0600), 0);
    std::atomic<bool> started { false };
    std::thread writer([&] {
        const int fd = ::open(local.constData(), O_WRONLY | O_CLOEXEC);
        started = true;
        if (fd >= 0)
            ::close(fd);
    });
    // The writer waits in its open by now.
    QTest::qWait(100);
    QVERIFY(!started);
    const SetMember member = readSetMember(file, std::nullopt, fixtures::codePage(1252));
    QCOMPARE(member.error, QStringLiteral("It is a pipe, not a file."));
    // An open by the reader would have let the writer go at once.
    QTest::qWait(100);
    const bool startedEarly = started;
    // A reader of the test's own lets the writer end.
    const int reader = ::open(local.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writer.join();
    if (reader >= 0)
        ::close(reader);
    QVERIFY(!startedEarly);
}

QTEST_GUILESS_MAIN(TestSetMember)
#include "tst_setmember.moc"
