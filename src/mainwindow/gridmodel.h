#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

namespace orva {

// The cells behind Grid. The grid's heading row (row 0) is the model's
// horizontal header; grid row r >= 1 is model row r - 1, and grid column c is
// model column c. Texts are held exactly as written, line breaks included.
class GridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit GridModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Replaces the columns: one heading and one alignment per column. The
    // rows stay; their cells in new columns are empty.
    void setColumns(const QStringList &headings, const QList<Qt::Alignment> &alignments);
    const QString &heading(int column) const { return m_headings.at(column); }
    void setHeading(int column, const QString &heading);

    // Growing adds empty rows at the bottom, shrinking drops rows from there.
    void setDataRowCount(int rows);
    const QString &text(int row, int column) const { return m_cells.at(row).at(column); }
    void setText(int row, int column, const QString &text);

    // Whether any text changed since the last setModified(false).
    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

private:
    QStringList m_headings;
    QList<Qt::Alignment> m_alignments;
    QList<QStringList> m_cells;
    bool m_modified = false;
};

} // namespace orva
