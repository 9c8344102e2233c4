#include "orvatext.h"

#include "grid.h"
#include "language/casefold.h"
#include "ui/prompter.h"

#include <QLocale>

namespace orva {

// Tools > Search for Text: a new pattern always searches from the first text cell.
void ORVATEXT::mnuSearch_Click()
{
    const QString answer = m_prompter.askText(this, QStringLiteral("Enter a Pattern to Search for"));
    if (answer.isEmpty())
        return;
    const QString searchText = m_searchText;
    const qint32 searchCol = m_searchCol;
    const qint32 searchRow = m_searchRow;
    m_searchText = answer;
    m_searchCol = 1;
    m_searchRow = 1;
    if (!FindNext(m_searchText)) {
        // Cancelled: Search Next goes on with the search before.
        m_searchText = searchText;
        m_searchCol = searchCol;
        m_searchRow = searchRow;
    }
}

// Tools > Search Next (F3): goes on from just past the last match.
void ORVATEXT::mnuSeachNext_Click()
{
    if (m_searchText.isEmpty())
        return;
    FindNext(m_searchText);
}

// Column by column from the left, top to bottom within a column, starting at
// SearchCol / SearchRow; the start row applies to the first column only.
bool ORVATEXT::FindNext(const QString &Pattern)
{
    Grid &grid = *m_grid;
    // Compared as the user's locale (unless the program chose another) folds
    // case: ß matches SS, and Turkish i stays Turkish.
    FoldedSearch pattern(QLocale(), Pattern);
    const int lastCol = grid.Cols() - 1;

    // The progress counts the cells searched, of all those ahead. A search
    // cancelled leaves the position where it was.
    std::unique_ptr<Progress> progress = startProgress(QStringLiteral("Searching..."));
    const qint64 total = qint64(std::max(lastCol - m_searchCol + 1, 0)) * std::max(grid.Rows() - 1, 0);
    qint64 done = 0;
    qint32 startRow = m_searchRow;

    for (qint32 c = m_searchCol; c <= lastCol; ++c) {
        const int lastRow = grid.Rows() - 1;
        for (qint32 r = startRow; r <= lastRow; ++r) {
            if (!progress->advance(done++, total))
                return false;
            const QString text = grid.TextMatrix(r, c);
            if (text.isEmpty() || !pattern.isIn(text))
                continue;

            // The match becomes the first row and column shown, as far as the
            // grid scrolls, and the current cell.
            grid.setTopRow(r);
            grid.setLeftCol(c);
            grid.setRow(r);
            grid.setCol(c);

            if (r == lastRow) {
                m_searchRow = 1;
                m_searchCol = c == lastCol ? 1 : c + 1;
            } else {
                m_searchCol = c;
                m_searchRow = r + 1;
            }
            return true;
        }
        startRow = 1;
    }

    progress.reset(); // its dialog closes before the message shows
    m_prompter.showMessage(this, QStringLiteral("Not Found"));
    // Column 0 and row 0 hold no text, so the next search starts from the top.
    m_searchCol = 0;
    m_searchRow = 0;
    return true;
}

} // namespace orva
