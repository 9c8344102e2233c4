#pragma once

#include "language/entrynotes.h"
#include "language/languagerecord.h"

#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace orva {

// The names of the checks across languages, as their findings carry them,
// in the order an entry's findings are listed.
inline constexpr QLatin1StringView kCheckAcrossUntranslated("across-untranslated");
inline constexpr QLatin1StringView kCheckAcrossPlaceholder("across-placeholder");
inline constexpr QLatin1StringView kCheckAcrossAccelerator("across-accelerator");
inline constexpr QLatin1StringView kCheckAcrossLineBreaks("across-linebreaks");
inline constexpr QLatin1StringView kCheckAcrossEnding("across-ending");

// An entry is compared across languages only once at least this many have it
// translated: two languages that differ say nothing about which one is right.
inline constexpr int kAcrossLeastTranslated = 3;

// How a text ends, by its last character that is no blank or line break: the
// classes the ending check across languages compares. "…" ends as "..." does;
// the full-width forms of CJK texts and the Arabic and Greek question marks
// (a semicolon after Greek text) end as their Western marks do. A text that ends in "!*!" ends in data, not
// in a mark: Other.
enum class TextEnding { Colon, Period, Ellipsis, Question, Exclamation, Other };
TextEnding textEnding(QStringView text);

// What the check found about one language's text of an entry, compared with
// the other languages' texts of the same entry.
struct AcrossFinding {
    int member; // the index of the language's record in the list checked
    EntryRef entry;
    QString check;
    QString message;
    bool operator==(const AcrossFinding &) const = default;
};

// Compares every entry that has a text to translate (isToTranslate) across
// the records. Among the records that have the entry translated and not
// empty (at least kAcrossLeastTranslated), each one that differs from what a
// strict majority of them hold is reported: the number of "!*!", whether it
// has an access key, the number of line breaks and the class of its ending.
// A record whose text is still untranslated is reported when a strict
// majority of the other records that have the entry's section have it
// translated (and those are at least kAcrossLeastTranslated). No strict
// majority, no finding: a tie tells nothing.
//
// records[i] may be null: a file that does not read takes no part. Findings
// come in member, then record (section, then index), then check order. With
// onlyMember, only that record's findings are made: the others' texts are
// read only for the entries that record has.
//
// A language counts once in a majority. sameLanguageAs[i], when given and
// not -1, is the index of an earlier record of the same language (as
// findSameLanguages finds them): record i then counts in no majority but the
// one that judges its own texts, where it takes the place of that earlier
// record. Without the list each record is a language of its own.
//
// notes[i], when given and not null, are record i's notes: a text they mark
// as the same as the English on purpose is translated there.
QList<AcrossFinding> checkAcross(const QList<const LanguageRecord *> &records, const LanguageRecord &standard,
    std::optional<int> onlyMember = std::nullopt, const QList<int> &sameLanguageAs = {},
    const QList<const LanguageNotes *> &notes = {});

// What checkAcross reports on one entry, reading only that entry's texts: as
// a text changes, its findings follow without the whole records compared.
QList<AcrossFinding> checkAcrossEntry(const QList<const LanguageRecord *> &records, const LanguageRecord &standard,
    const EntryRef &entry, std::optional<int> onlyMember = std::nullopt, const QList<int> &sameLanguageAs = {},
    const QList<const LanguageNotes *> &notes = {});

} // namespace orva
