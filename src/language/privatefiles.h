#pragma once

#include <QString>

#include <sys/types.h>

namespace orva {

// What the editor keeps of its own beside the language files (unsaved edits
// kept for recovery, the translation memories, the personal word lists, the
// dated backups) holds a translator's unreleased texts: it is theirs alone,
// whatever the umask would give. Its folders are 0700, its files 0600.
inline constexpr mode_t kPrivateFolderMode = 0700;
inline constexpr mode_t kPrivateFileMode = 0600;

enum class FolderOwner {
    Editor, // a folder of the editor's own: narrowed to 0700 when found wider
    Translator, // a folder the translator chose: left as it is
};

// Makes the folder with any parents missing, each made 0700. An existing
// folder is narrowed to 0700 when it is the editor's own and the user's.
// False when it is no folder and cannot be made.
bool makePrivateFolder(const QString &path, FolderOwner owner = FolderOwner::Editor);

// Narrows an existing file of the user's to 0600, as a file of the editor's
// own data; a missing file, a link or one of another user is left alone.
// False only when a file that should be narrowed could not be.
bool narrowToPrivate(const QString &path);

// Opens the file to append to it, made 0600 when it is new and narrowed to
// 0600 when the user's; the descriptor, or -1 with errno set.
int openPrivateFileToAppend(const QString &path);

} // namespace orva
