#include "glossary.h"

#include "language/accesskey.h"
#include "language/translated.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

namespace orva {

namespace {

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber();
}

// A text as the terms are looked for in it: access keys out ("&&" as "&"),
// each character folded on its own so that every folded character stands
// for one shown one, and where each shown character is in the text.
struct Folded {
    QString text;
    QList<qsizetype> begin;
    QList<qsizetype> end;
};

Folded folded(QStringView text)
{
    Folded result;
    result.text = shownText(text, result.begin, result.end);
    for (QChar &c : result.text)
        c = c.toCaseFolded();
    return result;
}

// A term as written in a glossary: an "&" before a letter marks an access
// key, as in a text; one before anything else ("Terms & Conditions") is
// the ampersand itself, which a person writes so in a glossary.
QString foldedTerm(QStringView term)
{
    bool marksKey = false;
    for (qsizetype i = 0; i + 1 < term.size() && !marksKey; ++i)
        marksKey = term[i] == u'&' && (term[i + 1] == u'&' || isWordCharacter(term[i + 1]));
    QString text = marksKey ? folded(term).text : term.toString();
    for (QChar &c : text)
        c = c.toCaseFolded();
    return text.trimmed();
}

// The word of the folded text that starts at the position.
QStringView wordAt(QStringView text, qsizetype at)
{
    qsizetype end = at;
    while (end < text.size() && isWordCharacter(text[end]))
        ++end;
    return text.sliced(at, end - at);
}

bool isWordStart(QStringView text, qsizetype at)
{
    return at == 0 || !isWordCharacter(text[at - 1]);
}

QString quotedTerm(const QString &text)
{
    return QStringLiteral("\"%1\"").arg(text);
}

QString quotedTerms(const QStringList &texts)
{
    QStringList quotedTexts;
    for (const QString &text : texts)
        quotedTexts.append(quotedTerm(text));
    return quotedTexts.join(QStringLiteral(", "));
}

} // namespace

QString termStatusName(TermStatus status)
{
    switch (status) {
    case TermStatus::Preferred:
        return QStringLiteral("preferred");
    case TermStatus::Forbidden:
        return QStringLiteral("forbidden");
    case TermStatus::DoNotTranslate:
        return QStringLiteral("do-not-translate");
    }
    return {};
}

std::optional<TermStatus> termStatusFrom(QStringView name)
{
    name = name.trimmed();
    if (name.isEmpty())
        return TermStatus::Preferred;
    for (TermStatus status : { TermStatus::Preferred, TermStatus::Forbidden, TermStatus::DoNotTranslate }) {
        if (name.compare(termStatusName(status), Qt::CaseInsensitive) == 0)
            return status;
    }
    return std::nullopt;
}

QList<TermPlace> termPlaces(QStringView text, QStringView term)
{
    QList<TermPlace> places;
    const QString termText = foldedTerm(term);
    if (termText.isEmpty())
        return places;
    const Folded in = folded(text);
    for (qsizetype at = in.text.indexOf(termText); at >= 0; at = in.text.indexOf(termText, at + 1)) {
        if (isWordStart(in.text, at))
            places.append({ in.begin[at], in.end[at + termText.size() - 1] });
    }
    return places;
}

bool containsTerm(QStringView text, QStringView term)
{
    return !termPlaces(text, term).isEmpty();
}

GlossaryCheck::GlossaryCheck(QList<GlossaryTerm> terms)
    : m_terms(std::move(terms))
{
    m_folded.reserve(m_terms.size());
    for (qsizetype i = 0; i < m_terms.size(); ++i) {
        QString english = foldedTerm(m_terms[i].english);
        // A term that begins with no letter is looked for at every word.
        const qsizetype first = std::find_if(english.cbegin(), english.cend(), [](QChar c) {
            return !isWordCharacter(c);
        }) - english.cbegin();
        if (!english.isEmpty())
            m_byFirstWord[english.left(first)].append(int(i));
        m_folded.append(std::move(english));
    }
}

