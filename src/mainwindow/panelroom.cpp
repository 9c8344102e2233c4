#include "panelroom.h"

#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QHash>
#include <QMap>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace orva {

namespace {

Qt::Orientation orientationOf(Qt::DockWidgetArea area)
{
    return area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea ? Qt::Horizontal : Qt::Vertical;
}

int extentOf(const QWidget &widget, Qt::Orientation orientation)
{
    return orientation == Qt::Horizontal ? widget.width() : widget.height();
}

// The window's panels shown docked beside the grid (Horizontal) or above
// and below it (Vertical), in the order they were made.
QList<QDockWidget *> dockedAlong(QMainWindow &window, Qt::Orientation orientation)
{
    QList<QDockWidget *> docked = window.findChildren<QDockWidget *>(Qt::FindDirectChildrenOnly);
    docked.removeIf([&](QDockWidget *panel) {
        return !panel->isVisible() || panel->isFloating() || orientationOf(window.dockWidgetArea(panel)) != orientation;
    });
    return docked;
}

int separatorOf(const QMainWindow &window)
{
    return window.style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent);
}

} // namespace

PanelRoom::PanelRoom(QMainWindow &window, std::function<QSize()> least)
    : QObject(&window)
    , m_window(window)
    , m_least(std::move(least))
{
    m_window.installEventFilter(this);
    m_client = m_window.centralWidget();
    if (m_client)
        m_client->installEventFilter(this);
}

bool PanelRoom::gaveWay(const QDockWidget &panel) const
{
    return std::any_of(
        m_givenWay.cbegin(), m_givenWay.cend(), [&panel](const GivenWay &given) { return given.panel == &panel; });
}

bool PanelRoom::eventFilter(QObject *watched, QEvent *event)
{
    // The window's size changes first, the client area's once its layout
    // has run; the docks are judged after either, when events are handled.
    // Only pointers are compared here: events still arrive while the window
    // is being destroyed, when it is no longer a QMainWindow to ask.
    if ((watched == &m_window || watched == m_client.data()) && event->type() == QEvent::Resize
        && !m_fitting) {
        m_fitting = true;
        QTimer::singleShot(0, this, &PanelRoom::fit);
    }
    return QObject::eventFilter(watched, event);
}

void PanelRoom::fit()
{
    m_fitting = false;
    // A panel shown again meanwhile is back by the translator's hand.
    m_givenWay.removeIf([](const GivenWay &given) { return !given.panel || given.panel->isVisible(); });
    if (!m_window.centralWidget() || !m_window.isVisible() || m_window.isMinimized())
        return;
    const QSize least = m_least();
    bool changed = false;
    for (const Qt::Orientation orientation : { Qt::Horizontal, Qt::Vertical }) {
        const int room = clientExtent(orientation) - (orientation == Qt::Horizontal ? least.width() : least.height());
        if (room >= 0)
            keepRoomyExtents(orientation);
        changed = (room < 0 ? giveWay(orientation) : comeBack(orientation, room)) || changed;
    }
    // One panel at a time: the next is judged once the layout has run.
    if (changed && !m_fitting) {
        m_fitting = true;
        QTimer::singleShot(0, this, &PanelRoom::fit);
    }
}

// What the docks leave the client area. Its own size is no help in a window
// smaller than the docks want: the layout leaves it as it was.
int PanelRoom::clientExtent(Qt::Orientation orientation) const
{
    int extent = extentOf(m_window, orientation);
    if (orientation == Qt::Vertical) {
        for (const QWidget *bar : { m_window.menuWidget(), static_cast<QWidget *>(m_window.statusBar()) }) {
            if (bar && bar->isVisible())
                extent -= bar->height();
        }
    }
    const int separator = separatorOf(m_window);
    QMap<Qt::DockWidgetArea, int> sides;
    for (QDockWidget *panel : dockedAlong(m_window, orientation)) {
        const Qt::DockWidgetArea area = m_window.dockWidgetArea(panel);
        sides[area] = std::max(sides.value(area), extentOf(*panel, orientation) + separator);
    }
    for (const int side : std::as_const(sides))
        extent -= side;
    return extent;
}

// The sizes the panels had while the grid had room; squeezed by the window
// shrinking, they come back at these.
void PanelRoom::keepRoomyExtents(Qt::Orientation orientation)
{
    for (QDockWidget *panel : dockedAlong(m_window, orientation))
        m_roomyExtent.insert(panel, extentOf(*panel, orientation));
}

bool PanelRoom::giveWay(Qt::Orientation orientation)
{
    const QList<QDockWidget *> docked = dockedAlong(m_window, orientation);
    if (docked.isEmpty())
        return false;
    // The last made goes first; known as given way before it hides, for
    // whoever follows its visibility.
    QDockWidget *panel = docked.constLast();
    m_givenWay.append({ panel, orientation, m_roomyExtent.value(panel, extentOf(*panel, orientation)) });
    panel->hide();
    return true;
}

bool PanelRoom::comeBack(Qt::Orientation orientation, int room)
{
    for (qsizetype i = m_givenWay.size() - 1; i >= 0; --i) {
        const GivenWay given = m_givenWay.at(i);
        if (given.orientation != orientation)
            continue;
        const Qt::DockWidgetArea area = m_window.dockWidgetArea(given.panel);
        // Beside a panel still shown on its side it takes none of the grid's room.
        const QList<QDockWidget *> docked = dockedAlong(m_window, orientation);
        const bool sideShown = std::any_of(docked.cbegin(), docked.cend(),
            [&](QDockWidget *other) { return m_window.dockWidgetArea(other) == area; });
        const int cost = sideShown ? 0 : given.extent + separatorOf(m_window);
        if (cost > room)
            return false;
        m_givenWay.removeAt(i);
        given.panel->show();
        if (!sideShown)
            m_window.resizeDocks({ given.panel }, { given.extent }, orientation);
        return true;
    }
    return false;
}

} // namespace orva
