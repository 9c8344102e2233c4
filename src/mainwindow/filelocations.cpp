#include "filelocations.h"

#include "document/languagedocument.h"

#include <QFileInfo>
#include <QSettings>

namespace orva {

namespace {

const QString kLastFolderKey = QStringLiteral("FileDialogs/LastFolder");

} // namespace

QSettings editorSettings()
{
    return QSettings(QStringLiteral("orvatext"), QStringLiteral("orvatext"));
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
