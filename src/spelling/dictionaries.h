#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace orva {

// A Hunspell dictionary: a .aff and a .dic file of the same name.
struct Dictionary {
    QString name; // "de_DE", the files' base name
    QString affPath;
    QString dicPath;
    bool operator==(const Dictionary &) const = default;
};

// Where dictionaries are looked for, in this order: Hunspell's DICPATH, the
// hunspell and myspell folders of the XDG data folders, then the usual
// system folders (/usr/share/hunspell first).
QStringList dictionaryFolders();

// Every .aff/.dic pair in the folders, by name; a name found twice is taken
// from the first folder that has it. Reads only the folders' listings.
QList<Dictionary> installedDictionaries(const QStringList &folders = dictionaryFolders());

// The dictionary of that name, "de_DE" or "de-de" alike.
std::optional<Dictionary> findDictionary(const QList<Dictionary> &dictionaries, const QString &name);

// The Debian package that installs a dictionary: "hunspell-de-de" for de_DE.
// Some languages have one package for all their countries ("hunspell-fr"):
// withLanguageOnly adds that name too, "hunspell-fr-fr or hunspell-fr".
QString dictionaryPackage(const QString &name, bool withLanguageOnly = false);

// The dictionary for a language file, from its name: a dictionary's name
// ("de_DE.lng", "pt-BR.lng"), a language code ("de.lng"), or a language's
// name in English or in itself ("German.lng", "deutsch.lng"), as any word
// of the file's base name. A language with several dictionaries takes the
// locale's country, else the one of the language's own country (de_DE for
// "de"), else the first by name. Without a match, the locale's language
// the same way; none when that has no dictionary either.
std::optional<Dictionary> guessDictionary(
    const QList<Dictionary> &dictionaries, const QString &fileName, const QLocale &locale = QLocale());

} // namespace orva
