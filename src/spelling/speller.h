#pragma once

#include "dictionaries.h"

#include <QString>
#include <QStringList>

#include <memory>

class Hunspell;

namespace orva {

class TextEncoding;

// One loaded Hunspell dictionary. Words go to Hunspell in the dictionary's
// own encoding (the .aff file's SET line: UTF-8, ISO8859-1, KOI8-R,
// microsoft-cp1251, ...) and suggestions come back from it; a word the
// encoding cannot hold is in no such dictionary.
class Speller {
public:
    // Reads the dictionary's files: a German one takes a few tenths of a
    // second. Returns null and says why in error when it cannot.
    static std::unique_ptr<Speller> load(const Dictionary &dictionary, QString &error);
    ~Speller();

    const Dictionary &dictionary() const { return m_dictionary; }
    // The encoding named by the .aff file; "UTF-8" without a SET line.
    QString encoding() const;
    // The characters besides letters and digits that the dictionary's words
    // hold (its WORDCHARS), for spellingWords().
    const QString &wordCharacters() const { return m_wordCharacters; }

    bool isCorrect(const QString &word) const;
    QStringList suggestions(const QString &word) const;

private:
    Speller(const Dictionary &dictionary, std::unique_ptr<Hunspell> hunspell, std::unique_ptr<TextEncoding> encoding);

    Dictionary m_dictionary;
    std::unique_ptr<Hunspell> m_hunspell;
    std::unique_ptr<TextEncoding> m_encoding;
    QString m_wordCharacters;
};

} // namespace orva
