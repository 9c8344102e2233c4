#include "reportcommand.h"

#include "lngtool.h"
#include "setcommands.h"
#include "toolfiles.h"

#include "language/accesskey.h"
#include "language/atomicfile.h"
#include "language/languageerror.h"
#include "language/nativepath.h"
#include "language/standardtext.h"
#include "language/translated.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>

#include <algorithm>

namespace orva {

namespace {

QString csvCell(const QString &field)
{
    if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\n') && !field.contains(u'\r'))
        return field;
    QString quoted = field;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString escaped(const QString &text)
{
    QString html = text.toHtmlEscaped();
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    return html;
}

// The column of entries to review only where a file has a notes file, as
// status has it.
bool withReview(const QList<FileReport> &reports)
{
    return std::any_of(
        reports.cbegin(), reports.cend(), [](const FileReport &report) { return bool(report.toReview); });
}

QHash<QString, int> countsByCheck(const FileReport &report)
{
    QHash<QString, int> counts;
    for (const Finding &finding : report.check.checks.findings) {
        if (finding.warning)
            ++counts[finding.check];
    }
    return counts;
}

constexpr int kBarWidth = 240;
constexpr int kBarHeight = 18;

QString bar(const MemberStatus &status)
{
    const int translated = status.entries > 0 ? kBarWidth * status.translated / status.entries : 0;
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" role=\"img\" "
                          "aria-label=\"%3 of %4 translated\">"
                          "<rect x=\"0\" y=\"0\" width=\"%5\" height=\"%2\" fill=\"#3a8d3a\"/>"
                          "<rect x=\"%5\" y=\"0\" width=\"%6\" height=\"%2\" fill=\"#f2d96b\"/></svg>")
        .arg(kBarWidth)
        .arg(kBarHeight)
        .arg(status.translated)
        .arg(status.entries)
        .arg(translated)
        .arg(kBarWidth - translated);
}

} // namespace

int wordCount(QStringView text)
{
    const QString shown = shownText(text);
    int words = 0;
    bool inWord = false;
    for (QChar c : shown) {
        const bool letter = c.isLetterOrNumber();
        words += letter && !inWord ? 1 : 0;
        inWord = letter;
    }
    return words;
}

QStringList reportedChecks()
{
    QStringList names;
    for (const Check &check : defaultChecks()) {
        if (check.warning)
            names.append(check.name);
    }
    return names;
}

FileReport reportOf(const SetMember &member, const LanguageRecord &standard, const NotesFileRead &notes)
{
    FileReport report;
    report.path = member.path;
    if (!member.record) {
        report.error = member.error;
        return report;
    }
    const LanguageRecord &record = *member.record;
    report.status = memberStatus(member, standard);
    report.check = checkRecord(record, standard, member.codePage);
    QString text;
    for (Section section : recordOrder()) {
        for (int i = 0; i < record.entryCount(section); ++i) {
            const std::optional<QString> english = standardTextOf(standard, { section, i });
            if (!isToTranslate(english))
                continue;
            report.englishWords += wordCount(*english);
            record.readEntry(section, i, text);
            if (isTranslated(text, *english))
                report.translatedWords += wordCount(text);
        }
    }
    for (const Finding &finding : report.check.checks.findings)
        report.findingTexts.append(record.entry(finding.entry.section, finding.entry.index));
    if (notes.exists && notes.problem.isEmpty()) {
        QList<FileReport::ToReview> toReview;
        for (const EntryRef &entry : notes.notes.entries()) {
            const EntryNotes entryNotes = notes.notes.entry(entry);
            if (entryNotes.state == ReviewState::NeedsReview)
                toReview.append({ entry, record.entry(entry.section, entry.index), entryNotes.note });
        }
        report.toReview = toReview;
    }
    return report;
}

QByteArray reportCsv(const QList<FileReport> &reports)
{
    const QStringList checks = reportedChecks();
    QString csv
        = QStringLiteral("file,codepage,entries,translated,untranslated,warnings,english_words,translated_words");
    // The check codepage beside the column of the code page itself.
    for (const QString &check : checks)
        csv += QStringLiteral(",findings_") + check;
    const bool review = withReview(reports);
    if (review)
        csv += QStringLiteral(",needs_review");
    csv += QStringLiteral(",error\r\n");
    for (const FileReport &report : reports) {
        csv += csvCell(report.path);
        if (report.status) {
            const MemberStatus &s = *report.status;
            csv += QStringLiteral(",%1,%2,%3,%4,%5,%6,%7")
                       .arg(s.codePage.number())
                       .arg(s.entries)
                       .arg(s.translated)
                       .arg(s.untranslated)
                       .arg(s.warnings)
                       .arg(report.englishWords)
                       .arg(report.translatedWords);
            const QHash<QString, int> counts = countsByCheck(report);
            for (const QString &check : checks)
                csv += u',' + QString::number(counts.value(check));
            if (review)
                csv += u',' + (report.toReview ? QString::number(report.toReview->size()) : QString());
            csv += QStringLiteral(",\r\n");
        } else {
            csv += QString(u',').repeated(7 + checks.size() + (review ? 1 : 0)) + u',' + csvCell(report.error)
                + QStringLiteral("\r\n");
        }
    }
    return csv.toUtf8();
}

QByteArray reportHtml(const QList<FileReport> &reports)
{
    const QStringList checks = reportedChecks();
    const bool review = withReview(reports);
    QString html = QStringLiteral(
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Translation report</title>\n"
        "<style>\nbody { font-family: sans-serif; margin: 2em; }\ntable { border-collapse: collapse; margin-bottom: "
        "1.5em; }\nth, td { border: 1px solid #bbb; padding: 0.2em 0.5em; text-align: left; vertical-align: top; }\n"
        "td.n { text-align: right; }\n</style>\n</head>\n<body>\n<h1>Translation report</h1>\n");
    html += QStringLiteral("<table>\n<tr><th>File</th><th>Code page</th><th>Entries</th><th>Translated</th>"
                           "<th>Untranslated</th><th>Warnings</th><th>Words of English</th><th>Words translated</th>");
    if (review)
        html += QStringLiteral("<th>To review</th>");
    html += QStringLiteral("<th>Translated and untranslated</th></tr>\n");
    for (const FileReport &report : reports) {
        html += QStringLiteral("<tr><td>%1</td>").arg(escaped(report.path));
        if (!report.status) {
            html += QStringLiteral("<td colspan=\"%1\">%2</td></tr>\n").arg(review ? 9 : 8).arg(escaped(report.error));
            continue;
        }
        const MemberStatus &s = *report.status;
        html += QStringLiteral("<td class=\"n\">%1</td><td class=\"n\">%2</td><td class=\"n\">%3</td>"
                               "<td class=\"n\">%4</td><td class=\"n\">%5</td><td class=\"n\">%6</td>"
                               "<td class=\"n\">%7</td>")
                    .arg(s.codePage.number())
                    .arg(s.entries)
                    .arg(s.translated)
                    .arg(s.untranslated)
                    .arg(s.warnings)
                    .arg(report.englishWords)
                    .arg(report.translatedWords);
        if (review) {
            html += QStringLiteral("<td class=\"n\">%1</td>")
                        .arg(report.toReview ? QString::number(report.toReview->size()) : QString());
        }
        html += QStringLiteral("<td>%1</td></tr>\n").arg(bar(s));
    }
    html += QStringLiteral("</table>\n");
    if (review) {
        QString rows;
        for (const FileReport &report : reports) {
            for (const FileReport::ToReview &entry : report.toReview.value_or(QList<FileReport::ToReview>())) {
                rows += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td></tr>\n")
                            .arg(escaped(report.path), escaped(entryDisplayName(entry.entry)), escaped(entry.text),
                                escaped(entry.note));
            }
        }
        if (!rows.isEmpty()) {
            html += QStringLiteral("<h2>To review</h2>\n<table>\n<tr><th>File</th><th>Entry</th><th>Text</th>"
                                   "<th>Note</th></tr>\n%1</table>\n")
                        .arg(rows);
        }
    }
    for (const QString &check : checks) {
        QString rows;
        for (const FileReport &report : reports) {
            for (qsizetype i = 0; i < report.check.checks.findings.size(); ++i) {
                const Finding &finding = report.check.checks.findings[i];
                if (finding.check != check)
                    continue;
                rows += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td></tr>\n")
                            .arg(escaped(report.path), escaped(entryDisplayName(finding.entry)),
                                escaped(report.findingTexts.value(i)), escaped(finding.message));
            }
        }
        if (rows.isEmpty())
            continue;
        html += QStringLiteral("<h2>%1</h2>\n<table>\n<tr><th>File</th><th>Entry</th><th>Text</th><th>Finding</th>"
                               "</tr>\n%2</table>\n")
                    .arg(escaped(check), rows);
    }
    html += QStringLiteral("</body>\n</html>\n");
    return html.toUtf8();
}

int runReport(const QStringList &files, const std::optional<CodePage> &codePage, const QString &format,
    const QCommandLineParser &parser, QTextStream &out, QTextStream &err)
{
    QList<FileReport> reports;
    bool failed = false;
    for (const QString &file : files) {
        const SetMember member = readToolMember(file, codePage);
        if (!member.record) {
            err << QStringLiteral("lngtool: %1: %2\n").arg(file, member.error);
            failed = true;
        }
        NotesFileRead notes;
        if (member.record) {
            // The notes file judged by the record, as status reads it.
            notes = readNotesFile(member.path, &*member.record);
            if (!notes.problem.isEmpty())
                err << QStringLiteral("lngtool: %1: not read: %2\n").arg(shownPath(notes.path), notes.problem);
        }
        reports.append(reportOf(member, standardRecord(), notes));
    }
    const QByteArray bytes = format == QLatin1String("csv") ? reportCsv(reports) : reportHtml(reports);
    if (parser.isSet(QStringLiteral("o"))) {
        const QString path = parser.value(QStringLiteral("o"));
        try {
            writeFileAtomically(path, bytes, nullptr, FileSystemOps::system(), backupFor(parser));
        } catch (const LanguageError &error) {
            fail(error.message());
        }
    } else {
        out << QString::fromUtf8(bytes);
    }
    return failed ? kLngtoolError : kLngtoolOk;
}

} // namespace orva
