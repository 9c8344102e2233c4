#include "filelocations.h"

#include "document/languagedocument.h"

#include <QFileInfo>
#include <QSettings>

namespace orva {

namespace {

const QString kLastFolderKey = QStringLiteral("FileDialogs/LastFolder");

const QString kOrganisation = QStringLiteral("orvatext");
const QString kApplication = QStringLiteral("orvatext");

// Earlier releases kept the recent files where QSettings() puts them when no
// organisation is named.
void moveEarlierSettings()
{
    QSettings earlier(QStringLiteral("Unknown Organization"), kApplication);
    const QStringList keys = earlier.allKeys();
    if (keys.isEmpty())
        return;
    QSettings settings(kOrganisation, kApplication);
    for (const QString &key : keys) {
        if (!settings.contains(key))
            settings.setValue(key, earlier.value(key));
    }
    settings.sync();
    if (settings.status() == QSettings::NoError)
        earlier.clear();
}

} // namespace

QSettings editorSettings()
{
    moveEarlierSettings();
    return QSettings(kOrganisation, kApplication);
}

QString dialogStartFolder(const LanguageDocument &document, const QString &programFolder)
{
    if (!document.path().isEmpty())
        return QFileInfo(document.path()).absolutePath();
    // A folder that has gone since would leave the dialog wherever the
    // platform puts it; the program's folder is better known.
    const QString remembered = editorSettings().value(kLastFolderKey).toString();
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir())
        return remembered;
    return programFolder;
}

void rememberDialogFolder(const QString &chosenPath)
{
    if (chosenPath.isEmpty())
        return;
    const QString folder = QFileInfo(chosenPath).absolutePath();
    QSettings stored = editorSettings();
    if (stored.value(kLastFolderKey).toString() != folder)
        stored.setValue(kLastFolderKey, folder);
}

void forgetDialogFolder()
{
    editorSettings().remove(kLastFolderKey);
}

QString proposedSaveName(const LanguageDocument &document)
{
    return document.path().isEmpty() ? QString() : QFileInfo(document.path()).fileName();
}

} // namespace orva
