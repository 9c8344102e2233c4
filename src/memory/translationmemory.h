#pragma once

#include "segmentindex.h"

#include "checks/glossary.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace orva {

// A translation memory the translator added: a TMX, PO or language file.
struct MemoryFile {
    QString path; // absolute
    QString language; // a language tag, "de" or "de-DE"
    QString problem; // empty, or why its segments are not used
    int segments = 0;

    bool operator==(const MemoryFile &) const = default;
};

// A memory file read for a language and not kept yet: reading needs no
// database, so it may run on any thread, and keep() stores what it gave.
struct MemoryReading {
    QString path; // absolute
    QString language;
    QList<Segment> segments;
    // False for a file that names no language of its own: whether it holds
    // translations into the language is the person's to say.
    bool namesLanguage = true;
    QString problem; // empty, or why the file gives nothing
    // The file's time and size when read; 0 and -1 for a missing one.
    qint64 modified = 0;
    qint64 size = -1;
};

// The translator's memories, kept between runs in an SQLite database: the
// files, and the segments each gave when it was last read, so that a new
// session looks up the segments without reading the files again.
//
// Nothing here stops the editor: a file that is missing or does not read is
// listed with its problem and gives no segments; a database that is not one,
// or is damaged, is set aside and a new one started; one that cannot be
// opened (locked, in a folder that cannot be written, of a later version) is
// left alone, and one in memory serves for the session; one that opens but
// cannot be written (read-only, its folder or journal out of reach) is left
// alone too, its memories copied into the one in memory. A database of an
// earlier layout is brought to this one, and its files are read again, so
// that each is checked for its language. Each object has a connection of
// its own; use it from the thread that made it.
class TranslationMemories {
public:
    // Prepare: opens the database, creating it and its folder when missing,
    // checking it and bringing it to this layout. PrepareUnchecked: the
    // same, but the check of every page, which takes long for a large
    // database, is left to check() on this connection or another: a
    // database whose layout reads is taken. Attach: another connection to a
    // database that a prepared object opened, for work on another thread;
    // nothing is checked or changed, and one that cannot be opened is a
    // problem() and holds nothing.
    enum class Opening { Prepare, PrepareUnchecked, Attach };
    explicit TranslationMemories(const QString &databasePath, Opening opening = Opening::Prepare);
    ~TranslationMemories();

    // Whether every page of the database reads (SQLite's quick check); when
    // not, error says why.
    bool check(QString &error) const;
    TranslationMemories(const TranslationMemories &) = delete;
    TranslationMemories &operator=(const TranslationMemories &) = delete;

    // Empty, or what went wrong with the database, for the person: that a
    // broken one was set aside (as "<name>.broken"), or that the memories
    // live only until the editor closes.
    const QString &problem() const { return m_problem; }
    const QString &databasePath() const { return m_databasePath; }
    // Whether the memories live in this object only, the database being
    // out of reach: no other connection can attach to them.
    bool isSessionOnly() const { return m_sessionOnly; }

    // In the order they were added.
    QList<MemoryFile> files() const;
    // The files whose time or size on disk changed since they were read,
    // as refresh() would read them again.
    QList<MemoryFile> changedFiles() const;

    // Whether a file that names no language holds translations into the
    // language it is added for: "cs.po names no language. Use it as a
    // memory of cs?".
    using LanguageQuestion = std::function<bool(const QString &path, const QString &language)>;
    // Adds a TMX, PO or .lng file for a language, or reads one already added
    // again (with this language), now. A file that does not read, or whose
    // language is another one, stays listed with its problem, so the person
    // sees why it gives nothing. A file that names no language is asked
    // about once per language; the answer is kept with it, and a No leaves
    // it listed with that as its problem. Without a question such a file is
    // taken as the language.
    MemoryFile add(const QString &path, const QString &language, const LanguageQuestion &ask = {});
    // What add does in parts, for reading beside the thread of the
    // database: the reading, on any thread; the answer kept for a file that
    // names no language, if it was asked for this language; and keeping
    // what the reading gave, with the answer (none: taken as the language).
    static MemoryReading read(const QString &path, const QString &language);
    std::optional<bool> keptAnswer(const QString &path, const QString &language) const;
    MemoryFile keep(const MemoryReading &reading, std::optional<bool> answer);
    // Empty when the last keep() stored what it was given, else why the
    // database did not take it (its file then is not listed).
    const QString &keepFailure() const { return m_keepFailure; }
    void remove(const QString &path);
    // Reads again the files whose time or size on disk changed since they
    // were read, with the answers kept; a file gone or broken gets its
    // problem and loses its segments, the others stay as they are. Returns
    // how many were read again.
    int refresh();
    // Every segment of the memories whose language has the primary subtag of
    // this one ("de" takes "de-DE" and "de_AT" too; empty takes none), in the
    // order the files were added, ready for look-ups.
    QList<Segment> segmentsFor(const QString &language) const;
    SegmentIndex indexFor(const QString &language) const;

    // The glossary of each language, kept in the same database
    // (glossarystore.cpp). A term is the language's it was added for, and
    // is listed for every language of the same primary subtag, as the
    // segments are; in the order added.
    struct StoredTerm {
        qint64 id = 0;
        QString language;
        GlossaryTerm term;
        bool operator==(const StoredTerm &) const = default;
    };
    QList<StoredTerm> glossaryTerms(const QString &language) const;
    QList<GlossaryTerm> glossaryFor(const QString &language) const;
    // The new term's id; nullopt when the database did not take it (then
    // keepFailure() says why).
    std::optional<qint64> addTerm(const QString &language, const GlossaryTerm &term);
    bool replaceTerm(qint64 id, const GlossaryTerm &term);
    bool removeTerm(qint64 id);
    // Adds the terms the language's glossary does not hold yet (the same
    // English, translation and status), in one transaction; how many.
    int importTerms(const QString &language, const QList<GlossaryTerm> &terms);

private:
    enum class Outcome { Opened, NotADatabase, LaterLayout, Failed };

    Outcome open(const QString &path, bool checkPages, QString &error);
    Outcome attach(const QString &path, QString &error);
    // Whether a change can be written: one is begun and taken back.
    bool canWrite(QString &error);
    // Copies the memories of the database at the path into this one.
    void copyFrom(const QString &path);
    bool migrate(int fromVersion, QString &error);
    void close();
    void noteFailure(const QString &what, const QString &error);

    QString m_connection;
    QString m_databasePath;
    QString m_problem;
    QString m_keepFailure;
    bool m_sessionOnly = false;
};

} // namespace orva
