#include "translationmemory.h"

#include "memorysources.h"

#include "interchange/tmx.h"
#include "language/languageerror.h"
#include "language/privatefiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>

namespace orva {

namespace {

// The layout of the database; a database of a later layout is left alone,
// one of an earlier layout is brought to this one (migrate).
// 2: the answer kept for a file that names no language.
constexpr int kSchemaVersion = 2;

// SQLite's result codes for a file that is no database, or a damaged one.
constexpr int kCorrupt = 11; // SQLITE_CORRUPT
constexpr int kNotADatabase = 26; // SQLITE_NOTADB

const char *const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS memory_files ("
    " id INTEGER PRIMARY KEY,"
    " path TEXT NOT NULL UNIQUE,"
    " language TEXT NOT NULL,"
    " problem TEXT NOT NULL DEFAULT '',"
    " segments INTEGER NOT NULL DEFAULT 0,"
    " modified INTEGER NOT NULL DEFAULT 0,"
    " size INTEGER NOT NULL DEFAULT -1,"
    " language_answer INTEGER)",
    "CREATE TABLE IF NOT EXISTS memory_segments ("
    " file INTEGER NOT NULL REFERENCES memory_files(id) ON DELETE CASCADE,"
    " english TEXT NOT NULL,"
    " translation TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS memory_segments_by_file ON memory_segments(file)",
    // The glossaries: a table that an editor of the same layout without
    // glossaries passes over, so the layout stays 2 and either editor
    // opens the database.
    "CREATE TABLE IF NOT EXISTS glossary_terms ("
    " id INTEGER PRIMARY KEY,"
    " language TEXT NOT NULL,"
    " english TEXT NOT NULL,"
    " translation TEXT NOT NULL,"
    " status TEXT NOT NULL,"
    " note TEXT NOT NULL DEFAULT '')",
};

// Qt registers connections by name for the whole process, and adding a name a second time replaces
// the first connection. The counter gives each object its own; it is atomic so that objects may be
// made in several threads.
QString freshConnectionName()
{
    static std::atomic<int> counter = 0;
    return QStringLiteral("orva-memories-%1").arg(counter.fetch_add(1));
}

// A name beside the file that no file has yet: "<name>.broken", else
// "<name>.broken-2", ...
QString setAsideName(const QString &path)
{
    QString name = path + QStringLiteral(".broken");
    for (int i = 2; QFileInfo::exists(name); ++i)
        name = path + QStringLiteral(".broken-%1").arg(i);
    return name;
}

// A null string is bound as NULL; the columns hold text, maybe empty.
QString notNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// Milliseconds since the epoch. changedFiles and refresh compare this for equality with the stored
// number, so both sides must be derived in the same way.
qint64 modifiedTime(const QFileInfo &info)
{
    return info.lastModified().toMSecsSinceEpoch();
}

// The form in which paths are stored and looked up, so that "a/../b.tmx" and "b.tmx" find the same
// row. It works on the text of the path: the file need not exist, and symbolic links are not
// resolved.
QString absolutePath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// "de_AT" and "DE-at" are one tag.
bool sameTag(const QString &a, const QString &b)
{
    return QString(a).replace(u'_', u'-').compare(QString(b).replace(u'_', u'-'), Qt::CaseInsensitive) == 0;
}

// The answer column: NULL while nobody was asked.
QVariant answerValue(std::optional<bool> answer)
{
    return answer ? QVariant(int(*answer)) : QVariant(QMetaType::fromType<int>());
}

// Made empty, and so 0600, before SQLite makes it with the umask's mode;
// one made by an earlier release is narrowed. SQLite takes an empty file as
// a new database.
void makePrivateDatabase(const QString &path)
{
    // Without O_TRUNC an existing database keeps its content. O_NONBLOCK keeps the call from
    // waiting when the path is a pipe that nobody reads. A failure is passed over here, since
    // opening the database afterwards reports its own.
    const int fd = ::open(
        QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, kPrivateFileMode);
    if (fd >= 0)
        ::close(fd);
    narrowToPrivate(path);
}

// The reverse of answerValue: NULL is no answer yet, 0 is no, any other number is yes.
std::optional<bool> answerOf(const QVariant &value)
{
    return value.isNull() ? std::nullopt : std::optional<bool>(value.toInt() != 0);
}

} // namespace

// Attach joins a database that must have the current layout already; it creates, repairs and
// replaces nothing, and a failure is only noted in m_problem. The other openings make the file if
// need be, bring it to the current layout, and turn to a database in memory when the file cannot
// be used.
TranslationMemories::TranslationMemories(const QString &databasePath, Opening opening)
    : m_connection(freshConnectionName())
    , m_databasePath(databasePath)
{
    QString error;
    if (opening == Opening::Attach) {
        if (attach(databasePath, error) != Outcome::Opened) {
            m_problem = QStringLiteral("The translation memory database %1 cannot be opened (%2).")
                            .arg(QDir::toNativeSeparators(databasePath), error);
        }
        return;
    }
    const QFileInfo info(databasePath);
    // The memories hold the translator's texts: theirs alone. SQLite gives
    // its journals the database's mode.
    makePrivateFolder(info.absolutePath());
    makePrivateDatabase(databasePath);
    // The page check reads through the whole database, so its cost grows with the memories kept;
    // only Prepare pays for it up front.
    const bool checkPages = opening == Opening::Prepare;
    const Outcome outcome = open(databasePath, checkPages, error);
    const QString shown = QDir::toNativeSeparators(databasePath);
    const QString forTheSession = QStringLiteral("Memories added now are kept only until the editor closes.");
    if (outcome == Outcome::Opened) {
        // A successful open does not prove that the file can be written: with the current layout
        // in place, open has nothing to change. Hence the separate trial.
        if (canWrite(error))
            return;
        // Read-only, or its folder refuses the journal: the memories in it
        // still serve, from a copy, and the file is left as it is.
        close();
        m_sessionOnly = true;
        m_problem
            = QStringLiteral("The translation memory database %1 cannot be written (%2). Its memories are used, but %3")
                  .arg(shown, error, forTheSession.at(0).toLower() + forTheSession.mid(1));
        // The order matters: the message above is put together before open may overwrite error,
        // and open makes the tables that copyFrom then fills.
        open(QStringLiteral(":memory:"), false, error);
        copyFrom(databasePath);
        return;
    }
    // Even a failed open leaves its connection registered. It is closed before the file is renamed
    // and before the name is used for another database.
    close();
    m_sessionOnly = true;
    if (outcome == Outcome::LaterLayout) {
        m_problem = QStringLiteral("The translation memories in %1 were kept by a later version of the editor and are "
                                   "left as they are. %2")
                        .arg(shown, forTheSession);
    } else if (outcome == Outcome::NotADatabase && info.isFile()) {
        // Only a file that SQLite calls damaged, or no database at all, is moved away, and its
        // content is kept under the new name. A failed rename leaves it in place.
        const QString aside = setAsideName(databasePath);
        if (QFile::rename(databasePath, aside)) {
            m_problem = QStringLiteral("The translation memory database %1 could not be read (%2). It was kept as %3, "
                                       "and a new, empty one was started.")
                            .arg(shown, error, QDir::toNativeSeparators(aside));
            // The rename left the path free, so the new file has to be made private again before
            // SQLite opens it.
            makePrivateDatabase(databasePath);
            if (open(databasePath, checkPages, error) == Outcome::Opened) {
                // The new database is on disk, so what is added from here on outlives the session;
                // m_problem still tells what became of the old one.
                m_sessionOnly = false;
                return;
            }
            close();
            m_problem += QLatin1Char(' ') + forTheSession;
        } else {
            m_problem = QStringLiteral("The translation memory database %1 could not be read (%2), nor set aside. %3")
                            .arg(shown, error, forTheSession);
        }
    } else {
        // Locked by another editor, or a folder that cannot be written:
        // nothing wrong with the file itself, so it is left alone.
        m_problem = QStringLiteral("The translation memory database %1 cannot be opened (%2). %3")
                        .arg(shown, error, forTheSession);
    }
    // Reached by every way that leaves the file unused. The database in memory starts empty but
    // has the same tables, so the other methods need no case of their own for it.
    open(QStringLiteral(":memory:"), false, error);
}

TranslationMemories::~TranslationMemories()
{
    close();
}

// Connects, checks, brings the layout up to date and writes the version last, so that the number
// is not raised before the tables and the migration are done. On any outcome but Opened, error
// holds the reason, except for LaterLayout, where the version alone decides. The connection stays
// registered whatever the outcome; the caller has to close it.
TranslationMemories::Outcome TranslationMemories::open(const QString &path, bool checkPages, QString &error)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(path);
    // Another editor writing its memories holds the lock a moment only.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
    if (!db.open()) {
        error = db.lastError().text();
        return Outcome::Failed;
    }
    QSqlQuery query(db);
    // SQLite opens any file; the first read finds out whether it is a
    // database, and the check whether its pages are sound.
    const auto failed = [&] {
        // The two codes decide what the constructor does with the file: NotADatabase lets it be
        // set aside, while a lock or a refused access is Failed and leaves it where it is.
        const QSqlError sqlError = query.lastError();
        error = sqlError.text();
        const QString code = sqlError.nativeErrorCode();
        return code == QString::number(kNotADatabase) || code == QString::number(kCorrupt) ? Outcome::NotADatabase
                                                                                           : Outcome::Failed;
    };
    const auto pagesRead = [&] {
        if (!query.exec(QStringLiteral("PRAGMA quick_check")) || !query.next())
            return failed();
        // quick_check answers with the single row "ok" for a sound database; otherwise its first
        // row describes a fault, which becomes the error text.
        if (query.value(0).toString() != QLatin1String("ok")) {
            error = query.value(0).toString();
            return Outcome::NotADatabase;
        }
        return Outcome::Opened;
    };
    if (checkPages) {
        if (const Outcome outcome = pagesRead(); outcome != Outcome::Opened)
            return outcome;
    }
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return failed();
    // A new file reads as 0: it gets its tables from kSchema with all columns and skips migrate.
    // Version 1 goes through migrate, version 2 needs no change, and 3 or more is a later layout.
    const int version = query.value(0).toInt();
    // Noise where the layout is kept reads as a later one: only a sound
    // database is left alone for being later.
    if (version > kSchemaVersion) {
        // With checkPages set the pages have passed already, and the check is not run twice.
        if (const Outcome outcome = checkPages ? Outcome::Opened : pagesRead(); outcome != Outcome::Opened)
            return outcome;
        return Outcome::LaterLayout;
    }
    for (const char *statement : kSchema) {
        if (!query.exec(QString::fromLatin1(statement)))
            return failed();
    }
    if (version > 0 && version < kSchemaVersion && !migrate(version, error))
        return Outcome::Failed;
    // Written only when it changes: each write waits for the disk.
    if ((version != kSchemaVersion && !query.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion)))
        || !query.exec(QStringLiteral("PRAGMA foreign_keys = ON")))
        return failed();
    return Outcome::Opened;
}

