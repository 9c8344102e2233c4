#include "memoryservice.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace orva {

namespace {

// How often a wait for an index tells its progress.
constexpr int kWaitTickMs = 20;

// Runs done on the context's thread with the future's result once it is
// there; nothing when the context goes first.
template <typename T, typename Done> void whenDone(QObject *context, const QFuture<T> &future, Done done)
{
    auto *watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done] {
        watcher->deleteLater();
        done(watcher->result());
    });
    watcher->setFuture(future);
}

QString absolutePath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

MemoryService::MemoryService(const QString &databasePath, QObject *parent)
    : QObject(parent)
    , m_databasePath(databasePath)
{
    // One piece at a time: the pieces share the database, and a reading
    // waits for the one before it.
    m_pool.setMaxThreadCount(1);
}

MemoryService::~MemoryService()
{
    m_pool.waitForDone();
    if (m_index)
        release(std::move(m_index->index));
    // The files the person added and that are not read yet are read before
    // the end; one that names no language would need a question, and waits
    // for the next time it is added.
    if (m_memories) {
        for (const Job &job : std::as_const(m_queue))
            work(*m_memories, job, true);
    }
}

bool MemoryService::hasDatabase() const
{
    return m_memories || QFileInfo::exists(m_databasePath);
}

TranslationMemories &MemoryService::memories()
{
    if (!m_memories) {
        // Every page is checked beside the window's thread, which a large
        // database would keep a while.
        m_memories
            = std::make_unique<TranslationMemories>(m_databasePath, TranslationMemories::Opening::PrepareUnchecked);
        // Files changed or gone since an earlier run are read again, or
        // reported, before their texts are suggested: the index waits.
        m_queue.prepend(Job { Job::Kind::Check, {}, {}, {}, {} });
        QMetaObject::invokeMethod(this, &MemoryService::startNext, Qt::QueuedConnection);
    }
    return *m_memories;
}

void MemoryService::add(const QStringList &paths, const QString &language)
{
    for (const QString &path : paths)
        enqueue(Job { Job::Kind::Add, absolutePath(path), language, {}, {} });
}

void MemoryService::remove(const QStringList &paths)
{
    for (const QString &path : paths)
        enqueue(Job { Job::Kind::Remove, absolutePath(path), {}, {}, {} });
}

void MemoryService::reread()
{
    enqueue(Job { Job::Kind::Reread, {}, {}, {}, {} });
}

QStringList MemoryService::pendingFiles() const
{
    QStringList paths;
    const auto reading = [](const Job &job) { return job.kind == Job::Kind::Add || job.kind == Job::Kind::Keep; };
    if (m_running && reading(*m_running))
        paths.append(m_running->path);
    for (const Job &job : m_queue) {
        if (reading(job) && !paths.contains(job.path))
            paths.append(job.path);
    }
    return paths;
}

void MemoryService::enqueue(const Job &job)
{
    m_queue.append(job);
    startNext();
}

MemoryService::Outcome MemoryService::work(TranslationMemories &memories, const Job &job, bool canAsk)
{
    switch (job.kind) {
    case Job::Kind::Add: {
        auto reading = std::make_shared<const MemoryReading>(TranslationMemories::read(job.path, job.language));
        return keepReading(memories, reading, memories.keptAnswer(reading->path, job.language), canAsk);
    }
    case Job::Kind::Keep:
        return keepReading(memories, job.reading, job.answer, false);
    case Job::Kind::Remove:
        memories.remove(job.path);
        return Outcome { true, nullptr, {}, {} };
    case Job::Kind::Reread:
        memories.refresh();
        return Outcome { true, nullptr, {}, {} };
    case Job::Kind::Check: {
        QString damage;
        if (!memories.check(damage))
            return Outcome { true, nullptr, damage.isEmpty() ? QStringLiteral("damaged") : damage, {} };
        return Outcome { memories.refresh() > 0, nullptr, {}, {} };
    }
    }
    return Outcome {};
}

// Keeps what a file gave, unless it names no language and the person is to
// be asked about it first.
MemoryService::Outcome MemoryService::keepReading(TranslationMemories &memories,
    const std::shared_ptr<const MemoryReading> &reading, const std::optional<bool> &answer, bool canAsk)
{
    if (!reading->namesLanguage && reading->problem.isEmpty() && !answer && canAsk)
        return Outcome { false, reading, {}, {} };
    memories.keep(*reading, answer);
    return Outcome { true, nullptr, {}, memories.keepFailure() };
}

void MemoryService::startInSession(const Job &job, bool canAsk)
{
    if (job.kind == Job::Kind::Add) {
        const QFuture<std::shared_ptr<const MemoryReading>> future = QtConcurrent::run(&m_pool, [job] {
            return std::make_shared<const MemoryReading>(TranslationMemories::read(job.path, job.language));
        });
        whenDone(this, future, [this, job, canAsk](const std::shared_ptr<const MemoryReading> &reading) {
            TranslationMemories &memories = this->memories();
            finished(job, keepReading(memories, reading, memories.keptAnswer(reading->path, job.language), canAsk));
        });
        return;
    }
    Outcome outcome;
    if (job.kind == Job::Kind::Reread) {
        // Each file changed is read as if added again, beside this thread.
        QList<Job> again;
        for (const MemoryFile &file : memories().changedFiles())
            again.append(Job { Job::Kind::Add, file.path, file.language, {}, {} });
        m_queue = again + m_queue;
    } else {
        outcome = work(memories(), job, canAsk);
    }
    // Told as the end of any other work, once the event loop turns.
    QMetaObject::invokeMethod(this, [this, job, outcome] { finished(job, outcome); }, Qt::QueuedConnection);
}

