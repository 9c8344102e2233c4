#include "orvatext.h"

#include "language/nativepath.h"

#include <QDragEnterEvent>
#include <QDropEvent>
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
    // The path's bytes, percent-decoded here: toLocalFile() would decode a
    // name that is not UTF-8 into another one.
    const QString path = pathFromNative(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
    return path.endsWith(QLatin1String(".lng"), Qt::CaseInsensitive) ? path : QString();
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
