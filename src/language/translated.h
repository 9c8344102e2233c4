#pragma once

#include "entrynotes.h"
#include "languagerecord.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace orva {

// What counts as translated, for every figure the editor and lngtool show:
// the status bar, the checks, the exports and any statistics.

// The standard text an entry is checked against: the entry of the same
// section and index in the standard record. Spare and entries beyond the
// standard record's sections have none. An empty standard text is a standard
// text: an entry the application leaves blank is still checked, so a "!*!"
// or a line break typed into it is reported.
std::optional<QString> standardTextOf(const LanguageRecord &standard, EntryRef entry);

// Whether an entry is one the translator translates, and so is counted: it
// has a standard text, and the text is not empty. Spare, entries beyond the
// standard record and entries the application leaves blank are not.
bool isToTranslate(const std::optional<QString> &standardText);

// Whether a text of an entry to translate is translated: anything but its
// standard text, as long as that holds a letter (a text of only "!*!" or
// punctuation reads the same in every language).
bool isTranslated(QStringView text, QStringView standardText);
// The same for an entry with a review state: one the translator marked as
// the same as the English on purpose ("OK", "Name") is translated too.
bool isTranslated(QStringView text, QStringView standardText, ReviewState state);

} // namespace orva
