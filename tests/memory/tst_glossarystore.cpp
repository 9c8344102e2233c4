#include "memory/translationmemory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace orva;

namespace {

QStringList described(const QList<GlossaryTerm> &terms)
{
    QStringList lines;
    for (const GlossaryTerm &term : terms)
        lines.append(QStringLiteral("%1 = %2 (%3) %4")
                         .arg(term.english, term.translation, termStatusName(term.status), term.note));
    return lines;
}

} // namespace

// The glossaries kept in the translation memories' database.
class TestGlossaryStore : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString databasePath() const { return m_dir->filePath(QStringLiteral("memories/memories.sqlite")); }

private Q_SLOTS:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    void termsAreKeptPerLanguage()
    {
        {
            TranslationMemories memories(databasePath());
            QCOMPARE(memories.problem(), QString());
            const std::optional<qint64> invoice
                = memories.addTerm(QStringLiteral("de"), { "Invoice", "Rechnung", TermStatus::Preferred, "" });
            QVERIFY(invoice);
            QVERIFY(memories.addTerm(QStringLiteral("de-AT"), { "Invoice", "Faktura", TermStatus::Forbidden, "no" }));
            QVERIFY(memories.addTerm(QStringLiteral("fr"), { "Invoice", "Facture", TermStatus::Preferred, "" }));
            const std::optional<qint64> pdf
                = memories.addTerm(QStringLiteral("de"), { "PDF", "PDF", TermStatus::DoNotTranslate, "" });
            QVERIFY(pdf);
            QVERIFY(memories.replaceTerm(*invoice, { "Invoice", "Rechnung", TermStatus::Preferred, "printed" }));
            QVERIFY(memories.removeTerm(*pdf));
            QVERIFY(!memories.removeTerm(*pdf));
            QVERIFY(!memories.replaceTerm(*pdf, { "PDF", "PDF", TermStatus::Preferred, "" }));
        }
        // Kept between runs; "de" takes "de-AT" too, as the segments do.
        TranslationMemories memories(databasePath());
        QCOMPARE(described(memories.glossaryFor(QStringLiteral("de-DE"))),
            (QStringList { "Invoice = Rechnung (preferred) printed", "Invoice = Faktura (forbidden) no" }));
        QCOMPARE(memories.glossaryTerms(QStringLiteral("de")).value(1).language, QStringLiteral("de-AT"));
        QCOMPARE(
            described(memories.glossaryFor(QStringLiteral("fr"))), QStringList { "Invoice = Facture (preferred) " });
        QCOMPARE(memories.glossaryFor(QStringLiteral("cs")), QList<GlossaryTerm>());
        QCOMPARE(memories.glossaryFor(QString()), QList<GlossaryTerm>());
        // The database stays the translator's alone.
        QCOMPARE(QFileInfo(databasePath()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }

    void importAddsWhatIsNotThereYet()
    {
        TranslationMemories memories(databasePath());
        QVERIFY(memories.addTerm(QStringLiteral("de"), { "Invoice", "Rechnung", TermStatus::Preferred, "" }));
        const QList<GlossaryTerm> file = {
            { "Invoice", "Rechnung", TermStatus::Preferred, "another note" },
            { "Invoice", "Faktura", TermStatus::Forbidden, "" },
            { "Invoice", "Faktura", TermStatus::Forbidden, "twice in the file" },
            { "Customer", "Kunde", TermStatus::Preferred, "" },
        };
        QCOMPARE(memories.importTerms(QStringLiteral("de"), file), 2);
        QCOMPARE(described(memories.glossaryFor(QStringLiteral("de"))),
            (QStringList { "Invoice = Rechnung (preferred) ", "Invoice = Faktura (forbidden) ",
                "Customer = Kunde (preferred) " }));
        QCOMPARE(memories.importTerms(QStringLiteral("de"), file), 0);
        QCOMPARE(memories.keepFailure(), QString());
    }

    // A database of this layout kept before there were glossaries gets
    // their table and keeps its layout, so that either editor opens it.
    void aDatabaseWithoutGlossariesGetsOne()
    {
        QVERIFY(QDir().mkpath(QFileInfo(databasePath()).absolutePath()));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("before"));
            db.setDatabaseName(databasePath());
            QVERIFY(db.open());
            QSqlQuery query(db);
            for (const char *statement : {
                     "CREATE TABLE memory_files (id INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE, language TEXT NOT "
                     "NULL, problem TEXT NOT NULL DEFAULT '', segments INTEGER NOT NULL DEFAULT 0, modified INTEGER "
                     "NOT NULL DEFAULT 0, size INTEGER NOT NULL DEFAULT -1, language_answer INTEGER)",
                     "CREATE TABLE memory_segments (file INTEGER NOT NULL REFERENCES memory_files(id) ON DELETE "
                     "CASCADE, english TEXT NOT NULL, translation TEXT NOT NULL)",
                     "PRAGMA user_version = 2",
                 })
                QVERIFY2(query.exec(QString::fromLatin1(statement)), qPrintable(query.lastError().text()));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("before"));

        {
            TranslationMemories memories(databasePath());
            QCOMPARE(memories.problem(), QString());
            QVERIFY(memories.addTerm(QStringLiteral("de"), { "Invoice", "Rechnung", TermStatus::Preferred, "" }));
        }
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("look"));
            db.setDatabaseName(databasePath());
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral("PRAGMA user_version")) && query.next());
            QCOMPARE(query.value(0).toInt(), 2);
            QVERIFY(query.exec(QStringLiteral("SELECT english, translation, status FROM glossary_terms")));
            QVERIFY(query.next());
            QCOMPARE(query.value(2).toString(), QStringLiteral("preferred"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("look"));
    }

    // A database another program holds for writing serves from a copy: its
    // glossary too, and terms added serve for the session.
    void aDatabaseThatCannotBeWrittenLendsItsGlossary()
    {
        {
            TranslationMemories memories(databasePath());
            QVERIFY(memories.addTerm(QStringLiteral("de"), { "Invoice", "Rechnung", TermStatus::Preferred, "" }));
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
        db.setDatabaseName(databasePath());
        QVERIFY(db.open());
        {
            QSqlQuery lock(db);
            QVERIFY(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));
            TranslationMemories memories(databasePath());
            QVERIFY(memories.isSessionOnly());
            QCOMPARE(described(memories.glossaryFor(QStringLiteral("de"))),
                QStringList { "Invoice = Rechnung (preferred) " });
            QVERIFY(memories.addTerm(QStringLiteral("de"), { "Customer", "Kunde", TermStatus::Preferred, "" }));
            QCOMPARE(memories.glossaryFor(QStringLiteral("de")).size(), 2);
            QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
        }
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("writer"));
        QCOMPARE(TranslationMemories(databasePath()).glossaryFor(QStringLiteral("de")).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestGlossaryStore)
#include "tst_glossarystore.moc"
