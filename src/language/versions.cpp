#include "versions.h"

#include "languageerror.h"

#include <QSet>

#include <algorithm>

namespace orva {

namespace {

// One value of three versions: theirs where only they changed it, else mine.
template <typename T> T mergedValue(const T &base, const T &mine, const T &theirs)
{
    return mine == base ? theirs : mine;
}

} // namespace

LanguageNotes mergeNotes(const LanguageNotes &base, const LanguageNotes &mine, const LanguageNotes &theirs,
    const QList<MergeConflict> &conflicts)
{
    LanguageNotes merged;
    QSet<std::pair<int, int>> seen;
    for (const LanguageNotes *side : { &base, &mine, &theirs }) {
        for (const EntryRef &entry : side->entries()) {
            if (seen.contains({ int(entry.section), entry.index }))
                continue;
            seen.insert({ int(entry.section), entry.index });
            const EntryNotes b = base.entry(entry);
            const EntryNotes m = mine.entry(entry);
            const EntryNotes t = theirs.entry(entry);
            EntryNotes notes;
            notes.state = mergedValue(b.state, m.state, t.state);
            notes.note = mergedValue(b.note, m.note, t.note);
            notes.dismissed = mergedValue(b.dismissed, m.dismissed, t.dismissed);
            notes.translatedAgainst = mergedValue(b.translatedAgainst, m.translatedAgainst, t.translatedAgainst);
            notes.conflict = mergedValue(b.conflict, m.conflict, t.conflict);
            notes.reviewedText = mergedValue(b.reviewedText, m.reviewedText, t.reviewedText);
            notes.adaptedFrom = mergedValue(b.adaptedFrom, m.adaptedFrom, t.adaptedFrom);
            merged.setEntry(entry, notes);
        }
    }
    for (const MergeConflict &conflict : conflicts) {
        EntryNotes notes = merged.entry(conflict.entry);
        notes.conflict = ConflictTexts { conflict.mine, conflict.theirs };
        merged.setEntry(conflict.entry, notes);
    }
    return merged;
}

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
