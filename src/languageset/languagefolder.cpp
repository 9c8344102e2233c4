#include "languagefolder.h"

#include "language/nativepath.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>
#include <set>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace orva {

namespace {

struct ListedFile {
    QString path;
    qint64 size;
    QDateTime modified;
    LanguageFolder::NotesStamp notes;
};

// The folder's *.lng names (the extension in any case) that name something
// readable other than a folder, by the name's case alone. They are listed
// by their bytes, as QDir cannot: it lists a name that is not UTF-8 as
// another name, which then leads nowhere.
std::vector<ListedFile> languageFilesIn(const QString &folder)
{
    std::vector<ListedFile> files;
    for (const QString &name : folderEntries(folder)) {
        if (!name.endsWith(QLatin1String(".lng"), Qt::CaseInsensitive))
            continue;
        const QString path = folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
        struct stat info { };
        // A link is listed as what it leads to, and a link that leads
        // nowhere as itself, which then does not read.
        if (!statPath(path, info) && !lstatPath(path, info))
            continue;
        if (S_ISDIR(info.st_mode) || ::access(nativePath(path).constData(), R_OK) != 0)
            continue;
        files.push_back({ path, qint64(info.st_size), QDateTime::fromMSecsSinceEpoch(modifiedMsOf(info)),
            LanguageFolder::notesStampOf(path) });
    }
    std::stable_sort(files.begin(), files.end(),
        [](const ListedFile &a, const ListedFile &b) { return a.path.compare(b.path, Qt::CaseInsensitive) < 0; });
    return files;
}

} // namespace

LanguageFolder::NotesStamp LanguageFolder::notesStampOf(const QString &path)
{
    struct stat info { };
    if (!statPath(notesPathFor(path), info))
        return {};
    return { qint64(info.st_size), modifiedMsOf(info) };
}

// The files of one listing of the folder that were not read yet, read in
// their order on the folder's thread pool. The worker puts each member in
// its place; the window's thread takes them from there.
struct LanguageFolder::Batch {
    struct File {
        QString path;
        qsizetype at; // in m_members
        qint64 size;
        QDateTime modified;
        NotesStamp notes;
    };
    std::vector<File> files;
    CodePage fallback;
    std::atomic<bool> dropped { false };

    QMutex mutex;
    QWaitCondition arrived;
    std::vector<std::optional<SetMember>> read; // by files, under mutex
    qsizetype done = 0; // under mutex
    qsizetype taken = 0; // the window's thread's alone

    explicit Batch(const CodePage &page)
        : fallback(page)
    {
    }
};

LanguageFolder::LanguageFolder(QObject *parent)
    : QObject(parent)
    , m_fallback(CodePage::forSystemLocale())
    , m_reader(
          [](const QString &path, const CodePage &fallback) { return readSetMember(path, std::nullopt, fallback); })
{
    // One file at a time, in the order of the list.
    m_pool.setMaxThreadCount(1);
    // A save writes a file anew and renames it: the folder and the file both
    // signal, often more than once. One rescan follows them all.
    m_settle.setSingleShot(true);
    m_settle.setInterval(150);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        m_stale = true;
        Q_EMIT changed();
    });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &LanguageFolder::folderChanged);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &LanguageFolder::folderChanged);
}

LanguageFolder::~LanguageFolder()
{
    // Only the file being read is waited for: the rest are dropped.
    dropBatch();
    m_pool.waitForDone();
}

void LanguageFolder::setReader(Reader reader)
{
    m_reader = std::move(reader);
}

void LanguageFolder::setFolder(const QString &folder, const QString &openFile, const QStringList &leftOut)
{
    const QString absolute = folder.isEmpty() ? QString() : QDir(folder).absolutePath();
    const QString open = openFile.isEmpty() ? QString() : QFileInfo(openFile).absoluteFilePath();
    if (absolute == m_folder && open == m_openFile) {
        setLeftOut(leftOut);
        return;
    }
    if (absolute != m_folder) {
        // What is being read of the folder before is of no use now.
        dropBatch();
        m_byPath.clear();
    }
    m_folder = absolute;
    m_openFile = open;
    m_leftOut = leftOut;
    m_stale = true;
    watchFolder();
    Q_EMIT changed();
}

