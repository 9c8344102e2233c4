/*
 * Runs the pattern search over the grid's cells and the find and replace in the file's texts, both
 * started from Tools menu items added in the constructor. A search goes through FindNext; the
 * searcher keeps the pattern and position between calls, which is what lets Search Next go on.
 * Replacing goes through a dialog whose buttons pass their fields to the window's replacer before
 * each step, and the match it then holds is shown in the grid.
 */
#include "searchcommands.h"

#include "orvatext.h"
#include "menuitem.h"

#include "dialogs/replacedialog.h"
#include "document/replacer.h"
#include "document/searcher.h"
#include "gridorder/gridorder.h"
#include "ui/prompter.h"
#include "views/grid.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>

namespace orva {

namespace {

// The callback refers to the grid itself and fetches a cell's text only when asked, so the result
// must not outlive the grid; the row and column counts are those at the time of the call.
Searcher::Cells gridCells(const Grid &grid)
{
    return { grid.Rows(), grid.Cols(), [&grid](int row, int col) { return grid.TextMatrix(row, col); } };
}

} // namespace

SearchCommands::SearchCommands(ORVATEXT &window, QMenu *mnuTools)
    : QObject(&window)
    , m_window(window)
    , m_searcher(std::make_unique<Searcher>())
{
    addMenuItem(mnuTools, "mnuSearch", QStringLiteral("&Search for Text"), this, &SearchCommands::mnuSearch_Click);
    addMenuItem(mnuTools, "mnuSeachNext", QStringLiteral("Search &Next"), this, &SearchCommands::mnuSeachNext_Click,
        QKeySequence(Qt::Key_F3));
    addMenuItem(mnuTools, "mnuReplace", QStringLiteral("&Replace..."), this, &SearchCommands::mnuReplace_Click,
        QKeySequence(Qt::CTRL | Qt::Key_H));
    m_searcher->reset();
}

// Defined here because the header only declares Searcher, and unique_ptr needs the full type to
// delete it.
SearchCommands::~SearchCommands() = default;

const QString &SearchCommands::searchText() const
{
    return m_searcher->pattern();
}

qint32 SearchCommands::searchCol() const
{
    return m_searcher->col();
}

qint32 SearchCommands::searchRow() const
{
    return m_searcher->row();
}

// Tools > Search for Text: a new pattern always searches from the first text cell.
void SearchCommands::mnuSearch_Click()
{
    const QString answer = m_window.prompter().askText(&m_window, QStringLiteral("Enter a Pattern to Search for"));
    // An empty answer must not reach FindNext, where an empty pattern means going on with the last
    // one.
    if (answer.isEmpty())
        return;
    FindNext(answer);
}

// Tools > Search Next (F3): goes on from just past the last match.
void SearchCommands::mnuSeachNext_Click()
{
    if (m_searcher->pattern().isEmpty())
        return;
    FindNext(QString());
}

bool SearchCommands::FindNext(const QString &Pattern)
{
    Grid &grid = m_window.grid();
    Searcher::Hit hit;
    Searcher::Outcome outcome;
    {
        const std::unique_ptr<Progress> progress = m_window.startProgress(QStringLiteral("Searching..."));
        outcome = Pattern.isEmpty() ? m_searcher->searchNext(gridCells(grid), progress.get(), &hit)
                                    : m_searcher->search(Pattern, gridCells(grid), progress.get(), &hit);
    } // the progress dialog closes before a message shows
    // Only Found goes on to the grid, so hit is not read after the other two outcomes. Not finding
    // the pattern still returns true: false is kept for a cancelled search.
    switch (outcome) {
    case Searcher::Outcome::Cancelled:
        return false;
    case Searcher::Outcome::NotFound:
        m_window.prompter().showMessage(&m_window, QStringLiteral("Not Found"));
        return true;
    case Searcher::Outcome::Found:
        break;
    }
    // The match becomes the first row and column shown, as far as the grid
    // scrolls, and the current cell.
    grid.setTopRow(hit.row);
    grid.setLeftCol(hit.col);
    grid.setRow(hit.row);
    grid.setCol(hit.col);
    return true;
}


ReplaceDialog &SearchCommands::replaceDialog()
{
    // The connections below are made once, together with the dialog; making them again on a later
    // call would run each click's work twice.
    if (m_replaceDialog)
        return *m_replaceDialog;
    m_replaceDialog = new ReplaceDialog(&m_window);
    // Reads the fields at each click, not when the dialog opens, so text or options changed
    // between two clicks count for the next step.
    auto takeQuery = [this] {
        m_window.replacer().setQuery(
            m_replaceDialog->findText(), m_replaceDialog->replaceText(), m_replaceDialog->options());
    };
    connect(m_replaceDialog, &ReplaceDialog::findNextClicked, this, [this, takeQuery] {
        takeQuery();
        m_window.replacer().findNext(m_window.grid().currentEntry());
        showReplaceMatch();
    });
    connect(m_replaceDialog, &ReplaceDialog::replaceClicked, this, [this, takeQuery] {
        takeQuery();
        m_window.replacer().replaceAndFindNext(m_window.grid().currentEntry());
        showReplaceMatch();
    });
    connect(m_replaceDialog, &ReplaceDialog::replaceAllClicked, this, [this, takeQuery] {
        takeQuery();
        int count = 0;
        // A cancelled run arrives here as an exception and has to be caught in this handler, since
        // Qt does not support exceptions leaving a slot.
        try {
            count = m_window.replacer().replaceAll(m_window.startProgress(QStringLiteral("Replacing...")).get());
        } catch (const OperationCancelled &) {
            return; // nothing was replaced
        }
        m_window.statusBar()->showMessage(count == 1 ? QStringLiteral("Replaced 1 occurrence.")
                                                     : QStringLiteral("Replaced %1 occurrences.").arg(count));
    });
    return *m_replaceDialog;
}

// Tools > Replace: finds and replaces in the texts of the file; the standard
// English is never searched.
void SearchCommands::mnuReplace_Click()
{
    // The last pattern stays in the box, selected, to be kept or typed over.
    ReplaceDialog &dialog = replaceDialog();
    dialog.show();
    // The dialog may already be open behind another window; show alone would not bring it forward.
    dialog.raise();
    dialog.activateWindow();
    dialog.findBox().setFocus();
    dialog.findBox().selectAll();
}

void SearchCommands::showReplaceMatch()
{
    // Reads the outcome of the step just run, so the replacer has to be called before this method;
    // an empty result means that no match is left to show.
    const auto found = m_window.replacer().current();
    if (!found) {
        m_window.statusBar()->showMessage(QStringLiteral("Not found: %1").arg(m_window.replacer().pattern()));
        return;
    }
    m_window.showEntryCell(found->entry.section, found->entry.index);
    m_window.statusBar()->showMessage(
        QStringLiteral("Found in %1 %2").arg(sectionDisplayName(found->entry.section)).arg(found->entry.index));
}

} // namespace orva
