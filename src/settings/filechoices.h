#pragma once

#include <QString>
#include <QVariant>

namespace orva {

// What the translator chose for one language file, remembered across runs
// under the file's absolute path: the code page its bytes are read in, its
// spelling dictionary, the language of the memories that serve it. One
// keeper for all of them, so that Save Text carries each to the new name
// and every choice names a file the same way.
enum class FileChoice { CodePage, Spelling, MemoryLanguage };

// The choice made for the file; an invalid QVariant when none was made.
QVariant fileChoice(const QString &path, FileChoice choice);
// An invalid value forgets the choice.
void setFileChoice(const QString &path, FileChoice choice, const QVariant &value);
// The file was saved under another name: the choices made for the old name
// hold for the new one too (the old file keeps its own).
void carryFileChoices(const QString &from, const QString &to);

// The key a file's choices are kept under, and a choice's name among them.
QString fileChoicesKey(const QString &path);
QString fileChoiceName(FileChoice choice);

} // namespace orva