// Unlike open, this makes no tables and migrates nothing, so another connection must have prepared
// the database first. The caller learns of a failure from the outcome and from error.
TranslationMemories::Outcome TranslationMemories::attach(const QString &path, QString &error)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(path);
    // The other connections write a moment at a time; this one may wait
    // longer, since it keeps no window waiting.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
    QSqlQuery query(db);
    if (!db.open()) {
        error = db.lastError().text();
        return Outcome::Failed;
    }
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        error = query.lastError().text();
        return Outcome::Failed;
    }
    // Earlier layouts are refused as well as later ones: a database still at version 1 gives
    // "layout 1, not 2".
    if (query.value(0).toInt() != kSchemaVersion) {
        error = QStringLiteral("layout %1, not %2").arg(query.value(0).toInt()).arg(kSchemaVersion);
        return Outcome::Failed;
    }
    // SQLite keeps this setting for the connection, not in the file, so each connection has to
    // turn it on. Without it, remove would delete a file's row and leave its segments behind.
    if (!query.exec(QStringLiteral("PRAGMA foreign_keys = ON"))) {
        error = query.lastError().text();
        return Outcome::Failed;
    }
    return Outcome::Opened;
}

// Tries a real write and takes it back. BEGIN IMMEDIATE asks for the write lock at once instead of
// at the first change, so a database that cannot be locked shows here.
bool TranslationMemories::canWrite(QString &error)
{
    // The false asks Qt for the connection as it is; by default it would try to open one that is
    // closed.
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        error = query.lastError().text();
        return false;
    }
    // Writes the first page as it is: the journal is made, then dropped.
    const bool written = query.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
    if (!written)
        error = query.lastError().text();
    // Rolled back whether or not the write worked, since an open transaction would go on holding
    // the write lock.
    query.exec(QStringLiteral("ROLLBACK"));
    return written;
}

