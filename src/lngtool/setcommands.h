#pragma once

#include "language/codepage.h"
#include "languageset/setmember.h"
#include "languageset/setstatus.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QTextStream;

namespace orva {

// lngtool's commands over several language files at once: status, the
// figures of each, and check --across, the checks that compare them.

// Reads a file as lngtool reads its input (a pipe too), in the code page
// given, or else in the one its bytes suggest, falling back to the locale's.
// A file that does not read gives a member whose error says why in
// lngtool's words ("is a folder, not a file", "not a language file: ...").
SetMember readToolMember(const QString &path, const std::optional<CodePage> &codePage);

// The entries each member's notes file (entrynotes.h) marks as needing
// review; nullopt for a member without a notes file that reads. A notes file
// that does not read is reported on err.
using ReviewCounts = QList<std::optional<int>>;
ReviewCounts readReviewCounts(const QList<SetMember> &members, QTextStream &err);

// The status table: a row per file, a row naming the reason for a file that
// does not read, and a total row when there is more than one file; a column
// "Needs review" when a file has notes.
QString statusText(
    const QList<SetMember> &members, const QList<std::optional<MemberStatus>> &statuses, const ReviewCounts &reviews);
// {"files": [{"file", "codepage", "entries", "translated", "untranslated",
// "warnings", with notes "needs_review"} or {"file", "error"}, ...]} on one line.
QByteArray statusJson(
    const QList<SetMember> &members, const QList<std::optional<MemberStatus>> &statuses, const ReviewCounts &reviews);

// The commands; a file that does not read is reported and the others still
// are, with exit status 2. status exits 0 otherwise; check --across exits 1
// when anything is found, 0 when nothing is.
int runStatus(
    const QStringList &files, const std::optional<CodePage> &codePage, bool json, QTextStream &out, QTextStream &err);
int runCheckAcross(
    const QStringList &files, const std::optional<CodePage> &codePage, bool json, QTextStream &out, QTextStream &err);

} // namespace orva
