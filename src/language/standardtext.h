#pragma once

#include "languagerecord.h"

#include <QString>

namespace orva {

// The editor's own version: major, ".", minor, in plain decimal ("1.50").
QString editorVersionText();

// Fills the record with the built-in standard English texts and the editor's
// version; whatever it held before is replaced.
void LoadStandardText(LanguageRecord &record);

// A new record filled by LoadStandardText.
LanguageRecord standardRecord();

} // namespace orva