void TranslationMemories::copyFrom(const QString &path)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("ATTACH DATABASE ? AS disk"));
    query.addBindValue(path);
    if (!query.exec())
        return;
    query.exec(QStringLiteral("INSERT INTO memory_files (id, path, language, problem, segments, modified, size, "
                              "language_answer) SELECT id, path, language, problem, segments, modified, size, "
                              "language_answer FROM disk.memory_files"));
    query.exec(QStringLiteral("INSERT INTO memory_segments (file, english, translation) SELECT file, english, "
                              "translation FROM disk.memory_segments ORDER BY rowid"));
    query.exec(QStringLiteral("INSERT INTO glossary_terms (id, language, english, translation, status, note) SELECT "
                              "id, language, english, translation, status, note FROM disk.glossary_terms"));
    query.exec(QStringLiteral("DETACH DATABASE disk"));
}

// The same page check as in open, but on the connection in use and on request. It only reports:
// false comes with the reason in error, and neither m_problem nor the file is changed.
bool TranslationMemories::check(QString &error) const
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!query.exec(QStringLiteral("PRAGMA quick_check")) || !query.next()) {
        error = query.lastError().text();
        return false;
    }
    if (query.value(0).toString() != QLatin1String("ok")) {
        error = query.value(0).toString();
        return false;
    }
    return true;
}

