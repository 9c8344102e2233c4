#pragma once

#include "dictionaries.h"
#include "spellingwords.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

namespace orva {

class Speller;

// The misspelled words of one version of a text, kept beside it: the next
// version, a keystroke on, is then checked only around what changed.
struct CheckedText {
    QString text;
    QList<SpellingWord> wrong;
    // Which checker found them, and in what state of its word lists; 0 for
    // none yet.
    quint64 revision = 0;
};

// The spelling of one language as the translator works with it: a
// dictionary, read the first time a word is checked (never before), the
// words ignored for the session, and a personal word list kept in a file.
class SpellChecker {
public:
    // personalWordList: a UTF-8 file of words, one a line, read at the first
    // check and added to by addToDictionary(); empty for none.
    SpellChecker(const Dictionary &dictionary, const QString &personalWordList);
    ~SpellChecker();

    const Dictionary &dictionary() const { return m_dictionary; }
    const QString &personalWordList() const { return m_personalWordList; }

    // Reads the dictionary and the word list unless done. False when the
    // dictionary cannot be read (loadError() says why); every word is then
    // taken as correct.
    bool load();
    bool isLoaded() const { return m_loaded; }
    const QString &loadError() const { return m_loadError; }

    bool isCorrect(const QString &word);
    // The words of the text that are not correct, without the dots after
    // them ("gespeichrt." is "gespeichrt"); none for a text that is still
    // its standard English.
    QList<SpellingWord> misspelledWords(QStringView text);
    QList<SpellingWord> misspelledWords(QStringView text, QStringView standardText);
    // The same words as misspelledWords(text), for a text that is usually a
    // later version of checked.text: only the stretch that changed is checked
    // again, from the blank before it to the blank after it, and the words
    // found before and after that stretch are taken over, unless they were
    // found by another checker or before a word was ignored or added.
    // checked becomes this version.
    QList<SpellingWord> misspelledWordsAfterEdit(const QString &text, CheckedText &checked);
    QStringList suggestions(const QString &word);

    // Taken as correct until the checker goes.
    void ignore(const QString &word);
    // Taken as correct from now on and in later runs: appended to the
    // personal word list. False, with the reason in error, when the list
    // cannot be written; the word is then correct for this run only.
    bool addToDictionary(const QString &word, QString &error);

private:
    void readPersonalWords();

    Dictionary m_dictionary;
    QString m_personalWordList;
    std::unique_ptr<Speller> m_speller;
    bool m_loaded = false;
    QString m_loadError;
    QSet<QString> m_accepted; // ignored and personal words
    // Hunspell takes some microseconds a word: the words seen are kept.
    QHash<QString, bool> m_known;
    // Changes whenever a word's verdict may have (a word ignored or added),
    // and differs from every other checker's.
    quint64 m_revision;
};

} // namespace orva
