#include "searcher.h"

#include "search/casefold.h"

#include <QLocale>

#include <algorithm>

namespace orva {

Searcher::Outcome Searcher::search(const QString &pattern, const Cells &cells, Progress *progress, Hit *hit)
{
    const QString before = m_pattern;
    const int col = m_col;
    const int row = m_row;
    m_pattern = pattern;
    m_col = 1;
    m_row = 1;
    const Outcome outcome = findNext(cells, progress, hit);
    if (outcome == Outcome::Cancelled) {
        // Search Next goes on with the search before.
        m_pattern = before;
        m_col = col;
        m_row = row;
    }
    return outcome;
}

Searcher::Outcome Searcher::searchNext(const Cells &cells, Progress *progress, Hit *hit)
{
    return findNext(cells, progress, hit);
}

// The start row applies to the first column only.
Searcher::Outcome Searcher::findNext(const Cells &cells, Progress *progress, Hit *hit)
{
    FoldedSearch pattern(QLocale(), m_pattern);
    const int lastCol = cells.cols - 1;
    const int lastRow = cells.rows - 1;
    // The progress counts the cells searched, of all those ahead. A search
    // cancelled leaves the position where it was.
    const qint64 total = qint64(std::max(lastCol - m_col + 1, 0)) * std::max(lastRow, 0);
    qint64 done = 0;
    int startRow = m_row;
    for (int c = m_col; c <= lastCol; ++c) {
        for (int r = startRow; r <= lastRow; ++r) {
            if (progress && !progress->advance(done++, total))
                return Outcome::Cancelled;
            const QString text = cells.text(r, c);
            if (text.isEmpty() || !pattern.isIn(text))
                continue;
            if (r == lastRow) {
                m_row = 1;
                m_col = c == lastCol ? 1 : c + 1;
            } else {
                m_col = c;
                m_row = r + 1;
            }
            if (hit)
                *hit = { r, c };
            return Outcome::Found;
        }
        startRow = 1;
    }
    // Column 0 and row 0 hold no text, so the next search starts from the top.
    m_col = 0;
    m_row = 0;
    return Outcome::NotFound;
}

} // namespace orva