// Brings a database of an earlier layout to this one, in one transaction.
bool TranslationMemories::migrate(int fromVersion, QString &error)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery query(db);
    if (!db.transaction()) {
        error = db.lastError().text();
        return false;
    }
    // Steps are chosen by the version the database comes from and run in the order listed. The
    // first that fails rolls back all of them, so the tables stay in their earlier layout.
    QStringList statements;
    if (fromVersion < 2) {
        // Files were taken for any language they were added for: each is
        // read again (refresh) and checked for its own. The person chose
        // each one for its language, so a file that names none stays it.
        statements << QStringLiteral("ALTER TABLE memory_files ADD COLUMN language_answer INTEGER")
                   << QStringLiteral("UPDATE memory_files SET size = -2");
    }
    // A size of -2 matches neither a real file nor the -1 of a missing one, so the next refresh
    // finds every file changed. The new column starts as NULL, which keep does not take for a
    // refusal.
    for (const QString &statement : std::as_const(statements)) {
        if (!query.exec(statement)) {
            error = query.lastError().text();
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        error = db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}

void TranslationMemories::close()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isOpen())
            db.close();
    }
    // The inner block ends the life of the handle first: Qt warns of a connection still in use if
    // one is alive when it is removed.
    QSqlDatabase::removeDatabase(m_connection);
}

