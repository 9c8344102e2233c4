#include "fillgridwithtext.h"

#include "grid.h"
#include "gridmodel.h"
#include "gridorder/gridorder.h"

namespace orva {

namespace {

// Whether the cell of the entry shows a text of the grid's document that the
// record holds too, in the same place: then the cell and the record agree
// without reading the text, which for a file of many megabytes is most of
// the work, and a text still stored in the file's bytes stays so.
bool cellSharesEntry(const Grid &grid, const LanguageRecord &record, Section section, int index)
{
    const LanguageDocument &document = grid.gridModel().document();
    return index + 1 < grid.Rows() && document.hasEntry(section, index)
        && record.sharesEntry(document.texts(), section, index);
}

} // namespace

void FillGridFromRecord(Grid &grid, const LanguageRecord &record)
{
    for (int col = kFirstSectionColumn; col <= kLastSectionColumn; ++col) {
        const Section section = sectionForColumn(col);
        const int last = record.upperBound(section);
        if (grid.Rows() < last + 2)
            grid.setRows(last + 2);
        for (int i = 0; i <= last; ++i) {
            if (!cellSharesEntry(grid, record, section, i))
                grid.setTextMatrix(i + 1, col, record.entry(section, i));
        }
    }
}

void ReadGridIntoRecord(const Grid &grid, LanguageRecord &record)
{
    for (int col = kFirstSectionColumn; col <= kLastSectionColumn; ++col) {
        const Section section = sectionForColumn(col);
        const int last = record.upperBound(section);
        for (int i = 0; i <= last; ++i) {
            if (!cellSharesEntry(grid, record, section, i))
                record.setEntry(section, i, grid.TextMatrix(i + 1, col));
        }
    }
}

} // namespace orva
