/*
 * Tests whether a text contains a pattern regardless of case, under a locale's rules. The pattern
 * is folded once; each searched text is folded through a per-character table built in advance, or
 * by the locale as a whole when some character lies outside the table.
 */
#include "casefold.h"

#include <algorithm>

namespace orva {

// Going through upper case first makes "ß" and "SS" both "ss".
QString caseFolded(const QLocale &locale, const QString &text)
{
    return locale.toLower(locale.toUpper(text));
}

CaseFoldTable::CaseFoldTable(const QLocale &locale)
{
    const auto fill = [&](char16_t first, char16_t end) {
        for (char16_t c = first; c < end; ++c) {
            const QString folded = caseFolded(locale, QString(QChar(c)));
            // A fold equal to the marker itself also goes to the map, so kLonger in a slot is
            // unambiguous.
            if (folded.size() == 1 && folded.at(0).unicode() != kLonger) {
                m_single[slot(c)] = folded.at(0).unicode();
            } else {
                m_single[slot(c)] = kLonger;
                m_longer.insert(c, folded);
            }
        }
    };
    fill(0, char16_t(kLatinEnd));
    fill(kPunctuationBegin, kPunctuationEnd);
}

bool CaseFoldTable::fold(QStringView text, QString &out) const
{
    // Most folds are one character long: the text's own length is room for
    // them, and the rare longer ones make more.
    out.resize(text.size());
    char16_t *to = reinterpret_cast<char16_t *>(out.data());
    qsizetype length = 0;
    for (const QChar ch : text) {
        const qsizetype at = slot(ch.unicode());
        // Leaves out partly filled; the caller must discard it.
        if (at < 0)
            return false;
        const char16_t single = m_single[at];
        if (single != kLonger) {
            // An earlier longer fold may have used up the room: with two characters, the first
            // folding to two, the second grows out to 4.
            if (length == out.size()) {
                out.resize(length * 2);
                to = reinterpret_cast<char16_t *>(out.data());
            }
            to[length++] = single;
            continue;
        }
        const QString &longer = *m_longer.constFind(ch.unicode());
        if (length + longer.size() > out.size()) {
            out.resize(std::max(length + longer.size(), out.size() * 2));
            to = reinterpret_cast<char16_t *>(out.data());
        }
        for (const QChar c : longer)
            to[length++] = c.unicode();
    }
    out.resize(length);
    return true;
}

FoldedSearch::FoldedSearch(const QLocale &locale, const QString &pattern)
    : m_locale(locale)
    , m_pattern(caseFolded(locale, pattern))
    , m_table(locale)
{
}

bool FoldedSearch::isIn(const QString &text)
{
    // m_folded is overwritten by each call, so concurrent calls on one object would clash.
    if (m_table.fold(text, m_folded))
        return m_folded.contains(m_pattern);
    return caseFolded(m_locale, text).contains(m_pattern);
}

} // namespace orva