// Replaces whatever m_problem said before, so the latest failure is the one shown. keep copies the
// text from there into the file it returns.
void TranslationMemories::noteFailure(const QString &what, const QString &error)
{
    m_problem = QStringLiteral("The translation memories could not be kept (%1: %2).").arg(what, error);
}

// Listed in the order first added. Reading a file again updates its row and keeps the id, so it
// also keeps its place. A failed query gives an empty list.
QList<MemoryFile> TranslationMemories::files() const
{
    QList<MemoryFile> files;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT path, language, problem, segments FROM memory_files ORDER BY id")))
        return files;
    while (query.next()) {
        files.append(MemoryFile {
            query.value(0).toString(), query.value(1).toString(), query.value(2).toString(), query.value(3).toInt() });
    }
    return files;
}

// The person is asked only if the file could be read, names no language and has no answer kept for
// this language. Without ask the answer stays open, and keep then takes the file.
MemoryFile TranslationMemories::add(const QString &path, const QString &language, const LanguageQuestion &ask)
{
    const MemoryReading reading = read(path, language);
    std::optional<bool> answer = keptAnswer(reading.path, language);
    if (!reading.namesLanguage && reading.problem.isEmpty() && !answer && ask)
        answer = ask(reading.path, language);
    return keep(reading, answer);
}

MemoryReading TranslationMemories::read(const QString &path, const QString &language)
{
    MemoryReading reading;
    reading.path = absolutePath(path);
    reading.language = language;
    const QFileInfo info(reading.path);
    // A file that is gone is read again once it is back, whatever its time.
    if (info.exists()) {
        // Time and size are taken before the content is read. If the file is written to in
        // between, the stored values are the older ones, and the next refresh can notice the
        // difference.
        reading.modified = modifiedTime(info);
        reading.size = info.size();
    }
    // A file that cannot be read still yields a reading, with the cause as its problem and no
    // segments, so keep can list it along with the reason.
    try {
        MemoryContent content = readMemoryFile(reading.path, language);
        reading.segments = std::move(content.segments);
        reading.namesLanguage = content.language.has_value();
    } catch (const LanguageError &error) {
        reading.problem = error.cause();
    }
    return reading;
}

// An answer holds for one file and one language. One given for "de_AT" also serves "DE-at"; for
// "fr" there is none, and add may ask again. An unknown path, a failed query and a NULL answer all
// give nullopt.
std::optional<bool> TranslationMemories::keptAnswer(const QString &path, const QString &language) const
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("SELECT language, language_answer FROM memory_files WHERE path = ?"));
    query.addBindValue(notNull(absolutePath(path)));
    if (!query.exec() || !query.next() || !sameTag(query.value(0).toString(), language))
        return std::nullopt;
    return answerOf(query.value(1));
}

