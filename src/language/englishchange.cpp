#include "englishchange.h"

#include "accesskey.h"

namespace orva {

namespace {

bool isEndSpace(QChar c)
{
    // A line break is no space at an end: it is a line of its own.
    return c == u' ' || c == u'\t' || c == QChar::Nbsp;
}

// Punctuation at an end: "&" marks a key, and the "*" of the placeholder
// "!*!" is no ending either.
bool isEndPunctuation(QChar c)
{
    return c.isPunct() && c != u'&' && c != u'*';
}

qsizetype leadingRun(const QString &text, bool (*in)(QChar))
{
    qsizetype n = 0;
    while (n < text.size() && in(text.at(n)))
        ++n;
    return n;
}

qsizetype trailingRun(const QString &text, bool (*in)(QChar), qsizetype from = 0)
{
    qsizetype n = 0;
    while (n < text.size() - from && in(text.at(text.size() - 1 - n)))
        ++n;
    return n;
}

std::optional<QString> changed(const QString &text, const QString &result)
{
    return result == text ? std::nullopt : std::optional<QString>(result);
}

std::optional<QString> sameSpaces(const QString &before, const QString &after, const QString &text)
{
    const qsizetype lead = leadingRun(before, isEndSpace);
    const qsizetype trail = trailingRun(before, isEndSpace, lead);
    const qsizetype newLead = leadingRun(after, isEndSpace);
    const qsizetype newTrail = trailingRun(after, isEndSpace, newLead);
    const qsizetype textLead = leadingRun(text, isEndSpace);
    const qsizetype textTrail = trailingRun(text, isEndSpace, textLead);
    QString result = text.mid(textLead, text.size() - textLead - textTrail);
    // Each end changes only where it is as the English's was.
    const QString beforeLead = before.left(lead);
    const QString beforeTrail = before.right(trail);
    const QString afterLead = after.left(newLead);
    const QString afterTrail = after.right(newTrail);
    if (beforeLead != afterLead && text.left(textLead) != beforeLead)
        return std::nullopt;
    if (beforeTrail != afterTrail && text.right(textTrail) != beforeTrail)
        return std::nullopt;
    result.prepend(beforeLead != afterLead ? afterLead : text.left(textLead));
    result.append(beforeTrail != afterTrail ? afterTrail : text.right(textTrail));
    return changed(text, result);
}

std::optional<QString> sameAccessKey(const QString &before, const QString &after, const QString &text)
{
    const qsizetype was = accessKeyPosition(before);
    const qsizetype now = accessKeyPosition(after);
    const qsizetype has = accessKeyPosition(text);
    if (now < 0)
        return has >= 0 ? changed(text, withAccessKeyAt(text, -1)) : std::nullopt;
    // Added to a text without a key, moved in a text with one.
    if ((was < 0) != (has < 0))
        return std::nullopt;
    const QChar key = shownText(after).at(now);
    if (!key.isLetterOrNumber())
        return std::nullopt;
    const QString shown = shownText(text);
    qsizetype at = shown.indexOf(key);
    if (at < 0)
        at = shown.indexOf(key, 0, Qt::CaseInsensitive);
    if (at < 0)
        return std::nullopt;
    return changed(text, withAccessKeyAt(text, at));
}

qsizetype firstLetter(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isLetter())
            return i;
    }
    return -1;
}

std::optional<QString> sameCase(const QString &before, const QString &after, const QString &text)
{
    const qsizetype first = firstLetter(before);
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (before.at(i) != after.at(i) && i != first)
            return std::nullopt; // more than the first letter
    }
    const qsizetype letter = firstLetter(text);
    if (letter < 0)
        return std::nullopt;
    QString result = text;
    result[letter] = after.at(first).isUpper() ? text.at(letter).toUpper() : text.at(letter).toLower();
    return changed(text, result);
}

std::optional<QString> samePunctuation(const QString &before, const QString &after, const QString &text)
{
    const QString wasEnd = before.right(trailingRun(before, isEndPunctuation));
    const QString nowEnd = after.right(trailingRun(after, isEndPunctuation));
    const QString textEnd = text.right(trailingRun(text, isEndPunctuation));
    if (textEnd != wasEnd)
        return std::nullopt;
    return changed(text, text.left(text.size() - textEnd.size()) + nowEnd);
}

QString withoutEnds(const QString &text, bool (*in)(QChar), bool leading)
{
    const qsizetype lead = leading ? leadingRun(text, in) : 0;
    return text.mid(lead, text.size() - lead - trailingRun(text, in, lead));
}

} // namespace

std::optional<SameChange> sameChangeFor(const QString &before, const QString &after, const QString &translation)
{
    if (before == after)
        return std::nullopt;
    if (withoutEnds(before, isEndSpace, true) == withoutEnds(after, isEndSpace, true))
        return SameChange { EnglishFormChange::Spaces, sameSpaces(before, after, translation) };
    if (shownText(before) == shownText(after))
        return SameChange { EnglishFormChange::AccessKey, sameAccessKey(before, after, translation) };
    if (before.size() == after.size() && before.compare(after, Qt::CaseInsensitive) == 0)
        return SameChange { EnglishFormChange::Case, sameCase(before, after, translation) };
    if (withoutEnds(before, isEndPunctuation, false) == withoutEnds(after, isEndPunctuation, false))
        return SameChange { EnglishFormChange::Punctuation, samePunctuation(before, after, translation) };
    return std::nullopt;
}

} // namespace orva
