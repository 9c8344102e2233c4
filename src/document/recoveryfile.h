#pragma once

#include "language/atomicfile.h"
#include "language/entrynotes.h"
#include "language/languagerecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QLockFile;

namespace orva {

class LanguageDocument;

// What is kept of a document's unsaved edits so that a crash or a kill does
// not lose them: the language file they belong to (its name, size and a hash
// of its bytes at load, to notice a file that changed on disk since), the
// code page it was read with, the text of each entry edited since, and a
// text being typed in the edit dialog, not closed into the texts yet.
struct RecoveryData {
    struct Edit {
        Section section = Section::Common;
        int index = 0;
        QString text;
    };

    QString languagePath;
    qint64 size = 0;
    QByteArray sha256; // hex
    int codePage = 0;
    QDateTime time;
    qint64 processId = 0;
    QList<Edit> edits;
    // Kept apart from the edits: a restore opens the dialog on it again
    // instead of writing it into the texts. Files of earlier releases have
    // none, and read the same for the edits.
    std::optional<Edit> typed;
    // Every entry's notes, when they differ from the notes file's (as loaded
    // or last saved); files of earlier releases have none.
    std::optional<LanguageNotes> notes;
};

// The folder the recovery files are kept in, under the user's data folder;
// it and the files in it are the translator's alone (privatefiles.h).
QString recoveryFolder();

// A recovery file holds at most every text of one language file, as JSON:
// a few MB for the largest files in use. Anything larger is no recovery file
// and is not read.
inline constexpr qint64 kLargestRecoveryFile = qint64(128) << 20;
// The recovery file for a language file. Each editor that keeps edits of
// the file has a slot of its own: the first is the file's own name, later
// ones (two editors on one file) add their number.
QString recoveryPathFor(const QString &languagePath, int slot = 1);
// The lock an editor holds on a recovery file while it keeps it, so that no
// other editor offers or takes it; it knows its owner (host, process and
// program), so a lock left by an editor that died is taken over.
QString recoveryLockPathFor(const QString &recoveryPath);
// Takes the lock of a recovery file; nullptr while a running editor holds it.
std::unique_ptr<QLockFile> lockRecoveryFile(const QString &recoveryPath);

// The document's edits against its file on disk (as loaded or last saved),
// to be kept. fileHash is the SHA-256 (hex) of that file as the document
// knows it; recoveryDataOf finds it itself when not given.
RecoveryData recoveryDataOf(const LanguageDocument &document, const QByteArray &fileHash = {});
// The hash of the document's file on disk as the document knows it: of the
// bytes loaded, or of the file saved while it is as the save left it (its
// size and time unchanged); empty when the file changed since.
QByteArray diskFileHash(const LanguageDocument &document);
// Writes the data as JSON, replacing the file only once it is whole; a
// failure is a LanguageError and leaves the earlier file as it was.
void writeRecoveryFile(
    const QString &path, const RecoveryData &data, const FileSystemOps &ops = FileSystemOps::system());
// nullopt for a file that cannot be read or is no recovery file. Only a
// regular file (or a link to one) of at most kLargestRecoveryFile is read,
// and it is opened without waiting for a writer. A file that is damaged
// (not a file, too large, not recovery data, a member of the wrong type,
// an index that is no entry's) says why in problem; one that is missing,
// cannot be opened, or was kept by a later release leaves problem empty.
std::optional<RecoveryData> readRecoveryFile(const QString &path, QString *problem = nullptr);
// The same from the file's bytes.
std::optional<RecoveryData> parseRecoveryData(const QByteArray &json, QString *problem = nullptr);

// A damaged recovery file, set aside under a name of its own in the same
// folder: neither offered nor read again, and kept for a person to look at.
struct DamagedRecovery {
    QString path; // the name it had
    QString aside; // the name it has now
    QString problem; // why it was set aside
};
// Sets aside every damaged recovery file that no running editor holds.
QList<DamagedRecovery> setAsideDamagedRecoveries();

// Edits kept by an editor that ended without saving them, locked while
// this editor offers them, so that no other one offers them at the same time.
struct KeptRecovery {
    QString path;
    RecoveryData data;
    std::shared_ptr<QLockFile> lock;
};
// Every readable recovery file that no running editor holds, newest first;
// only those for the language file when one is named. Files that cannot be
// read are passed over; setAsideDamagedRecoveries() moves the damaged ones
// out of the way.
QList<KeptRecovery> findKeptRecoveries(const QString &languagePath = {});
// Deletes a kept recovery file and lets its lock go.
void removeKeptRecovery(KeptRecovery &kept);

// The question that offers kept edits; fits tells whether the language file
// is still the one they were made on. A text being typed counts as one text
// more.
QString recoveryOfferText(const RecoveryData &data, bool fits);

// Whether the language file on disk is still the one the edits were made on.
// Only a regular file of the size kept, and less than a language file can
// be (4 GB), is read and hashed, a piece at a time.
bool fitsLanguageFile(const RecoveryData &data);
// Writes the kept texts (and the notes, when kept) into the document as
// edits, one step; entries the document does not have are passed over, and
// so is the text being typed. Returns how many texts were restored (notes
// are not counted).
int applyRecovery(LanguageDocument &document, const RecoveryData &data);

} // namespace orva