// Keeps what the reading gave, in place of what the file gave before.
MemoryFile TranslationMemories::keep(const MemoryReading &reading, std::optional<bool> answer)
{
    const QString &path = reading.path;
    const QString &language = reading.language;
    MemoryFile file { path, language, reading.problem, 0 };
    // An empty optional is not equal to false, so only an outright no refuses the file; an answer
    // still open lets it in. A refused file keeps its row, with the answer and the problem but
    // without segments.
    const bool refused = reading.problem.isEmpty() && !reading.namesLanguage && answer == false;
    if (refused) {
        file.problem = QStringLiteral("%1 names no language and was not taken as a memory of %2.")
                           .arg(QFileInfo(path).fileName(), language);
    }
    // A named list rather than a temporary: with two lvalues to choose from, segments refers to
    // the list in the reading instead of copying it.
    const QList<Segment> none;
    const QList<Segment> &segments = file.problem.isEmpty() ? reading.segments : none;
    file.segments = int(segments.size());

    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QString error;
    QSqlQuery query(db);
    // Runs the prepared query; the first failure is kept and ends the rest.
    const auto run = [&]() {
        if (!error.isEmpty())
            return false;
        if (query.exec())
            return true;
        error = query.lastError().text();
        return false;
    };
    // If no transaction can be started, error is set and run executes none of the queries below,
    // so nothing is written outside a transaction.
    if (!db.transaction())
        error = db.lastError().text();
    // Updating in place keeps the row's id, and with it the file's place in the order. REPLACE
    // would delete the row and insert another with a new id.
    query.prepare(
        QStringLiteral("INSERT INTO memory_files (path, language, problem, segments, modified, size, language_answer) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT(path) DO UPDATE SET language = excluded.language, "
                       "problem = excluded.problem, segments = excluded.segments, modified = excluded.modified, "
                       "size = excluded.size, language_answer = excluded.language_answer"));
    query.addBindValue(notNull(path));
    query.addBindValue(notNull(language));
    query.addBindValue(notNull(file.problem));
    query.addBindValue(file.segments);
    query.addBindValue(reading.modified);
    query.addBindValue(reading.size);
    query.addBindValue(answerValue(answer));
    run();
    query.prepare(QStringLiteral("SELECT id FROM memory_files WHERE path = ?"));
    query.addBindValue(notNull(path));
    // Read back by path, since an update inserts no row and so sets no last insert id.
    const qint64 id = run() && query.next() ? query.value(0).toLongLong() : -1;
    query.finish();
    // The old segments go in the same transaction that brings the new ones, so other connections
    // see either the earlier set or the complete new one.
    query.prepare(QStringLiteral("DELETE FROM memory_segments WHERE file = ?"));
    query.addBindValue(id);
    run();
    query.prepare(QStringLiteral("INSERT INTO memory_segments (file, english, translation) VALUES (?, ?, ?)"));
    // The statement is prepared once and bound anew for each segment. Rows go in by list order,
    // which segmentsFor later restores by rowid; the first failure ends the loop.
    for (qsizetype i = 0; error.isEmpty() && i < segments.size(); ++i) {
        query.bindValue(0, id);
        query.bindValue(1, notNull(segments[i].english));
        query.bindValue(2, notNull(segments[i].translation));
        run();
    }
    query.finish();
    if (error.isEmpty() && db.commit()) {
        m_keepFailure.clear();
        return file;
    }
    // Still empty here only if all the queries worked and the commit itself failed.
    if (error.isEmpty())
        error = db.lastError().text();
    // The rollback leaves the file's earlier row and segments as they were. The returned file,
    // though, shows the failure and 0 segments, so it can differ from what files lists.
    db.rollback();
    // Holds the outcome of the latest keep alone and is cleared by the next that succeeds, whereas
    // m_problem stays until something replaces it.
    m_keepFailure = error;
    noteFailure(QDir::toNativeSeparators(path), error);
    file.problem = m_problem;
    file.segments = 0;
    return file;
}

void TranslationMemories::remove(const QString &path)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery query(db);
    // The segments go with their file (ON DELETE CASCADE).
    query.prepare(QStringLiteral("DELETE FROM memory_files WHERE path = ?"));
    // Must give the same form as absolutePath, or the row is not found. A path that is not in the
    // table deletes nothing and counts as no failure.
    query.addBindValue(notNull(QDir::cleanPath(QFileInfo(path).absoluteFilePath())));
    if (!query.exec())
        noteFailure(QDir::toNativeSeparators(path), query.lastError().text());
}

