#include "rowresizer.h"

#include "grid.h"

#include <QHeaderView>
#include <QMouseEvent>

namespace orva {

namespace {

// How near the edge the pointer must be to grab it, in pixels.
constexpr int kGrabMargin = 3;

} // namespace

RowResizer::RowResizer(Grid &grid)
    : QObject(&grid)
    , m_grid(grid)
    , m_viewport(grid.viewport())
{
    grid.viewport()->setMouseTracking(true);
    grid.viewport()->installEventFilter(this);
    // Columns are resized in the heading row.
    grid.horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
}

int RowResizer::smallestRowHeight() const
{
    return m_grid.verticalHeader()->minimumSectionSize();
}

int RowResizer::rowEdgeAt(const QPoint &pos) const
{
    if (pos.x() < 0 || pos.x() >= m_grid.columnWidth(0))
        return -1;
    for (int y : { pos.y() - kGrabMargin, pos.y() + kGrabMargin }) {
        const int row = m_grid.rowAt(y);
        if (row < 0)
            continue;
        const int bottom = m_grid.rowViewportPosition(row) + m_grid.rowHeight(row);
        if (qAbs(bottom - pos.y()) <= kGrabMargin)
            return row;
    }
    return -1;
}

bool RowResizer::eventFilter(QObject *watched, QEvent *event)
{
    // Compared with the viewport kept from the start: while the grid is
    // being destroyed its viewport still sends events, and the grid can no
    // longer be asked for it.
    if (watched != m_viewport)
        return false;
    QWidget *viewport = m_viewport;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const int row = mouse->button() == Qt::LeftButton ? rowEdgeAt(mouse->position().toPoint()) : -1;
        if (row < 0)
            return false;
        m_row = row;
        m_grabOffset = m_grid.rowViewportPosition(row) + m_grid.rowHeight(row) - mouse->position().toPoint().y();
        return true;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint pos = mouse->position().toPoint();
        if (m_row >= 0) {
            const int height = pos.y() + m_grabOffset - m_grid.rowViewportPosition(m_row);
            m_grid.verticalHeader()->resizeSection(m_row, qMax(smallestRowHeight(), height));
            return true;
        }
        if (rowEdgeAt(pos) >= 0)
            viewport->setCursor(Qt::SizeVerCursor);
        else
            viewport->unsetCursor();
        return false;
    }
    case QEvent::MouseButtonRelease:
        if (m_row < 0)
            return false;
        m_row = -1;
        return true;
    case QEvent::MouseButtonDblClick:
        // A double-click on an edge is no double-click on a cell.
        return rowEdgeAt(static_cast<QMouseEvent *>(event)->position().toPoint()) >= 0;
    default:
        return false;
    }
}

} // namespace orva
