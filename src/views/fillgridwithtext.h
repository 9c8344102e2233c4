#pragma once

#include "language/languagerecord.h"
#include "gridorder/gridorder.h"

namespace orva {

class Grid;

// The transfer between a record and the grid. Entry i of a section stands in
// grid row i + 1 of the section's column (sectionForColumn, columns 1 to 16);
// row 0 (headings), column 0, Version and Spare are never touched. Both
// directions use the same map.

// Writes every shown section into its column. Rows only grows, to the
// largest upper bound + 2; cells below a shorter section keep their text.
// A section without entries throws LanguageError at its column, with the
// columns before it written.
void FillGridFromRecord(Grid &grid, const LanguageRecord &record);

// Reads rows 1 to n + 1 of each column into entries 0 to n of its section,
// n being the section's upper bound in the record; the record's sizes, Version
// and Spare stay. A section without entries throws LanguageError, a grid
// with too few rows std::out_of_range, with the columns before written.
void ReadGridIntoRecord(const Grid &grid, LanguageRecord &record);

} // namespace orva
