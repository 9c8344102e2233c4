#pragma once

#include "segmentindex.h"

#include <QList>
#include <QString>

namespace orva {

// A translation memory the translator added: a TMX, PO or language file.
struct MemoryFile {
    QString path; // absolute
    QString language; // a language tag, "de" or "de-DE"
    QString problem; // empty, or why its segments are not used
    int segments = 0;

    bool operator==(const MemoryFile &) const = default;
};

// The translator's memories, kept between runs in an SQLite database: the
// files, and the segments each gave when it was last read, so that a new
// session looks up the segments without reading the files again.
//
// Nothing here stops the editor: a file that is missing or does not read is
// listed with its problem and gives no segments; a database that is not one,
// or is damaged, is set aside and a new one started; one that cannot be
// opened (locked, in a folder that cannot be written, of a later version) is
// left alone, and one in memory serves for the session. Each object has a connection
// of its own; use it from the thread that made it.
class TranslationMemories {
public:
    // Opens the database, creating it and its folder when missing.
    explicit TranslationMemories(const QString &databasePath);
    ~TranslationMemories();
    TranslationMemories(const TranslationMemories &) = delete;
    TranslationMemories &operator=(const TranslationMemories &) = delete;

    // Empty, or what went wrong with the database, for the person: that a
    // broken one was set aside (as "<name>.broken"), or that the memories
    // live only until the editor closes.
    const QString &problem() const { return m_problem; }
    const QString &databasePath() const { return m_databasePath; }

    // In the order they were added.
    QList<MemoryFile> files() const;
    // Adds a TMX, PO or .lng file for a language, or reads one already added
    // again (with this language), now. A file that does not read stays
    // listed with its problem, so the person sees why it gives nothing.
    MemoryFile add(const QString &path, const QString &language);
    void remove(const QString &path);
    // Reads again the files whose time or size on disk changed since they
    // were read; a file gone or broken gets its problem and loses its
    // segments, the others stay as they are.
    void refresh();
    // Every segment of the memories whose language has the primary subtag of
    // this one ("de" takes "de-DE" and "de_AT" too; empty takes none), in the
    // order the files were added, ready for look-ups.
    SegmentIndex indexFor(const QString &language) const;

private:
    enum class Opening { Opened, NotADatabase, LaterLayout, Failed };

    Opening open(const QString &path, QString &error);
    void close();
    MemoryFile store(const QString &path, const QString &language);
    void noteFailure(const QString &what, const QString &error);

    QString m_connection;
    QString m_databasePath;
    QString m_problem;
};

} // namespace orva
