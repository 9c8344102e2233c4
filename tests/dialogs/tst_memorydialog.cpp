// Tools > Translation Memories shows what is wrong with the database the
// memories are kept in, instead of an empty list that says nothing.

#include "dialogs/memorydialog.h"
#include "memory/memoryservice.h"
#include "memory/translationmemory.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace orva;

// Puts a memories database into one of five states, opens a MemoryService and a MemoryDialog on it
// and compares the dialog's problem label with the expected text. A second SQLite connection plays
// the other program: it takes its lock before the service is made and gives it up before the label
// is checked. One more test spoils the pages behind an intact header and waits for the message to
// arrive.
enum class DatabaseState { Sound, Damaged, Locked, HeldForWriting, Later };
Q_DECLARE_METATYPE(DatabaseState)

class TestMemoryDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsTheDatabasesProblem_data()
    {
        QTest::addColumn<DatabaseState>("state");
        QTest::addColumn<QString>("problem");
        // An empty text stands for no problem: the label must then be empty and hidden.
        QTest::newRow("sound") << DatabaseState::Sound << QString();
        // The expected texts are fragments looked up with contains(), so the bracket stays open.
        QTest::newRow("damaged, set aside")
            << DatabaseState::Damaged << QStringLiteral("could not be read (file is not a database");
        QTest::newRow("locked by another program")
            << DatabaseState::Locked << QStringLiteral("cannot be opened (database is locked");
        QTest::newRow("held for writing by another program")
            << DatabaseState::HeldForWriting << QStringLiteral("cannot be written (database is locked");
        QTest::newRow("of a later version") << DatabaseState::Later << QStringLiteral("later version of the editor");
    }
    void showsTheDatabasesProblem()
    {
        QFETCH(DatabaseState, state);
        QFETCH(QString, problem);
        QTemporaryDir folder;
        const QString database = folder.filePath(QStringLiteral("memories.sqlite"));
        // 4096 bytes of 'x' carry no SQLite header, so the file is not a database at all.
        if (state == DatabaseState::Damaged) {
            QFile file(database);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write(QByteArray(4096, 'x')) == 4096);
        } else {
            TranslationMemories made(database);
            QVERIFY(made.problem().isEmpty());
        }
        {
            // The block ends db and query before removeDatabase(), which needs a connection that
            // nothing uses any more.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            db.setDatabaseName(database);
            QSqlQuery query(db);
            if (state != DatabaseState::Damaged)
                QVERIFY(db.open());
            // The exclusive transaction is to stop the opening itself, the immediate one only the
            // writing: it takes the write lock and lets readers in.
            if (state == DatabaseState::Locked)
                QVERIFY(query.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            else if (state == DatabaseState::HeldForWriting)
                QVERIFY(query.exec(QStringLiteral("BEGIN IMMEDIATE")));
            else if (state == DatabaseState::Later)
                QVERIFY(query.exec(QStringLiteral("PRAGMA user_version = 99")));

            MemoryService service(database);
            MemoryDialog dialog(service, QStringLiteral("de"));
            if (db.isOpen()) {
                // The result is not checked, since the sound and later states have no transaction
                // to roll back.
                query.exec(QStringLiteral("ROLLBACK"));
                db.close();
            }
            const QLabel *shown = dialog.findChild<QLabel *>(QStringLiteral("lblMemoryProblem"));
            QVERIFY(shown);
            QTRY_VERIFY(!service.isBusy());
            QVERIFY2(problem.isEmpty() ? shown->text().isEmpty() : shown->text().contains(problem),
                qPrintable(shown->text()));
            // The dialog is never shown, so isVisible() would be false in every state;
            // isVisibleTo() tells whether the label would appear with it.
            QCOMPARE(shown->isVisibleTo(&dialog), !problem.isEmpty());
            QCOMPARE(shown->text(), service.memories().problem());
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
    }

    // A database whose pages are damaged behind a sound header is found by
    // the check beside the window's thread: the dialog then says so.
    void showsDamageFoundAfterOpening()
    {
        QTemporaryDir folder;
        const QString database = folder.filePath(QStringLiteral("memories.sqlite"));
        {
            TranslationMemories made(database);
            QVERIFY(made.problem().isEmpty());
        }
        // ReadWrite keeps the contents, where WriteOnly alone would empty the file.
        QFile file(database);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const qint64 size = file.size();
        QVERIFY(size > 4096);
        // The header's page stays; the others become noise.
        QVERIFY(file.seek(4096));
        // The size stays the same: of 12288 bytes, the last 8192 would be overwritten.
        QVERIFY(file.write(QByteArray(size - 4096, '\x5a')) == size - 4096);
        file.close();

        MemoryService service(database);
        MemoryDialog dialog(service, QStringLiteral("de"));
        const QLabel *shown = dialog.findChild<QLabel *>(QStringLiteral("lblMemoryProblem"));
        QVERIFY(shown);
        // The finding comes after the constructor returns, so the label is polled.
        QTRY_VERIFY2(shown->text().contains(QLatin1String(".broken")), qPrintable(shown->text()));
        QVERIFY(shown->isVisibleTo(&dialog));
    }
};

QTEST_MAIN(TestMemoryDialog)
#include "tst_memorydialog.moc"
