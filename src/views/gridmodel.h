#pragma once

#include "document/languagedocument.h"
#include "language/languagerecord.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>

#include <optional>

namespace orva {

class TranslationOverview;

// Draws a cell's state mark beside its first line (gridcellstate.cpp).
class CellStateDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit CellStateDelegate(QObject *parent = nullptr);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

// The cells behind Grid. The grid's heading row (row 0) is the model's
// horizontal header; grid row r >= 1 is model row r - 1, and grid column c is
// model column c. Texts are held exactly as written, line breaks included.
//
// A cell that stands for an entry of the document (entry i of the section of
// column c, in model row i) shows and changes the document's text; every
// other cell (column 0, cells below a shorter section, any cell before a
// load) keeps a text of its own.
class ReferenceLanguage;

class GridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // Without a document the model has one of its own, which stays empty.
    explicit GridModel(LanguageDocument *document = nullptr, QObject *parent = nullptr);

    LanguageDocument &document() const { return *m_document; }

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
    QString text(int row, int column) const;
    void setText(int row, int column, const QString &text);

    // Whether any text changed since the last setModified(false).
    bool isModified() const;
    void setModified(bool modified);

    // A second language whose texts the entry cells' tooltips show.
    void setReference(const ReferenceLanguage *reference) { m_reference = reference; }
    // Cells of entries then show their state: untranslated, with a warning,
    // changed since the last save (gridcellstate.cpp).
    void setOverview(TranslationOverview *overview);

private:
    QVariant cellState(const EntryRef &entry, int role) const; // gridcellstate.cpp
    void overviewEntryChanged(Section section, int index); // gridcellstate.cpp

    QVariant toolTip(const EntryRef &entry) const;
    // The document's entry shown in the cell, if it shows one.
    std::optional<EntryRef> entryAt(int row, int column) const;
    // What the fixed column shows in a row whose own cell is empty.
    QVariant entryNumber(int row) const;
    void entryChanged(Section section, int index);
    void documentLoaded();

    QPointer<LanguageDocument> m_document;
    // Made by the model itself, for a grid that stands alone.
    bool m_ownDocument = false;
    QPointer<TranslationOverview> m_overview;
    QStringList m_headings;
    QList<Qt::Alignment> m_alignments;
    QList<QStringList> m_cells;
    bool m_modified = false;
    const ReferenceLanguage *m_reference = nullptr;
};

} // namespace orva
