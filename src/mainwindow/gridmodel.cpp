/*
 * Serves the grid's texts to a Qt view from a list of rows, each row holding one string per
 * heading. setColumns and setDataRowCount keep that shape, and data relies on it: it checks an
 * index against the row and heading counts, not against the length of the row itself. Changes are
 * wrapped in the model's begin and end calls or followed by a change signal, which is how views
 * learn of them. Of the changes made here, only setText sets the modified flag.
 */
#include "gridmodel.h"

namespace orva {

GridModel::GridModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(m_cells.size());
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headings.size());
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_cells.size() || index.column() >= m_headings.size())
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        // Texts keep their CR LF pairs; the view wants one character per line break.
        QString shown = text(index.row(), index.column());
        shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        return shown;
    }
    case Qt::EditRole:
        return text(index.row(), index.column());
    case Qt::TextAlignmentRole:
        // Cells are 1200 twips high and mostly hold more than a line: start at the top.
        return QVariant::fromValue(
            Qt::Alignment((m_alignments.at(index.column()) & Qt::AlignHorizontal_Mask) | Qt::AlignTop));
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_headings.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_headings.at(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(m_alignments.at(section) | Qt::AlignVCenter));
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    // Column 0 is the fixed column: no click makes one of its cells current.
    if (!index.isValid() || index.column() == 0)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void GridModel::setColumns(const QStringList &headings, const QList<Qt::Alignment> &alignments)
{
    // data and headerData look up an alignment by column index, so a list shorter than the
    // headings would be read past its end.
    Q_ASSERT(headings.size() == alignments.size());
    beginResetModel();
    m_headings = headings;
    m_alignments = alignments;
    for (QStringList &row : m_cells)
        row.resize(m_headings.size());
    endResetModel();
}

void GridModel::setHeading(int column, const QString &heading)
{
    m_headings[column] = heading;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void GridModel::setDataRowCount(int rows)
{
    const int current = int(m_cells.size());
    if (rows > current) {
        // Both ends of the range are included: growing from 3 rows to 5 announces rows 3 and 4.
        beginInsertRows({}, current, rows - 1);
        m_cells.reserve(rows);
        while (m_cells.size() < rows)
            m_cells.append(QStringList(m_headings.size()));
        endInsertRows();
    } else if (rows < current) {
        beginRemoveRows({}, rows, current - 1);
        m_cells.resize(rows);
        endRemoveRows();
    }
}

void GridModel::setText(int row, int column, const QString &text)
{
    QString &cell = m_cells[row][column];
    // Writing the same text again neither marks the model as modified nor signals the views.
    if (cell == text)
        return;
    cell = text;
    m_modified = true;
    const QModelIndex changed = index(row, column);
    Q_EMIT dataChanged(changed, changed, { Qt::DisplayRole, Qt::EditRole });
}

} // namespace orva
