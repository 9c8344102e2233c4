#include "setstatus.h"

#include "checks/checks.h"
#include "language/entrynotes.h"

namespace orva {

std::optional<MemberStatus> memberStatus(const SetMember &member, const LanguageRecord &standard)
{
    if (!member.record)
        return std::nullopt;
    // What the notes file beside it marks as the same as the English is
    // translated; a notes file that does not read marks nothing.
    const NotesFileRead notes = readNotesFile(member.path, &*member.record);
    return recordStatus(*member.record, member.codePage, standard, &notes.notes);
}

MemberStatus recordStatus(
    const LanguageRecord &record, const CodePage &codePage, const LanguageRecord &standard, const LanguageNotes *notes)
{
    const RecordChecks checks = TextChecker(codePage).checkRecord(record, standard, notes);
    return { codePage, checks.entries, checks.translated(), checks.untranslated, checks.warnings };
}

} // namespace orva
