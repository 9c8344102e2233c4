#pragma once

#include "setmember.h"

#include "language/codepage.h"
#include "language/entrynotes.h"
#include "language/languagerecord.h"

#include <optional>

namespace orva {

// The figures of one language of a folder, as TextChecker::checkRecord counts
// them for the record as read: the same the editor's status bar and lngtool
// check show for the file.
struct MemberStatus {
    CodePage codePage;
    int entries = 0; // entries to translate (isToTranslate)
    int translated = 0;
    int untranslated = 0;
    int warnings = 0;
};

// The figures of a member that reads; nullopt for one that does not.
std::optional<MemberStatus> memberStatus(const SetMember &member, const LanguageRecord &standard);
MemberStatus recordStatus(const LanguageRecord &record, const CodePage &codePage, const LanguageRecord &standard,
    const LanguageNotes *notes = nullptr);

} // namespace orva
