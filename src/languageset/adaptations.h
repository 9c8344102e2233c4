#pragma once

#include "language/languagerecord.h"
#include "setmember.h"

#include <QList>
#include <QString>

#include <optional>

namespace orva {

// How another file of the folder adapted its text of an entry when its
// English changed: its text before and after.
struct Adaptation {
    QString path; // the member's
    QString before;
    QString after;
    bool operator==(const Adaptation &) const = default;
};

// The member's adaptation of the entry to the same change of the English,
// from before to after: its notes say it adapted from a text translated
// against before, and that its text is translated against after now. None
// for a member without a record or whose notes are left out.
std::optional<Adaptation> adaptationOf(
    const SetMember &member, EntryRef entry, const QString &englishBefore, const QString &englishAfter);

// Those of every member, in their order.
QList<Adaptation> adaptationsOf(
    const QList<SetMember> &members, EntryRef entry, const QString &englishBefore, const QString &englishAfter);

} // namespace orva
