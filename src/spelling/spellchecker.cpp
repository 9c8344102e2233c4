#include "spellchecker.h"

#include "speller.h"

#include "language/privatefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace orva {

namespace {

// A checker reads the words of many texts; the cache stays small enough.
constexpr qsizetype kKnownWordsLimit = 50'000;

// Revisions are counted for all checkers together, so that no two share one.
quint64 nextRevision()
{
    static std::atomic<quint64> last { 0 };
    return ++last;
}

} // namespace

SpellChecker::SpellChecker(const Dictionary &dictionary, const QString &personalWordList)
    : m_dictionary(dictionary)
    , m_personalWordList(personalWordList)
    , m_revision(nextRevision())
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

QList<SpellingWord> SpellChecker::misspelledWordsAfterEdit(const QString &text, CheckedText &checked)
{
    if (!load()) {
        checked = {};
        return {};
    }
    if (checked.revision != m_revision) {
        checked = { text, misspelledWords(text), m_revision };
        return checked.wrong;
    }
    const QStringView before = checked.text;
    const qsizetype shorter = std::min(before.size(), text.size());
    const qsizetype prefix = std::mismatch(text.begin(), text.begin() + shorter, before.begin()).first - text.begin();
    if (prefix == text.size() && prefix == before.size())
        return checked.wrong;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && text[text.size() - 1 - suffix] == before[before.size() - 1 - suffix])
        ++suffix;

    // A blank that is no word character ends every word, access key and
    // placeholder before it and starts none after it: the text splits there
    // into parts whose words are found alone. The stretch checked again runs
    // from the blank before the change (in the part both versions begin
    // with) to the blank after it (in the part both end with).
    const QString &wordCharacters = m_speller->wordCharacters();
    auto splits = [&](QChar c) { return c.isSpace() && !wordCharacters.contains(c); };
    qsizetype from = prefix;
    while (from > 0 && !splits(text[from - 1]))
        --from;
    qsizetype to = text.size() - suffix;
    while (to < text.size() && !splits(text[to]))
        ++to;
    const qsizetype shift = text.size() - before.size();

    QList<SpellingWord> wrong;
    wrong.reserve(checked.wrong.size() + 1);
    auto word = checked.wrong.cbegin();
    for (; word != checked.wrong.cend() && word->begin < from; ++word)
        wrong.append(*word);
    for (SpellingWord &found : misspelledWords(QStringView(text).sliced(from, to - from))) {
        found.begin += from;
        found.end += from;
        wrong.append(std::move(found));
    }
    for (; word != checked.wrong.cend(); ++word) {
        if (word->begin < to - shift)
            continue;
        wrong.append({ word->word, word->begin + shift, word->end + shift });
    }
    checked.text = text;
    checked.wrong = wrong;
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
    m_revision = nextRevision();
}

bool SpellChecker::addToDictionary(const QString &word, QString &error)
{
    load();
    m_accepted.insert(word);
    m_revision = nextRevision();
    if (m_personalWordList.isEmpty()) {
        error = QStringLiteral("there is no personal word list");
        return false;
    }
    // Appended a line at a time: a failed write loses no word added before.
    // The words are the translator's alone, as the rest of the editor's data.
    makePrivateFolder(QFileInfo(m_personalWordList).absolutePath());
    const int fd = openPrivateFileToAppend(m_personalWordList);
    if (fd < 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    QFile file;
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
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
