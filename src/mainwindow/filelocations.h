#pragma once

#include <QString>

namespace orva {

class LanguageDocument;

// Where the open and save dialogs start: the folder of the file being
// edited; before any load, the last folder a dialog was used in (kept across
// runs); the program's own folder only when there is neither.
QString dialogStartFolder(const LanguageDocument &document, const QString &programFolder);
// Remembers the folder of a file chosen in a dialog for the next run.
void rememberDialogFolder(const QString &chosenPath);
// Forgets it again, as on a first run.
void forgetDialogFolder();
// The name the save dialog proposes: the current file's, or none.
QString proposedSaveName(const LanguageDocument &document);

} // namespace orva
