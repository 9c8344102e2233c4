#include "merge.h"

#include "standardtext.h"

namespace orva {

void AddNewStandardText(LanguageRecord &record)
{
    // Every upper bound is read before anything changes, so that a section
    // without entries fails the merge with the record untouched.
    bool standardShape = true;
    for (Section section : columnOrder())
        standardShape = (record.upperBound(section) == builtInUpperBound(section)) && standardShape;
    if (standardShape)
        return;

    const LanguageRecord standard = standardRecord();
    for (Section section : columnOrder()) {
        const int fileUpper = record.upperBound(section);
        const int builtInUpper = standard.upperBound(section);
        record.resizeSection(section, builtInUpper);
        for (int i = fileUpper + 1; i <= builtInUpper; ++i)
            record.setEntry(section, i, standard.entry(section, i));
    }
}

UpgradeResult upgradeAsLoaded(LanguageRecord &record)
{
    AddNewStandardText(record);
    UpgradeResult result;
    result.fileVersion = record.version();
    const int order = QString::compare(record.version(), editorVersionText(), Qt::CaseSensitive);
    if (order > 0) {
        result.change = VersionChange::Newer;
    } else if (order < 0) {
        result.change = VersionChange::Older;
        record.setVersion(editorVersionText());
    }
    return result;
}

} // namespace orva
