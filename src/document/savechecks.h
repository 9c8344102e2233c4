#pragma once

#include "language/codepage.h"
#include "language/languagefile.h"
#include "language/languagerecord.h"

#include <QString>

namespace orva {

// What a save asks and says before it writes.

// The entries whose texts the code page cannot hold whole, as a write would
// find them.
LossyEntries lossyEntries(const LanguageRecord &record, const CodePage &codePage);
// The question before such texts are written with "?": one line per
// section, in grid order with Spare last.
QString lossyQuestion(const LossyEntries &lossy, int codePageNumber);

} // namespace orva
