#include "interchange/tmx.h"
#include "language/codepage.h"
#include "language/languagefile.h"
#include "language/standardtext.h"
#include "language/translated.h"
#include "memory/memorysources.h"
#include "memory/translationmemory.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace orva;
using namespace Qt::StringLiterals;

// How a hostile memory file is made.
enum class HostileKind { Bytes, Fifo, LinkToZero, Socket, Sparse };
Q_DECLARE_METATYPE(HostileKind)

namespace {

// The first entry of the standard record whose text holds the part.
EntryRef firstEntryWith(const LanguageRecord &standard, QStringView part)
{
    for (Section section : recordOrder()) {
        for (int i = 0; i < standard.entryCount(section); ++i) {
            const QString text = standard.entry(section, i);
            if (text.contains(part) && isToTranslate(text))
                return EntryRef { section, i };
        }
    }
    qFatal("no standard text holds the part");
}

QString englishOf(const EntryRef &entry)
{
    return standardRecord().entry(entry.section, entry.index);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(file.errorString()));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void setModified(const QString &path, const QDateTime &time)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// A PO file whose header names the language; none for an empty one.
QByteArray poFileIn(const QByteArray &language, const QList<std::pair<QByteArray, QByteArray>> &messages)
{
    QByteArray po = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n";
    if (!language.isEmpty())
        po += "\"Language: " + language + "\\n\"\n";
    po += "\n";
    for (const auto &[id, string] : messages)
        po += "msgid \"" + id + "\"\nmsgstr \"" + string + "\"\n\n";
    return po;
}

QByteArray poFile(const QList<std::pair<QByteArray, QByteArray>> &messages)
{
    return poFileIn("de", messages);
}

// Looks the English up and gives the first suggestion's translation.
QString bestTranslation(const SegmentIndex &index, const QString &english)
{
    const QList<Suggestion> found = index.lookup(english, 1, 100);
    return found.isEmpty() ? QStringLiteral("(none)") : found.first().translation;
}

} // namespace

class TestTranslationMemory : public QObject {
    Q_OBJECT

    LanguageRecord m_standard = standardRecord();
    EntryRef m_accessKey;
    EntryRef m_lineBreak;
    EntryRef m_placeholder;
    LanguageRecord m_german;
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString databasePath() const { return path(QStringLiteral("db/memories.sqlite")); }
    QString origin(const QString &name) const { return QDir(m_dir.path()).dirName() + QLatin1Char('/') + name; }

    // A German language file, a TMX holding German and French and a PO file.
    void writeMemories()
    {
        writeLanguageFile(path(QStringLiteral("German.lng")), m_german, *CodePage::fromNumber(1252));
        LanguageRecord french = m_standard;
        french.setEntry(m_accessKey.section, m_accessKey.index, QStringLiteral("&Fran\u00e7ais"));
        writeFile(path(QStringLiteral("memory.tmx")),
            writeTmx(m_standard,
                { TmxLanguage { QStringLiteral("de-DE"), m_german }, TmxLanguage { QStringLiteral("fr"), french } })
                .document);
        writeFile(path(QStringLiteral("messages.po")),
            poFile({ { "Save the invoice", "Rechnung speichern" }, { "Line one\\nLine two", "Zeile eins\\nZeile zwei" },
                { "Untranslated", "" }, { "Same", "Same" } })
                + "#, fuzzy\nmsgid \"Fuzzy\"\nmsgstr \"Unscharf\"\n\n"
                + "msgid \"One file\"\nmsgid_plural \"Many files\"\nmsgstr[0] \"Eine Datei\"\nmsgstr[1] \"Dateien\"\n");
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_accessKey = firstEntryWith(m_standard, u"&");
        m_lineBreak = firstEntryWith(m_standard, u"\r\n");
        m_placeholder = firstEntryWith(m_standard, kPlaceholder);
        m_german = m_standard;
        m_german.setEntry(m_accessKey.section, m_accessKey.index, QStringLiteral("&\u00d6ffnen"));
        m_german.setEntry(m_lineBreak.section, m_lineBreak.index, QStringLiteral("Erste Zeile\r\nZweite Zeile"));
        m_german.setEntry(m_placeholder.section, m_placeholder.index, QStringLiteral("!*! Eintr\u00e4ge"));
    }

    void init()
    {
        QDir(path(QStringLiteral("db"))).removeRecursively();
        writeMemories();
    }

    void readsEachKind()
    {
        TranslationMemories memories(databasePath());
        QCOMPARE(memories.problem(), QString());
        const MemoryFile lng = memories.add(path(QStringLiteral("German.lng")), QStringLiteral("de"));
        QCOMPARE(lng.problem, QString());
        QCOMPARE(lng.segments, 3);
        QCOMPARE(memories.add(path(QStringLiteral("memory.tmx")), QStringLiteral("de-DE")).segments, 3);
        QCOMPARE(memories.add(path(QStringLiteral("messages.po")), QStringLiteral("de")).segments, 2);

        const QList<MemoryFile> files = memories.files();
        QCOMPARE(files.size(), 3);
        QCOMPARE(files[0].path, QFileInfo(path(QStringLiteral("German.lng"))).absoluteFilePath());
        QCOMPARE(files[1].language, QStringLiteral("de-DE"));
        QCOMPARE(files[2].problem, QString());

        const SegmentIndex index = memories.indexFor(QStringLiteral("de"));
        QCOMPARE(index.segmentCount(), 8);
        const QList<Suggestion> open = index.lookup(englishOf(m_accessKey));
        QCOMPARE(open.size(), 1);
        QCOMPARE(open.first().translation, QStringLiteral("&\u00d6ffnen"));
        QCOMPARE(open.first().origin, origin(QStringLiteral("German.lng")));
        QCOMPARE(open.first().sources, 2);
        QCOMPARE(bestTranslation(index, englishOf(m_lineBreak)), QStringLiteral("Erste Zeile\r\nZweite Zeile"));
        QCOMPARE(bestTranslation(index, englishOf(m_placeholder)), QStringLiteral("!*! Eintr\u00e4ge"));
        // PO: line breaks as CR LF; fuzzy, plural, empty and unchanged
        // messages give nothing.
        QCOMPARE(
            bestTranslation(index, QStringLiteral("Line one\r\nLine two")), QStringLiteral("Zeile eins\r\nZeile zwei"));
        QCOMPARE(index.lookup(u"Line one\r\nLine two").first().origin, origin(QStringLiteral("messages.po")));
        for (const char *none : { "Fuzzy", "One file", "Untranslated", "Same" })
            QCOMPARE(bestTranslation(index, QString::fromLatin1(none)), QStringLiteral("(none)"));

        const SegmentIndex french = memories.indexFor(QStringLiteral("fr"));
        QCOMPARE(french.segmentCount(), 0); // the TMX was added for German
    }

