#pragma once

#include "language/languagerecord.h"

#include <QList>
#include <QString>

#include <cstddef>

namespace orva {

// Two files hold the same language (an older release beside the new one, a
// copy under another name) when at least kSameLanguagePercent of the entries
// both have translated hold the same text in both. Fewer than
// kSameLanguageLeastCommon such entries tell nothing: two files that have
// hardly begun are not one language for that.
inline constexpr int kSameLanguagePercent = 90;
inline constexpr int kSameLanguageLeastCommon = 20;

struct Likeness {
    int common = 0; // entries to translate that both files have translated
    int alike = 0; // of those, the entries whose texts are the same
    bool isSameLanguage() const
    {
        return common >= kSameLanguageLeastCommon && 100 * alike >= kSameLanguagePercent * common;
    }
    bool operator==(const Likeness &) const = default;
};

// A record's translated texts (isTranslated), read once, entry by entry to
// translate of the standard record: what files are compared by to tell the
// same language.
class TranslatedTexts {
public:
    TranslatedTexts() = default;
    TranslatedTexts(const LanguageRecord &record, const LanguageRecord &standard);

    int translated() const { return m_translated; }

private:
    friend Likeness likeness(const TranslatedTexts &a, const TranslatedTexts &b);

    struct Text {
        bool translated = false;
        std::size_t hash = 0; // compared first: texts of two languages rarely share one
        QString text;
    };
    QList<Text> m_texts;
    int m_translated = 0;
};

Likeness likeness(const TranslatedTexts &a, const TranslatedTexts &b);
Likeness likeness(const LanguageRecord &a, const LanguageRecord &b, const LanguageRecord &standard);

// Where one of several files stands among the others: the earlier file
// whose language it repeats (-1 when none, and always for the first of a
// language), and how alike the two are.
struct SameLanguage {
    int as = -1;
    Likeness likeness;
    bool operator==(const SameLanguage &) const = default;
};

// Each file in turn is compared with the earlier files that repeat no
// language, first to last, and takes the first one that holds its language:
// so every language has one file that stands for it, the first given. A
// null entry (a file that does not read, or that takes no part) repeats
// none and is repeated by none.
QList<SameLanguage> findSameLanguages(const QList<const TranslatedTexts *> &texts);
QList<SameLanguage> findSameLanguages(const QList<const LanguageRecord *> &records, const LanguageRecord &standard);

// For checkAcross: the index each record's language is repeated from, -1
// for a record that stands for its language.
QList<int> sameLanguageIndexes(const QList<SameLanguage> &found);

} // namespace orva
