/*
 * Cuts a text into the words to be spell-checked and puts an access key back into a replacement.
 * The cutting works on the text as shown, while begin and end lead each shown character back to
 * its place in the written text. A run of word characters is taken first, then trimmed at both
 * ends, then dropped if no letter is in it.
 */
#include "spellingwords.h"

#include "language/accesskey.h"
#include "language/languagerecord.h"

namespace orva {

namespace {

bool isApostrophe(QChar c)
{
    return c == u'\'' || c == u'\u2019';
}

bool isLetterOrDigit(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
}

} // namespace

QList<SpellingWord> spellingWords(QStringView text, QStringView wordCharacters)
{
    QList<qsizetype> begin;
    QList<qsizetype> end;
    // Three blanks for three characters: the length must stay the same, or begin and end would no
    // longer fit shown.
    QString shown = shownText(text, begin, end);
    // The placeholder is the application's, not a word nor part of one.
    for (qsizetype at = shown.indexOf(kPlaceholder); at >= 0; at = shown.indexOf(kPlaceholder, at + 3))
        shown.replace(at, 3, QStringLiteral("   "));

    const bool dotIsWordCharacter = wordCharacters.contains(u'.');
    auto isJoining = [&](QChar c) {
        return isApostrophe(c) || (wordCharacters.contains(c) && !isLetterOrDigit(c));
    };
    auto isWordCharacter = [&](QChar c) { return isLetterOrDigit(c) || isJoining(c); };

    QList<SpellingWord> words;
    const qsizetype size = shown.size();
    qsizetype i = 0;
    while (i < size) {
        if (!isWordCharacter(shown[i])) {
            ++i;
            continue;
        }
        qsizetype first = i;
        while (i < size && isWordCharacter(shown[i]))
            ++i;
        qsizetype last = i; // one past
        while (first < last && !isLetterOrDigit(shown[first]))
            ++first;
        // Trailing dots stay where the dictionary knows abbreviations.
        qsizetype kept = last;
        // With "." a word character, "'usw.'" is the run 0 to 6: first moves to 1, kept falls to 4
        // and the dot takes it to 5, leaving "usw.".
        while (kept > first && !isLetterOrDigit(shown[kept - 1]))
            --kept;
        if (dotIsWordCharacter)
            while (kept < last && shown[kept] == u'.')
                ++kept;
        last = kept;
        // The run held joining characters alone; i is already past it.
        if (first == last)
            continue;
        const QStringView word = QStringView(shown).mid(first, last - first);
        if (std::none_of(word.begin(), word.end(), [](QChar c) { return c.isLetter(); }))
            continue;
        // The end comes from the last character kept, since last itself may be one past the lists.
        words.append({ word.toString(), begin[first], end[last - 1] });
    }
    return words;
}

QString withAccessKeyOf(QStringView written, const QString &replacement)
{
    const qsizetype key = accessKeyPosition(written);
    // Negative means no access key; a key at 5 is dropped for a replacement of 5 characters.
    if (key < 0 || key >= replacement.size())
        return replacement;
    return replacement.left(key) + u'&' + replacement.mid(key);
}

} // namespace orva
