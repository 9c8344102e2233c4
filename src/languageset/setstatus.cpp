/*
 * Runs the text checker over a language's record against the standard one and hands on its counts;
 * a member without a record gives nullopt before any check is made.
 */
#include "setstatus.h"

#include "checks/checks.h"

namespace orva {

std::optional<MemberStatus> memberStatus(const SetMember &member, const LanguageRecord &standard)
{
    if (!member.record)
        return std::nullopt;
    return recordStatus(*member.record, member.codePage, standard);
}

MemberStatus recordStatus(const LanguageRecord &record, const CodePage &codePage, const LanguageRecord &standard)
{
    const RecordChecks checks = TextChecker(codePage).checkRecord(record, standard);
    return { codePage, checks.entries, checks.translated(), checks.untranslated, checks.warnings };
}

} // namespace orva
