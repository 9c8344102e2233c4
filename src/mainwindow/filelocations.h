#pragma once

#include <QSettings>
#include <QString>

namespace orva {

class LanguageDocument;

// The editor's own settings, every one of them: code page, last folder,
// backups, recent files, the panels. One file, named once here
// (~/.config/orvatext/orvatext.conf on Linux). Settings that an earlier
// release kept in "Unknown Organization/orvatext.conf" are moved into it on
// first use.
QSettings editorSettings();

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
