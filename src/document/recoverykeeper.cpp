#include "recoverykeeper.h"

#include "editsession.h"
#include "languagedocument.h"
#include "recoveryfile.h"
#include "language/languageerror.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace orva {

namespace {

// The write end is all a signal handler touches: one byte, no Qt.
int g_signalPipe[2] = { -1, -1 };

void onTerminationSignal(int signal)
{
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
}

int autosaveInterval()
{
    // Only the tests shorten the interval, to kill the editor after a write.
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("ORVATEXT_TEST_AUTOSAVE_MS", &ok);
    return ok && ms > 0 ? ms : RecoveryKeeper::kIntervalMs;
}

} // namespace

RecoveryKeeper::RecoveryKeeper(LanguageDocument &document, QObject *parent)
    : QObject(parent)
    , m_document(document)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(autosaveInterval());
    connect(m_timer, &QTimer::timeout, this, &RecoveryKeeper::tick);
    // The clock runs only while there is something to keep.
    connect(&document, &LanguageDocument::modifiedChanged, this, &RecoveryKeeper::reconsider);
    connect(&document, &LanguageDocument::entryChanged, this, &RecoveryKeeper::markDirty);
    connect(&document, &LanguageDocument::notesChanged, this, &RecoveryKeeper::markDirty);
    connect(&document, &LanguageDocument::textsReread, this, &RecoveryKeeper::markDirty);
    // Loading another file gives up the edits of the one before.
    connect(&document, &LanguageDocument::loaded, this, [this] {
        m_savedHash.clear();
        discard();
    });
    // Kept against the file as saved from now on; written at once, so that
    // the file kept never describes a file that is no longer on disk.
    connect(&document, &LanguageDocument::saved, this, [this] {
        m_savedHash.clear();
        if (hasSomethingToKeep())
            keepNow();
        else
            discard();
    });
}

RecoveryKeeper::RecoveryKeeper(LanguageDocument &document, const EditSession &session, QObject *parent)
    : RecoveryKeeper(document, parent)
{
    m_session = &session;
    connect(&session, &EditSession::typedTextChanged, this, &RecoveryKeeper::reconsider);
}

RecoveryKeeper::~RecoveryKeeper() = default;

bool RecoveryKeeper::hasSomethingToKeep() const
{
    return m_document.isLoaded() && (m_document.isModified() || typedText());
}

std::optional<RecoveryData::Edit> RecoveryKeeper::typedText() const
{
    if (!m_session || !m_session->isOpen() || !m_document.isCurrent(m_session->entry()))
        return std::nullopt;
    const QString typed = m_session->typedText();
    if (!m_session->isTouched(typed))
        return std::nullopt;
    return RecoveryData::Edit { m_session->entry().section, m_session->entry().index, typed };
}

void RecoveryKeeper::markDirty()
{
    m_dirty = true;
    if (!m_timer->isActive() && hasSomethingToKeep())
        m_timer->start();
}

void RecoveryKeeper::reconsider()
{
    if (hasSomethingToKeep())
        markDirty();
    else
        discard();
}

QString RecoveryKeeper::keepNow()
{
    m_diskFull = false;
    const std::optional<RecoveryData::Edit> typed = typedText();
    if (!m_document.isLoaded() || (!m_document.isModified() && !typed))
        return {};
    // A file saved to another name is kept under that name from now on.
    if (!m_slotPath.isEmpty()
        && !m_slotPath.startsWith(recoveryPathFor(m_document.diskFile().path).chopped(int(qstrlen(".json")))))
        removeKeptFile();
    const QString path = m_keptPath.isEmpty() ? claimSlot() : m_keptPath;
    if (path.isEmpty())
        return failure(recoveryPathFor(m_document.diskFile().path),
            QStringLiteral("no recovery file could be locked in %1").arg(recoveryFolder()));
    QByteArray hash;
    if (m_document.diskFile().saved) {
        if (m_savedHash.isEmpty())
            m_savedHash = diskFileHash(m_document);
        // Unknown when the file changed on disk since the save: the offer
        // then warns that the kept texts may not fit it.
        hash = m_savedHash.isEmpty() ? QByteArrayLiteral("changed") : m_savedHash;
    }
    RecoveryData data = recoveryDataOf(m_document, hash);
    data.typed = typed;
    try {
        writeRecoveryFile(path, data, *m_ops);
    } catch (const DiskFull &) {
        m_diskFull = true;
        return failure(path, {});
    } catch (const LanguageError &error) {
        return failure(path, error.message());
    }
    m_keptPath = path;
    m_failureReported = false;
    m_diskFull = false;
    m_dirty = false;
    return {};
}

QString RecoveryKeeper::failure(const QString &path, const QString &reason)
{
    // A lock file, or the file's first bytes, that found no room says only
    // that it failed.
    m_diskFull = m_diskFull || isDiskFull(recoveryFolder(), *m_ops);
    if (m_diskFull)
        return QStringLiteral("the disk is full; %1 cannot be written").arg(path);
    return reason;
}

QString RecoveryKeeper::claimSlot()
{
    // Held since a write that failed: the slot is still this editor's.
    if (m_lock && !m_slotPath.isEmpty())
        return m_slotPath;
    // Files of editors that ended are not ours to write over: they wait to
    // be offered.
    for (int slot = 1; slot <= 64; ++slot) {
        const QString path = recoveryPathFor(m_document.diskFile().path, slot);
        if (QFileInfo::exists(path))
            continue;
        std::unique_ptr<QLockFile> lock = lockRecoveryFile(path);
        if (!lock || QFileInfo::exists(path))
            continue;
        m_lock = std::move(lock);
        m_slotPath = path;
        return path;
    }
    return {};
}

void RecoveryKeeper::discard()
{
    removeKeptFile();
    m_timer->stop();
    m_dirty = false;
}

void RecoveryKeeper::removeKeptFile()
{
    if (!m_keptPath.isEmpty())
        QFile::remove(m_keptPath);
    m_keptPath.clear();
    m_slotPath.clear();
    m_lock.reset();
}

void RecoveryKeeper::tick()
{
    // Nothing changed since the last write: the file kept says it all.
    if (!m_dirty)
        return;
    const QString reason = keepNow();
    if (!reason.isEmpty() && (!m_failureReported || m_diskFull)) {
        m_failureReported = true;
        Q_EMIT keepFailed(reason);
    }
}

void RecoveryKeeper::handleTerminationSignals()
{
    if (g_signalPipe[0] >= 0)
        return;
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &RecoveryKeeper::signalled);
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}

void RecoveryKeeper::signalled()
{
    unsigned char byte = 0;
    while (::read(g_signalPipe[0], &byte, 1) == 1) { }
    // Told to end: the edits are kept for the next start, which offers them.
    keepNow();
    QCoreApplication::exit(128 + byte);
}

} // namespace orva
