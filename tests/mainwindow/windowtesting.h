#pragma once

#include "language/languagerecord.h"
#include "mainwindow/fillgridwithtext.h"
#include "mainwindow/grid.h"
#include "mainwindow/orvatext.h"

namespace orva::testing {

// The grid as a load leaves it, without reading a file: cut back to its
// headings, filled from the record, in use and with no unsaved edit.
inline void fillAsLoaded(ORVATEXT &window, const LanguageRecord &record)
{
    Grid &grid = window.grid();
    grid.setRows(1);
    FillGridFromRecord(grid, record);
    grid.setInUse(true);
    grid.setModified(false);
}

} // namespace orva::testing
