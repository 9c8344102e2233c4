#include "windowplacement.h"

#include "settings/editorsettings.h"

#include <QEvent>
#include <QWidget>

namespace orva {

namespace {

class PlacementKeeper : public QObject {
public:
    PlacementKeeper(QWidget &window, const QString &key)
        : QObject(&window)
        , m_window(window)
        , m_key(key)
    {
        // restoreGeometry() leaves a window that would be off screen where
        // the screen can show it.
        const QByteArray kept = EditorSettings().windowPlacement(m_key);
        if (!kept.isEmpty())
            m_window.restoreGeometry(kept);
        m_window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_window && event->type() == QEvent::Hide && !m_window.isMinimized()) {
            EditorSettings().setWindowPlacement(m_key, m_window.saveGeometry());
            // Where the translator moved it is its place now: a dialog
            // shown again is not centred anew.
            m_window.setAttribute(Qt::WA_Moved);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget &m_window;
    QString m_key;
};

} // namespace

void rememberPlacement(QWidget &window, const QString &key)
{
    new PlacementKeeper(window, key);
}

} // namespace orva
