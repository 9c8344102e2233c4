/*
 * Finds the Hunspell dictionaries on the machine and picks one for a language file by its name.
 * dictionaryFolders() lists the places to look, earlier ones taking precedence;
 * installedDictionaries() turns them into a list sorted by name, and findDictionary() and
 * guessDictionary() choose from such a list. Names are matched in the form comparable() gives, so
 * hyphens, underscores and case make no difference.
 */
#include "dictionaries.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

namespace orva {

namespace {

// "de-de", "DE_de" and "de_DE" name the same dictionary.
QString comparable(QString name)
{
    return name.replace(u'-', u'_').toLower();
}

QString languagePart(const QString &name)
{
    return comparable(name).section(u'_', 0, 0);
}

// Of the dictionaries of one language code, the locale's country when the
// locale speaks that language, then the language's own country (de_DE for
// "de", en_US for "en"), then the first by name.
std::optional<Dictionary> bestOfLanguage(
    const QList<Dictionary> &dictionaries, const QString &language, const QLocale &locale)
{
    // The language has to come in lower case, as languagePart() gives it. For "de" under the
    // locale de_AT the order is de_AT, de_DE, then the first candidate; under en_US it starts with
    // de_DE.
    QList<Dictionary> candidates;
    for (const Dictionary &dictionary : dictionaries)
        if (languagePart(dictionary.name) == language)
            candidates.append(dictionary);
    if (candidates.isEmpty())
        return std::nullopt;
    QStringList preferred;
    if (languagePart(locale.name()) == language)
        preferred.append(comparable(locale.name()));
    preferred.append(comparable(QLocale(language).name()));
    for (const QString &name : preferred)
        if (const std::optional<Dictionary> dictionary = findDictionary(candidates, name))
            return dictionary;
    // This is the first by name only because the list comes sorted from installedDictionaries().
    return candidates.first();
}

// The language code a word of a file name stands for: a code ("de"), an
// English name ("german") or a name in the language itself ("deutsch").
QString languageOfWord(const QString &word, const QList<Dictionary> &dictionaries)
{
    // The word must already be in lower case. Codes are taken from the given dictionaries, so a
    // language without one is not recognised and a code returned has at least one dictionary.
    for (const Dictionary &dictionary : dictionaries) {
        const QString code = languagePart(dictionary.name);
        if (word == code)
            return code;
        const QLocale locale(code);
        // QLocale falls back to C for a code it does not know, and the names of C say nothing
        // about this dictionary.
        if (locale.language() == QLocale::C)
            continue;
        if (word == QLocale::languageToString(locale.language()).toLower() || word == locale.nativeLanguageName().toLower())
            return code;
    }
    return {};
}

} // namespace

QStringList dictionaryFolders()
{
    QStringList folders;
    const QString dicPath = qEnvironmentVariable("DICPATH");
    if (!dicPath.isEmpty())
        folders += dicPath.split(u':', Qt::SkipEmptyParts);
    for (const QString &data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders += { data + QStringLiteral("/hunspell"), data + QStringLiteral("/myspell"),
            data + QStringLiteral("/myspell/dicts") };
    folders += { QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/local/share/hunspell"),
        QStringLiteral("/usr/share/myspell"), QStringLiteral("/usr/share/myspell/dicts"),
        QStringLiteral("/usr/local/share/myspell") };
    // The data locations often include /usr/share, which would list its hunspell folder twice. The
    // first of each stays, so the precedence holds.
    folders.removeDuplicates();
    return folders;
}

QList<Dictionary> installedDictionaries(const QStringList &folders)
{
    QList<Dictionary> found;
    for (const QString &folder : folders) {
        const QDir dir(folder);
        for (const QFileInfo &aff : dir.entryInfoList({ QStringLiteral("*.aff") }, QDir::Files | QDir::Readable)) {
            const QString name = aff.completeBaseName();
            const QFileInfo dic(dir.filePath(name + QStringLiteral(".dic")));
            // A pair that is not complete is not recorded, so a later folder can still supply a
            // dictionary of that name.
            if (!dic.isFile() || !dic.isReadable())
                continue;
            // The first folder to hold a name wins: en_US from DICPATH hides an en-US found later.
            const bool known = std::any_of(found.cbegin(), found.cend(),
                [&](const Dictionary &other) { return comparable(other.name) == comparable(name); });
            if (!known)
                found.append({ name, aff.absoluteFilePath(), dic.absoluteFilePath() });
        }
    }
    std::sort(found.begin(), found.end(),
        [](const Dictionary &a, const Dictionary &b) { return a.name.compare(b.name, Qt::CaseInsensitive) < 0; });
    return found;
}

std::optional<Dictionary> findDictionary(const QList<Dictionary> &dictionaries, const QString &name)
{
    for (const Dictionary &dictionary : dictionaries)
        if (comparable(dictionary.name) == comparable(name))
            return dictionary;
    return std::nullopt;
}

QString dictionaryPackage(const QString &name, bool withLanguageOnly)
{
    // "de_DE" gives "hunspell-de-de", and with the language "hunspell-de-de or hunspell-de". A
    // plain "de" gives "hunspell-de" either way, as the second name would repeat the first.
    const QString package = QStringLiteral("hunspell-") + comparable(name).replace(u'_', u'-');
    const QString language = languagePart(name);
    if (!withLanguageOnly || language == comparable(name))
        return package;
    return package + QStringLiteral(" or hunspell-") + language;
}

std::optional<Dictionary> guessDictionary(
    const QList<Dictionary> &dictionaries, const QString &fileName, const QLocale &locale)
{
    // The whole name goes first because it may carry a country: "pt_BR.lng" finds pt_BR here,
    // while its separate words would only give the language "pt".
    const QString base = QFileInfo(fileName).completeBaseName();
    if (const std::optional<Dictionary> named = findDictionary(dictionaries, base))
        return named;
    static const QRegularExpression notLetters(QStringLiteral("[^\\p{L}]+"));
    // Digits and signs part the words too: "app_german-2" gives "app" and "german". The leftmost
    // word that names a language decides.
    for (const QString &word : base.toLower().split(notLetters, Qt::SkipEmptyParts)) {
        const QString language = languageOfWord(word, dictionaries);
        if (!language.isEmpty())
            return bestOfLanguage(dictionaries, language, locale);
    }
    // Without a language in the file name the locale decides, first with its country, then by
    // language alone. The result is empty when no dictionary serves that language.
    if (const std::optional<Dictionary> exact = findDictionary(dictionaries, locale.name()))
        return exact;
    return bestOfLanguage(dictionaries, languagePart(locale.name()), locale);
}

} // namespace orva
