#pragma once

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <vector>

namespace orva {

// Upper- then lower-casing under the locale makes every case form of a
// letter the same, ß and SS included, and keeps the locale's own rules (a
// Turkish dotted and dotless i stay different letters).
QString caseFolded(const QLocale &locale, const QString &text);

// caseFolded() one character at a time, for the characters where that gives
// the same as folding the whole text: Latin letters (up to U+024F) and the
// punctuation and currency signs (U+2000 to U+20CF). None of them is a
// combining mark or Greek, the only things the casing rules look at
// neighbours for, so a text made of them folds to the folds of its
// characters put together, at the cost of a table look-up each.
class CaseFoldTable {
public:
    explicit CaseFoldTable(const QLocale &locale);

    // Writes the text's fold to out and returns true, or returns false when
    // the text holds a character the table does not cover (out is then
    // undefined). out keeps its capacity from one call to the next.
    bool fold(QStringView text, QString &out) const;

private:
    // Every UTF-16 code unit has a slot: its fold when that is one character,
    // or one of these marks.
    static constexpr char16_t kNotCovered = 0xFFFE;
    static constexpr char16_t kLonger = 0xFFFF;

    std::vector<char16_t> m_single;
    QHash<char16_t, QString> m_longer;
};

// Whether texts hold a pattern, compared as caseFolded() makes them: the
// answer is caseFolded(text).contains(caseFolded(pattern)) for every text,
// found through the table where it covers the text.
class FoldedSearch {
public:
    FoldedSearch(const QLocale &locale, const QString &pattern);

    const QString &foldedPattern() const { return m_pattern; }
    bool isIn(const QString &text);

private:
    QLocale m_locale;
    QString m_pattern;
    CaseFoldTable m_table;
    QString m_folded;
};

} // namespace orva
