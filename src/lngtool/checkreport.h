#pragma once

#include "language/languagerecord.h"

#include <QStringList>

namespace orva {

struct CheckReport {
    // One line per problem: "Section index: what is wrong" or "Section: ...".
    QStringList findings;
    // Per section, how many entries still read exactly as the standard text.
    QString summary;
};

// Compares a record read from a file with the standard record: entries that
// lost the placeholder "!*!" that their standard text holds, and sections
// whose size the upgrade on loading would change.
CheckReport checkRecord(const LanguageRecord &record, const LanguageRecord &standard);

} // namespace orva
