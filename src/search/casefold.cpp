/*
 * Makes texts comparable regardless of case and looks for a pattern in them. A FoldedSearch folds
 * its pattern once, when made; isIn() then folds each text through the table, and folds the whole
 * text under the locale when the table meets a character it does not cover. Both routes must give
 * the same fold, or a match would depend on what else the text holds.
 */
#include "casefold.h"

#include <algorithm>

namespace orva {

QString caseFolded(const QLocale &locale, const QString &text)
{
    // Lowering alone would keep ß apart from SS: ß goes up to "SS" and down to "ss".
    return locale.toLower(locale.toUpper(text));
}

CaseFoldTable::CaseFoldTable(const QLocale &locale)
    : m_single(0x10000, kNotCovered)
{
    const auto fill = [&](char16_t first, char16_t end) {
        for (char16_t c = first; c < end; ++c) {
            const QString folded = caseFolded(locale, QString(QChar(c)));
            if (folded.size() == 1 && folded.at(0).unicode() < kNotCovered) {
                m_single[c] = folded.at(0).unicode();
            } else {
                // fold() relies on this pairing: a slot marked kLonger has its entry in m_longer.
                m_single[c] = kLonger;
                m_longer.insert(c, folded);
            }
        }
    };
    fill(0, 0x250); // Latin
    fill(0x2000, 0x20D0); // punctuation and currency signs
}

bool CaseFoldTable::fold(QStringView text, QString &out) const
{
    // Most folds are one character long: the text's own length is room for
    // them, and the rare longer ones make more.
    out.resize(text.size());
    char16_t *to = reinterpret_cast<char16_t *>(out.data());
    qsizetype length = 0;
    const char16_t *const table = m_single.data();
    const char16_t *from = text.utf16();
    const char16_t *const end = from + text.size();
    for (; from != end; ++from) {
        const char16_t single = table[*from];
        if (single < kNotCovered) {
            if (length == out.size()) {
                // An empty text never gets here, so length is at least 1 and doubling makes room.
                // "ßa" starts with room for 2, fills it with "ss", grows to 4 for the "a" and is
                // cut to 3 at the end.
                out.resize(length * 2);
                to = reinterpret_cast<char16_t *>(out.data());
            }
            to[length++] = single;
            continue;
        }
        if (single == kNotCovered)
            return false;
        const QString &longer = *m_longer.constFind(*from);
        if (length + longer.size() > out.size()) {
            out.resize(std::max(length + longer.size(), out.size() * 2));
            // Resizing may move the characters, so the pointer is taken again.
            to = reinterpret_cast<char16_t *>(out.data());
        }
        for (const QChar part : longer)
            to[length++] = part.unicode();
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
    if (m_table.fold(text, m_folded))
        return m_folded.contains(m_pattern);
    return caseFolded(m_locale, text).contains(m_pattern);
}

} // namespace orva
