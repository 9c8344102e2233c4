#pragma once

#include "entriesmodel.h"
#include "language/languagerecord.h"

#include <QDockWidget>

class QButtonGroup;
class QLineEdit;
class QTableView;
class QTimer;

namespace orva {

class TranslationOverview;

// A dock listing the entries of the open file that have a standard text,
// with a filter box, the kind of entries shown (All, Untranslated,
// Warnings, Changed) and sortable columns. The row chosen tells the window
// which cell to make current, Enter or a double-click asks to edit the
// entry, and the window shows its current cell here through showEntry().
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
    QTableView *m_list;
    QTimer *m_filterDelay;
    bool m_showing = false;
};

} // namespace orva
