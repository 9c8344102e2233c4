#pragma once

#include "language/languagerecord.h"

#include <array>
#include <functional>
#include <optional>

namespace orva {

// The grid shows one section per column: column 0 is the fixed column with
// the entries' indexes, columns 1 to 16 the sections, Spare none.
inline constexpr int kFirstSectionColumn = 1;
inline constexpr int kLastSectionColumn = 16;

// The grid column that shows the section (1 to 16), or 0 for Spare.
int gridColumnOf(Section section);
// The section shown in a grid column; a column outside 1 to 16 is an error.
Section sectionForColumn(int column);
// Sections in grid-column order (columns 1 to 16), then Spare.
const std::array<Section, kSectionCount> &columnOrder();

enum class StepDirection { Forward, Backward };

// The nearest entry after from (before it, going backward) for which matches
// holds, in the order the search walks the grid: column by column from left
// to right, each column's entries from the top down. Spare has no column and
// is never visited. Without from, or with from in Spare, the walk begins at
// the grid's first entry (its last, going backward). nullopt when nothing up
// to the end of the grid matches: whether to wrap around is the caller's call.
std::optional<EntryRef> findInGridOrder(const LanguageRecord &record, std::optional<EntryRef> from,
    StepDirection direction, const std::function<bool(const EntryRef &)> &matches);

} // namespace orva
