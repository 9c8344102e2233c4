#pragma once

#include "language/progress.h"

#include <QString>

#include <functional>
#include <optional>

namespace orva {

// Search for Text over a table of texts laid out as the grid shows them:
// column by column from the left, top to bottom within a column, from the
// position where the last search left off; upper and lower case alike, as
// the user's locale folds them (ß matches SS). Row 0 and column 0 hold no
// text. It keeps the pattern and the position between searches. Case is
// folded by the locale in force when a search runs.
class Searcher {
public:
    // The texts searched: rows and columns as the grid counts them, heading
    // row and fixed column included.
    struct Cells {
        int rows = 0;
        int cols = 0;
        std::function<QString(int row, int col)> text;
    };
    struct Hit {
        int row = 0;
        int col = 0;
    };
    enum class Outcome { Found, NotFound, Cancelled };


    const QString &pattern() const { return m_pattern; }
    int col() const { return m_col; }
    int row() const { return m_row; }
    // Where a search starts before any has run.
    void reset()
    {
        m_col = 1;
        m_row = 1;
    }

    // A new pattern, searched from the first text cell. A cancelled search
    // leaves the pattern and position of the search before.
    Outcome search(const QString &pattern, const Cells &cells, Progress *progress, Hit *hit);
    // The same pattern again, from just past the last match.
    Outcome searchNext(const Cells &cells, Progress *progress, Hit *hit);

private:
    Outcome findNext(const Cells &cells, Progress *progress, Hit *hit);

    QString m_pattern;
    int m_col = 0;
    int m_row = 0;
};

} // namespace orva
