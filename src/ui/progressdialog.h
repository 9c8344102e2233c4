#pragma once

#include "language/progress.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QString>

class QWidget;

namespace orva {

// The progress of a long piece of work as the user sees it: nothing while
// the work is short, then a dialog with a label, a bar and a Cancel button
// over every window of the program, so that no other command starts until
// the work ends. Between the dialog's updates the windows repaint.
class ProgressDialog : public Progress {
public:
    // The dialog appears once the work has run this long.
    static constexpr int kShowAfterMs = 500;
    // Events are handled at most this often, however often advance() is called.
    static constexpr int kEventsEveryMs = 50;
    static constexpr quint32 kCallsPerClockReading = 16;

    ProgressDialog(QWidget *parent, const QString &label, int showAfterMs = kShowAfterMs);
    ~ProgressDialog() override;

    bool advance(qint64 done, qint64 total) override;

    // The dialog once it is shown; nullptr before.
    QProgressDialog *dialog() const { return m_dialog; }

private:
    void show();

    QPointer<QWidget> m_parent;
    QString m_label;
    int m_showAfterMs;
    QElapsedTimer m_running;
    QElapsedTimer m_sinceEvents;
    // A child of the parent, which deletes it should it go first.
    QPointer<QProgressDialog> m_dialog;
    bool m_cancelled = false;
    // Calls since the last reading of the clock.
    quint32 m_calls = 0;
};

} // namespace orva
