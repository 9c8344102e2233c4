/*
 * Keeps two labels in the status bar current: the entry the grid's cursor is on, and whether
 * anything is unsaved. The constructor connects signals of the grid, the document and the edit
 * session to two slots. Each slot works out its label afresh from the window's state and takes
 * nothing from the signal, so it does not matter which signal called it or how often.
 */
#include "cellstatus.h"

#include "document/editsession.h"
#include "document/languagedocument.h"
#include "gridorder/gridorder.h"
#include "views/grid.h"
#include "views/gridmodel.h"
#include "orvatext.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QStatusBar>

namespace orva {

// The window's grid, document and edit session must exist by now, as all of them are connected
// here.
CellStatus::CellStatus(ORVATEXT &window)
    : QObject(&window)
    , m_window(window)
    , m_entry(new QLabel(&window))
    , m_modified(new QLabel(&window))
{
    m_entry->setObjectName(QStringLiteral("entryStatus"));
    m_modified->setObjectName(QStringLiteral("modifiedStatus"));
    window.statusBar()->addPermanentWidget(m_entry);
    window.statusBar()->addPermanentWidget(m_modified);

    Grid &grid = window.grid();
    // This ties the label to the selection model the grid has now. Setting another model on a Qt
    // view gives it a new selection model, so the grid must have its model before this runs.
    connect(grid.selectionModel(), &QItemSelectionModel::currentChanged, this, &CellStatus::showCurrentEntry);
    LanguageDocument &document = window.document();
    connect(&document, &LanguageDocument::loaded, this, &CellStatus::showCurrentEntry);
    connect(&document, &LanguageDocument::textsReread, this, &CellStatus::showCurrentEntry);
    connect(&document, &LanguageDocument::loaded, this, &CellStatus::showModified);
    connect(&document, &LanguageDocument::modifiedChanged, this, &CellStatus::showModified);
    // Cells that are no entry of the file keep a modified flag of their own.
    connect(&grid.gridModel(), &QAbstractItemModel::dataChanged, this, &CellStatus::showModified);
    // A text typed in the edit dialog is a change not saved as well.
    connect(&window.editSession(), &EditSession::typedTextChanged, this, &CellStatus::showModified);
    // No signal has come yet, so both labels are filled once by hand.
    showCurrentEntry();
    showModified();
}

QString CellStatus::entryText() const
{
    return m_entry->text();
}

QString CellStatus::modifiedText() const
{
    return m_modified->text();
}

void CellStatus::showCurrentEntry()
{
    const Grid &grid = m_window.grid();
    const LanguageDocument &document = m_window.document();
    const QModelIndex current = grid.currentIndex();
    QString text;
    // With no file, no current cell or a column outside the sections, the label stays empty. In a
    // section of three entries, row index 5 shows just the section's name.
    if (document.isLoaded() && current.isValid() && current.column() >= kFirstSectionColumn
        && current.column() <= kLastSectionColumn) {
        const Section section = sectionForColumn(current.column());
        // The grid's row 1 is entry 0; rows below a shorter section hold no entry.
        text = document.hasEntry(section, current.row()) ? entryDisplayName({ section, current.row() })
                                                         : sectionDisplayName(section);
    }
    m_entry->setText(text);
}

void CellStatus::showModified()
{
    // The window is asked and not the document alone, because cells outside the entries and text
    // being typed count as unsaved too.
    m_modified->setText(m_window.hasUnsavedChanges() ? QStringLiteral("Not saved") : QString());
}

} // namespace orva
