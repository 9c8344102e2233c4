#include "translationmemory.h"

#include "memorysources.h"

#include "interchange/tmx.h"
#include "language/languageerror.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace orva {

namespace {

// The layout of the database; a database of a later layout is left alone.
constexpr int kSchemaVersion = 1;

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
    " size INTEGER NOT NULL DEFAULT -1)",
    "CREATE TABLE IF NOT EXISTS memory_segments ("
    " file INTEGER NOT NULL REFERENCES memory_files(id) ON DELETE CASCADE,"
    " english TEXT NOT NULL,"
    " translation TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS memory_segments_by_file ON memory_segments(file)",
};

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

qint64 modifiedTime(const QFileInfo &info)
{
    return info.lastModified().toMSecsSinceEpoch();
}

} // namespace

TranslationMemories::TranslationMemories(const QString &databasePath)
    : m_connection(freshConnectionName())
    , m_databasePath(databasePath)
{
    const QFileInfo info(databasePath);
    QDir().mkpath(info.absolutePath());
    QString error;
    const Opening opening = open(databasePath, error);
    if (opening == Opening::Opened)
        return;
    close();
    const QString shown = QDir::toNativeSeparators(databasePath);
    const QString forTheSession = QStringLiteral("Memories added now are kept only until the editor closes.");
    if (opening == Opening::LaterLayout) {
        m_problem = QStringLiteral("The translation memories in %1 were kept by a later version of the editor and are "
                                   "left as they are. %2")
                        .arg(shown, forTheSession);
    } else if (opening == Opening::NotADatabase && info.isFile()) {
        const QString aside = setAsideName(databasePath);
        if (QFile::rename(databasePath, aside)) {
            m_problem = QStringLiteral("The translation memory database %1 could not be read (%2). It was kept as %3, "
                                       "and a new, empty one was started.")
                            .arg(shown, error, QDir::toNativeSeparators(aside));
            if (open(databasePath, error) == Opening::Opened)
                return;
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
    open(QStringLiteral(":memory:"), error);
}

TranslationMemories::~TranslationMemories()
{
    close();
}

TranslationMemories::Opening TranslationMemories::open(const QString &path, QString &error)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(path);
    // Another editor writing its memories holds the lock a moment only.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
    if (!db.open()) {
        error = db.lastError().text();
        return Opening::Failed;
    }
    QSqlQuery query(db);
    // SQLite opens any file; the first read finds out whether it is a
    // database, and the check whether its pages are sound.
    const auto failed = [&] {
        const QSqlError sqlError = query.lastError();
        error = sqlError.text();
        const QString code = sqlError.nativeErrorCode();
        return code == QString::number(kNotADatabase) || code == QString::number(kCorrupt) ? Opening::NotADatabase
                                                                                           : Opening::Failed;
    };
    if (!query.exec(QStringLiteral("PRAGMA quick_check")) || !query.next())
        return failed();
    if (query.value(0).toString() != QLatin1String("ok")) {
        error = query.value(0).toString();
        return Opening::NotADatabase;
    }
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return failed();
    if (query.value(0).toInt() > kSchemaVersion)
        return Opening::LaterLayout;
    for (const char *statement : kSchema) {
        if (!query.exec(QString::fromLatin1(statement)))
            return failed();
    }
    if (!query.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion))
        || !query.exec(QStringLiteral("PRAGMA foreign_keys = ON")))
        return failed();
    return Opening::Opened;
}

void TranslationMemories::close()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

void TranslationMemories::noteFailure(const QString &what, const QString &error)
{
    m_problem = QStringLiteral("The translation memories could not be kept (%1: %2).").arg(what, error);
}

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

MemoryFile TranslationMemories::add(const QString &path, const QString &language)
{
    return store(QDir::cleanPath(QFileInfo(path).absoluteFilePath()), language);
}

