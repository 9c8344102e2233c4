#pragma once

#include "language/languagerecord.h"

#include <QString>
#include <QTableView>

#include <optional>

namespace orva {

class GridModel;
class LanguageDocument;

// The editor's grid of texts: one fixed heading row (row 0) and one fixed,
// empty first column (column 0), then text cells; rows and columns count
// from 0. It offers the operations the editor's commands work with, named as
// they use them. Sizes are in twips, font sizes in points.
//
// Naming a row or column outside the grid (in TextMatrix, Row, Col, TopRow,
// LeftCol, ColWidth) throws std::out_of_range, as does setting Rows below 1.
class Grid : public QTableView {
    Q_OBJECT

public:
    // The grid shows the document's entries in their cells; without one it
    // has an empty document of its own and keeps every text itself.
    explicit Grid(QWidget *parent = nullptr, LanguageDocument *document = nullptr);

    GridModel &gridModel() const { return *m_model; }

    // "|" starts a column, a leading "<", "^" or ">" aligns it left, centred or
    // right, the rest is its heading in row 0. Sets the number of columns.
    void setFormatString(const QString &format);

    int Cols() const;
    // Heading row included: 1 keeps only row 0, growing adds empty rows.
    int Rows() const;
    void setRows(int rows);

    // Row 0 holds the headings; texts are returned exactly as they were set.
    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString &text);

    // The current cell, always a text cell (row and column 1 or more).
    int Row() const;
    void setRow(int row);
    int Col() const;
    void setCol(int col);
    QString Text() const;
    void setText(const QString &text);
    // The entry of the section column the current cell is in; none while
    // the grid is out of use. Cells below a shorter section name an entry
    // the document may not have.
    std::optional<EntryRef> currentEntry() const;

    // Scroll so that this row or column is the first one shown, as far as the grid can.
    void setTopRow(int row);
    void setLeftCol(int col);
    // Scroll back to the grid's top left corner, the fixed column included.
    void scrollToTopLeft();
    // Brings the cell into view clear of the fixed column.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

    int ColWidth(int col) const;
    void setColWidth(int col, int twips);
    int RowHeightMin() const { return m_rowHeightMinTwips; }
    void setRowHeightMin(int twips);
    double FontSize() const;
    void setFontSize(double points);

    // Position and size within the parent widget.
    void Move(int left, int top, int width, int height);
    int Left() const;
    int Top() const;
    int Width() const;
    void setWidth(int twips);
    int Height() const;
    void setHeight(int twips);

    // Out of use, the grid takes no click, double-click or key.
    bool isInUse() const { return isEnabled(); }
    void setInUse(bool inUse) { setEnabled(inUse); }

    // Whether a cell's text changed since the last setModified(false).
    bool isModified() const;
    void setModified(bool modified);

Q_SIGNALS:
    // A double-click on a text cell, after the click has made it current.
    void dblClick();
    // A key pressed while the grid has the focus; key is a Qt::Key.
    void keyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void updateGeometries() override;

private:
    void moveCurrentCell(int row, int col);
    void checkCell(int row, int col) const;
    void checkTextRow(int row) const;
    void checkTextCol(int col) const;
    void createFixedColumn();
    void placeFixedColumn();

    GridModel *m_model;
    // Column 0 drawn again over the grid's left edge, so that it stays in
    // place when the grid scrolls sideways.
    QTableView *m_fixedColumn = nullptr;
    int m_rowHeightMinTwips = 0;
};

} // namespace orva
