/*
 * Keeps choices per file in the settings as one nested map, from file key to choice name to value.
 * Reading, setting and carrying choices all load the whole map through allChoices, which first
 * folds in the single-choice maps of earlier releases, so even a read may write to the settings.
 * Setting and carrying then store the whole map again. Paths go through fileChoicesKey before a
 * lookup, so that storing and reading agree on the key.
 */
#include "filechoices.h"

#include "filelocations.h"
#include "language/languagefile.h"

#include <QSettings>
#include <QVariantMap>

namespace orva {

namespace {

// Absolute file path -> { choice name -> value }.
const QString kFilesKey = QStringLiteral("files/choices");
// Where earlier releases kept single choices: path -> value.
const QString kOldSpellingKey = QStringLiteral("spelling/languages");
const QString kOldMemoryKey = QStringLiteral("Memories/Languages");

// These names are stored in the settings: changing one would orphan the values already kept under
// it.
QString choiceName(FileChoice choice)
{
    switch (choice) {
    case FileChoice::CodePage:
        return QStringLiteral("codePage");
    case FileChoice::Spelling:
        return QStringLiteral("spelling");
    case FileChoice::MemoryLanguage:
        return QStringLiteral("memoryLanguage");
    }
    return {};
}

// The choices of every file, the ones kept by an earlier release moved in
// the first time.
QVariantMap allChoices(QSettings &settings)
{
    QVariantMap files = settings.value(kFilesKey).toMap();
    const std::pair<QString, FileChoice> old[] = {
        { kOldSpellingKey, FileChoice::Spelling },
        { kOldMemoryKey, FileChoice::MemoryLanguage },
    };
    bool moved = false;
    for (const auto &[key, choice] : old) {
        if (!settings.contains(key))
            continue;
        const QVariantMap kept = settings.value(key).toMap();
        for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
            QVariantMap one = files.value(fileChoicesKey(it.key())).toMap();
            // A value already in the new map wins over the old one, so the move overwrites no
            // existing choice.
            if (!one.contains(choiceName(choice)))
                one.insert(choiceName(choice), it.value());
            files.insert(fileChoicesKey(it.key()), one);
        }
        // With the old key gone, later calls skip this step, and a choice removed since does not
        // come back.
        settings.remove(key);
        moved = true;
    }
    if (moved)
        settings.setValue(kFilesKey, files);
    return files;
}

} // namespace

QString fileChoicesKey(const QString &path)
{
    return languageFileKey(path);
}

QVariant fileChoice(const QString &path, FileChoice choice)
{
    if (path.isEmpty())
        return {};
    QSettings settings = editorSettings();
    return allChoices(settings).value(fileChoicesKey(path)).toMap().value(choiceName(choice));
}

void setFileChoice(const QString &path, FileChoice choice, const QVariant &value)
{
    if (path.isEmpty())
        return;
    QSettings settings = editorSettings();
    QVariantMap files = allChoices(settings);
    const QString key = fileChoicesKey(path);
    QVariantMap one = files.value(key).toMap();
    // An invalid QVariant clears the choice; a file left with no choices loses its whole entry.
    if (value.isValid())
        one.insert(choiceName(choice), value);
    else
        one.remove(choiceName(choice));
    if (one.isEmpty())
        files.remove(key);
    else
        files.insert(key, one);
    settings.setValue(kFilesKey, files);
}

void carryFileChoices(const QString &from, const QString &to)
{
    if (from.isEmpty() || to.isEmpty() || fileChoicesKey(from) == fileChoicesKey(to))
        return;
    QSettings settings = editorSettings();
    QVariantMap files = allChoices(settings);
    const QVariantMap old = files.value(fileChoicesKey(from)).toMap();
    // The target takes over the source's choices as a whole, without merging: a source with none
    // clears what the target had.
    if (old.isEmpty())
        files.remove(fileChoicesKey(to));
    else
        files.insert(fileChoicesKey(to), old);
    settings.setValue(kFilesKey, files);
}

} // namespace orva
