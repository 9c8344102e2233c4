#pragma once

#include "entrynotes.h"
#include "languagerecord.h"

#include <QList>
#include <QString>

namespace orva {

// Versions of one language file: what two of them hold differently, and the
// merge of two that grew apart from a common ancestor. The records are taken
// as they are; bring a file of an older release up to date (upgradeAsLoaded)
// first, so that every version has the same entries.

// An entry both sides changed, each to its own text.
struct MergeConflict {
    EntryRef entry;
    QString mine;
    QString theirs;
};

struct MergedVersions {
    LanguageRecord record;
    QList<MergeConflict> conflicts; // in record order
};

// The three-way merge, entry by entry: changed on one side only, that side's
// text; the same change on both, it; different changes, a conflict that keeps
// mine's text. The result starts as mine and keeps mine's version: entries
// that take no text from theirs still write back as mine's own bytes.
// Entries are those of mine; base and theirs must have the same sections.
MergedVersions mergeVersions(const LanguageRecord &base, const LanguageRecord &mine, const LanguageRecord &theirs);

// The notes files of the three versions merged by the same rules, entry by
// entry and each of its notes on its own (the state, the note, the dismissed
// findings, the English translated against, a conflict left before): changed
// on one side only, that side's; the same on both, it; different, mine's.
// Each of the merge's conflicts is recorded with both texts, in place of any
// conflict the entry had.
LanguageNotes mergeNotes(const LanguageNotes &base, const LanguageNotes &mine, const LanguageNotes &theirs,
    const QList<MergeConflict> &conflicts);

// An entry whose text differs between two versions.
struct VersionDifference {
    EntryRef entry;
    QString a;
    QString b;
};

// The entries whose texts differ, in record order; an entry only one record
// has (a section of another size) is left out.
QList<VersionDifference> versionDifferences(const LanguageRecord &a, const LanguageRecord &b);

} // namespace orva
