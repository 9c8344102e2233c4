#pragma once

#include <QList>
#include <QString>

namespace orva {

struct MatchOptions {
    bool matchCase = false;
    // Accelerator marks take no part in the comparison, in the text or the
    // pattern: "Save" matches "Sa&ve"; "&&", a literal ampersand, is one "&"
    // on both sides.
    bool ignoreAmpersand = false;
    // A match may not continue a word at either end.
    bool wholeWords = false;
};

// A match's place in the text as written, accelerator marks included.
struct TextMatch {
    qsizetype start = 0;
    qsizetype length = 0;
    bool operator==(const TextMatch &) const = default;
};

// Every match of pattern in text, left to right, none overlapping. An empty
// pattern (or one that is only accelerator marks, when they are ignored)
// matches nothing. A mark just before a match stays outside it, so replacing
// "File" in "&File" keeps the mark in front of the new text.
QList<TextMatch> findMatches(const QString &text, const QString &pattern, const MatchOptions &options);

// The text with each match replaced, matches as findMatches gives them.
QString replaceMatches(const QString &text, const QList<TextMatch> &matches, const QString &replacement);

} // namespace orva
