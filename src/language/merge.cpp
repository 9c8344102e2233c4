/*
 * Fits a record read from a file to the built-in section sizes and settles which version text it
 * ends up with. Counting the surplus with entriesBeyondEditor has to come before upgradeAsLoaded,
 * because the resize there drops the entries being counted. Both go through upperBound, which is
 * an error for a section without entries, so neither gets past such a record.
 */
#include "merge.h"

#include "standardtext.h"

#include <QLocale>

namespace orva {

void AddNewStandardText(LanguageRecord &record)
{
    // Every upper bound is read before anything changes, so that a section
    // without entries fails the merge with the record untouched.
    bool standardShape = true;
    // The call stands left of && so that it runs for every section, even once standardShape is
    // false. The other way round, the first odd size would skip the check of the sections after
    // it.
    for (Section section : recordOrder())
        standardShape = (record.upperBound(section) == builtInUpperBound(section)) && standardShape;
    if (standardShape)
        return;

    const LanguageRecord standard = standardRecord();
    for (Section section : recordOrder()) {
        const int fileUpper = record.upperBound(section);
        const int builtInUpper = standard.upperBound(section);
        record.resizeSection(section, builtInUpper);
        // A file ending at index 4 where the built-in section ends at 6 gets 5 and 6 filled. A
        // file with more entries skips the loop, as the resize has already cut it.
        for (int i = fileUpper + 1; i <= builtInUpper; ++i)
            record.setEntry(section, i, standard.entry(section, i));
    }
}

EntriesBeyondEditor entriesBeyondEditor(const LanguageRecord &asRead)
{
    EntriesBeyondEditor beyond;
    for (Section section : recordOrder()) {
        const qint64 more = qint64(asRead.upperBound(section)) - builtInUpperBound(section);
        if (more > 0) {
            beyond.count += more;
            beyond.sections.append(section);
        }
    }
    return beyond;
}

QString EntriesBeyondEditor::message() const
{
    QStringList names;
    for (Section section : sections)
        names.append(sectionDisplayName(section));
    const QString number = QLocale(QLocale::English).toString(count);
    return count == 1
        ? QStringLiteral("This file has 1 entry more than this editor knows in %1; it will not be saved")
              .arg(names.join(QStringLiteral(", ")))
        : QStringLiteral("This file has %1 entries more than this editor knows in %2; they will not be saved")
              .arg(number, names.join(QStringLiteral(", ")));
}

UpgradeResult upgradeAsLoaded(LanguageRecord &record)
{
    // This comes first because it can throw: the version is then still the file's.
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
