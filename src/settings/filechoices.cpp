/*
 * Reads, sets and copies the choices made for a file, held in the settings as a map of file keys
 * to maps of choice names and values. Each call opens its own EditorSettings, and a change writes
 * the whole outer map back.
 */
#include "filechoices.h"

#include "editorsettings.h"
#include "language/languagefile.h"

#include <QVariantMap>

namespace orva {

// These names are stored in the settings; a changed name would no longer find the values kept
// under the old one.
QString fileChoiceName(FileChoice choice)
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

QString fileChoicesKey(const QString &path)
{
    return languageFileKey(path);
}

QVariant fileChoice(const QString &path, FileChoice choice)
{
    if (path.isEmpty())
        return {};
    return EditorSettings().fileChoices().value(fileChoicesKey(path)).toMap().value(fileChoiceName(choice));
}

void setFileChoice(const QString &path, FileChoice choice, const QVariant &value)
{
    if (path.isEmpty())
        return;
    EditorSettings settings;
    QVariantMap files = settings.fileChoices();
    const QString key = fileChoicesKey(path);
    QVariantMap one = files.value(key).toMap();
    if (value.isValid())
        one.insert(fileChoiceName(choice), value);
    else
        one.remove(fileChoiceName(choice));
    // Forgetting a file's last choice removes its entry too, so no empty maps pile up.
    if (one.isEmpty())
        files.remove(key);
    else
        files.insert(key, one);
    settings.setFileChoices(files);
}

void carryFileChoices(const QString &from, const QString &to)
{
    if (from.isEmpty() || to.isEmpty() || fileChoicesKey(from) == fileChoicesKey(to))
        return;
    EditorSettings settings;
    QVariantMap files = settings.fileChoices();
    const QVariantMap old = files.value(fileChoicesKey(from)).toMap();
    // The new name's own choices are replaced as a whole, not merged: without any for the old
    // name, it ends up with none.
    if (old.isEmpty())
        files.remove(fileChoicesKey(to));
    else
        files.insert(fileChoicesKey(to), old);
    settings.setFileChoices(files);
}

} // namespace orva
