#pragma once

#include "languagerecord.h"

#include <functional>
#include <optional>

namespace orva {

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
