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
            shown.append(c);
            begin.append(from);
            end.append(to);
        },
        [](qsizetype) {});
    return shown;
}

} // namespace orva
