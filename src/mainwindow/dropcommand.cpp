#include "orvatext.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace orva {

namespace {

// The one local file of the drop, if it is a language file by its name.
QString droppedLanguageFile(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1)
        return {};
    const QUrl url = mime->urls().constFirst();
    if (!url.isLocalFile())
        return {};
    const QString path = url.toLocalFile();
    return QFileInfo(path).suffix().compare(QLatin1String("lng"), Qt::CaseInsensitive) == 0 ? path : QString();
}

} // namespace

void ORVATEXT::dragEnterEvent(QDragEnterEvent *event)
{
    if (!isBusy() && !droppedLanguageFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

// A language file dropped on the window is loaded as Load Text File would,
// with the question about unsaved edits first.
void ORVATEXT::dropEvent(QDropEvent *event)
{
    const QString path = droppedLanguageFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    // The drag source waits for the drop to end; the question may take long.
    QMetaObject::invokeMethod(
        this,
        [this, path] {
            // The drop waited while another file loaded or a search ran.
            if (!isBusy() && mayDiscardEdits())
                loadFile(path);
        },
        Qt::QueuedConnection);
}

} // namespace orva
