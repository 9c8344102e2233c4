#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace orva {

// How a text marks its access key: a single "&" marks the character after it
// as the key a menu or button underlines; "&&" shows one ampersand. Every
// part of the editor and lngtool that looks at ampersands reads them here.

struct AccessKeys {
    // Single "&" marks, a trailing one included.
    int marks = 0;
    // The text ends with a single "&", which marks nothing.
    bool trailingMark = false;
    // The text holds a "&&".
    bool literal = false;

    // A mark with a character after it: the text has an access key.
    bool hasKey() const { return marks > (trailingMark ? 1 : 0); }
};

AccessKeys accessKeysOf(QStringView text);

// Where in the shown text the character stands that the first mark makes
// the access key: 2 for "Sa&ve"; -1 when no mark is followed by a character.
qsizetype accessKeyPosition(QStringView text);

// The text as a menu shows it: marks dropped, "&&" as one "&". With spans,
// begin and end receive for every character shown where it starts and ends
// in the text as written ("&&" is two characters long there).
QString shownText(QStringView text);
QString shownText(QStringView text, QList<qsizetype> &begin, QList<qsizetype> &end);

// The key the first mark makes, as Alt compares keys: the marked character
// case folded ('v' for "Sa&ve" and for "SA&VE"); a null QChar when no mark
// is followed by a character, or when it marks a blank, which no Alt
// combination reaches.
QChar accessKeyCharacter(QStringView text);

// The text with its access key before the character the shown text has at
// position (an index of shownText): every single mark dropped and one put
// there, "&&" kept. A position outside the shown text drops the marks only.
QString withAccessKeyAt(QStringView text, qsizetype position);

// The text in the style of East Asian menus, "ファイル(&F)": its marks
// dropped and the key in parentheses at the end, before a closing "...",
// "…" or colon and the blanks after it; a "(&X)" there already gives way.
QString withAppendedAccessKey(QStringView text, QChar key);
// Where such a "(&X)" stands in the text; -1 when the text ends in none.
qsizetype appendedAccessKeyAt(QStringView text);

} // namespace orva
