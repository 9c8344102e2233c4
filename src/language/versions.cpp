#include "versions.h"

#include "languageerror.h"

#include <algorithm>

namespace orva {

MergedVersions mergeVersions(const LanguageRecord &base, const LanguageRecord &mine, const LanguageRecord &theirs)
{
    for (Section section : recordOrder())
        if (base.entryCount(section) != mine.entryCount(section)
            || theirs.entryCount(section) != mine.entryCount(section))
            throw LanguageError(
                QStringLiteral("the versions have sections of different sizes (%1)").arg(sectionDisplayName(section)));
    MergedVersions merged { mine, {} };
    for (Section section : recordOrder()) {
        const int count = mine.entryCount(section);
        for (int index = 0; index < count; ++index) {
            // Texts still stored where the other has them are equal unread:
            // a large file whose sides changed a few entries is read little.
            if (theirs.sameEntry(base, section, index) || theirs.sameEntry(mine, section, index))
                continue;
            if (mine.sameEntry(base, section, index)) {
                merged.record.copyEntry(theirs, section, index);
                continue;
            }
            merged.conflicts.append({ { section, index }, mine.entry(section, index), theirs.entry(section, index) });
        }
    }
    return merged;
}

QList<VersionDifference> versionDifferences(const LanguageRecord &a, const LanguageRecord &b)
{
    QList<VersionDifference> differences;
    for (Section section : recordOrder()) {
        const int count = std::min(a.entryCount(section), b.entryCount(section));
        for (int index = 0; index < count; ++index) {
            if (!a.sameEntry(b, section, index))
                differences.append({ { section, index }, a.entry(section, index), b.entry(section, index) });
        }
    }
    return differences;
}

} // namespace orva