// Reads the file and keeps what it gave, in place of what it gave before.
MemoryFile TranslationMemories::store(const QString &path, const QString &language)
{
    MemoryFile file { path, language, QString(), 0 };
    const QFileInfo info(path);
    QList<Segment> segments;
    try {
        segments = readMemoryFile(path, language);
    } catch (const LanguageError &error) {
        file.problem = error.cause();
    }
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
    if (!db.transaction())
        error = db.lastError().text();
    query.prepare(
        QStringLiteral("INSERT INTO memory_files (path, language, problem, segments, modified, size) "
                       "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT(path) DO UPDATE SET language = excluded.language, "
                       "problem = excluded.problem, segments = excluded.segments, "
                       "modified = excluded.modified, size = excluded.size"));
    query.addBindValue(notNull(path));
    query.addBindValue(notNull(language));
    query.addBindValue(notNull(file.problem));
    query.addBindValue(file.segments);
    // A file that is gone is read again once it is back, whatever its time.
    query.addBindValue(info.exists() ? modifiedTime(info) : qint64(0));
    query.addBindValue(info.exists() ? info.size() : qint64(-1));
    run();
    query.prepare(QStringLiteral("SELECT id FROM memory_files WHERE path = ?"));
    query.addBindValue(notNull(path));
    const qint64 id = run() && query.next() ? query.value(0).toLongLong() : -1;
    query.finish();
    query.prepare(QStringLiteral("DELETE FROM memory_segments WHERE file = ?"));
    query.addBindValue(id);
    run();
    query.prepare(QStringLiteral("INSERT INTO memory_segments (file, english, translation) VALUES (?, ?, ?)"));
    for (qsizetype i = 0; error.isEmpty() && i < segments.size(); ++i) {
        query.bindValue(0, id);
        query.bindValue(1, notNull(segments[i].english));
        query.bindValue(2, notNull(segments[i].translation));
        run();
    }
    query.finish();
    if (error.isEmpty() && db.commit())
        return file;
    if (error.isEmpty())
        error = db.lastError().text();
    db.rollback();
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
    query.addBindValue(notNull(QDir::cleanPath(QFileInfo(path).absoluteFilePath())));
    if (!query.exec())
        noteFailure(QDir::toNativeSeparators(path), query.lastError().text());
}

void TranslationMemories::refresh()
{
    struct Known {
        QString path;
        QString language;
        qint64 modified;
        qint64 size;
    };
    QList<Known> known;
    {
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("SELECT path, language, modified, size FROM memory_files ORDER BY id")))
            return;
        while (query.next()) {
            known.append(Known { query.value(0).toString(), query.value(1).toString(), query.value(2).toLongLong(),
                query.value(3).toLongLong() });
        }
    }
    for (const Known &file : std::as_const(known)) {
        const QFileInfo info(file.path);
        const qint64 modified = info.exists() ? modifiedTime(info) : 0;
        const qint64 size = info.exists() ? info.size() : -1;
        if (modified != file.modified || size != file.size)
            store(file.path, file.language);
    }
}

SegmentIndex TranslationMemories::indexFor(const QString &language) const
{
    SegmentIndex index;
    if (language.trimmed().isEmpty())
        return index;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QList<std::pair<qint64, QString>> chosen; // id, origin
    {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("SELECT id, path, language FROM memory_files WHERE segments > 0 ORDER BY id")))
            return index;
        while (query.next()) {
            if (sameLanguage(query.value(2).toString(), language))
                chosen.append({ query.value(0).toLongLong(), memoryOrigin(query.value(1).toString()) });
        }
    }
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT english, translation FROM memory_segments WHERE file = ? ORDER BY rowid"));
    for (const auto &[id, origin] : std::as_const(chosen)) {
        query.bindValue(0, id);
        if (!query.exec())
            continue;
        while (query.next())
            index.add(Segment { query.value(0).toString(), query.value(1).toString(), origin, std::nullopt });
    }
    return index;
}

} // namespace orva
