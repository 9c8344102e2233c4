#pragma once

#include "atomicfile.h"
#include "languageerror.h"

#include <QString>

namespace orva {

// Where the earlier version of a file goes before a save replaces it.
struct BackupPolicy {
    enum class Mode {
        Beside, // one backup next to the file, its name and "~" (de.lng~), replaced by each save
        Dated, // a new version in folder at each save, the newest keep of each file kept
    };
    Mode mode = Mode::Beside;
    QString folder; // Dated only
    int keep = 10; // Dated only; at least 1
    // Dated only: the folder is the editor's own, not one the translator
    // chose, and is narrowed to the translator alone when found wider.
    bool ownFolder = false;

    // The policy a save uses when none was chosen.
    static BackupPolicy beside() { return {}; }
    static BackupPolicy dated(QString folder, int keep, bool ownFolder = false)
    {
        return { Mode::Dated, std::move(folder), keep, ownFolder };
    }
};

// A backup that could not be made, told apart from a failed write so that
// the one saving can be asked whether to go on without it.
class BackupFailed : public LanguageError {
public:
    explicit BackupFailed(const LanguageError &error)
        : LanguageError(error)
    {
    }
};

// Keeps the file as it is now, byte for byte, as the policy says; the file
// itself is not touched. The copy takes the file's owner (where the user may
// give it), group and permissions, and is complete on disk before it takes
// its name: a failed backup leaves any earlier backup as it was, and no part
// of the copy. Dated versions are the translator's alone (privatefiles.h):
// 0600, in folders made 0700. Returns the backup's path; nothing, when there
// is no file at path yet. A backup that cannot be made is a LanguageError,
// and the caller decides whether the save goes on without it.
// Parts of copies left by an editor killed while making them are removed
// from the backup's folder first.
QString makeBackup(const QString &path, const BackupPolicy &policy, const FileSystemOps &ops = FileSystemOps::system());

// The newest backup of the file under the policy, or nothing.
QString newestBackup(const QString &path, const BackupPolicy &policy);

} // namespace orva
