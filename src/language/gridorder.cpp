/*
 * Steps through a record's entries one grid position at a time and returns the first that the
 * caller's test accepts. Forward and backward are separate loops over the same columns, and
 * columns without entries fall through to the next.
 */
#include "gridorder.h"

#include <algorithm>

namespace orva {

std::optional<EntryRef> findInGridOrder(const LanguageRecord &record, std::optional<EntryRef> from,
    StepDirection direction, const std::function<bool(const EntryRef &)> &matches)
{
    constexpr int kColumns = kLastSectionColumn - kFirstSectionColumn + 1;
    if (from && from->section == Section::Spare)
        from.reset();
    // Columns counted from 0 here; columnOrder() lists them first.
    const int fromColumn = from ? gridColumnOf(from->section) - kFirstSectionColumn : -1;

    if (direction == StepDirection::Forward) {
        for (int column = std::max(fromColumn, 0); column < kColumns; ++column) {
            const Section section = columnOrder()[column];
            // From index 4 the starting column resumes at 5, so the starting entry itself is not
            // tested; later columns begin at 0. A negative index begins at 0 too.
            const int first = column == fromColumn ? std::max(from->index + 1, 0) : 0;
            for (int i = first; i < record.entryCount(section); ++i) {
                if (matches({ section, i }))
                    return EntryRef { section, i };
            }
        }
        return std::nullopt;
    }

    for (int column = from ? fromColumn : kColumns - 1; column >= 0; --column) {
        const Section section = columnOrder()[column];
        const int last = record.entryCount(section) - 1;
        // An index past the column's end is brought back to its last entry: with 10 entries, 12
        // begins at 9. From index 0 the start is -1, and the walk moves straight to the column on
        // the left.
        for (int i = column == fromColumn ? std::min(from->index - 1, last) : last; i >= 0; --i) {
            if (matches({ section, i }))
                return EntryRef { section, i };
        }
    }
    return std::nullopt;
}

} // namespace orva