void LanguageFolder::setLeftOut(const QStringList &names)
{
    if (names == m_leftOut)
        return;
    m_leftOut = names;
    // Set before the signal, so a directly connected slot that calls parts() gets the new result.
    // The files themselves need no rescan.
    m_partsStale = true;
    Q_EMIT changed();
}

void LanguageFolder::setOpenTexts(const LanguageRecord *texts, const LanguageRecord *standard)
{
    m_openTexts = texts;
    m_standard = standard;
    openTextsChanged();
}

void LanguageFolder::openTextsChanged()
{
    m_partsStale = true;
    Q_EMIT changed();
}

void LanguageFolder::setFallbackCodePage(const CodePage &codePage)
{
    if (codePage.number() == m_fallback.number())
        return;
    m_fallback = codePage;
    dropBatch();
    m_stale = true;
    Q_EMIT changed();
}

const QList<SetMember> &LanguageFolder::members()
{
    return membersSoFar(QDeadlineTimer(QDeadlineTimer::Forever));
}

const QList<SetMember> &LanguageFolder::membersSoFar(QDeadlineTimer patience)
{
    if (m_stale)
        listFolder();
    else if (!patience.isForever())
        return m_members;
    if (const std::shared_ptr<Batch> batch = m_batch) {
        {
            QMutexLocker lock(&batch->mutex);
            while (batch->done < qsizetype(batch->files.size())) {
                if (!batch->arrived.wait(&batch->mutex, patience))
                    break;
            }
        }
        takeArrived();
    }
    return m_members;
}

bool LanguageFolder::isPending(int member) const
{
    return member >= 0 && member < m_pending.size() && m_pending[member];
}

// The folder's files by name, each as read before while it is the same on
// disk; the others are read anew beside the window's thread.
void LanguageFolder::listFolder()
{
    m_stale = false;
    m_partsStale = true;
    // What was read of the listing before is kept; the rest is read again.
    takeArrived();
    dropBatch();
    m_members.clear();
    m_pending.clear();
    if (m_folder.isEmpty()) {
        m_byPath.clear();
        watchFolder();
        return;
    }
    std::map<QString, Reading> kept;
    std::set<QString> listed;
    auto batch = std::make_shared<Batch>(m_fallback);
    for (const ListedFile &file : languageFilesIn(m_folder)) {
        const QString &path = file.path;
        if (path == m_openFile || !listed.insert(path).second)
            continue;
        const auto found = m_byPath.find(path);
        if (found != m_byPath.end() && found->second.size == file.size && found->second.modified == file.modified
            && found->second.fallback == m_fallback.number() && found->second.notes == file.notes) {
            m_members.append(found->second.member);
            m_pending.append(false);
            kept.emplace(path, std::move(found->second));
        } else {
            batch->files.push_back({ path, m_members.size(), file.size, file.modified, file.notes });
            m_members.append(SetMember { path, std::nullopt, m_fallback, QString() });
            m_pending.append(true);
        }
    }
    m_byPath = std::move(kept);
    if (!batch->files.empty()) {
        batch->read.resize(batch->files.size());
        m_batch = batch;
        // The worker holds the batch, never the folder, but for telling it
        // of a file read: the folder waits for the worker before it goes.
        m_pool.start([batch, reader = m_reader, folder = this] {
            for (std::size_t i = 0; i < batch->files.size() && !batch->dropped; ++i) {
                SetMember member = reader(batch->files[i].path, batch->fallback);
                // Its notes file with it, held to its entries.
                if (member.record) {
                    NotesFileRead notes = readNotesFile(member.path, &*member.record);
                    member.notes = std::move(notes.notes);
                    member.notesProblem = std::move(notes.problem);
                }
                {
                    QMutexLocker lock(&batch->mutex);
                    batch->read[i] = std::move(member);
                    ++batch->done;
                }
                batch->arrived.wakeAll();
                QMetaObject::invokeMethod(
                    folder,
                    [folder, batch] {
                        if (folder->m_batch == batch)
                            folder->announceArrived();
                    },
                    Qt::QueuedConnection);
            }
        });
    }
    watchFolder();
}

