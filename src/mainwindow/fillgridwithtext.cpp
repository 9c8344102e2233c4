/*
 * Copies texts between a record and the grid's section columns, entry i of a section standing in
 * grid row i + 1, beneath the heading row.
 */
#include "fillgridwithtext.h"

#include "grid.h"

namespace orva {

void FillGridFromRecord(Grid &grid, const LanguageRecord &record)
{
    for (int col = kFirstSectionColumn; col <= kLastSectionColumn; ++col) {
        const Section section = sectionForColumn(col);
        const int last = record.upperBound(section);
        // An upper bound of 9 means ten entries, so 11 rows with the heading; the grid grows here
        // but never shrinks.
        if (grid.Rows() < last + 2)
            grid.setRows(last + 2);
        for (int i = 0; i <= last; ++i)
            grid.setTextMatrix(i + 1, col, record.entry(section, i));
    }
}

void ReadGridIntoRecord(const Grid &grid, LanguageRecord &record)
{
    for (int col = kFirstSectionColumn; col <= kLastSectionColumn; ++col) {
        const Section section = sectionForColumn(col);
        const int last = record.upperBound(section);
        for (int i = 0; i <= last; ++i)
            record.setEntry(section, i, grid.TextMatrix(i + 1, col));
    }
}

} // namespace orva
