#pragma once

#include "languagerecord.h"

namespace orva {

// Brings every section of the record to its built-in size. Entries the record
// has keep their texts, even empty ones; entries missing at the end of a
// section take the built-in text of the same index; entries beyond the
// built-in size are dropped. The version is left alone. A section without
// entries is a LanguageError, raised before anything is changed.
void AddNewStandardText(LanguageRecord &record);

} // namespace orva
