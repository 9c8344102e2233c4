#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace orva {

// One word of a text as the spelling sees it: the word as a menu shows it
// ("&Datei" is "Datei") and where it stands in the text as written.
struct SpellingWord {
    QString word;
    qsizetype begin = 0; // in the written text
    qsizetype end = 0; // one past its last character, an access key's "&" included
    bool operator==(const SpellingWord &) const = default;
};

// The words of a text: runs of letters and digits, joined by an apostrophe
// ("don't", "don’t") or by a character of wordCharacters (a dictionary's
// WORDCHARS, such as "-" and "." for German, so "E-Mail" and "z.B." stay one
// word). A word neither starts nor ends with such a joining character, but
// may end in dots when "." is one of them ("usw."). Access keys are read out
// first; "!*!" separates words and is none; runs without a letter ("100",
// "3,5") are no words.
QList<SpellingWord> spellingWords(QStringView text, QStringView wordCharacters = {});

// A replacement for a word as written, with the word's access key kept: a
// single "&" inside it goes before the character of the same place in the
// replacement ("Da&tei" replaced by "Dateien" is "Da&teien"); a mark beyond
// the replacement's end is dropped.
QString withAccessKeyOf(QStringView written, const QString &replacement);

} // namespace orva
