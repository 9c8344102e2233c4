#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class QLockFile;
class QSocketNotifier;
class QTimer;

namespace orva {

class LanguageDocument;

// Keeps the document's unsaved edits in a recovery file while there are any:
// every 30 seconds, and when the program is told to end (SIGTERM, SIGHUP).
// A load, undoing back to the saved texts or a normal quit removes the file;
// a save renews it against the file as saved (or removes it when nothing is
// left unsaved); a crash or a kill leaves it for a later start to offer.
// The file is locked while this editor keeps it, and each editor keeps its
// own, so that two editors on one file never write over each other's edits.
class RecoveryKeeper : public QObject {
    Q_OBJECT

public:
    static constexpr int kIntervalMs = 30000;

    explicit RecoveryKeeper(LanguageDocument &document, QObject *parent = nullptr);
    ~RecoveryKeeper() override;

    // Writes the edits now if there are any; a failure is reported once in
    // the returned text and otherwise changes nothing.
    QString keepNow();
    // Removes the recovery file of the document's edits.
    void discard();
    // The file written last, empty when there is none.
    const QString &keptPath() const { return m_keptPath; }

    // Handles SIGTERM and SIGHUP from now on: the edits are kept, then the
    // program ends. Only the first call in a process installs the handlers.
    void handleTerminationSignals();

Q_SIGNALS:
    // A write failed; the text says why. Sent once until a write succeeds.
    void keepFailed(const QString &reason);

private:
    void tick();
    void signalled();
    // A slot of the document's file that no other editor keeps, locked.
    QString claimSlot();

    LanguageDocument &m_document;
    QTimer *m_timer;
    QSocketNotifier *m_notifier = nullptr;
    QString m_keptPath;
    std::unique_ptr<QLockFile> m_lock;
    bool m_failureReported = false;
    // The hash of the saved file, found once per save.
    QByteArray m_savedHash;
};

} // namespace orva
