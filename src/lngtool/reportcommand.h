#pragma once

#include "checkreport.h"

#include "language/codepage.h"
#include "language/entrynotes.h"
#include "languageset/setmember.h"
#include "languageset/setstatus.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QCommandLineParser;
class QTextStream;

namespace orva {

// lngtool report: per file the figures of status (the same function, so
// the same figures), the words of the English to translate and of the
// translations, and the findings of check (the same function) per check.

struct FileReport {
    QString path;
    QString error; // why the file does not read; the rest is then empty
    std::optional<MemberStatus> status;
    int englishWords = 0; // of the English of every entry to translate
    int translatedWords = 0; // of the translated texts
    CheckReport check;
    // The texts of the entries with findings, as the file holds them.
    QList<QString> findingTexts; // parallel to check.checks.findings
    // The entries the notes file marks as needing review, in record
    // order; nullopt when the file has no notes file (or one that is not
    // used), as status has no figure then.
    struct ToReview {
        EntryRef entry;
        QString text;
        QString note;
    };
    std::optional<QList<ToReview>> toReview;
};

// With notes (what readNotesFile found beside the file), the entries to
// review too.
FileReport reportOf(const SetMember &member, const LanguageRecord &standard, const NotesFileRead &notes = {});
// The words of a text as the editor counts them: runs of letters and
// digits of the text as shown (access keys out); "!*!" is none.
int wordCount(QStringView text);

// The checks that are warnings, in their order: the report's columns.
QStringList reportedChecks();

// One row a file after a header: file,codepage,entries,translated,
// untranslated,warnings,english_words,translated_words, a column
// findings_CHECK per check, needs_review where a file has a notes file (as
// status has it), error.
QByteArray reportCsv(const QList<FileReport> &reports);
// One page that needs nothing else: a bar a file (inline SVG) of its
// translated and untranslated entries, the figures, and a table per check
// of the entries that have it, and where a file has a notes file a column of
// the entries to review and a table of them. No script, no outside
// resource.
QByteArray reportHtml(const QList<FileReport> &reports);

// The command: exit 2 when a file does not read (the others are still
// reported), else 0.
int runReport(const QStringList &files, const std::optional<CodePage> &codePage, const QString &format,
    const QCommandLineParser &parser, QTextStream &out, QTextStream &err);

} // namespace orva
