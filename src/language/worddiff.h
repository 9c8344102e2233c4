#pragma once

#include <QList>
#include <QString>

namespace orva {

// What became of one text in another, word by word: the pieces both share,
// those only the first has and those only the second has, in the order they
// read. Words are runs of letters and digits, runs of spaces, the
// placeholder "!*!", and each other character alone. lngtool diff shows it,
// and so does the editor's Differences panel.
struct WordDiffPiece {
    enum class Kind { Same, Removed, Added };
    Kind kind;
    QString text;
    bool operator==(const WordDiffPiece &) const = default;
};

// The pieces of a into b; where both change at one place, what was removed
// comes before what was added. Empty for two empty texts.
QList<WordDiffPiece> wordDiff(const QString &a, const QString &b);

// The pieces as git's --word-diff=plain writes them: "[-removed-]{+added+}".
QString wordDiffText(const QList<WordDiffPiece> &pieces);

} // namespace orva
