/*
 * Decides which spelling dictionary goes with the current file and hands out the checker for it.
 * The language is worked out when first asked for and then cached: a choice stored for the file
 * wins, otherwise it is guessed from the installed dictionaries and the file. A new file or new
 * folders drop the cached language and emit languageChanged. Checkers are made on demand, one for
 * each dictionary name, and stay owned here, so a pointer from checker() holds until the folders
 * change.
 */
#include "spellingchoice.h"

#include "settings/filechoices.h"
#include "filelocations.h"
#include "language/languagefile.h"
#include "spelling/spellchecker.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace orva {

namespace {

QString fileKey(const QString &path)
{
    return languageFileKey(path);
}

} // namespace

SpellingChoice::SpellingChoice(QObject *parent)
    : QObject(parent)
{
}

SpellingChoice::~SpellingChoice() = default;

void SpellingChoice::setDictionaryFolders(const QStringList &folders)
{
    m_folders = folders;
    m_language.reset();
    // Listeners take the new checker at once; the old ones go with the folders.
    auto old = std::move(m_checkers);
    // The local map keeps the old checkers alive until the signal has been sent, so directly
    // connected listeners can still let go of theirs.
    m_checkers.clear();
    Q_EMIT languageChanged();
}

QList<Dictionary> SpellingChoice::dictionaries() const
{
    // An empty list that was set still counts as set: the default folders are used only while none
    // was given.
    return installedDictionaries(m_folders ? *m_folders : dictionaryFolders());
}

void SpellingChoice::setFile(const QString &path)
{
    m_file = path;
    m_language.reset();
    Q_EMIT languageChanged();
}

void SpellingChoice::fileSavedAs(const QString &path)
{
    if (path.isEmpty() || (!m_file.isEmpty() && fileKey(path) == fileKey(m_file)))
        return;
    // Asked for before m_file changes, as language() might otherwise work it out for the new path.
    const QString name = language();
    m_file = path;
    remember(path, name);
}

QString SpellingChoice::language()
{
    if (m_language)
        return *m_language;
    if (!m_file.isEmpty()) {
        // "" is a choice too: None.
        const QVariant chosen = fileChoice(m_file, FileChoice::Spelling);
        if (chosen.isValid()) {
            m_language = chosen.toString();
            m_fileLanguage = true;
            return *m_language;
        }
    }
    const QList<Dictionary> installed = dictionaries();
    const std::optional<Dictionary> guessed = guessDictionary(installed, m_file);
    // No match is cached as an empty name, the same value as None, so the guess is not repeated at
    // each call.
    m_language = guessed ? guessed->name : QString();
    // A locale without a language gives none: only the file's name can.
    m_fileLanguage = guessed && !m_file.isEmpty() && guessDictionary(installed, m_file, QLocale::c());
    return *m_language;
}

bool SpellingChoice::isFileLanguage()
{
    // Called for its side effect: m_fileLanguage may still describe the file before until the
    // language is worked out again.
    language();
    return m_fileLanguage;
}

void SpellingChoice::choose(const QString &name)
{
    m_language = name;
    m_fileLanguage = !m_file.isEmpty();
    if (!m_file.isEmpty())
        remember(m_file, name);
    Q_EMIT languageChanged();
}

void SpellingChoice::remember(const QString &path, const QString &name)
{
    setFileChoice(path, FileChoice::Spelling, name);
}

// Gives null both when the language is None and when its dictionary is not installed, so callers
// have to expect null.
SpellChecker *SpellingChoice::checker()
{
    const QString name = language();
    if (name.isEmpty())
        return nullptr;
    const auto known = m_checkers.find(name);
    if (known != m_checkers.end())
        return known->second.get();
    const std::optional<Dictionary> dictionary = findDictionary(dictionaries(), name);
    if (!dictionary)
        return nullptr;
    auto checker = std::make_unique<SpellChecker>(*dictionary, personalWordList(dictionary->name));
    return m_checkers.emplace(name, std::move(checker)).first->second.get();
}

bool SpellingChoice::hasLoadedDictionary() const
{
    return std::any_of(
        m_checkers.cbegin(), m_checkers.cend(), [](const auto &checker) { return checker.second->isLoaded(); });
}

QString SpellingChoice::personalWordList(const QString &name)
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/spelling/") + name
        + QStringLiteral(".txt");
}

} // namespace orva
