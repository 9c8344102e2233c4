#pragma once

#include "language/atomicfile.h"
#include "recoveryfile.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QLockFile;
class QSocketNotifier;
class QTimer;

namespace orva {

class EditSession;
class LanguageDocument;

// Keeps the document's unsaved edits in a recovery file while there are any,
// with the text being typed in the edit dialog (touched, not closed yet):
// every 30 seconds when something changed since the last write, and when the
// program is told to end (SIGTERM, SIGHUP). A change only marks the edits
// for the next write, so typing costs no write a key.
// A load, undoing back to the saved texts (with nothing typed), dropping the
// typed text (with nothing else unsaved) or a normal quit removes the file;
// a save renews it against the file as saved (or removes it when nothing is
// left unsaved); a crash or a kill leaves it for a later start to offer.
// The file is locked while this editor keeps it, and each editor keeps its
// own, so that two editors on one file never write over each other's edits.
class RecoveryKeeper : public QObject {
    Q_OBJECT

public:
    static constexpr int kIntervalMs = 30000;

    explicit RecoveryKeeper(LanguageDocument &document, QObject *parent = nullptr);
    // Keeps the text typed in the session as well.
    RecoveryKeeper(LanguageDocument &document, const EditSession &session, QObject *parent = nullptr);
    ~RecoveryKeeper() override;

    // The system calls the writes go through; tests make them fail.
    void setFileSystemOps(const FileSystemOps &ops) { m_ops = &ops; }

    // Writes the edits now if there are any; a failure is reported in the
    // returned text and otherwise changes nothing.
    QString keepNow();
    // Removes the recovery file of the document's edits; nothing more is
    // written until the next change.
    void discard();
    // The file written last, empty when there is none.
    const QString &keptPath() const { return m_keptPath; }
    // Whether something changed since the last write: the next tick writes.
    bool isDirty() const { return m_dirty; }

    // Handles SIGTERM and SIGHUP from now on: the edits are kept, then the
    // program ends. Only the first call in a process installs the handlers.
    void handleTerminationSignals();

Q_SIGNALS:
    // A write failed; the text says why. Sent once until a write succeeds,
    // but at every write while the disk is full: that lasts until someone
    // makes room, and the edits are not kept meanwhile.
    void keepFailed(const QString &reason);

private:
    void tick();
    void signalled();
    // A slot of the document's file that no other editor keeps, locked.
    QString claimSlot();
    // The reason for a failed write or lock of the file: a full disk is
    // named as such, whatever the failing call said.
    QString failure(const QString &path, const QString &reason);
    void removeKeptFile();
    // Unsaved texts, or a text typed and not closed.
    bool hasSomethingToKeep() const;
    std::optional<RecoveryData::Edit> typedText() const;
    // A change to write at the next tick; the clock runs from the first one.
    void markDirty();
    // Whether there is anything left to keep may have changed.
    void reconsider();

    LanguageDocument &m_document;
    const EditSession *m_session = nullptr;
    QTimer *m_timer;
    bool m_dirty = false;
    QSocketNotifier *m_notifier = nullptr;
    QString m_keptPath;
    // The slot claimed, held until the file is removed.
    QString m_slotPath;
    std::unique_ptr<QLockFile> m_lock;
    bool m_failureReported = false;
    bool m_diskFull = false;
    const FileSystemOps *m_ops = &FileSystemOps::system();
    // The hash of the saved file, found once per save.
    QByteArray m_savedHash;
};

} // namespace orva
