#include "orvatext.h"

#include "grid.h"
#include "ui/prompter.h"

#include <QLocale>

namespace orva {

namespace {

// Upper- then lower-casing under the user's locale makes every case form of
// a letter the same, ß and SS included, and keeps the locale's own rules
// (a Turkish dotted and dotless i stay different letters).
QString caseFolded(const QLocale &locale, const QString &text)
{
    return locale.toLower(locale.toUpper(text));
}

} // namespace

// Tools > Search for Text: a new pattern always searches from the first text cell.
void ORVATEXT::mnuSearch_Click()
{
    const QString answer = m_prompter.askText(this, QStringLiteral("Enter a Pattern to Search for"));
    if (answer.isEmpty())
        return;
    m_searchText = answer;
    m_searchCol = 1;
    m_searchRow = 1;
    FindNext(m_searchText);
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
void ORVATEXT::FindNext(const QString &Pattern)
{
    Grid &grid = *m_grid;
    const QLocale locale; // the user's, unless the program chose another
    const QString pattern = caseFolded(locale, Pattern);
    const int lastCol = grid.Cols() - 1;

    for (qint32 c = m_searchCol; c <= lastCol; ++c) {
        const int lastRow = grid.Rows() - 1;
        for (qint32 r = m_searchRow; r <= lastRow; ++r) {
            const QString text = grid.TextMatrix(r, c);
            if (text.isEmpty() || !caseFolded(locale, text).contains(pattern))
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
            return;
        }
        m_searchRow = 1;
    }

    m_prompter.showMessage(this, QStringLiteral("Not Found"));
    // Column 0 and row 0 hold no text, so the next search starts from the top.
    m_searchCol = 0;
    m_searchRow = 0;
}

} // namespace orva
