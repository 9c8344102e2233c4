#include "adaptations.h"

namespace orva {

std::optional<Adaptation> adaptationOf(
    const SetMember &member, EntryRef entry, const QString &englishBefore, const QString &englishAfter)
{
    if (!member.record || !member.notesProblem.isEmpty() || entry.index < 0
        || entry.index >= member.record->entryCount(entry.section))
        return std::nullopt;
    const EntryNotes notes = member.notes.entry(entry);
    if (!notes.adaptedFrom || notes.adaptedFrom->english != englishBefore || notes.translatedAgainst != englishAfter)
        return std::nullopt;
    return Adaptation { member.path, notes.adaptedFrom->text, member.record->entry(entry.section, entry.index) };
}

QList<Adaptation> adaptationsOf(
    const QList<SetMember> &members, EntryRef entry, const QString &englishBefore, const QString &englishAfter)
{
    QList<Adaptation> found;
    for (const SetMember &member : members) {
        if (std::optional<Adaptation> adapted = adaptationOf(member, entry, englishBefore, englishAfter))
            found.append(std::move(*adapted));
    }
    return found;
}

} // namespace orva
