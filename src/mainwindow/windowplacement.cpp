#include "windowplacement.h"

#include "settings/editorsettings.h"

#include <QEvent>
#include <QMainWindow>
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

// Docks of the window, each by its object name: their sides, sizes and
// whether each floats.
class DockLayoutKeeper : public QObject {
public:
    DockLayoutKeeper(QMainWindow &window, const QString &key)
        : QObject(&window)
        , m_window(window)
        , m_key(key)
    {
        // The panels are made when first shown; each takes its kept place
        // then, through restoreDockWidget().
        const QByteArray kept = EditorSettings().windowPlacement(m_key);
        if (!kept.isEmpty())
            m_window.restoreState(kept, kDockLayoutVersion);
        m_window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A window being destroyed is hidden when it is no main window any
        // more: what it was when last hidden stays kept.
        if (watched == &m_window && event->type() == QEvent::Hide && !m_window.isMinimized()
            && qobject_cast<QMainWindow *>(watched))
            EditorSettings().setWindowPlacement(m_key, m_window.saveState(kDockLayoutVersion));
        return QObject::eventFilter(watched, event);
    }

private:
    static constexpr int kDockLayoutVersion = 1;
    QMainWindow &m_window;
    QString m_key;
};

} // namespace

void rememberPlacement(QWidget &window, const QString &key)
{
    new PlacementKeeper(window, key);
}

void rememberDockLayout(QMainWindow &window, const QString &key)
{
    new DockLayoutKeeper(window, key);
}

} // namespace orva
