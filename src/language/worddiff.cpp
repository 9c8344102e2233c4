#include "worddiff.h"

#include "languagerecord.h"

#include <QStringView>

#include <vector>

namespace orva {

namespace {

// A longest common subsequence takes a table of both word counts; past this
// many cells the changed middle is shown as removed and added whole, which
// is still true, only coarser. Qt has no diff of its own to call.
constexpr qsizetype kMostCells = 4'000'000;

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
}

QList<QStringView> words(QStringView text)
{
    QList<QStringView> list;
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype end = i + 1;
        if (text.mid(i).startsWith(kPlaceholder)) {
            end = i + kPlaceholder.size();
        } else if (isWordChar(text[i])) {
            while (end < text.size() && isWordChar(text[end]))
                ++end;
        } else if (text[i] == u' ' || text[i] == u'\t') {
            while (end < text.size() && (text[end] == u' ' || text[end] == u'\t'))
                ++end;
        } else if (text[i].isHighSurrogate() && end < text.size() && text[end].isLowSurrogate()) {
            ++end;
        }
        list.append(text.mid(i, end - i));
        i = end;
    }
    return list;
}

void append(QList<WordDiffPiece> &pieces, WordDiffPiece::Kind kind, QStringView text)
{
    if (text.isEmpty())
        return;
    if (!pieces.isEmpty() && pieces.last().kind == kind)
        pieces.last().text += text;
    else
        pieces.append({ kind, text.toString() });
}

// The middle where a and b differ, as removed and added pieces in reading
// order: what was removed of a change before what was added.
void diffMiddle(QList<WordDiffPiece> &pieces, const QList<QStringView> &a, const QList<QStringView> &b)
{
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    const auto wholeChange = [&] {
        for (QStringView word : a)
            append(pieces, WordDiffPiece::Kind::Removed, word);
        for (QStringView word : b)
            append(pieces, WordDiffPiece::Kind::Added, word);
    };
    if (n == 0 || m == 0 || (n + 1) * (m + 1) > kMostCells) {
        wholeChange();
        return;
    }
    // common[i][j]: the longest common run of words of a[i..] and b[j..].
    std::vector<quint32> common(std::size_t((n + 1) * (m + 1)), 0);
    const auto at = [&](qsizetype i, qsizetype j) -> quint32 & { return common[std::size_t(i * (m + 1) + j)]; };
    for (qsizetype i = n - 1; i >= 0; --i)
        for (qsizetype j = m - 1; j >= 0; --j)
            at(i, j) = a[i] == b[j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    qsizetype i = 0;
    qsizetype j = 0;
    QString removed;
    QString added;
    const auto flush = [&] {
        append(pieces, WordDiffPiece::Kind::Removed, removed);
        append(pieces, WordDiffPiece::Kind::Added, added);
        removed.clear();
        added.clear();
    };
    while (i < n || j < m) {
        if (i < n && j < m && a[i] == b[j]) {
            flush();
            append(pieces, WordDiffPiece::Kind::Same, a[i]);
            ++i;
            ++j;
        } else if (j < m && (i == n || at(i, j + 1) >= at(i + 1, j))) {
            added += b[j++];
        } else {
            removed += a[i++];
        }
    }
    flush();
}

} // namespace

QList<WordDiffPiece> wordDiff(const QString &a, const QString &b)
{
    const QList<QStringView> wordsA = words(a);
    const QList<QStringView> wordsB = words(b);
    qsizetype front = 0;
    while (front < wordsA.size() && front < wordsB.size() && wordsA[front] == wordsB[front])
        ++front;
    qsizetype back = 0;
    while (back < wordsA.size() - front && back < wordsB.size() - front
        && wordsA[wordsA.size() - 1 - back] == wordsB[wordsB.size() - 1 - back])
        ++back;

    QList<WordDiffPiece> pieces;
    for (qsizetype i = 0; i < front; ++i)
        append(pieces, WordDiffPiece::Kind::Same, wordsA[i]);
    diffMiddle(
        pieces, wordsA.mid(front, wordsA.size() - front - back), wordsB.mid(front, wordsB.size() - front - back));
    for (qsizetype i = wordsA.size() - back; i < wordsA.size(); ++i)
        append(pieces, WordDiffPiece::Kind::Same, wordsA[i]);
    return pieces;
}

QString wordDiffText(const QList<WordDiffPiece> &pieces)
{
    QString text;
    for (const WordDiffPiece &piece : pieces) {
        switch (piece.kind) {
        case WordDiffPiece::Kind::Same:
            text += piece.text;
            break;
        case WordDiffPiece::Kind::Removed:
            text += QStringLiteral("[-") + piece.text + QStringLiteral("-]");
            break;
        case WordDiffPiece::Kind::Added:
            text += QStringLiteral("{+") + piece.text + QStringLiteral("+}");
            break;
        }
    }
    return text;
}

} // namespace orva
