#include "accesskey.h"

namespace orva {

namespace {

// Calls shown(character, begin, end) for every character the text shows and
// mark() for every single "&".
template<typename Shown, typename Mark>
void readAmpersands(QStringView text, Shown shown, Mark mark)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            shown(text[i], i, i + 1);
        } else if (i + 1 < text.size() && text[i + 1] == u'&') {
            // Pairs are taken from the left, so "a&&&b" shows "a&", then has a mark at 3.
            shown(u'&', i, i + 2);
            ++i;
        } else {
            mark(i);
        }
    }
}

} // namespace

AccessKeys accessKeysOf(QStringView text)
{
    AccessKeys keys;
    readAmpersands(
        text,
        [&](QChar c, qsizetype, qsizetype) { keys.literal = keys.literal || c == u'&'; },
        [&](qsizetype at) {
            ++keys.marks;
            // Each mark overwrites this, so the last one decides: "&a&" ends true.
            keys.trailingMark = at + 1 == text.size();
        });
    // A literal "&" is shown as one, but so is nothing else: only "&&" counts.
    keys.literal = keys.literal && text.contains(u"&&");
    return keys;
}

qsizetype accessKeyPosition(QStringView text)
{
    qsizetype shown = 0;
    qsizetype key = -1;
    readAmpersands(
        text, [&](QChar, qsizetype, qsizetype) { ++shown; },
        [&](qsizetype at) {
            // The count so far is the index of the next shown character: 3 for "A&&B&C". Later
            // marks don't move it.
            if (key < 0 && at + 1 < text.size())
                key = shown;
        });
    return key;
}

QChar accessKeyCharacter(QStringView text)
{
    QChar key;
    bool marked = false;
    readAmpersands(
        text,
        [&](QChar c, qsizetype, qsizetype) {
            if (marked && key.isNull())
                key = c;
            marked = false;
        },
        [&](qsizetype) { marked = marked || key.isNull(); });
    return key.isNull() || key.isSpace() ? QChar() : key.toCaseFolded();
}

QString withAccessKeyAt(QStringView text, qsizetype position)
{
    QString moved;
    moved.reserve(text.size() + 1);
    qsizetype shown = 0;
    readAmpersands(
        text,
        [&](QChar, qsizetype begin, qsizetype end) {
            if (shown++ == position)
                moved.append(u'&');
            moved.append(text.mid(begin, end - begin));
        },
        [](qsizetype) {});
    return moved;
}

namespace {

// Where the text's closing "...", "…" or colon and the blanks after it begin.
qsizetype closingAt(QStringView text)
{
    qsizetype bodyEnd = text.size();
    while (bodyEnd > 0 && text[bodyEnd - 1].isSpace())
        --bodyEnd;
    for (QStringView closing :
        { QStringView(u"..."), QStringView(u"\u2026"), QStringView(u":"), QStringView(u"\uFF1A") }) {
        if (text.left(bodyEnd).endsWith(closing))
            return bodyEnd - closing.size();
    }
    return bodyEnd;
}

} // namespace

qsizetype appendedAccessKeyAt(QStringView text)
{
    const QStringView body = text.left(closingAt(text));
    const qsizetype at = body.size() - 4;
    if (at >= 0 && body[at] == u'(' && body[at + 1] == u'&' && body[at + 2] != u'&' && !body[at + 2].isSpace()
        && body[at + 3] == u')')
        return at;
    return -1;
}

QString withAppendedAccessKey(QStringView text, QChar key)
{
    // What closes the text stays last: "開く(&O)...".
    const qsizetype bodyEnd = closingAt(text);
    const qsizetype appended = appendedAccessKeyAt(text);
    const QStringView body = text.left(appended >= 0 ? appended : bodyEnd);
    return withAccessKeyAt(body, -1) + QStringLiteral("(&") + QString(key).toUpper() + QLatin1Char(')')
        + text.mid(bodyEnd).toString();
}

QString shownText(QStringView text)
{
    QString shown;
    shown.reserve(text.size());
    readAmpersands(text, [&](QChar c, qsizetype, qsizetype) { shown.append(c); }, [](qsizetype) {});
    return shown;
}

QString shownText(QStringView text, QList<qsizetype> &begin, QList<qsizetype> &end)
{
    QString shown;
    shown.reserve(text.size());
    begin.clear();
    end.clear();
    begin.reserve(text.size());
    end.reserve(text.size());
    readAmpersands(
        text,
        [&](QChar c, qsizetype from, qsizetype to) {
            // The three grow together, sharing one index: "a&&b" gives begin 0, 1, 3 and end 1, 3,
            // 4.
            shown.append(c);
            begin.append(from);
            end.append(to);
        },
        [](qsizetype) {});
    return shown;
}

} // namespace orva
