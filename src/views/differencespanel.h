#pragma once

#include "language/languagerecord.h"
#include "language/worddiff.h"

#include <QAbstractTableModel>
#include <QDockWidget>
#include <QTableView>

#include <optional>

class QLabel;
class QPushButton;

namespace orva {

class LanguageDocument;

// The entries whose texts differ between the open document and another
// version of the file, in record order. The document's texts are read from
// it each time; the other version is the panel's own, read once when chosen.
// Rows follow each change of a text as it is made; a load or a reading in
// another code page lists them anew.
class DifferencesModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { EntryColumn, EnglishColumn, ThisColumn, OtherColumn, DifferenceColumn, ColumnCount };

    explicit DifferencesModel(LanguageDocument &document, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The other version, brought up to date as a load does, with the name
    // the panel gives it; every row is listed anew.
    void compareWith(LanguageRecord other, const QString &name);
    bool isComparing() const { return m_other.has_value(); }
    const QString &otherName() const { return m_name; }

    EntryRef entryAt(int row) const { return m_rows.at(row); }
    std::optional<int> rowOf(const EntryRef &entry) const;
    // The other version's text of an entry the document has.
    QString otherText(const EntryRef &entry) const { return m_other->entry(entry.section, entry.index); }
    // This file's text into the other's, word by word.
    QList<WordDiffPiece> difference(int row) const;

private:
    bool differs(const EntryRef &entry) const;
    void listAnew();
    void entryChanged(Section section, int index);

    LanguageDocument &m_document;
    std::optional<LanguageRecord> m_other;
    QString m_name;
    QList<EntryRef> m_rows;
};

// A dock listing the entries whose texts differ from another version of
// the file (File > Compare With...): entry, English, this file's text, the
// other's, and what changed word by word. A row the translator picks tells
// the window which cell to make current; "Take the Other Text" asks for the
// other's text of every row chosen; Alt+Down and Alt+Up, anywhere in the
// window while the panel shows, step to the next and previous row.
class DifferencesPanel : public QDockWidget {
    Q_OBJECT

public:
    explicit DifferencesPanel(LanguageDocument &document, QWidget *parent = nullptr);

    DifferencesModel &differences() const { return *m_differences; }
    QTableView &list() const { return *m_list; }
    QPushButton &takeButton() const { return *m_take; }

    // Selects the entry's row, if listed, without a word back; a row
    // already current stays so, with the rows chosen beside it.
    void showEntry(const EntryRef &entry);
    // The entries of the rows chosen, in the list's order.
    QList<EntryRef> chosenEntries() const;
    // The row after (or before) the current one becomes current, as if picked.
    void step(int by);

Q_SIGNALS:
    void entryChosen(orva::Section section, int index);
    void takeRequested(const QList<orva::EntryRef> &entries);
    // Escape in the panel: back to the grid.
    void leaveRequested();

private:
    void currentRowChanged(const QModelIndex &current);
    void updateTitle();

    DifferencesModel *m_differences;
    QLabel *m_comparedWith;
    QTableView *m_list;
    QPushButton *m_take;
    bool m_showing = false;
    int m_rowsChanging = 0;
};

} // namespace orva
