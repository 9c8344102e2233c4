#include "filelocations.h"

#include "document/languagedocument.h"
#include "language/nativepath.h"
#include "settings/editorsettings.h"

#include <QFileInfo>

namespace orva {

QString dialogStartFolder(const LanguageDocument &document, const QString &programFolder)
{
    if (!document.path().isEmpty())
        return QFileInfo(document.path()).absolutePath();
    // A folder that has gone since would leave the dialog wherever the
    // platform puts it; the program's folder is better known.
    const QString remembered = EditorSettings().lastFolder();
    if (!remembered.isEmpty() && isFolder(remembered))
        return remembered;
    return programFolder;
}

void rememberDialogFolder(const QString &chosenPath)
{
    if (chosenPath.isEmpty())
        return;
    EditorSettings().setLastFolder(QFileInfo(chosenPath).absolutePath());
}

void forgetDialogFolder()
{
    EditorSettings().forgetLastFolder();
}

QString proposedSaveName(const LanguageDocument &document)
{
    return document.path().isEmpty() ? QString() : QFileInfo(document.path()).fileName();
}

} // namespace orva
