#pragma once

#include "spelling/dictionaries.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>

namespace orva {

class SpellChecker;

// Which dictionary spells the file being edited: the one chosen for that
// file in an earlier run, else one guessed from the file's name or the
// locale (guessDictionary). Nothing is looked for before it is asked, and a
// dictionary is read only when its checker first checks a word.
class SpellingChoice : public QObject {
    Q_OBJECT

public:
    explicit SpellingChoice(QObject *parent = nullptr);
    ~SpellingChoice() override;

    // Where dictionaries are looked for; dictionaryFolders() by default.
    void setDictionaryFolders(const QStringList &folders);
    // The dictionaries there now.
    QList<Dictionary> dictionaries() const;

    // The file whose texts are spelt; empty before any load.
    void setFile(const QString &path);
    // The file was saved under another name: it keeps its language there.
    void fileSavedAs(const QString &path);
    // The dictionary's name, or an empty string for none.
    QString language();
    // Whether language() is the file's own: chosen for it, or read from its
    // name; false when only the locale's language gave it.
    bool isFileLanguage();
    // What Tools > Spelling Language does: the choice is remembered for the
    // file (for this run only while no file is loaded). Empty for "None".
    void choose(const QString &name);
    // The checker of the language; null for none, or when its dictionary
    // is no longer installed.
    SpellChecker *checker();
    // Whether any dictionary has been read.
    bool hasLoadedDictionary() const;

    // The personal word list of a dictionary, in the editor's data folder.
    static QString personalWordList(const QString &name);

Q_SIGNALS:
    // The checker to use has changed (checker() says which).
    void languageChanged();

private:
    void remember(const QString &path, const QString &name);

    std::optional<QStringList> m_folders;
    QString m_file;
    std::optional<QString> m_language;
    bool m_fileLanguage = false;
    std::map<QString, std::unique_ptr<SpellChecker>> m_checkers;
};

} // namespace orva
