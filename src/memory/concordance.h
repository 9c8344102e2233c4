#pragma once

#include "language/languagerecord.h"

#include <QList>
#include <QString>

#include <optional>

namespace orva {

class SegmentIndex;

// A word or phrase looked up in every translation at hand: the open file,
// the other files of its folder and the translation memories. Case and
// access keys aside, in the English and in the translations alike
// ("invoice" finds "&Invoices" and "Rechnung für Invoice").

// A language file searched: its name for the person and its texts.
struct ConcordanceFile {
    QString name;
    const LanguageRecord *record = nullptr; // not owned
    bool isOpenFile = false;
};

// One translation of an entry (or of a memory's English) that takes part.
struct ConcordanceHit {
    QString file; // the file's name, or the memory's origin
    QString translation;
    bool isOpenFile = false;
    bool operator==(const ConcordanceHit &) const = default;
};

// The hits of one entry of the files, with its standard English; or of one
// English of the memories, which have no entries (entry none).
struct ConcordanceGroup {
    std::optional<EntryRef> entry;
    QString english;
    QList<ConcordanceHit> hits;
    bool operator==(const ConcordanceGroup &) const = default;
};

struct Concordance {
    QList<ConcordanceGroup> groups;
    // More groups matched than the limit lets through.
    bool cut = false;
};

// The entries whose English or a file's translation holds the phrase, in
// record order, each with every file's translation of it (the open file's
// first); then the memories' segments that hold it, grouped by their
// English, in the order the index holds them. At most limit groups. An
// empty phrase (or one of access keys only) finds nothing. Safe to call
// beside the window's thread on records no one changes meanwhile.
Concordance findConcordance(const QString &phrase, const LanguageRecord &standard, const QList<ConcordanceFile> &files,
    const SegmentIndex *memories, int limit = 500);

} // namespace orva
