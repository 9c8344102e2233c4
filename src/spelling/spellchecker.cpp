#include "spellchecker.h"

#include "speller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orva {

namespace {

// A checker reads the words of many texts; the cache stays small enough.
constexpr qsizetype kKnownWordsLimit = 50'000;

} // namespace

SpellChecker::SpellChecker(const Dictionary &dictionary, const QString &personalWordList)
    : m_dictionary(dictionary)
    , m_personalWordList(personalWordList)
{
}

SpellChecker::~SpellChecker() = default;

bool SpellChecker::load()
{
    if (m_loaded)
        return m_speller != nullptr;
    m_loaded = true;
    m_speller = Speller::load(m_dictionary, m_loadError);
    readPersonalWords();
    return m_speller != nullptr;
}

void SpellChecker::readPersonalWords()
{
    if (m_personalWordList.isEmpty())
        return;
    QFile file(m_personalWordList);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return; // none yet
    while (!file.atEnd()) {
        const QString word = QString::fromUtf8(file.readLine()).trimmed();
        if (!word.isEmpty())
            m_accepted.insert(word);
    }
}

bool SpellChecker::isCorrect(const QString &word)
{
    if (!load() || m_accepted.contains(word))
        return true;
    const auto known = m_known.constFind(word);
    if (known != m_known.cend())
        return *known;
    const bool correct = m_speller->isCorrect(word);
    if (m_known.size() >= kKnownWordsLimit)
        m_known.clear();
    m_known.insert(word, correct);
    return correct;
}

QList<SpellingWord> SpellChecker::misspelledWords(QStringView text)
{
    if (!load())
        return {};
    QList<SpellingWord> wrong;
    for (SpellingWord &word : spellingWords(text, m_speller->wordCharacters())) {
        if (isCorrect(word.word))
            continue;
        // Dots after a word are kept for abbreviations ("usw."); a word
        // wrong with them is wrong without, and the sentence keeps its full
        // stop when a suggestion replaces the word.
        qsizetype dots = 0;
        while (dots < word.word.size() && word.word[word.word.size() - 1 - dots] == u'.'
            && text[word.end - 1 - dots] == u'.')
            ++dots;
        if (dots < word.word.size()) {
            word.word.chop(dots);
            word.end -= dots;
        }
        wrong.append(std::move(word));
    }
    return wrong;
}

QList<SpellingWord> SpellChecker::misspelledWords(QStringView text, QStringView standardText)
{
    if (text == standardText)
        return {};
    return misspelledWords(text);
}

QStringList SpellChecker::suggestions(const QString &word)
{
    if (!load())
        return {};
    return m_speller->suggestions(word);
}

void SpellChecker::ignore(const QString &word)
{
    m_accepted.insert(word);
}

bool SpellChecker::addToDictionary(const QString &word, QString &error)
{
    load();
    m_accepted.insert(word);
    if (m_personalWordList.isEmpty()) {
        error = QStringLiteral("there is no personal word list");
        return false;
    }
    // Appended a line at a time: a failed write loses no word added before.
    QDir().mkpath(QFileInfo(m_personalWordList).absolutePath());
    QFile file(m_personalWordList);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        error = file.errorString();
        return false;
    }
    const QByteArray line = word.toUtf8() + '\n';
    if (file.write(line) != line.size() || !file.flush()) {
        error = file.errorString();
        return false;
    }
    return true;
}

} // namespace orva
