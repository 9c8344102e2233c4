#pragma once

#include "language/languagerecord.h"
#include "similarity.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace orva {

// A translation of a standard English text, wherever it comes from.
struct Segment {
    QString english; // as written, access keys and CR LF line breaks included
    QString translation;
    // Where it came from, for the person: "old/German.lng", "memory.tmx",
    // "this file, Messages 12".
    QString origin;
    // The entry of the open file it is the text of, if it is one: the entry
    // being edited is no suggestion for itself.
    std::optional<EntryRef> entry;

    bool operator==(const Segment &) const = default;
};

struct Suggestion {
    QString english; // the English it translates, as its first segment wrote it
    QString translation;
    QString origin; // of the first segment that gave this translation
    std::optional<EntryRef> entry; // of that segment, when it is an entry of the open file
    int percent = 0; // 100: the same key (matchKey); else matchPercent
    int distance = 0; // words that differ from the English looked up (wordDistance)
    int sources = 1; // how many segments gave this translation of this English
    // Of the most exact of those segments: an exact match (Identical or
    // AccessKeyAside) is 100 %, yet not every 100 % is one.
    Exactness exactness = Exactness::Alike;

    bool operator==(const Suggestion &) const = default;
};

// Segments, ready to be looked up by the English they translate: exactly by
// their key, or by likeness. Likely candidates come from the character
// trigrams their keys share with the English looked for; only those few are
// compared word by word.
class SegmentIndex {
public:
    void add(const Segment &segment);
    void add(const QList<Segment> &segments);

    qsizetype segmentCount() const { return m_segments.size(); }
    bool isEmpty() const { return m_segments.isEmpty(); }
    const QList<Segment> &segments() const { return m_segments; }

    // At most limit suggestions of at least minPercent, best first: by
    // percent, then the more exact (exactnessOf), then by the fewer words
    // that differ, then in the order the segments were added. Segments with
    // the same key and translation are one suggestion. The segment of the
    // excluded entry, if any, is passed over. A minPercent of 100 looks up
    // the segments of the same key only.
    QList<Suggestion> lookup(
        QStringView english, int limit = 5, int minPercent = 50, std::optional<EntryRef> excluded = std::nullopt) const;
    // The exact matches alone (Identical or AccessKeyAside), each
    // translation once, those of the very same English first, then in the
    // order added: what Fill Exact Matches may take.
    QList<Suggestion> exactMatches(QStringView english, std::optional<EntryRef> excluded = std::nullopt) const;

private:
    // The segments of one key, with what the look-ups compare.
    struct KeyEntry {
        std::vector<int> words; // numbered as m_words numbers them
        std::vector<int> segments; // into m_segments, in the order added
        int trigrams = 0; // distinct trigrams of the key
    };

    QList<Segment> m_segments;
    std::vector<KeyEntry> m_keys;
    QHash<QString, int> m_keyNumbers;
    QHash<QString, int> m_words;
    // For every trigram, the keys that hold it, each once, in ascending order.
    QHash<quint64, std::vector<int>> m_postings;
};

// The suggestions of several indexes as one list, as lookup orders them
// (between indexes, ties go to the earlier one): the file being translated
// and the memories each have an index, and only the file's changes as it is
// edited. The same translation of the same key from two indexes is one
// suggestion, with the first one's origin, the sources of both and the more
// exact of the two.
QList<Suggestion> lookupIn(const QList<const SegmentIndex *> &indexes, QStringView english, int limit = 5,
    int minPercent = 50, std::optional<EntryRef> excluded = std::nullopt);

} // namespace orva
