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
// With largest, a file larger than that is refused before it is read.
SetMember readToolMember(
    const QString &path, const std::optional<CodePage> &codePage, std::optional<qint64> largest = std::nullopt);

// What status keeps of a file: its figures, or why it does not read. The
// record is let go once it is counted, so that status holds one file's
// texts at a time however many files it is given.
struct StatusRow {
    QString path;
    std::optional<MemberStatus> status; // none when the file does not read
    QString error;
    // The entries its notes file (entrynotes.h) marks as needing review;
    // none without a notes file that reads.
    std::optional<int> needsReview;
};
// Reads the file as readToolMember does, refusing one larger than
// kLargestSetMember, and counts its figures; a notes file beside it that
// does not read is reported on err.
StatusRow readStatusRow(const QString &path, const std::optional<CodePage> &codePage, QTextStream &err);

// The status table: a row per file, a row naming the reason for a file that
// does not read, and a total row when there is more than one file; a column
// "Needs review" when a file has notes.
QString statusText(const QList<StatusRow> &rows);
// {"files": [{"file", "codepage", "entries", "translated", "untranslated",
// "warnings", with notes "needs_review"} or {"file", "error"}, ...]} on one line.
QByteArray statusJson(const QList<StatusRow> &rows);

// The commands; a file that does not read is reported and the others still
// are, with exit status 2. status exits 0 otherwise; check --across exits 1
// when anything is found, 0 when nothing is.
int runStatus(
    const QStringList &files, const std::optional<CodePage> &codePage, bool json, QTextStream &out, QTextStream &err);
int runCheckAcross(
    const QStringList &files, const std::optional<CodePage> &codePage, bool json, QTextStream &out, QTextStream &err);

} // namespace orva