QList<GlossaryCheck::Found> GlossaryCheck::placesIn(QStringView english) const
{
    QList<Found> found;
    if (m_byFirstWord.isEmpty())
        return found;
    const Folded in = folded(english);
    const QStringView text = in.text;
    const QList<int> loose = m_byFirstWord.value(QString());
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (!isWordStart(text, at))
            continue;
        const QStringView word = wordAt(text, at);
        QList<int> candidates = loose;
        for (qsizetype length = 1; length <= word.size(); ++length) {
            const auto terms = m_byFirstWord.constFind(word.first(length).toString());
            if (terms != m_byFirstWord.constEnd())
                candidates += *terms;
        }
        for (int term : std::as_const(candidates)) {
            const QString &folded = m_folded[term];
            if (text.sliced(at).startsWith(folded))
                found.append({ { in.begin[at], in.end[at + folded.size() - 1] }, term });
        }
    }
    return found;
}

QList<int> GlossaryCheck::termsIn(QStringView english) const
{
    QList<int> terms;
    for (const Found &found : placesIn(english))
        terms.append(found.term);
    std::sort(terms.begin(), terms.end());
    terms.erase(std::unique(terms.begin(), terms.end()), terms.end());
    return terms;
}

QString GlossaryCheck::findTerm(const CheckInput &in) const
{
    if (in.text.isEmpty() || !isTranslated(in.text, in.standardText))
        return {};
    const QList<int> terms = termsIn(in.standardText);
    QStringList problems;
    QSet<QString> told;
    for (int term : terms) {
        if (m_terms[term].status == TermStatus::Forbidden || told.contains(m_folded[term]))
            continue;
        told.insert(m_folded[term]);
        // Every term of the same English that says how to translate it.
        QStringList wanted;
        bool keep = false;
        for (int other : terms) {
            if (m_folded[other] != m_folded[term])
                continue;
            if (m_terms[other].status == TermStatus::Preferred)
                wanted.append(m_terms[other].translation);
            else if (m_terms[other].status == TermStatus::DoNotTranslate)
                keep = true;
        }
        if (keep)
            wanted.append(m_terms[term].english);
        wanted.removeDuplicates();
        const bool has = std::any_of(wanted.cbegin(), wanted.cend(),
            [&](const QString &translation) { return containsTerm(in.text, translation); });
        if (has)
            continue;
        if (keep && wanted.size() == 1)
            problems.append(QStringLiteral("the English has %1, which the glossary keeps untranslated; the text does "
                                           "not have it")
                                .arg(quotedTerm(m_terms[term].english)));
        else
            problems.append(QStringLiteral("the English has %1, the text has none of its translations %2")
                                .arg(quotedTerm(m_terms[term].english), quotedTerms(wanted)));
    }
    return problems.isEmpty() ? QString() : problems.join(QStringLiteral("; "));
}

QString GlossaryCheck::findForbidden(const CheckInput &in) const
{
    if (in.text.isEmpty() || !isTranslated(in.text, in.standardText))
        return {};
    QStringList problems;
    for (int term : termsIn(in.standardText)) {
        const GlossaryTerm &t = m_terms[term];
        if (t.status != TermStatus::Forbidden || !containsTerm(in.text, t.translation))
            continue;
        QString problem = QStringLiteral("the text has %1, which the glossary forbids for %2")
                              .arg(quotedTerm(t.translation), quotedTerm(t.english));
        if (!t.note.isEmpty())
            problem += QStringLiteral(" (%1)").arg(t.note);
        problems.append(problem);
    }
    problems.removeDuplicates();
    return problems.isEmpty() ? QString() : problems.join(QStringLiteral("; "));
}

QList<Check> glossaryChecks(std::shared_ptr<const GlossaryCheck> glossary)
{
    return {
        { kCheckTerm, true, false, [glossary](const CheckInput &in) { return glossary->findTerm(in); } },
        { kCheckForbiddenTerm, true, false, [glossary](const CheckInput &in) { return glossary->findForbidden(in); } },
    };
}

} // namespace orva
