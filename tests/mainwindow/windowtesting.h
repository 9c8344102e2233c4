#pragma once

#include "language/codepage.h"
#include "language/languagerecord.h"
#include "language/standardtext.h"
#include "mainwindow/fillgridwithtext.h"
#include "mainwindow/grid.h"
#include "mainwindow/orvatext.h"

#include <QByteArray>
#include <QFile>

namespace orva::testing {

// The tests read and write in 1252, whatever the locale.
inline const CodePage &latin()
{
    static const CodePage codePage = *CodePage::fromNumber(1252);
    return codePage;
}

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every text of the built-in record marked as the file's own, so that the
// grid shows where each one came from.
inline LanguageRecord translated(const QString &mark, const QString &version = QStringLiteral("1.50"))
{
    LanguageRecord record = standardRecord();
    record.setVersion(version);
    for (Section section : recordOrder()) {
        for (int i = 0; i < record.entryCount(section); ++i)
            record.setEntry(section, i, QStringLiteral("%1 %2 %3").arg(mark, sectionName(section)).arg(i));
    }
    return record;
}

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
