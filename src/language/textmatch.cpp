/*
 * Finds a pattern in a text and replaces the places found. When ampersands are ignored, the search
 * runs on a stripped copy and each hit is mapped back, so a match always counts positions in the
 * text as written. Matches come out in ascending order without overlap, and replaceMatches depends
 * on that.
 */
#include "textmatch.h"

namespace orva {

namespace {

// The text with its accelerator marks taken out, and the span of the text as
// written that each character left stands for ("&&" is two characters long).
struct Stripped {
    QString text;
    QList<qsizetype> begin;
    QList<qsizetype> end;
};

// "A&&B&C" gives the text "A&BC" with begin 0, 1, 3, 5 and end 1, 3, 4, 6. The three lists stay
// equally long.
Stripped stripAccelerators(const QString &text)
{
    Stripped out;
    out.text.reserve(text.size());
    out.begin.reserve(text.size());
    out.end.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&') {
            // "&&" is one literal ampersand; a single "&" is a mark.
            if (i + 1 < text.size() && text.at(i + 1) == u'&') {
                out.text.append(u'&');
                out.begin.append(i);
                out.end.append(i + 2);
                ++i;
            }
            continue;
        }
        out.text.append(text.at(i));
        out.begin.append(i);
        out.end.append(i + 1);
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
    // The pattern "&" strips to nothing. An empty needle would be found at the same place again
    // and again, and the loop below would never end.
    if (needle.isEmpty())
        return matches;

    const Qt::CaseSensitivity cs = options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = compared.text.indexOf(needle, from, cs);
        if (at < 0)
            break;
        const qsizetype end = at + needle.size();
        if (options.wholeWords && !standsAlone(compared.text, at, end)) {
            // Moves on by one character only, since an overlapping hit may still stand alone: "a
            // a" in "ba a a" is refused at 1 and accepted at 3.
            from = at + 1;
            continue;
        }
        if (options.ignoreAmpersand) {
            const qsizetype start = compared.begin.at(at);
            // Marks inside the match belong to it, a mark before it does not: "Save" is 0 with
            // length 5 in "Sa&ve", but 1 with length 4 in "&Save".
            matches.append({ start, compared.end.at(end - 1) - start });
        } else {
            matches.append({ at, needle.size() });
        }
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
