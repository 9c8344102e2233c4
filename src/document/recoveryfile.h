#pragma once

#include "language/languagerecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace orva {

class LanguageDocument;

// What is kept of a document's unsaved edits so that a crash or a kill does
// not lose them: the language file they belong to (its name, size and a hash
// of its bytes at load, to notice a file that changed on disk since), the
// code page it was read with, and the text of each entry edited since.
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
};

// The folder the recovery files are kept in, under the user's data folder.
QString recoveryFolder();
// The recovery file for a language file: one per file, whoever edits it.
QString recoveryPathFor(const QString &languagePath);

// The document's edits since its load, to be kept.
RecoveryData recoveryDataOf(const LanguageDocument &document);
// Writes the data as JSON, replacing the file only once it is whole; a
// failure is a LanguageError and leaves the earlier file as it was.
void writeRecoveryFile(const QString &path, const RecoveryData &data);
// nullopt for a file that cannot be read or is no recovery file.
std::optional<RecoveryData> readRecoveryFile(const QString &path);

// Whether the language file on disk is still the one the edits were made on.
bool fitsLanguageFile(const RecoveryData &data);
// Writes the kept texts into the document as edits; entries the document
// does not have are passed over. Returns how many entries were restored.
int applyRecovery(LanguageDocument &document, const RecoveryData &data);

} // namespace orva
