#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;
class QTimer;

namespace orva {

class LanguageDocument;

// Keeps the document's unsaved edits in a recovery file while there are any:
// every 30 seconds, and when the program is told to end (SIGTERM, SIGHUP).
// A save, a load, undoing back to the saved texts or a normal quit removes
// the file; a crash or a kill leaves it for the next start to offer.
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

    LanguageDocument &m_document;
    QTimer *m_timer;
    QSocketNotifier *m_notifier = nullptr;
    QString m_keptPath;
    bool m_failureReported = false;
};

} // namespace orva
