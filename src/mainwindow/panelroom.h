#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QDockWidget;
class QMainWindow;

namespace orva {

// Keeps the grid in view when the window is made too small for its panels:
// the panels docked beside the grid (or below it) give way, the last made
// first, until the grid has its least room; as the window grows again they
// come back, the last to go first, at the size they had. A panel that gave
// way is still the translator's choice: it is remembered as shown.
class PanelRoom : public QObject {
    Q_OBJECT

public:
    // least: the room the grid needs, in pixels of the client area.
    PanelRoom(QMainWindow &window, std::function<QSize()> least);

    bool gaveWay(const QDockWidget &panel) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fit();
    int clientExtent(Qt::Orientation orientation) const;
    void keepRoomyExtents(Qt::Orientation orientation);
    bool giveWay(Qt::Orientation orientation);
    bool comeBack(Qt::Orientation orientation, int room);

    struct GivenWay {
        QPointer<QDockWidget> panel;
        Qt::Orientation orientation;
        int extent;
    };

    QMainWindow &m_window;
    QPointer<QWidget> m_client;
    std::function<QSize()> m_least;
    QList<GivenWay> m_givenWay;
    QHash<const QDockWidget *, int> m_roomyExtent;
    bool m_fitting = false;
};

} // namespace orva