// Tells which files refresh would read again, without opening them or changing the database.
QList<MemoryFile> TranslationMemories::changedFiles() const
{
    QList<MemoryFile> changed;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT path, language, problem, segments, modified, size FROM memory_files "
                                   "ORDER BY id")))
        return changed;
    while (query.next()) {
        const QFileInfo info(query.value(0).toString());
        const qint64 modified = info.exists() ? modifiedTime(info) : 0;
        const qint64 size = info.exists() ? info.size() : -1;
        // Compared for difference, not for being newer: an older copy put back in place counts as
        // changed too. A file that is gone stands as time 0 and size -1, so one stored with a real
        // size is listed.
        if (modified != query.value(4).toLongLong() || size != query.value(5).toLongLong())
            changed.append(MemoryFile { query.value(0).toString(), query.value(1).toString(),
                query.value(2).toString(), query.value(3).toInt() });
    }
    return changed;
}

int TranslationMemories::refresh()
{
    // The rows are collected before any file is read again, and the block below ends the query
    // first: keep writes to the very table it goes through.
    struct Known {
        QString path;
        QString language;
        qint64 modified;
        qint64 size;
        std::optional<bool> answer;
    };
    QList<Known> known;
    {
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        query.setForwardOnly(true);
        if (!query.exec(
                QStringLiteral("SELECT path, language, modified, size, language_answer FROM memory_files ORDER BY id")))
            return 0;
        while (query.next()) {
            known.append(Known { query.value(0).toString(), query.value(1).toString(), query.value(2).toLongLong(),
                query.value(3).toLongLong(), answerOf(query.value(4)) });
        }
    }
    int read = 0;
    for (const Known &file : std::as_const(known)) {
        const QFileInfo info(file.path);
        const qint64 modified = info.exists() ? modifiedTime(info) : 0;
        const qint64 size = info.exists() ? info.size() : -1;
        if (modified != file.modified || size != file.size) {
            // The class name is needed because the local count hides the method. The stored answer
            // is passed on, so nobody is asked during a refresh, and a file once refused stays
            // refused until it names a language.
            keep(TranslationMemories::read(file.path, file.language), file.answer);
            // Counts the files read again, including those that turned out unreadable or could not
            // be stored.
            ++read;
        }
    }
    return read;
}

// Gives the segments file by file in the order the files were added, and within a file in the
// order it held them. An index built from the list settles ties by that order, so the earlier
// memory wins. A blank language matches nothing.
QList<Segment> TranslationMemories::segmentsFor(const QString &language) const
{
    QList<Segment> segments;
    if (language.trimmed().isEmpty())
        return segments;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QList<std::pair<qint64, QString>> chosen; // id, origin
    {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        // Files with a problem, and those refused, are stored with 0 segments and drop out here.
        if (!query.exec(QStringLiteral("SELECT id, path, language FROM memory_files WHERE segments > 0 ORDER BY id")))
            return segments;
        while (query.next()) {
            // Languages are compared here rather than in SQL, so that sameLanguage decides and not
            // the equality of two texts.
            if (sameLanguage(query.value(2).toString(), language))
                chosen.append({ query.value(0).toLongLong(), memoryOrigin(query.value(1).toString()) });
        }
    }
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT english, translation FROM memory_segments WHERE file = ? ORDER BY rowid"));
    for (const auto &[id, origin] : std::as_const(chosen)) {
        query.bindValue(0, id);
        // A file whose segments cannot be read is left out, and the others still serve.
        if (!query.exec())
            continue;
        // The entry stays empty: these texts come from a memory and not from the open file, so
        // excluding the entry being edited does not touch them.
        while (query.next())
            segments.append(Segment { query.value(0).toString(), query.value(1).toString(), origin, std::nullopt });
    }
    return segments;
}

// Builds a new index at each call from copies of the texts. It does not follow later calls of add,
// remove or refresh, so the caller has to fetch another one after them.
SegmentIndex TranslationMemories::indexFor(const QString &language) const
{
    SegmentIndex index;
    index.add(segmentsFor(language));
    return index;
}

} // namespace orva
