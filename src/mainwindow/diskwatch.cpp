#include "diskwatch.h"

#include "orvatext.h"

#include "document/diskchange.h"
#include "document/languagedocument.h"
#include "language/languageerror.h"
#include "language/nativepath.h"
#include "ui/prompter.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QStatusBar>

namespace orva {

namespace {

QString fileNameOf(const LanguageDocument &document)
{
    return shownPath(QFileInfo(document.diskFile().path).fileName());
}

} // namespace

DiskWatch::DiskWatch(ORVATEXT &window)
    : QObject(&window)
    , m_window(window)
{
    m_window.installEventFilter(this);
    // Back from another program, whichever of the editor's windows gets the
    // focus.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            look();
    });
}

bool DiskWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window && event->type() == QEvent::WindowActivate)
        look();
    // The event is only observed; the base class's answer lets the window handle it as usual.
    return QObject::eventFilter(watched, event);
}

QString DiskWatch::seenNow() const
{
    const QString path = m_window.document().diskFile().path;
    struct stat info { };
    const bool exists = statPath(path, info);
    const FileIdentity identity = fileIdentityOf(path);
    return QStringLiteral("%1 %2 %3 %4")
        .arg(exists ? qint64(info.st_size) : 0)
        .arg(exists ? modifiedMsOf(info) : 0)
        .arg(identity.device)
        .arg(identity.inode);
}

void DiskWatch::look()
{
    // Not while the editor asks or works: the answer to a question or a
    // save would be judged half done. The next time it comes to the front
    // looks again.
    if (m_looking || m_window.isBusy() || QApplication::activeModalWidget())
        return;
    LanguageDocument &document = m_window.document();
    const DiskChange change = diskChangeOf(document);
    if (change == DiskChange::None) {
        // With file and document in step again, a later change is told even if it looks like one
        // told before.
        m_told.clear();
        return;
    }
    const QString seen = seenNow();
    if (seen == m_told)
        return;
    // Set before the reread, so that one that fails or is cancelled is not tried again at each
    // activation, only once the file differs from this state. A reread that succeeds clears it.
    m_told = seen;
    m_looking = true;
    const QString name = fileNameOf(document);
    QString note;
    if (change == DiskChange::Changed && !m_window.hasUnsavedChanges()) {
        // Nothing of the translator's own is at stake: the file as it is now
        // is what the window shows.
        if (reread(true))
            m_told.clear();
    } else if (change == DiskChange::Gone) {
        note = QStringLiteral("%1 is no longer on disk; Save writes it again.").arg(name);
    } else if (change == DiskChange::Replaced) {
        note = QStringLiteral("%1 is another file on disk now than the one loaded; Save asks before writing to it.")
                   .arg(name);
    } else {
        note = QStringLiteral("%1 was changed on disk since it was loaded; Save asks whether to read it again first.")
                   .arg(name);
    }
    // Empty after a quiet reread, which has put its own message in the status bar.
    if (!note.isEmpty())
        m_window.statusBar()->showMessage(note);
    m_looking = false;
}

bool DiskWatch::reread(bool quiet)
{
    LanguageDocument &document = m_window.document();
    const QString name = fileNameOf(document);
    LanguageDocument::DiskReread reread;
    try {
        const std::unique_ptr<Progress> progress = m_window.startProgress(QStringLiteral("Loading %1...").arg(name));
        reread = document.rereadFromDisk(progress.get());
    } catch (const OperationCancelled &) {
        return false;
    } catch (const LanguageError &error) {
        const QString text = QStringLiteral("%1 was changed on disk and could not be read again: %2").arg(name, error.cause());
        if (quiet)
            m_window.statusBar()->showMessage(text);
        else
            m_window.prompter().showMessage(&m_window, text + QStringLiteral("\r\nNothing was written."));
        return false;
    }
    m_window.statusBar()->showMessage(reread.kept == 0
            ? QStringLiteral("%1 was changed on disk and was read again: %2 texts changed.")
                  .arg(name, QString::number(reread.taken))
            : QStringLiteral("%1 was changed on disk and was read again: %2 texts changed, your %3 edits kept on top.")
                  .arg(name, QString::number(reread.taken), QString::number(reread.kept)));
    return true;
}

bool DiskWatch::maySaveOver(const QString &path)
{
    LanguageDocument &document = m_window.document();
    if (!document.isLoaded() || QFileInfo(path).absoluteFilePath() != document.diskFile().path)
        return true;
    const DiskChange change = diskChangeOf(document);
    // A file that is gone holds no texts the save could overwrite.
    if (change == DiskChange::None || change == DiskChange::Gone)
        return true;
    const QString name = fileNameOf(document);
    const QString what = change == DiskChange::Replaced
        ? QStringLiteral("%1 is another file on disk now than the one loaded (a link or a copy was put in its place).")
        : document.diskFile().saved ? QStringLiteral("%1 was changed on disk since it was saved.")
                                    : QStringLiteral("%1 was changed on disk since it was loaded.");
    const QString question = what.arg(name)
        + QStringLiteral("\r\nReload reads it again and keeps your edits as changes on top of it; "
                         "Overwrite writes your texts over it.");
    // Keeps an activation during the question from rereading the file before the answer is in.
    m_looking = true;
    // The answer is the button's position in this list, so the cases below depend on its order.
    const int answer = m_window.prompter().askChoice(
        &m_window, question, { QStringLiteral("&Reload"), QStringLiteral("&Overwrite") });
    m_looking = false;
    // After a cancelled save the change still stands, and the next look() tells it again.
    m_told.clear();
    switch (answer) {
    case 0:
        // The save goes on only if the file could be read again.
        return reread(false);
    case 1:
        return true;
    default:
        return false;
    }
}

} // namespace orva
