#include "textmatch.h"

#include "casefold.h"

#include "language/accesskey.h"

#include <QLocale>

#include <memory>

namespace orva {

namespace {

// The text as compared, and the span of the text as written that each of
// its characters stands for ("&&" is two characters long, ß folds to two
// characters of one span). Without spans each character stands for itself.
struct Stripped {
    QString text;
    QList<qsizetype> begin;
    QList<qsizetype> end;

    qsizetype beginAt(qsizetype i) const { return begin.isEmpty() ? i : begin.at(i); }
    qsizetype endAt(qsizetype i) const { return end.isEmpty() ? i + 1 : end.at(i); }
};

Stripped stripAccelerators(const QString &text)
{
    Stripped out;
    out.text = shownText(text, out.begin, out.end);
    return out;
}

// The table of the locale in force, built again only when that changes.
const CaseFoldTable &foldTable()
{
    thread_local QString name;
    thread_local std::unique_ptr<CaseFoldTable> table;
    const QLocale locale;
    if (!table || name != locale.bcp47Name()) {
        table = std::make_unique<CaseFoldTable>(locale);
        name = locale.bcp47Name();
    }
    return *table;
}

// Whether the text folded holds the folded pattern at all: most texts do
// not, and need no mapping back to the text as written.
bool foldedContains(const QString &text, const QString &needle)
{
    thread_local QString buffer;
    if (!foldTable().fold(text, buffer))
        buffer = caseFolded(QLocale(), text);
    return buffer.contains(needle);
}

// The compared text folded as Search folds case, each character on its own,
// every folded character standing for the span its character stood for.
Stripped folded(const Stripped &in)
{
    const QLocale locale;
    const CaseFoldTable &table = foldTable();
    Stripped out;
    out.text.reserve(in.text.size());
    out.begin.reserve(in.text.size());
    out.end.reserve(in.text.size());
    QString one;
    for (qsizetype i = 0; i < in.text.size(); ++i) {
        const qsizetype length = in.text.at(i).isHighSurrogate() && i + 1 < in.text.size() ? 2 : 1;
        const QStringView character = QStringView(in.text).sliced(i, length);
        if (!table.fold(character, one))
            one = caseFolded(locale, character.toString());
        const qsizetype begin = in.beginAt(i);
        const qsizetype end = in.endAt(i + length - 1);
        for (QChar c : std::as_const(one)) {
            out.text.append(c);
            out.begin.append(begin);
            out.end.append(end);
        }
        i += length - 1;
    }
    return out;
}

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c.isMark();
}

bool standsAlone(const QString &text, qsizetype start, qsizetype end)
{
    return (start == 0 || !isWordCharacter(text.at(start - 1)))
        && (end == text.size() || !isWordCharacter(text.at(end)));
}

} // namespace

QList<TextMatch> findMatches(const QString &text, const QString &pattern, const MatchOptions &options)
{
    QList<TextMatch> matches;
    Stripped compared;
    QString needle = pattern;
    if (options.ignoreAmpersand) {
        compared = stripAccelerators(text);
        needle = stripAccelerators(pattern).text;
    } else {
        compared.text = text;
    }
    if (needle.isEmpty())
        return matches;
    // Upper and lower case alike as Search has them: ß matches SS.
    if (!options.matchCase) {
        needle = caseFolded(QLocale(), needle);
        if (!foldedContains(compared.text, needle))
            return matches;
        compared = folded(compared);
    }

    qsizetype from = 0;
    while (true) {
        const qsizetype at = compared.text.indexOf(needle, from);
        if (at < 0)
            break;
        const qsizetype end = at + needle.size();
        // A match that begins or ends inside what one character folded to
        // (the "s" of the "ss" of ß) cannot be replaced on its own.
        const bool whole = (at == 0 || compared.beginAt(at) != compared.beginAt(at - 1))
            && (end == compared.text.size() || compared.endAt(end) != compared.endAt(end - 1));
        if (!whole || (options.wholeWords && !standsAlone(compared.text, at, end))) {
            from = at + 1;
            continue;
        }
        const qsizetype start = compared.beginAt(at);
        matches.append({ start, compared.endAt(end - 1) - start });
        from = end;
    }
    return matches;
}

QString replaceMatches(const QString &text, const QList<TextMatch> &matches, const QString &replacement)
{
    QString out = text;
    // From the back, so that the places before each replacement hold.
    for (qsizetype i = matches.size() - 1; i >= 0; --i)
        out.replace(matches.at(i).start, matches.at(i).length, replacement);
    return out;
}

} // namespace orva
