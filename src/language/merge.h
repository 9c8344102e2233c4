#pragma once

#include "languagerecord.h"

#include <QList>
#include <QString>

namespace orva {

// Brings every section of the record to its built-in size. Entries the record
// has keep their texts, even empty ones; entries missing at the end of a
// section take the built-in text of the same index; entries beyond the
// built-in size are dropped. The version is left alone. A section without
// entries is a LanguageError, raised before anything is changed.
void AddNewStandardText(LanguageRecord &record);

// The entries a file holds beyond the editor's own sizes. The editor keeps
// its sizes, so the load drops them and a save does not write them.
struct EntriesBeyondEditor {
    qint64 count = 0; // in all sections together
    QList<Section> sections; // in record order

    bool isEmpty() const { return count == 0; }
    // "This file has N entries more than this editor knows in Main,
    // Customers; they will not be saved", for the person loading the file.
    QString message() const;
};

// What the load would drop of a record as read, before the merge.
EntriesBeyondEditor entriesBeyondEditor(const LanguageRecord &asRead);

// How a file's version compared with the editor's when it was loaded.
enum class VersionChange {
    Same,
    Older, // the file took the editor's version
    Newer, // the file kept its own version
};

struct UpgradeResult {
    VersionChange change = VersionChange::Same;
    QString fileVersion; // the version the file was read with
};

// What loading does to a record read from a file: AddNewStandardText, then
// an older file takes the editor's version while a newer one keeps its own.
// Versions compare as plain text, code by code (a proper prefix is smaller),
// not as numbers: "1.9" is newer than "1.50", "1.100" older. A section
// without entries is a LanguageError, with the record untouched.
UpgradeResult upgradeAsLoaded(LanguageRecord &record);

} // namespace orva