    void choosesMemoriesByLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("segments");
        QTest::newRow("primary") << QStringLiteral("de") << 2;
        QTest::newRow("region") << QStringLiteral("de-CH") << 2;
        QTest::newRow("case and gettext style") << QStringLiteral("DE_at") << 2;
        QTest::newRow("other") << QStringLiteral("fr") << 1;
        QTest::newRow("none such") << QStringLiteral("it") << 0;
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("a prefix only") << QStringLiteral("d") << 0;
    }
    void choosesMemoriesByLanguage()
    {
        QFETCH(QString, language);
        QFETCH(int, segments);
        TranslationMemories memories(databasePath());
        QCOMPARE(memories.add(path(QStringLiteral("memory.tmx")), QStringLiteral("de-DE")).segments, 3);
        memories.add(path(QStringLiteral("messages.po")), QStringLiteral("de_AT"));
        // The same file again, named another way, is now French.
        QCOMPARE(memories.add(path(QStringLiteral("db/../memory.tmx")), QStringLiteral("fr")).segments, 1);
        QCOMPARE(memories.files().size(), 2);
        QCOMPARE(memories.files().first().language, QStringLiteral("fr"));
        QCOMPARE(memories.indexFor(language).segmentCount(), segments);
    }

    // A new object on the same database has the files and their segments
    // without reading the files; refresh then finds them gone.
    void keptBetweenSessions()
    {
        {
            TranslationMemories first(databasePath());
            first.add(path(QStringLiteral("German.lng")), QStringLiteral("de"));
            first.add(path(QStringLiteral("messages.po")), QStringLiteral("de"));
        }
        QVERIFY(QFile::remove(path(QStringLiteral("German.lng"))));
        TranslationMemories second(databasePath());
        QCOMPARE(second.problem(), QString());
        const QList<MemoryFile> files = second.files();
        QCOMPARE(files.size(), 2);
        QCOMPARE(files[0].segments, 3);
        QCOMPARE(files[0].problem, QString());
        QCOMPARE(bestTranslation(second.indexFor(QStringLiteral("de")), englishOf(m_accessKey)),
            QStringLiteral("&\u00d6ffnen"));

        second.refresh();
        const QList<MemoryFile> refreshed = second.files();
        QVERIFY2(refreshed[0].problem.contains(QLatin1String("missing")), qPrintable(refreshed[0].problem));
        QCOMPARE(refreshed[0].segments, 0);
        QCOMPARE(refreshed[1].problem, QString());
        const SegmentIndex index = second.indexFor(QStringLiteral("de"));
        QCOMPARE(bestTranslation(index, englishOf(m_accessKey)), QStringLiteral("(none)"));
        QCOMPARE(bestTranslation(index, QStringLiteral("Save the invoice")), QStringLiteral("Rechnung speichern"));

        // Back on disk, it is read again.
        writeLanguageFile(path(QStringLiteral("German.lng")), m_german, *CodePage::fromNumber(1252));
        second.refresh();
        QCOMPARE(second.files()[0].problem, QString());
        QCOMPARE(second.files()[0].segments, 3);
    }

    // Files that do not read are listed with why, and give nothing; the
    // others work.
    void skipsWhatDoesNotRead()
    {
        writeFile(path(QStringLiteral("broken.tmx")),
            "<?xml version=\"1.0\"?>\n<tmx version=\"1.4\"><body>\n<tu><tuv>\n</tmx>");
        writeFile(path(QStringLiteral("italian.tmx")),
            "<tmx version=\"1.4\"><body><tu><tuv xml:lang=\"en\"><seg>Open</seg></tuv>"
            "<tuv xml:lang=\"it\"><seg>Apri</seg></tuv></tu></body></tmx>");
        writeFile(path(QStringLiteral("broken.po")), "msgid \"unterminated\nmsgstr \"\"\n");
        writeFile(path(QStringLiteral("short.lng")),
            "\x10\x00"
            "1.5");
        writeFile(path(QStringLiteral("notes.txt")), "Open = \u00d6ffnen");
        QDir().mkpath(path(QStringLiteral("folder.tmx")));

        TranslationMemories memories(databasePath());
        memories.add(path(QStringLiteral("memory.tmx")), QStringLiteral("de"));
        const QList<std::pair<QString, QString>> bad = {
            { QStringLiteral("broken.tmx"), QStringLiteral("line 4") },
            { QStringLiteral("italian.tmx"), QStringLiteral("no translations into de") },
            { QStringLiteral("broken.po"), QStringLiteral("line ") },
            { QStringLiteral("short.lng"), QStringLiteral("short.lng") },
            { QStringLiteral("notes.txt"), QStringLiteral("not a TMX, PO or language file") },
            { QStringLiteral("absent.po"), QStringLiteral("missing") },
            { QStringLiteral("folder.tmx"), QStringLiteral("missing") },
        };
        for (const auto &[name, problem] : bad) {
            const MemoryFile file = memories.add(path(name), QStringLiteral("de"));
            QVERIFY2(file.problem.contains(problem), qPrintable(name + QLatin1String(": ") + file.problem));
            QCOMPARE(file.segments, 0);
        }
        const QList<MemoryFile> files = memories.files();
        QCOMPARE(files.size(), 1 + bad.size());
        QCOMPARE(files[0].problem, QString());
        for (qsizetype i = 1; i < files.size(); ++i)
            QVERIFY(!files[i].problem.isEmpty());
        const SegmentIndex index = memories.indexFor(QStringLiteral("de"));
        QCOMPARE(index.segmentCount(), 3);
        QCOMPARE(bestTranslation(index, englishOf(m_accessKey)), QStringLiteral("&\u00d6ffnen"));
    }

    void refreshReadsChangedFilesOnly()
    {
        const QString po = path(QStringLiteral("messages.po"));
        const QByteArray original = fileBytes(po);
        TranslationMemories memories(databasePath());
        memories.add(po, QStringLiteral("de"));
        memories.add(path(QStringLiteral("memory.tmx")), QStringLiteral("de"));
        const QDateTime modified = QFileInfo(po).lastModified();
        const QString invoice = QStringLiteral("Save the invoice");

        // Other bytes of the same size and time: taken as unchanged.
        QByteArray sameSize = poFile({ { "Save the invoice", "Rechnung sichern" } });
        sameSize += "# " + QByteArray(original.size() - sameSize.size() - 3, 'x') + "\n";
        QCOMPARE(sameSize.size(), original.size());
        writeFile(po, sameSize);
        setModified(po, modified);
        memories.refresh();
        QCOMPARE(
            bestTranslation(memories.indexFor(QStringLiteral("de")), invoice), QStringLiteral("Rechnung speichern"));

        // A later time: read again.
        setModified(po, modified.addSecs(10));
        memories.refresh();
        QCOMPARE(bestTranslation(memories.indexFor(QStringLiteral("de")), invoice), QStringLiteral("Rechnung sichern"));
        QCOMPARE(memories.files()[0].segments, 1);

        // Broken now: its problem and no segments; the TMX stays.
        writeFile(po, "msgid \"broken\n");
        memories.refresh();
        const QList<MemoryFile> files = memories.files();
        QVERIFY2(files[0].problem.contains(QLatin1String("line 1")), qPrintable(files[0].problem));
        QCOMPARE(files[0].segments, 0);
        QCOMPARE(files[1].problem, QString());
        const SegmentIndex index = memories.indexFor(QStringLiteral("de"));
        QCOMPARE(bestTranslation(index, invoice), QStringLiteral("(none)"));
        QCOMPARE(bestTranslation(index, englishOf(m_accessKey)), QStringLiteral("&\u00d6ffnen"));
    }

    void removeDropsTheSegments()
    {
        TranslationMemories memories(databasePath());
        memories.add(path(QStringLiteral("messages.po")), QStringLiteral("de"));
        memories.add(path(QStringLiteral("memory.tmx")), QStringLiteral("de"));
        memories.remove(path(QStringLiteral("memory.tmx")));
        memories.remove(path(QStringLiteral("never-added.tmx")));
        QCOMPARE(memories.files().size(), 1);
        QCOMPARE(memories.problem(), QString());
        const SegmentIndex index = memories.indexFor(QStringLiteral("de"));
        QCOMPARE(index.segmentCount(), 2);
        QCOMPARE(bestTranslation(index, englishOf(m_accessKey)), QStringLiteral("(none)"));
        QCOMPARE(TranslationMemories(databasePath()).indexFor(QStringLiteral("de")).segmentCount(), 2);
    }

    // A language file in a code page other than the locale's is read in the
    // one its bytes suggest.
    void readsLanguageFilesInTheirCodePage()
    {
        LanguageRecord russian = m_standard;
        const QStringList texts = { QStringLiteral("&Открыть файл счетов"),
            QStringLiteral("Добавить строку\r\nИзменить номер"), QStringLiteral("!*! записей будет удалено") };
        russian.setEntry(m_accessKey.section, m_accessKey.index, texts[0]);
        russian.setEntry(m_lineBreak.section, m_lineBreak.index, texts[1]);
        russian.setEntry(m_placeholder.section, m_placeholder.index, texts[2]);
        writeLanguageFile(path(QStringLiteral("Russian.lng")), russian, *CodePage::fromNumber(1251));
        QVERIFY(CodePage::forSystemLocale().number() != 1251);

        TranslationMemories memories(databasePath());
        QCOMPARE(memories.add(path(QStringLiteral("Russian.lng")), QStringLiteral("ru")).segments, 3);
        const SegmentIndex index = memories.indexFor(QStringLiteral("ru"));
        QCOMPARE(bestTranslation(index, englishOf(m_accessKey)), texts[0]);
        QCOMPARE(bestTranslation(index, englishOf(m_lineBreak)), texts[1]);
        QCOMPARE(bestTranslation(index, englishOf(m_placeholder)), texts[2]);
    }

    // A database file that is not one is kept aside, bytes untouched, and a
    // new one serves this and later sessions.
    void setsABrokenDatabaseAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text") << QByteArray("these are not the tables you are looking for\n").repeated(100);
        QByteArray header("SQLite format 3\0", 16);
        QTest::newRow("SQLite header, then noise") << header + QByteArray(4080, '\x5a');
    }
    void setsABrokenDatabaseAside()
    {
        QFETCH(QByteArray, bytes);
        QDir().mkpath(path(QStringLiteral("db")));
        writeFile(databasePath(), bytes);
        {
            TranslationMemories memories(databasePath());
            QVERIFY2(memories.problem().contains(QDir::toNativeSeparators(databasePath() + QStringLiteral(".broken"))),
                qPrintable(memories.problem()));
            QCOMPARE(memories.files(), QList<MemoryFile>());
            QCOMPARE(memories.add(path(QStringLiteral("messages.po")), QStringLiteral("de")).segments, 2);
        }
        QCOMPARE(fileBytes(databasePath() + QStringLiteral(".broken")), bytes);
        TranslationMemories later(databasePath());
        QCOMPARE(later.problem(), QString());
        QCOMPARE(later.files().size(), 1);
    }

    // A second broken database goes beside the first one set aside.
    void keepsEveryBrokenDatabase()
    {
        QDir().mkpath(path(QStringLiteral("db")));
        writeFile(databasePath(), QByteArray("first").repeated(200));
        TranslationMemories(databasePath()).add(path(QStringLiteral("messages.po")), QStringLiteral("de"));
        writeFile(databasePath(), QByteArray("second").repeated(200));
        TranslationMemories memories(databasePath());
        QVERIFY2(memories.problem().contains(QLatin1String(".broken-2")), qPrintable(memories.problem()));
        QCOMPARE(fileBytes(databasePath() + QStringLiteral(".broken")), QByteArray("first").repeated(200));
        QCOMPARE(fileBytes(databasePath() + QStringLiteral(".broken-2")), QByteArray("second").repeated(200));
    }

    // Where no database can be made, the memories work for the session.
    void worksWithoutADatabaseFile()
    {
        writeFile(path(QStringLiteral("plain")), "a file, not a folder");
        TranslationMemories memories(path(QStringLiteral("plain/memories.sqlite")));
        QVERIFY(!memories.problem().isEmpty());
        QCOMPARE(memories.add(path(QStringLiteral("messages.po")), QStringLiteral("de")).segments, 2);
        QCOMPARE(memories.files().size(), 1);
        QCOMPARE(bestTranslation(memories.indexFor(QStringLiteral("de")), QStringLiteral("Save the invoice")),
            QStringLiteral("Rechnung speichern"));
        QCOMPARE(fileBytes(path(QStringLiteral("plain"))), QByteArray("a file, not a folder"));
    }

    // A database another editor holds locked is sound: it is left alone.
    void leavesALockedDatabaseAlone()
    {
        {
            TranslationMemories(databasePath()).add(path(QStringLiteral("messages.po")), QStringLiteral("de"));
        }
        const QByteArray bytes = fileBytes(databasePath());
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker"));
            db.setDatabaseName(databasePath());
            QVERIFY(db.open());
            QSqlQuery lock(db);
            QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));

            TranslationMemories memories(databasePath());
            QVERIFY(!memories.problem().isEmpty());
            QVERIFY2(!memories.problem().contains(QLatin1String(".broken")), qPrintable(memories.problem()));
            QCOMPARE(memories.add(path(QStringLiteral("memory.tmx")), QStringLiteral("de")).segments, 3);
            QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("locker"));
        QVERIFY(!QFileInfo::exists(databasePath() + QStringLiteral(".broken")));
        QCOMPARE(fileBytes(databasePath()), bytes);
        QCOMPARE(TranslationMemories(databasePath()).files().size(), 1);
    }

    // A database that reads but cannot be written (here another program
    // holds it for writing) is left as it is: its memories serve from a
    // copy, memories added serve for the session, and the problem says so.
    void usesADatabaseThatCannotBeWritten()
    {
        {
            TranslationMemories(databasePath()).add(path(QStringLiteral("messages.po")), QStringLiteral("de"));
        }
        const QByteArray bytes = fileBytes(databasePath());
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
            db.setDatabaseName(databasePath());
            QVERIFY(db.open());
            QSqlQuery lock(db);
            QVERIFY(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));

            TranslationMemories memories(databasePath());
            QVERIFY2(memories.problem().contains(QLatin1String("cannot be written")), qPrintable(memories.problem()));
            QVERIFY2(memories.problem().contains(QLatin1String("kept only until the editor closes")),
                qPrintable(memories.problem()));
            QVERIFY(memories.isSessionOnly());
            QCOMPARE(memories.files().size(), 1);
            QCOMPARE(memories.add(path(QStringLiteral("memory.tmx")), QStringLiteral("de")).segments, 3);
            QCOMPARE(memories.keepFailure(), QString());
            const SegmentIndex index = memories.indexFor(QStringLiteral("de"));
            QCOMPARE(bestTranslation(index, QStringLiteral("Save the invoice")), QStringLiteral("Rechnung speichern"));
            QCOMPARE(bestTranslation(index, englishOf(m_accessKey)), QStringLiteral("&\u00d6ffnen"));
            QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("writer"));
        QCOMPARE(fileBytes(databasePath()), bytes);
    }

    // A write the database refuses after it was opened is told by
    // keepFailure, and the file is not listed as kept.
    void tellsOfAWriteRefused()
    {
        TranslationMemories memories(databasePath());
        QVERIFY(memories.problem().isEmpty());
        const QString journal = databasePath() + QStringLiteral("-journal");
        {
            QVERIFY(QDir().mkpath(journal));
            const auto removeJournal = qScopeGuard([&] { QDir(journal).removeRecursively(); });
            memories.add(path(QStringLiteral("messages.po")), QStringLiteral("de"));
            QVERIFY(!memories.keepFailure().isEmpty());
            QVERIFY(memories.files().isEmpty());
        }
        QCOMPARE(memories.add(path(QStringLiteral("messages.po")), QStringLiteral("de")).segments, 2);
        QCOMPARE(memories.keepFailure(), QString());
        QCOMPARE(memories.files().size(), 1);
    }

    // A database of a later layout is left as it is.
    void leavesALaterDatabaseAlone()
    {
        QDir().mkpath(path(QStringLiteral("db")));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("later"));
            db.setDatabaseName(databasePath());
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral("CREATE TABLE memory_files (anything)")));
            QVERIFY(query.exec(QStringLiteral("PRAGMA user_version = 99")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("later"));
        const QByteArray bytes = fileBytes(databasePath());

        {
            TranslationMemories memories(databasePath());
            QVERIFY2(memories.problem().contains(QLatin1String("later version")), qPrintable(memories.problem()));
            QCOMPARE(memories.add(path(QStringLiteral("messages.po")), QStringLiteral("de")).segments, 2);
        }
        QCOMPARE(fileBytes(databasePath()), bytes);
        QVERIFY(!QFileInfo::exists(databasePath() + QStringLiteral(".broken")));
    }

    // Which variant of a unit is the English and which the translation.
    void takesTheEnglishAndTheLanguageOfEachUnit_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QByteArray>("unit");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("translation");
        const QByteArray variants = R"(<tuv xml:lang="en-US"><seg>Color</seg></tuv>
            <tuv xml:lang="en-GB"><seg>Colour</seg></tuv><tuv xml:lang="de-CH"><seg>Farbe</seg></tuv>
            <tuv xml:lang="de-DE"><seg>Die Farbe</seg></tuv>)";
        QTest::newRow("source language named") << QByteArray(R"(<header srclang="en-GB"/>)") << "<tu>" + variants
                                               << QStringLiteral("Colour") << QStringLiteral("Farbe");
        QTest::newRow("the unit's own source language")
            << QByteArray(R"(<header srclang="en-GB"/>)") << R"(<tu srclang="EN-us">)" + variants
            << QStringLiteral("Color") << QStringLiteral("Farbe");
        QTest::newRow("any source language") << QByteArray(R"(<header srclang="*all*"/>)") << "<tu>" + variants
                                             << QStringLiteral("Color") << QStringLiteral("Farbe");
        QTest::newRow("a source language not English")
            << QByteArray(R"(<header srclang="de-DE"/>)") << "<tu>" + variants << QStringLiteral("Color")
            << QStringLiteral("Farbe");
        QTest::newRow("no English") << QByteArray(R"(<header srclang="de"/>)")
                                    << QByteArray(R"(<tu><tuv xml:lang="de"><seg>Farbe</seg></tuv>)") << QString()
                                    << QString();
        QTest::newRow("the English only")
            << QByteArray("<header/>") << QByteArray(R"(<tu><tuv xml:lang="en"><seg>Color</seg></tuv>)") << QString()
            << QString();
        QTest::newRow("translation empty")
            << QByteArray("<header/>")
            << QByteArray(R"(<tu><tuv xml:lang="en"><seg>Color</seg></tuv><tuv xml:lang="de"><seg/></tuv>)")
            << QString() << QString();
        QTest::newRow("translation reads as the English")
            << QByteArray("<header/>")
            << QByteArray(R"(<tu><tuv xml:lang="en"><seg>Status</seg></tuv><tuv xml:lang="de"><seg>Status</seg></tuv>)")
            << QString() << QString();
    }
    void takesTheEnglishAndTheLanguageOfEachUnit()
    {
        QFETCH(QByteArray, header);
        QFETCH(QByteArray, unit);
        QFETCH(QString, english);
        QFETCH(QString, translation);
        const QByteArray tmx = "<tmx version=\"1.4\">" + header + "<body>" + unit + "</tu></body></tmx>";
        const QList<Segment> segments = segmentsFromTmx(tmx, QStringLiteral("de"), QStringLiteral("m.tmx"));
        if (english.isEmpty()) {
            QCOMPARE(segments, QList<Segment>());
        } else {
            QCOMPARE(
                segments, (QList<Segment> { Segment { english, translation, QStringLiteral("m.tmx"), std::nullopt } }));
        }
    }

    // The open file's translated entries, each naming its entry, so that
    // the entry being edited can be passed over.
    void suggestsFromTheOpenFile()
    {
        const QList<Segment> segments = suggestionsFromRecord(m_german, m_standard, QStringLiteral("this file"));
        QCOMPARE(segments.size(), 3);
        for (const Segment &segment : segments) {
            QVERIFY(segment.entry);
            QCOMPARE(segment.english, englishOf(*segment.entry));
            QCOMPARE(segment.translation, m_german.entry(segment.entry->section, segment.entry->index));
            QCOMPARE(segment.origin, QStringLiteral("this file, ") + entryDisplayName(*segment.entry));
        }
        SegmentIndex index;
        index.add(segments);
        QCOMPARE(bestTranslation(index, englishOf(m_accessKey)), QStringLiteral("&\u00d6ffnen"));
        QCOMPARE(index.lookup(englishOf(m_accessKey), 5, 100, m_accessKey), QList<Suggestion>());

        // A text that reads as its English is no suggestion.
        LanguageRecord unchanged = m_german;
        unchanged.setEntry(m_lineBreak.section, m_lineBreak.index, englishOf(m_lineBreak));
        QCOMPARE(suggestionsFromRecord(unchanged, m_standard, QStringLiteral("this file")).size(), 2);

        // A record with fewer sections and entries than the standard.
        LanguageRecord shorter;
        shorter.createSection(m_accessKey.section, m_accessKey.index);
        shorter.setEntry(m_accessKey.section, m_accessKey.index, QStringLiteral("&\u00d6ffnen"));
        const QList<Segment> one = suggestionsFromRecord(shorter, m_standard, QStringLiteral("old.lng"));
        QCOMPARE(one.size(), 1);
        QCOMPARE(one.first().entry, std::optional<EntryRef>(m_accessKey));
    }

    // A memory file's own language decides whether it serves the language
    // it is added for: a PO file's Language header, a language file's name,
    // the variants of a TMX. Another language is refused with the reason.
    void takesOnlyTheLanguageAddedFor_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("fileLanguage"); // PO header, TMX variants
        QTest::addColumn<QString>("addedFor");
        QTest::addColumn<QString>("problem"); // a part of it; empty when taken
        const QString french = QStringLiteral("holds translations into fr (its Language header), not into de.");
        QTest::newRow("PO of the language")
            << QStringLiteral("a.po") << QByteArray("de") << QStringLiteral("de") << QString();
        QTest::newRow("PO of another language")
            << QStringLiteral("a.po") << QByteArray("fr") << QStringLiteral("de") << french;
        QTest::newRow("PO with a region")
            << QStringLiteral("a.po") << QByteArray("de_AT") << QStringLiteral("de") << QString();
        QTest::newRow("PO without the region asked for")
            << QStringLiteral("a.po") << QByteArray("de") << QStringLiteral("de-CH") << QString();
        QTest::newRow("PO of the region asked for")
            << QStringLiteral("a.po") << QByteArray("pt_BR") << QStringLiteral("pt-BR") << QString();
        QTest::newRow("PO of another region")
            << QStringLiteral("a.po") << QByteArray("pt_PT") << QStringLiteral("pt-BR")
            << QStringLiteral("holds translations into pt-PT (its Language header), not into pt-BR.");
        QTest::newRow("PO naming the language in English")
            << QStringLiteral("a.po") << QByteArray("German") << QStringLiteral("de") << QString();
        QTest::newRow("PO naming another language in English")
            << QStringLiteral("a.po") << QByteArray("French") << QStringLiteral("de") << french;
        QTest::newRow("language file named for the language")
            << QStringLiteral("Deutsch.lng") << QByteArray() << QStringLiteral("de") << QString();
        QTest::newRow("language file named for a region")
            << QStringLiteral("de_AT.lng") << QByteArray() << QStringLiteral("de") << QString();
        QTest::newRow("language file named for another language")
            << QStringLiteral("French.lng") << QByteArray() << QStringLiteral("de")
            << QStringLiteral("holds translations into fr (by its name), not into de.");
        QTest::newRow("TMX of the language")
            << QStringLiteral("a.tmx") << QByteArray("de-DE") << QStringLiteral("de") << QString();
        QTest::newRow("TMX of another language") << QStringLiteral("a.tmx") << QByteArray("fr") << QStringLiteral("de")
                                                 << QStringLiteral("holds no translations into de.");
        QTest::newRow("TMX of another region")
            << QStringLiteral("a.tmx") << QByteArray("pt-PT") << QStringLiteral("pt-BR")
            << QStringLiteral("holds no translations into pt-BR.");
        QTest::newRow("TMX of a region for the language")
            << QStringLiteral("a.tmx") << QByteArray("pt-PT") << QStringLiteral("pt") << QString();
    }
    void takesOnlyTheLanguageAddedFor()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, fileLanguage);
        QFETCH(QString, addedFor);
        QFETCH(QString, problem);
        const QString file = path(name);
        if (name.endsWith(QLatin1String(".po"))) {
            writeFile(file, poFileIn(fileLanguage, { { "Save the invoice", "Rechnung speichern" } }));
        } else if (name.endsWith(QLatin1String(".tmx"))) {
            writeFile(file,
                "<tmx version=\"1.4\"><body><tu><tuv xml:lang=\"en\"><seg>Save the invoice</seg></tuv><tuv xml:lang=\""
                    + fileLanguage + "\"><seg>Rechnung speichern</seg></tuv></tu></body></tmx>");
        } else {
            writeLanguageFile(file, m_german, *CodePage::fromNumber(1252));
        }
        int asked = 0;
        TranslationMemories memories(databasePath());
        const MemoryFile added = memories.add(file, addedFor, [&](const QString &, const QString &) {
            ++asked;
            return true;
        });
        QCOMPARE(asked, 0);
        QVERIFY2(
            problem.isEmpty() ? added.problem.isEmpty() : added.problem.endsWith(problem), qPrintable(added.problem));
        QCOMPARE(added.segments == 0, !problem.isEmpty());
        QCOMPARE(memories.files().value(0).problem, added.problem);
        QCOMPARE(memories.indexFor(addedFor).isEmpty(), !problem.isEmpty());
    }

    // A file that names no language is asked about once, for the language
    // it is added for; the answer stays with it, in the database, for the
    // rereads and the next sessions. Another language asks anew.
    void asksOnceAboutAFileThatNamesNoLanguage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("answer");
        QTest::newRow("PO, yes") << QStringLiteral("cs.po") << true;
        QTest::newRow("PO, no") << QStringLiteral("cs.po") << false;
        QTest::newRow("language file, yes") << QStringLiteral("release-7.lng") << true;
        QTest::newRow("language file, no") << QStringLiteral("release-7.lng") << false;
    }
    void asksOnceAboutAFileThatNamesNoLanguage()
    {
        QFETCH(QString, name);
        QFETCH(bool, answer);
        const QString file = path(name);
        const bool po = name.endsWith(QLatin1String(".po"));
        const auto write = [&](const QByteArray &translation) {
            if (po) {
                writeFile(file, poFileIn(QByteArray(), { { "Save the invoice", translation } }));
            } else {
                LanguageRecord record = m_german;
                record.setEntry(m_accessKey.section, m_accessKey.index, QString::fromUtf8(translation));
                writeLanguageFile(file, record, *CodePage::fromNumber(1252));
            }
        };
        write("Ulozit fakturu");
        const QString english = po ? QStringLiteral("Save the invoice") : englishOf(m_accessKey);
        QStringList questions;
        const auto ask = [&](const QString &asked, const QString &language) {
            questions.append(QFileInfo(asked).fileName() + QLatin1Char(' ') + language);
            return answer;
        };
        const QString taken = answer ? QStringLiteral("Ulozit fakturu") : QStringLiteral("(none)");
        {
            TranslationMemories memories(databasePath());
            QCOMPARE(TranslationMemories::read(file, QStringLiteral("cs")).namesLanguage, false);
            const MemoryFile added = memories.add(file, QStringLiteral("cs"), ask);
            QCOMPARE(questions, QStringList { name + QStringLiteral(" cs") });
            QCOMPARE(added.segments > 0, answer);
            QVERIFY2(answer == added.problem.isEmpty(), qPrintable(added.problem));
            if (!answer)
                QCOMPARE(
                    added.problem, name + QStringLiteral(" names no language and was not taken as a memory of cs."));
            QCOMPARE(bestTranslation(memories.indexFor(QStringLiteral("cs")), english), taken);
            // Added again, or read again once changed: the answer holds.
            QCOMPARE(memories.add(file, QStringLiteral("cs"), ask), added);
            write("Ulozit fakturu");
            setModified(file, QDateTime::currentDateTime().addSecs(-100));
            QCOMPARE(memories.refresh(), 1);
            QCOMPARE(memories.files(), QList<MemoryFile> { added });
            QCOMPARE(questions.size(), 1);
        }
        // Kept between sessions, with the language it was asked for.
        TranslationMemories later(databasePath());
        QCOMPARE(later.keptAnswer(file, QStringLiteral("cs")), std::optional<bool>(answer));
        QCOMPARE(later.keptAnswer(file, QStringLiteral("sk")), std::nullopt);
        later.add(file, QStringLiteral("cs"), ask);
        QCOMPARE(questions.size(), 1);
        later.add(file, QStringLiteral("sk"), ask);
        QCOMPARE(questions, (QStringList { name + QStringLiteral(" cs"), name + QStringLiteral(" sk") }));
        // Nobody to ask: taken as the language it is added for.
        QCOMPARE(later.add(path(QStringLiteral("db/../") + name), QStringLiteral("pl")).problem, QString());
        QCOMPARE(bestTranslation(later.indexFor(QStringLiteral("pl")), english), QStringLiteral("Ulozit fakturu"));
    }

    // A database of the first layout opens with its files and segments, is
    // brought to this layout, and its files are read again on the next
    // refresh: one taken for a language that is not its own is refused.
    // Memory files that would cost without bound, lose text unseen or never
    // end are refused, each with its name and why: the reading neither
    // hangs nor holds more than the file's size a few times over.
    void refusesHostileFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<HostileKind>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("problem");
        const auto tmx = [](const QByteArray &doctype, const QByteArray &attributes, const QByteArray &german) {
            return "<?xml version=\"1.0\"?>\n" + doctype + "<tmx version=\"1.4\"><header srclang=\"en\"/><body>\n<tu"
                + attributes + ">\n<tuv xml:lang=\"en\"><seg>Open</seg></tuv>\n<tuv xml:lang=\"de\"><seg>" + german
                + "</seg></tuv>\n</tu>\n</body></tmx>\n";
        };
        QByteArray many;
        for (int i = 0; i < 300; ++i)
            many += " x-" + QByteArray::number(i) + "=\"1\"";
        QTest::newRow("many attributes")
            << u"many.tmx"_s << HostileKind::Bytes << tmx({}, many, "Offen")
            << u"many.tmx does not read: line 3: an element with more than 256 attributes"_s;
        QTest::newRow("huge text") << u"long.tmx"_s << HostileKind::Bytes << tmx({}, {}, QByteArray(70'000, 'x'))
                                   << u"long.tmx does not read: line 5: a text of 70,000 characters"_s;
        QTest::newRow("external entity")
            << u"entity.tmx"_s << HostileKind::Bytes
            << tmx("<!DOCTYPE tmx [\n<!ENTITY x SYSTEM \"file:///etc/passwd\">\n]>\n", {}, "Offen &x;")
            << u"entity.tmx does not read: line 3: an external entity, &x; (\"file:///etc/passwd\"), is not read"_s;
        QTest::newRow("FIFO") << u"fifo.tmx"_s << HostileKind::Fifo << QByteArray()
                              << u"fifo.tmx is a pipe, not a file; memories are read from files only."_s;
        QTest::newRow("link to /dev/zero") << u"zero.tmx"_s << HostileKind::LinkToZero << QByteArray()
                                           << u"zero.tmx is a device, not a file; memories are read from files only."_s;
        QTest::newRow("socket") << u"socket.po"_s << HostileKind::Socket << QByteArray()
                                << u"socket.po is a socket, not a file; memories are read from files only."_s;
        QTest::newRow("too large")
            << u"large.po"_s << HostileKind::Sparse << QByteArray()
            << u"large.po holds 134,217,729 bytes; a memory file of more than 128 MB is not read."_s;
    }
    void refusesHostileFiles()
    {
        QFETCH(QString, name);
        QFETCH(HostileKind, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, problem);
        const QString file = path(name);
        QFile::remove(file);
        const QByteArray local = QFile::encodeName(file);
        switch (kind) {
        case HostileKind::Bytes:
            writeFile(file, bytes);
            break;
        case HostileKind::Fifo:
            QCOMPARE(::mkfifo(local.constData(), 0600), 0);
            break;
        case HostileKind::LinkToZero:
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), file));
            break;
        case HostileKind::Socket: {
            const int handle = ::socket(AF_UNIX, SOCK_STREAM, 0);
            QVERIFY(handle >= 0);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            QVERIFY(size_t(local.size()) < sizeof(address.sun_path));
            qstrcpy(address.sun_path, local.constData());
            const int bound = ::bind(handle, reinterpret_cast<const sockaddr *>(&address), sizeof(address));
            ::close(handle);
            QCOMPARE(bound, 0);
            break;
        }
        case HostileKind::Sparse: {
            QFile sparse(file);
            QVERIFY(sparse.open(QIODevice::WriteOnly));
            QVERIFY(sparse.resize(kMemoryFileLimit + 1));
            break;
        }
        }
        const MemoryReading reading = TranslationMemories::read(file, QStringLiteral("de"));
        QFile::remove(file);
        QVERIFY2(reading.problem.contains(problem), qPrintable(reading.problem));
        QVERIFY(reading.segments.isEmpty());
    }

    void opensADatabaseOfTheFirstLayout()
    {
        const QString german = path(QStringLiteral("messages.po"));
        const QString french = path(QStringLiteral("french.po"));
        writeFile(french, poFileIn("fr", { { "Save the invoice", "Enregistrer la facture" } }));
        QDir().mkpath(path(QStringLiteral("db")));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("first"));
            db.setDatabaseName(databasePath());
            QVERIFY(db.open());
            QSqlQuery query(db);
            for (const char *statement : {
                     "CREATE TABLE memory_files (id INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE, language TEXT "
                     "NOT NULL, problem TEXT NOT NULL DEFAULT '', segments INTEGER NOT NULL DEFAULT 0, modified "
                     "INTEGER NOT NULL DEFAULT 0, size INTEGER NOT NULL DEFAULT -1)",
                     "CREATE TABLE memory_segments (file INTEGER NOT NULL REFERENCES memory_files(id) ON DELETE "
                     "CASCADE, english TEXT NOT NULL, translation TEXT NOT NULL)",
                     "CREATE INDEX memory_segments_by_file ON memory_segments(file)",
                     "PRAGMA user_version = 1",
                 })
                QVERIFY2(query.exec(QString::fromLatin1(statement)), qPrintable(query.lastError().text()));
            int id = 0;
            for (const auto &[file, translation] : { std::pair(german, QStringLiteral("Rechnung speichern")),
                     std::pair(french, QStringLiteral("Enregistrer la facture")) }) {
                const QFileInfo info(file);
                query.prepare(QStringLiteral("INSERT INTO memory_files (id, path, language, segments, modified, size) "
                                             "VALUES (?, ?, 'de', 1, ?, ?)"));
                query.addBindValue(++id);
                query.addBindValue(info.absoluteFilePath());
                query.addBindValue(info.lastModified().toMSecsSinceEpoch());
                query.addBindValue(info.size());
                QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
                query.prepare(QStringLiteral(
                    "INSERT INTO memory_segments (file, english, translation) VALUES (?, 'Save the invoice', ?)"));
                query.addBindValue(id);
                query.addBindValue(translation);
                QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("first"));

        TranslationMemories memories(databasePath());
        QCOMPARE(memories.problem(), QString());
        QCOMPARE(memories.files().size(), 2);
        QCOMPARE(memories.indexFor(QStringLiteral("de")).segmentCount(), 2);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("look"));
            db.setDatabaseName(databasePath());
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral("PRAGMA user_version")) && query.next());
            QCOMPARE(query.value(0).toInt(), 2);
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("look"));

        QCOMPARE(memories.refresh(), 2);
        const QList<MemoryFile> files = memories.files();
        QCOMPARE(files[0].problem, QString());
        QCOMPARE(files[0].segments, 2);
        QVERIFY2(files[1].problem.contains(QLatin1String("holds translations into fr")), qPrintable(files[1].problem));
        QCOMPARE(files[1].segments, 0);
        const SegmentIndex index = memories.indexFor(QStringLiteral("de"));
        QCOMPARE(bestTranslation(index, QStringLiteral("Save the invoice")), QStringLiteral("Rechnung speichern"));
        QCOMPARE(index.segmentCount(), 2);
        // Read, the files stay as they are until they change.
        QCOMPARE(memories.refresh(), 0);
        // The new column keeps answers.
        const QString unnamed = path(QStringLiteral("unnamed.po"));
        writeFile(unnamed, poFileIn(QByteArray(), { { "Open", "Oeffnen" } }));
        QVERIFY(memories.add(unnamed, QStringLiteral("de"), [](const QString &, const QString &) { return true; })
                    .problem.isEmpty());
        QCOMPARE(memories.keptAnswer(unnamed, QStringLiteral("de")), std::optional<bool>(true));
    }

    // Another connection to the database, as work on another thread opens
    // one, sees and keeps what the first one does; a database that is not
    // there, or of another layout, is a problem and holds nothing.
    void attachesToAPreparedDatabase()
    {
        TranslationMemories memories(databasePath());
        memories.add(path(QStringLiteral("messages.po")), QStringLiteral("de"));
        QVERIFY(!memories.isSessionOnly());
        {
            TranslationMemories other(databasePath(), TranslationMemories::Opening::Attach);
            QCOMPARE(other.problem(), QString());
            QCOMPARE(other.files(), memories.files());
            other.keep(TranslationMemories::read(path(QStringLiteral("memory.tmx")), QStringLiteral("de")), {});
        }
        QCOMPARE(memories.files().size(), 2);
        QCOMPARE(memories.indexFor(QStringLiteral("de")).segmentCount(), 5);

        TranslationMemories missing(
            path(QStringLiteral("nowhere/memories.sqlite")), TranslationMemories::Opening::Attach);
        QVERIFY(!missing.problem().isEmpty());
        QCOMPARE(missing.files(), QList<MemoryFile>());
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("nowhere"))));
    }

    // The memories hold the translator's texts: theirs alone whatever the
    // umask, and narrowed when an earlier release left them wider. SQLite
    // gives its journal the database's mode.
    void theMemoriesAreTheTranslatorsAlone_data()
    {
        QTest::addColumn<bool>("earlier");
        QTest::newRow("a first start") << false;
        QTest::newRow("folder and database of an earlier release") << true;
    }

    void theMemoriesAreTheTranslatorsAlone()
    {
        QFETCH(bool, earlier);
        const mode_t umaskBefore = ::umask(022);
        const auto restore = qScopeGuard([umaskBefore] { ::umask(umaskBefore); });
        const auto modeOf = [](const QString &file) {
            struct stat info { };
            return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
        };
        if (earlier) {
            {
                TranslationMemories(databasePath()).add(path(QStringLiteral("messages.po")), QStringLiteral("de"));
            }
            for (const QString &made : { path(QStringLiteral("db")), databasePath() })
                QCOMPARE(::chmod(QFile::encodeName(made).constData(), made == databasePath() ? 0644 : 0755), 0);
        }

        TranslationMemories memories(databasePath());
        QCOMPARE(memories.problem(), QString());
        QVERIFY(memories.add(path(QStringLiteral("German.lng")), QStringLiteral("de")).segments > 0);
        QCOMPARE(modeOf(path(QStringLiteral("db"))), 0700);
        QCOMPARE(modeOf(databasePath()), 0600);
        for (const QString &name : QDir(path(QStringLiteral("db"))).entryList(QDir::Files | QDir::Hidden))
            QCOMPARE(modeOf(path(QStringLiteral("db/") + name)), 0600);
    }
};

QTEST_GUILESS_MAIN(TestTranslationMemory)
#include "tst_translationmemory.moc"
