#pragma once

#include "segmentindex.h"
#include "translationmemory.h"

#include "language/progress.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <memory>
#include <optional>

namespace orva {

// The translator's memories as a window uses them: the database, opened on
// first use, and the work on it that takes long, done beside the window's
// thread so that the window stays free: reading the files added or changed
// and keeping what they give, and indexing a language's segments for the
// look-ups. The work runs one piece at a time, in the order asked for, each
// on a connection of its own to the database; memories kept for the session
// only (the database out of reach) are read and indexed beside it too, and
// kept on the window's thread, whose connection alone holds them. Use it
// from the thread that made it.
class MemoryService : public QObject {
    Q_OBJECT

public:
    explicit MemoryService(const QString &databasePath, QObject *parent = nullptr);
    // Waits for the piece of work running, and does what is left here.
    ~MemoryService() override;

    const QString &databasePath() const { return m_databasePath; }
    // Whether there are memories to look in: the database is open, or on
    // disk from an earlier run. A run without any opens nothing.
    bool hasDatabase() const;
    // Opened on first use; files changed on disk since they were read are
    // then read again beside the window's thread.
    TranslationMemories &memories();

    // Asked on the window's thread about a file that names no language.
    // Without a question such a file is taken as the language.
    void setLanguageQuestion(TranslationMemories::LanguageQuestion ask) { m_ask = std::move(ask); }

    // Reads the files for the language and keeps what they give, one after
    // another; filesChanged tells of each.
    void add(const QStringList &paths, const QString &language);
    void remove(const QStringList &paths);
    // Reads again the files changed on disk since they were read.
    void reread();
    // The memories were changed through memories(): indexes are built anew.
    void invalidate() { ++m_generation; }
    // The files waiting to be read or being read, in order, absolute.
    QStringList pendingFiles() const;
    // Whether work on the files waits or runs.
    bool isBusy() const { return m_running.has_value() || !m_queue.isEmpty(); }

    // The memories added in this session that the next one will not have:
    // kept for the session only, the database being out of reach, or not
    // kept at all, the database refusing the write; and why, for the
    // person.
    struct Unkept {
        int count = 0;
        QString why;
    };
    Unkept unkept() const;

    // The index of the memories of a language (as TranslationMemories::
    // indexFor chooses them), once built for the memories as they stand;
    // until then null, and it is being built: indexReady tells when.
    std::shared_ptr<const SegmentIndex> index(const QString &language);
    // The same, waiting for it while the progress, told now and then, lets
    // the work go on; null when it stops it.
    std::shared_ptr<const SegmentIndex> waitForIndex(const QString &language, Progress *progress);

Q_SIGNALS:
    // Files were added, read again or removed; requested is false when it
    // was the check of the files at opening.
    void filesChanged(bool requested);
    void indexReady();

private:
    struct Job {
        enum class Kind { Add, Keep, Remove, Reread, Check };
        Kind kind = Kind::Check;
        QString path;
        QString language;
        // For Keep: what Add read, and the person's answer.
        std::shared_ptr<const MemoryReading> reading;
        std::optional<bool> answer;
    };
    struct Outcome {
        bool changed = false;
        // A file that names no language, read, its question not asked yet.
        std::shared_ptr<const MemoryReading> unnamed;
        // Why the database does not read, found by the check at opening.
        QString damage;
        // Why the database did not take what a file gave.
        QString unkept;
    };
    struct Built {
        QString language;
        quint64 generation = 0;
        std::shared_ptr<const SegmentIndex> index;
    };

    static Outcome work(TranslationMemories &memories, const Job &job, bool canAsk);
    static Outcome keepReading(TranslationMemories &memories, const std::shared_ptr<const MemoryReading> &reading,
        const std::optional<bool> &answer, bool canAsk);
    // The work on memories of the session only: the reading beside this
    // thread, the keeping here.
    void startInSession(const Job &job, bool canAsk);
    void enqueue(const Job &job);
    void startNext();
    void finished(const Job &job, const Outcome &outcome);
    void buildIndex();
    // Lets an index go beside the window's thread: freeing a large one
    // takes a while.
    void release(std::shared_ptr<const SegmentIndex> index);

    QString m_databasePath;
    std::unique_ptr<TranslationMemories> m_memories;
    TranslationMemories::LanguageQuestion m_ask;
    QThreadPool m_pool;
    QList<Job> m_queue;
    std::optional<Job> m_running;
    // Counts the changes of the memories; an index is of one of them.
    quint64 m_generation = 0;
    std::optional<Built> m_index;
    std::optional<QString> m_building;
    // The language whose index was asked for and is not built yet.
    std::optional<QString> m_wanted;
    // Files the database refused to keep, and the last reason.
    QStringList m_refused;
    QString m_refusedWhy;
    // Files added while the memories were of the session only.
    QStringList m_addedInSession;
};

} // namespace orva
