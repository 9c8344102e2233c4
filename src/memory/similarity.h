#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <span>

namespace orva {

// How alike two standard English texts are, for the suggestions the editor
// offers while a text is translated.

// The English as matching sees it: access keys read out ("Sa&ve" is "Save",
// "&&" one "&"), every run of white space (a CR LF line break included) one
// space, no space at either end, case folded ("STRASSE" and "Straße" are
// one). Two texts with the same key are a 100 % match, offered first; yet
// "SAVE" or "Save\r\nAll" may want another translation than "Save" or
// "Save All", so only an exact match (exactnessOf) is taken unseen.
QString matchKey(QStringView english);

// How exactly a segment's English is the English looked up: the very same
// text; the same text once the access keys are read out (shownText: "Sa&ve"
// and "&Save", where the key goes is the translator's to decide anyway);
// or only alike (case, spacing, line breaks, other words). The first two are
// exact matches, which Fill Exact Matches takes; among suggestions of one
// percentage the more exact rank first.
enum class Exactness { Identical, AccessKeyAside, Alike };
Exactness exactnessOf(QStringView looked, QStringView found);

// The words of a key: runs of letters and digits (with their combining
// marks); "!*!" is one word; every other character but a space is a word of
// its own (".", ":", "%").
QStringList matchWords(QStringView key);

// The fewest words to insert, delete or replace to turn one sequence into the
// other (Levenshtein over words). With a bound, any distance above it may be
// given as bound + 1, which is quicker to find.
int editDistance(std::span<const int> a, std::span<const int> b, int bound = -1);

// The same for two English texts, over the words of their keys.
int wordDistance(QStringView englishA, QStringView englishB);

// The percentage for a distance between texts of so many words:
// round(100 * (1 - distance / the larger count)), at most 99, at least 0.
// Only texts with the same key are 100; see matchPercent.
int similarityPercent(int distance, qsizetype wordsA, qsizetype wordsB);

// 100 for texts with the same key, else similarityPercent of their word
// distance: "Save the file" and "Save this file" are 67, "Save" and "Sa&ve"
// 100, "Save" and "SAVE" 100.
int matchPercent(QStringView englishA, QStringView englishB);

} // namespace orva
