#include "segmentindex.h"

#include "similarity.h"

#include <algorithm>

namespace orva {

namespace {

// How many of the keys that share the most trigrams with the English looked
// for are compared word by word.
constexpr int kShortlist = 64;
// A trigram more than one key in kCommonShare holds (and more than
// kCommonFloor) is common; common trigrams are counted only until
// kRareEnough trigrams have been.
constexpr std::size_t kCommonShare = 10;
constexpr std::size_t kCommonFloor = 500;
constexpr int kRareEnough = 3;
// Past kRareEnough trigrams, counting stops before the keys counted in all
// would pass this many: a look-up among any number of segments stays quick.
constexpr std::size_t kPostingBudget = 120'000;

// The distinct character trigrams of a key, padded with a space at either
// end so that a key of one character has one and the first and last words
// weigh as much as the others.
std::vector<quint64> trigramsOf(const QString &key)
{
    std::vector<quint64> trigrams;
    const QString padded = QLatin1Char(' ') + key + QLatin1Char(' ');
    if (padded.size() < 3)
        return trigrams;
    trigrams.reserve(padded.size() - 2);
    for (qsizetype i = 0; i + 2 < padded.size(); ++i) {
        trigrams.push_back(quint64(padded[i].unicode()) << 32 | quint64(padded[i + 1].unicode()) << 16
            | quint64(padded[i + 2].unicode()));
    }
    std::sort(trigrams.begin(), trigrams.end());
    trigrams.erase(std::unique(trigrams.begin(), trigrams.end()), trigrams.end());
    return trigrams;
}

struct Match {
    int key;
    int percent;
    int distance;
};

} // namespace

void SegmentIndex::add(const Segment &segment)
{
    const int segmentNumber = int(m_segments.size());
    m_segments.append(segment);
    const QString key = matchKey(segment.english);
    auto known = m_keyNumbers.constFind(key);
    if (known != m_keyNumbers.cend()) {
        m_keys[std::size_t(known.value())].segments.push_back(segmentNumber);
        return;
    }
    const int keyNumber = int(m_keys.size());
    m_keyNumbers.insert(key, keyNumber);
    KeyEntry entry;
    for (const QString &word : matchWords(key)) {
        auto it = m_words.constFind(word);
        if (it == m_words.cend())
            it = m_words.insert(word, int(m_words.size()));
        entry.words.push_back(it.value());
    }
    entry.segments.push_back(segmentNumber);
    const std::vector<quint64> trigrams = trigramsOf(key);
    entry.trigrams = int(trigrams.size());
    for (quint64 trigram : trigrams)
        m_postings[trigram].push_back(keyNumber);
    m_keys.push_back(std::move(entry));
}

void SegmentIndex::add(const QList<Segment> &segments)
{
    m_segments.reserve(m_segments.size() + segments.size());
    for (const Segment &segment : segments)
        add(segment);
}

QList<Suggestion> SegmentIndex::lookup(
    QStringView english, int limit, int minPercent, std::optional<EntryRef> excluded) const
{
    QList<Suggestion> suggestions;
    if (limit <= 0 || m_keys.empty())
        return suggestions;
    const QString key = matchKey(english);
    QList<Match> matches;
    const int exactKey = m_keyNumbers.value(key, -1);
    if (exactKey >= 0)
        matches.append(Match { exactKey, 100, 0 });

    if (minPercent < 100) {
        // Words no segment has are numbered below zero, each its own.
        std::vector<int> words;
        int unknown = -1;
        for (const QString &word : matchWords(key))
            words.push_back(m_words.value(word, unknown--));
        const qsizetype wordCount = qsizetype(words.size());

        // Keys by the trigrams they share with this one, the rarer trigrams
        // first. A trigram that a good part of all keys hold (" th", "the")
        // tells little about which are alike and would cost the most to
        // count: it is left out once a few rarer ones have been counted.
        const std::vector<quint64> trigrams = trigramsOf(key);
        QList<const std::vector<int> *> lists;
        for (quint64 trigram : trigrams) {
            const auto it = m_postings.constFind(trigram);
            if (it != m_postings.cend())
                lists.append(&it.value());
        }
        std::sort(lists.begin(), lists.end(), [](const auto *a, const auto *b) { return a->size() < b->size(); });
        const std::size_t common = std::max<std::size_t>(kCommonFloor, m_keys.size() / kCommonShare);
        // One byte a key keeps the counts in the processor's cache; no more
        // trigrams are counted than a byte holds.
        std::vector<quint8> shared(m_keys.size(), 0);
        std::vector<int> touched;
        int counted = 0;
        std::size_t visited = 0;
        for (const std::vector<int> *list : std::as_const(lists)) {
            visited += list->size();
            if ((counted >= kRareEnough && (list->size() > common || visited > kPostingBudget)) || counted == 255)
                break;
            ++counted;
            for (int keyNumber : *list) {
                if (shared[std::size_t(keyNumber)]++ == 0)
                    touched.push_back(keyNumber);
            }
        }
        // A key whose word count alone keeps it under minPercent is none;
        // of the others, those most alike by trigrams (Jaccard) go on.
        // Keys of few word counts are many: each count is judged once.
        std::vector<qint8> reachableCounts;
        const auto reachable = [&](const KeyEntry &entry) {
            const std::size_t count = entry.words.size();
            if (count >= reachableCounts.size())
                reachableCounts.resize(count + 1, -1);
            if (reachableCounts[count] < 0) {
                const qsizetype longer = std::max(wordCount, qsizetype(count));
                const qsizetype gap = std::abs(wordCount - qsizetype(count));
                reachableCounts[count] = similarityPercent(int(gap), longer, longer) >= minPercent ? 1 : 0;
            }
            return reachableCounts[count] == 1;
        };
        std::erase_if(touched,
            [&](int keyNumber) { return keyNumber == exactKey || !reachable(m_keys[std::size_t(keyNumber)]); });
        // Jaccard likeness over the trigrams counted; a key's trigrams that
        // were not counted weigh as if none of them were shared.
        std::vector<std::pair<float, int>> ranked;
        ranked.reserve(touched.size());
        for (int keyNumber : touched) {
            const float both = float(shared[std::size_t(keyNumber)]);
            ranked.emplace_back(
                -both / (float(trigrams.size()) + float(m_keys[std::size_t(keyNumber)].trigrams) - both), keyNumber);
        }
        const std::size_t shortlist = std::min<std::size_t>(ranked.size(), std::max(kShortlist, limit * 4));
        std::partial_sort(ranked.begin(), ranked.begin() + qsizetype(shortlist), ranked.end());
        for (std::size_t i = 0; i < shortlist; ++i) {
            const int keyNumber = ranked[i].second;
            const KeyEntry &entry = m_keys[std::size_t(keyNumber)];
            const qsizetype longer = std::max(wordCount, qsizetype(entry.words.size()));
            // The most words that may differ for minPercent.
            int bound = int(longer);
            while (bound > 0 && similarityPercent(bound, longer, longer) < minPercent)
                --bound;
            const int distance = editDistance(words, entry.words, bound);
            if (distance > bound)
                continue;
            const int percent = similarityPercent(distance, wordCount, qsizetype(entry.words.size()));
            if (percent >= minPercent)
                matches.append(Match { keyNumber, percent, distance });
        }
    }

    std::sort(matches.begin(), matches.end(), [](const Match &a, const Match &b) {
        if (a.percent != b.percent)
            return a.percent > b.percent;
        if (a.distance != b.distance)
            return a.distance < b.distance;
        return a.key < b.key;
    });
    for (const Match &match : std::as_const(matches)) {
        const qsizetype firstOfKey = suggestions.size();
        for (int segmentNumber : m_keys[std::size_t(match.key)].segments) {
            const Segment &segment = m_segments[segmentNumber];
            if (excluded && segment.entry == excluded)
                continue;
            // Only the key looked up holds the English itself, or the same
            // text where the access key goes aside.
            const Exactness exactness
                = match.key == exactKey ? exactnessOf(english, segment.english) : Exactness::Alike;
            const auto same = std::find_if(suggestions.begin() + firstOfKey, suggestions.end(),
                [&](const Suggestion &s) { return s.translation == segment.translation; });
            if (same != suggestions.end()) {
                ++same->sources;
                same->exactness = std::min(same->exactness, exactness);
                continue;
            }
            suggestions.append(Suggestion { segment.english, segment.translation, segment.origin, segment.entry,
                match.percent, match.distance, 1, exactness });
        }
        if (match.key == exactKey) {
            std::stable_sort(suggestions.begin() + firstOfKey, suggestions.end(),
                [](const Suggestion &a, const Suggestion &b) { return a.exactness < b.exactness; });
        }
        if (suggestions.size() >= limit)
            break;
    }
    suggestions.resize(std::min<qsizetype>(suggestions.size(), limit));
    return suggestions;
}

QList<Suggestion> SegmentIndex::exactMatches(QStringView english, std::optional<EntryRef> excluded) const
{
    QList<Suggestion> found;
    const auto key = m_keyNumbers.constFind(matchKey(english));
    if (key == m_keyNumbers.cend())
        return found;
    for (int segmentNumber : m_keys[std::size_t(key.value())].segments) {
        const Segment &segment = m_segments[segmentNumber];
        if (excluded && segment.entry == excluded)
            continue;
        const Exactness exactness = exactnessOf(english, segment.english);
        if (exactness == Exactness::Alike)
            continue;
        const auto same = std::find_if(
            found.begin(), found.end(), [&](const Suggestion &s) { return s.translation == segment.translation; });
        if (same != found.end()) {
            ++same->sources;
            same->exactness = std::min(same->exactness, exactness);
            continue;
        }
        found.append(
            Suggestion { segment.english, segment.translation, segment.origin, segment.entry, 100, 0, 1, exactness });
    }
    std::stable_sort(
        found.begin(), found.end(), [](const Suggestion &a, const Suggestion &b) { return a.exactness < b.exactness; });
    return found;
}

QList<Suggestion> lookupIn(const QList<const SegmentIndex *> &indexes, QStringView english, int limit, int minPercent,
    std::optional<EntryRef> excluded)
{
    QList<Suggestion> all;
    for (const SegmentIndex *index : indexes) {
        QList<Suggestion> found = index->lookup(english, limit, minPercent, excluded);
        for (Suggestion &suggestion : found) {
            const QString key = matchKey(suggestion.english);
            const auto same = std::find_if(all.begin(), all.end(), [&](const Suggestion &s) {
                return s.translation == suggestion.translation && matchKey(s.english) == key;
            });
            if (same != all.end()) {
                same->sources += suggestion.sources;
                same->exactness = std::min(same->exactness, suggestion.exactness);
            } else {
                all.append(std::move(suggestion));
            }
        }
    }
    std::stable_sort(all.begin(), all.end(), [](const Suggestion &a, const Suggestion &b) {
        if (a.percent != b.percent)
            return a.percent > b.percent;
        if (a.exactness != b.exactness)
            return a.exactness < b.exactness;
        return a.distance < b.distance;
    });
    all.resize(std::min<qsizetype>(all.size(), std::max(limit, 0)));
    return all;
}

} // namespace orva