// The files read so far go into their places in the list.
void LanguageFolder::takeArrived()
{
    const std::shared_ptr<Batch> batch = m_batch;
    if (!batch)
        return;
    QMutexLocker lock(&batch->mutex);
    for (; batch->taken < batch->done; ++batch->taken) {
        const Batch::File &file = batch->files[std::size_t(batch->taken)];
        SetMember &member = *batch->read[std::size_t(batch->taken)];
        ++m_readings;
        m_members[file.at] = member;
        m_pending[file.at] = false;
        m_byPath.insert_or_assign(
            file.path, Reading { std::move(member), file.size, file.modified, batch->fallback.number(), file.notes });
        m_partsStale = true;
        m_unannounced = true;
    }
    if (batch->taken == qsizetype(batch->files.size()))
        m_batch.reset();
}

void LanguageFolder::announceArrived()
{
    takeArrived();
    if (!m_unannounced)
        return;
    m_unannounced = false;
    Q_EMIT memberRead();
}

// A reading under way is for a listing replaced by another: what it reads
// from now on is never taken, and it stops at the file it is reading.
void LanguageFolder::dropBatch()
{
    if (m_batch)
        m_batch->dropped = true;
    m_batch.reset();
    m_unannounced = false;
}

const QList<LanguageFolder::Part> &LanguageFolder::parts()
{
    // Must come before the flag is tested, since a rescan sets m_partsStale.
    const QList<SetMember> &listed = members();
    if (!m_partsStale)
        return m_parts;
    m_partsStale = false;
    m_parts = QList<Part>(listed.size());
    // The open file first, then each file that reads and is not left out:
    // the open file stands for its language, and of the others the first
    // by name.
    QList<TranslatedTexts> read;
    // texts holds pointers into read, so read must not reallocate: one slot for each listed file
    // and one for the open file are enough.
    read.reserve(listed.size() + 1);
    QList<const TranslatedTexts *> texts;
    if (m_openTexts && m_standard)
        texts.append(&read.emplace_back(*m_openTexts, *m_standard));
    else
        texts.append(nullptr);
    for (int i = 0; i < listed.size(); ++i) {
        m_parts[i].leftOut = m_leftOut.contains(QFileInfo(listed[i].path).fileName());
        if (!listed[i].record || m_parts[i].leftOut || !m_standard)
            texts.append(nullptr);
        else
            texts.append(&read.emplace_back(*listed[i].record, *m_standard));
    }
    const QList<SameLanguage> found = findSameLanguages(texts);
    for (int i = 0; i < listed.size(); ++i) {
        const SameLanguage &same = found[i + 1];
        if (same.as < 0)
            continue;
        // As the open file is 0 in found, it is kOpenFile here.
        m_parts[i].sameLanguageAs = same.as - 1;
        m_parts[i].likeness = same.likeness;
    }
    return m_parts;
}

bool LanguageFolder::isCompared(int member)
{
    // Brings m_members up to date as well, so the bounds test below uses the current list.
    const QList<Part> &all = parts();
    return member >= 0 && member < m_members.size() && m_members[member].record && !all[member].leftOut
        && !all[member].sameLanguageAs;
}

void LanguageFolder::watchFolder()
{
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    if (!watched.isEmpty())
        m_watcher.removePaths(watched);
    if (m_folder.isEmpty())
        return;
    m_watcher.addPath(m_folder);
    QStringList files;
    for (const auto &[path, reading] : m_byPath)
        files.append(path);
    if (m_batch) {
        for (const Batch::File &file : m_batch->files)
            files.append(file.path);
    }
    if (!files.isEmpty())
        m_watcher.addPaths(files);
}

void LanguageFolder::folderChanged()
{
    // Starting a running timer restarts it, so changed() comes only after 150 ms without another
    // signal.
    m_settle.start();
}

} // namespace orva
