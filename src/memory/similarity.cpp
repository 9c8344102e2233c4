/*
 * Measures how alike two English texts are, word by word, once case, access keys and spacing are
 * folded into a key. A text goes through matchKey, then matchWords, and its words become numbers
 * so that editDistance compares integers instead of strings. similarityPercent turns the distance
 * into a percentage, and matchPercent gives 100 to equal keys alone. The only thing kept between
 * calls is the row buffer of editDistance, one for each thread.
 */
#include "similarity.h"

#include "language/accesskey.h"
#include "language/languagerecord.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <vector>

namespace orva {

namespace {

bool isWordCharacter(char32_t c)
{
    return QChar::isLetterOrNumber(c) || QChar::category(c) == QChar::Mark_NonSpacing
        || QChar::category(c) == QChar::Mark_SpacingCombining || QChar::category(c) == QChar::Mark_Enclosing;
}

} // namespace

QString matchKey(QStringView english)
{
    // Upper-casing first folds what has no one-character fold: "ß" is "ss".
    return shownText(english).simplified().toUpper().toCaseFolded();
}

Exactness exactnessOf(QStringView looked, QStringView found)
{
    if (looked == found)
        return Exactness::Identical;
    return shownText(looked) == shownText(found) ? Exactness::AccessKeyAside : Exactness::Alike;
}

QStringList matchWords(QStringView key)
{
    // The character at i and how many UTF-16 units it takes.
    const auto characterAt = [&](qsizetype i) -> std::pair<char32_t, qsizetype> {
        if (QChar::isHighSurrogate(key[i].unicode()) && i + 1 < key.size() && key[i + 1].isLowSurrogate())
            return { QChar::surrogateToUcs4(key[i], key[i + 1]), 2 };
        return { key[i].unicode(), 1 };
    };
    QStringList words;
    for (qsizetype i = 0; i < key.size();) {
        // The placeholder is tried before anything else: its characters would otherwise come out
        // as words of their own. A run of letters ends before it, so "file!*!" gives "file" and
        // "!*!".
        if (key.sliced(i).startsWith(kPlaceholder)) {
            words.append(kPlaceholder.toString());
            i += kPlaceholder.size();
            continue;
        }
        const qsizetype begin = i;
        const auto [c, length] = characterAt(i);
        i += length;
        if (QChar::isSpace(c))
            continue;
        if (isWordCharacter(c)) {
            while (i < key.size()) {
                const auto [next, nextLength] = characterAt(i);
                if (!isWordCharacter(next))
                    break;
                i += nextLength;
            }
        }
        words.append(key.sliced(begin, i - begin).toString());
    }
    return words;
}

// One row of the Levenshtein table is kept and overwritten, so memory grows with the shorter
// sequence only. For 1 2 3 against 1 4 3 the rows are 0 1 2 3, then 1 0 1 2, then 2 1 1 2, then 3
// 2 2 1; the last cell is the distance, 1.
int editDistance(std::span<const int> a, std::span<const int> b, int bound)
{
    if (a.size() < b.size())
        std::swap(a, b);
    // a is the longer; the distance is at least the difference in length.
    const int lengthGap = int(a.size() - b.size());
    if (bound >= 0 && lengthGap > bound)
        return bound + 1;
    thread_local std::vector<int> row;
    row.resize(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = int(j);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // The cell up and to the left, saved here because the row is overwritten from left to
        // right.
        int diagonal = row[0];
        row[0] = int(i);
        int rowLeast = row[0];
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            row[j] = std::min({ above + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1) });
            diagonal = above;
            rowLeast = std::min(rowLeast, row[j]);
        }
        // Every later row only grows from this one's least value.
        if (bound >= 0 && rowLeast > bound)
            return bound + 1;
    }
    return row[b.size()];
}

int wordDistance(QStringView englishA, QStringView englishB)
{
    const QStringList wordsA = matchWords(matchKey(englishA));
    const QStringList wordsB = matchWords(matchKey(englishB));
    // Numbered words: equal words get the same number.
    QHash<QString, int> numbers;
    // Both texts must go through the one hash: "save the file" becomes 0 1 2, and "save this file"
    // then 0 3 2.
    const auto numbered = [&](const QStringList &words) {
        std::vector<int> list;
        list.reserve(words.size());
        for (const QString &word : words) {
            auto it = numbers.constFind(word);
            if (it == numbers.cend())
                it = numbers.insert(word, int(numbers.size()));
            list.push_back(it.value());
        }
        return list;
    };
    const std::vector<int> a = numbered(wordsA);
    const std::vector<int> b = numbered(wordsB);
    return editDistance(a, b);
}

int similarityPercent(int distance, qsizetype wordsA, qsizetype wordsB)
{
    const qsizetype words = std::max(wordsA, wordsB);
    if (words == 0)
        return distance == 0 ? 99 : 0;
    const int percent = int(std::lround(100.0 * (1.0 - double(distance) / double(words))));
    // One word of 300 gives 99.67, which rounds to 100; the clamp brings it back to 99.
    return std::clamp(percent, 0, 99);
}

int matchPercent(QStringView englishA, QStringView englishB)
{
    const QString keyA = matchKey(englishA);
    const QString keyB = matchKey(englishB);
    if (keyA == keyB)
        return 100;
    // Different keys can hold the same words: "save..." and "save ..." are at distance 0, yet come
    // out as 99.
    return similarityPercent(wordDistance(englishA, englishB), matchWords(keyA).size(), matchWords(keyB).size());
}

} // namespace orva
