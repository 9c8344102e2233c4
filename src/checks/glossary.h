#pragma once

#include "checks.h"

#include <QHash>
#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

namespace orva {

// The names of the glossary's findings.
inline constexpr QLatin1StringView kCheckTerm("term");
inline constexpr QLatin1StringView kCheckForbiddenTerm("forbidden-term");

// How the glossary wants an English term translated: as its translation
// (preferred), never as it (forbidden), or left as the English
// (do not translate).
enum class TermStatus { Preferred, Forbidden, DoNotTranslate };

// "preferred", "forbidden", "do-not-translate", as the glossary files and
// the glossary dialog name them.
QString termStatusName(TermStatus status);
// The status of a name, case and blanks at either end aside; an empty name
// is preferred. nullopt for a name that is none.
std::optional<TermStatus> termStatusFrom(QStringView name);

// One term of a language's glossary.
struct GlossaryTerm {
    QString english;
    QString translation;
    TermStatus status = TermStatus::Preferred;
    QString note;
    bool operator==(const GlossaryTerm &) const = default;
};

// Where a term stands in a text: a word that begins with it, case and access
// keys ignored ("Invoice" in "&Invoices", "rechnung" in "Rechnungen"). A
// term of several words is found where its words follow each other so. Each
// place is given in the text as written, from the first character of the
// term to past its last.
struct TermPlace {
    qsizetype begin = 0;
    qsizetype end = 0;
    bool operator==(const TermPlace &) const = default;
};
QList<TermPlace> termPlaces(QStringView text, QStringView term);
bool containsTerm(QStringView text, QStringView term);

// The terms of a glossary ready for the checks "term" and "forbidden-term"
// on translated texts (as translated.h says) only:
// - term: the English has a term, the text has none of its preferred
//   translations (for a term not to translate, the English term itself);
// - forbidden-term: the text has a forbidden translation of a term of its
//   English.
// Terms are found by the first word of their English, so a glossary of
// thousands of terms costs a text a few look-ups a word.
class GlossaryCheck {
public:
    explicit GlossaryCheck(QList<GlossaryTerm> terms);

    const QList<GlossaryTerm> &terms() const { return m_terms; }
    // The terms whose English the text has, in the order of the glossary,
    // each once.
    QList<int> termsIn(QStringView english) const;
    // Where in the English the terms stand, with the term found at each.
    struct Found {
        TermPlace place;
        int term;
    };
    QList<Found> placesIn(QStringView english) const;

    QString findTerm(const CheckInput &in) const;
    QString findForbidden(const CheckInput &in) const;

private:
    // The English terms, folded, by their first word.
    QList<GlossaryTerm> m_terms;
    QList<QString> m_folded;
    QHash<QString, QList<int>> m_byFirstWord;
};

// The checks "term" and "forbidden-term" of the glossary, warnings both, to
// put after the default checks (TextChecker takes any list).
QList<Check> glossaryChecks(std::shared_ptr<const GlossaryCheck> glossary);

} // namespace orva
