#include "progressdialog.h"

#include "prompter.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <algorithm>

namespace orva {

namespace {

constexpr int kBarSteps = 1000;

} // namespace

ProgressDialog::ProgressDialog(QWidget *parent, const QString &label, int showAfterMs)
    : m_parent(parent)
    , m_label(label)
    , m_showAfterMs(showAfterMs)
{
    m_running.start();
}

ProgressDialog::~ProgressDialog()
{
    delete m_dialog.data();
}

bool ProgressDialog::advance(qint64 done, qint64 total)
{
    // A Cancel already pressed counts at once, whatever the clock says.
    if (m_cancelled || (m_dialog && m_dialog->wasCanceled()))
        return false;
    // Most calls end here. Even the clock costs more than a step of some
    // work (a search looks at one text a step), so it is read only now and then.
    if (m_sinceEvents.isValid() && (++m_calls % kCallsPerClockReading != 0 || m_sinceEvents.elapsed() < kEventsEveryMs))
        return true;
    m_sinceEvents.start();

    if (!m_dialog && m_running.elapsed() >= m_showAfterMs)
        show();
    if (m_dialog && total > 0)
        m_dialog->setValue(int(std::clamp<qint64>(done * kBarSteps / total, 0, kBarSteps - 1)));
    // Until the dialog blocks the windows, what the user types or clicks waits
    // for the work to end; repainting goes on all the same.
    QCoreApplication::processEvents(m_dialog ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    m_cancelled = m_dialog && m_dialog->wasCanceled();
    return !m_cancelled;
}

void ProgressDialog::show()
{
    m_dialog = new QProgressDialog(m_label, QStringLiteral("Cancel"), 0, kBarSteps, m_parent);
    m_dialog->setObjectName(QStringLiteral("progressDialog"));
    m_dialog->setWindowTitle(QString::fromLatin1(kProgramTitle));
    // The edit dialog is a window of its own: only a dialog modal to the whole
    // program keeps it, like the main window, from changing texts under the work.
    m_dialog->setWindowModality(Qt::ApplicationModal);
    // The dialog is shown here, at once; it neither waits nor closes itself.
    m_dialog->setMinimumDuration(0);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setMinimumWidth(m_dialog->fontMetrics().horizontalAdvance(m_label) + 80);
    m_dialog->show();
}

} // namespace orva