MemoryService::Unkept MemoryService::unkept() const
{
    Unkept unkept;
    QStringList paths = m_refused;
    if (m_memories && m_memories->isSessionOnly()) {
        for (const MemoryFile &file : m_memories->files()) {
            if (m_addedInSession.contains(file.path) && !paths.contains(file.path))
                paths.append(file.path);
        }
        unkept.why = m_memories->problem();
    }
    unkept.count = int(paths.size());
    if (!m_refused.isEmpty())
        unkept.why = QStringLiteral("The translation memory database %1 did not take them (%2).")
                         .arg(QDir::toNativeSeparators(m_databasePath), m_refusedWhy);
    return unkept;
}

void MemoryService::startNext()
{
    if (m_running)
        return;
    if (m_queue.isEmpty()) {
        buildIndex();
        return;
    }
    TranslationMemories &memories = this->memories();
    m_running = m_queue.takeFirst();
    const Job job = *m_running;
    const bool canAsk = bool(m_ask);
    if (memories.isSessionOnly()) {
        // No other connection reaches these memories: they are kept here.
        startInSession(job, canAsk);
        return;
    }
    const QFuture<Outcome> future = QtConcurrent::run(&m_pool, [database = m_databasePath, job, canAsk] {
        TranslationMemories attached(database, TranslationMemories::Opening::Attach);
        return work(attached, job, canAsk);
    });
    whenDone(this, future, [this, job](const Outcome &outcome) { finished(job, outcome); });
}

void MemoryService::finished(const Job &job, const Outcome &outcome)
{
    if (outcome.unnamed) {
        // Asked here, on the window's thread; what the file gave is kept
        // beside it, before anything else is read.
        const std::optional<bool> answer
            = m_ask ? std::optional<bool>(m_ask(outcome.unnamed->path, outcome.unnamed->language)) : std::nullopt;
        m_running.reset();
        m_queue.prepend(Job { Job::Kind::Keep, job.path, job.language, outcome.unnamed, answer });
        startNext();
        return;
    }
    m_running.reset();
    if (job.kind == Job::Kind::Add || job.kind == Job::Kind::Keep) {
        if (!outcome.unkept.isEmpty()) {
            if (!m_refused.contains(job.path))
                m_refused.append(job.path);
            m_refusedWhy = outcome.unkept;
        } else {
            m_refused.removeAll(job.path);
            if (m_memories && m_memories->isSessionOnly() && !m_addedInSession.contains(job.path))
                m_addedInSession.append(job.path);
        }
    }
    if (job.kind == Job::Kind::Remove) {
        m_refused.removeAll(job.path);
        m_addedInSession.removeAll(job.path);
    }
    if (!outcome.damage.isEmpty()) {
        // Opened again with every page checked: a damaged database is set
        // aside and a new one started, as at any opening.
        m_memories.reset();
        m_memories = std::make_unique<TranslationMemories>(m_databasePath);
    }
    if (outcome.changed) {
        ++m_generation;
        Q_EMIT filesChanged(job.kind != Job::Kind::Check);
    }
    startNext();
}

std::shared_ptr<const SegmentIndex> MemoryService::index(const QString &language)
{
    if (!hasDatabase()) {
        static const auto none = std::make_shared<const SegmentIndex>();
        return none;
    }
    if (m_index && m_index->language == language && m_index->generation == m_generation)
        return m_index->index;
    m_wanted = language;
    buildIndex();
    return nullptr;
}

void MemoryService::buildIndex()
{
    if (!m_wanted)
        return;
    TranslationMemories &memories = this->memories();
    // Built once the files are read, from what they gave.
    if (m_running || !m_queue.isEmpty() || m_building)
        return;
    const QString language = *m_wanted;
    const quint64 generation = m_generation;
    m_building = language;
    QFuture<std::shared_ptr<const SegmentIndex>> future;
    if (memories.isSessionOnly()) {
        future = QtConcurrent::run(&m_pool, [segments = memories.segmentsFor(language)] {
            auto index = std::make_shared<SegmentIndex>();
            index->add(segments);
            return std::shared_ptr<const SegmentIndex>(std::move(index));
        });
    } else {
        future = QtConcurrent::run(&m_pool, [database = m_databasePath, language] {
            const TranslationMemories attached(database, TranslationMemories::Opening::Attach);
            return std::make_shared<const SegmentIndex>(attached.indexFor(language));
        });
    }
    whenDone(this, future, [this, language, generation](const std::shared_ptr<const SegmentIndex> &index) {
        m_building.reset();
        // Of memories changed since, it is built anew when asked for.
        if (generation == m_generation) {
            if (m_index)
                release(std::move(m_index->index));
            m_index = Built { language, generation, index };
            if (m_wanted == language)
                m_wanted.reset();
            Q_EMIT indexReady();
        }
        buildIndex();
    });
}

void MemoryService::release(std::shared_ptr<const SegmentIndex> index)
{
    if (index.use_count() == 1)
        QThreadPool::globalInstance()->start([index = std::move(index)]() mutable { index.reset(); });
}

std::shared_ptr<const SegmentIndex> MemoryService::waitForIndex(const QString &language, Progress *progress)
{
    std::shared_ptr<const SegmentIndex> found = index(language);
    if (found)
        return found;
    QEventLoop loop;
    connect(this, &MemoryService::indexReady, &loop, [&] {
        found = index(language);
        if (found)
            loop.quit();
    });
    QTimer tick;
    connect(&tick, &QTimer::timeout, &loop, [&] {
        if (progress && !progress->advance(0, 0))
            loop.quit();
    });
    tick.start(kWaitTickMs);
    // What the person types or clicks waits for the index; the progress
    // shown lets them stop the wait.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return found;
}

} // namespace orva
