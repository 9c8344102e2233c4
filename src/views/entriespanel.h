#pragma once

#include "entriesmodel.h"
#include "language/languagerecord.h"

#include <QDockWidget>
#include <QTableView>

class QButtonGroup;
class QLineEdit;
class QTimer;

namespace orva {

class TranslationOverview;

// The panel's list. Taking the keyboard without a current row, a table view
// makes its first row current; here it stays without one, for the translator
// has picked none, and the first key down picks the first row.
class EntriesList : public QTableView {
public:
    using QTableView::QTableView;
    // Whether a change of the current row comes from the view taking the keyboard.
    bool isTakingFocus() const { return m_takingFocus; }

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    bool m_takingFocus = false;
};

// A dock listing the entries of the open file that have a standard text,
// with a filter box, the kind of entries shown (All, Untranslated,
// Warnings, Changed) and sortable columns. The row the translator picks (a
// click, a key in the list) tells the window which cell to make current;
// rows that come and go with the filter, the kind or the texts tell it
// nothing. Enter or a double-click asks to edit the entry, and the window
// shows its current cell here through showEntry().
class EntriesPanel : public QDockWidget {
    Q_OBJECT

public:
    EntriesPanel(TranslationOverview &overview, QWidget *parent = nullptr);

    QLineEdit &filterBox() const { return *m_filterBox; }
    QTableView &list() const { return *m_list; }
    EntriesModel &entries() const { return *m_entries; }
    EntriesFilter &filter() const { return *m_filter; }
    // Chooses the kind of entries shown, as its button does.
    void showKind(EntriesFilter::Kind kind);

    // Selects the entry's row, if the list shows it, without a word back.
    void showEntry(const EntryRef &entry);
    // The entry of the row selected, if any.
    std::optional<EntryRef> selectedEntry() const;

Q_SIGNALS:
    void entryChosen(orva::Section section, int index);
    void entryActivated(orva::Section section, int index);
    // Escape in the panel: back to the grid.
    void leaveRequested();

private:
    void currentRowChanged(const QModelIndex &current);
    void rowActivated(const QModelIndex &index);
    void updateTitle();

    EntriesModel *m_entries;
    EntriesFilter *m_filter;
    QLineEdit *m_filterBox;
    QButtonGroup *m_kinds;
    EntriesList *m_list;
    QTimer *m_filterDelay;
    bool m_showing = false;
    // Above 0 while the list's rows change.
    int m_rowsChanging = 0;
};

} // namespace orva
