#include "orvatext.h"

#include "document/searcher.h"
#include "views/grid.h"
#include "ui/prompter.h"

namespace orva {

namespace {

Searcher::Cells gridCells(const Grid &grid)
{
    return { grid.Rows(), grid.Cols(), [&grid](int row, int col) { return grid.TextMatrix(row, col); } };
}

} // namespace

// Tools > Search for Text: a new pattern always searches from the first text cell.
void ORVATEXT::mnuSearch_Click()
{
    const QString answer = m_prompter.askText(this, QStringLiteral("Enter a Pattern to Search for"));
    if (answer.isEmpty())
        return;
    FindNext(answer);
}

// Tools > Search Next (F3): goes on from just past the last match.
void ORVATEXT::mnuSeachNext_Click()
{
    if (m_searcher->pattern().isEmpty())
        return;
    FindNext(QString());
}

// A new pattern, or the one before when Pattern is empty. False when the
// user cancelled the search: nothing has changed.
bool ORVATEXT::FindNext(const QString &Pattern)
{
    Grid &grid = *m_grid;
    Searcher::Hit hit;
    Searcher::Outcome outcome;
    {
        const std::unique_ptr<Progress> progress = startProgress(QStringLiteral("Searching..."));
        outcome = Pattern.isEmpty() ? m_searcher->searchNext(gridCells(grid), progress.get(), &hit)
                                    : m_searcher->search(Pattern, gridCells(grid), progress.get(), &hit);
    } // the progress dialog closes before a message shows
    switch (outcome) {
    case Searcher::Outcome::Cancelled:
        return false;
    case Searcher::Outcome::NotFound:
        m_prompter.showMessage(this, QStringLiteral("Not Found"));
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

} // namespace orva
