#pragma once

#include <QObject>
#include <QWidget>

namespace orva {

class Grid;

// Lets the translator make a row taller or shorter by dragging its lower
// edge in the fixed column, as columns are made wider or narrower by
// dragging their edges in the heading row.
class RowResizer : public QObject {
public:
    explicit RowResizer(Grid &grid);

    // The shortest a dragged row gets: the grid's RowHeightMin, which is
    // also where rows start.
    int smallestRowHeight() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The row whose lower edge is at y of the viewport, in the fixed column; -1 for none.
    int rowEdgeAt(const QPoint &pos) const;

    Grid &m_grid;
    QWidget *m_viewport;
    int m_row = -1; // being dragged
    int m_grabOffset = 0;
};

} // namespace orva
