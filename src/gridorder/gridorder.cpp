/*
 * Maps sections to grid columns through one table, inverts that table once, and searches a
 * record's entries in the resulting visual order. columnOrder() builds the inverse by asking
 * sectionForColumn() for each column, and findInGridOrder() walks that list, using the starting
 * section's column as its offset.
 */
#include "gridorder.h"

#include "language/languageerror.h"

#include <algorithm>

namespace orva {

namespace {

// Indexed by Section (record order).
constexpr std::array<int, kSectionCount> kGridColumns = { 8, 5, 15, 12, 9, 11, 10, 7, 13, 14, 4, 6, 1, 2, 3, 16, 0 };

} // namespace

int gridColumnOf(Section section)
{
    return kGridColumns[static_cast<std::size_t>(section)];
}

Section sectionForColumn(int column)
{
    for (int i = 0; i < kSectionCount; ++i) {
        // Column 0 equals the table value of Spare, so without the second test it would return
        // Spare instead of reaching the error.
        if (kGridColumns[i] == column && column != 0)
            return static_cast<Section>(i);
    }
    throw LanguageError(QStringLiteral("Grid column %1 shows no section").arg(column));
}

const std::array<Section, kSectionCount> &columnOrder()
{
    static const std::array<Section, kSectionCount> order = [] {
        std::array<Section, kSectionCount> sections {};
        for (int column = kFirstSectionColumn; column <= kLastSectionColumn; ++column)
            sections[column - 1] = sectionForColumn(column);
        sections[kSectionCount - 1] = Section::Spare;
        return sections;
    }();
    return order;
}

std::optional<EntryRef> findInGridOrder(const LanguageRecord &record, std::optional<EntryRef> from,
    StepDirection direction, const std::function<bool(const EntryRef &)> &matches)
{
    constexpr int kColumns = kLastSectionColumn - kFirstSectionColumn + 1;
    if (from && from->section == Section::Spare)
        from.reset();
    // Columns counted from 0 here; columnOrder() lists them first.
    const int fromColumn = from ? gridColumnOf(from->section) - kFirstSectionColumn : -1;

    if (direction == StepDirection::Forward) {
        // Without from, fromColumn is -1: the walk starts at column 0 and each column at entry 0,
        // since none equals -1.
        for (int column = std::max(fromColumn, 0); column < kColumns; ++column) {
            const Section section = columnOrder()[column];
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
        // A from index past the column's end is cut to the last entry; index 0 gives -1, so the
        // walk goes straight on to the column on the left.
        for (int i = column == fromColumn ? std::min(from->index - 1, last) : last; i >= 0; --i) {
            if (matches({ section, i }))
                return EntryRef { section, i };
        }
    }
    return std::nullopt;
}

} // namespace orva
