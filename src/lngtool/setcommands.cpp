#include "setcommands.h"

#include "jsonwriter.h"
#include "lngtool.h"
#include "toolfiles.h"

#include "language/entrynotes.h"
#include "language/fileinput.h"
#include "language/languageerror.h"
#include "language/languagefile.h"
#include "language/nativepath.h"
#include "language/standardtext.h"
#include "languageset/acrosscheck.h"
#include "languageset/samelanguage.h"

#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <new>
#include <stdexcept>

namespace orva {

namespace {

QString notALanguageFile(const QString &cause)
{
    return QStringLiteral("not a language file: %1").arg(cause);
}

QList<SetMember> readMembers(const QStringList &files, const std::optional<CodePage> &codePage, QTextStream &err)
{
    QList<SetMember> members;
    members.reserve(files.size());
    for (const QString &file : files) {
        members.append(readToolMember(file, codePage));
        if (!members.last().record)
            err << QStringLiteral("lngtool: %1: %2\n").arg(shownPath(file), members.last().error);
    }
    return members;
}

bool anyFailed(const QList<SetMember> &members)
{
    return std::any_of(members.begin(), members.end(), [](const SetMember &member) { return !member.record; });
}

} // namespace

SetMember readToolMember(const QString &path, const std::optional<CodePage> &codePage, std::optional<qint64> largest)
{
    const CodePage fallback = CodePage::forSystemLocale();
    const auto tooLarge = [&] {
        return SetMember { path, std::nullopt, codePage.value_or(fallback),
            QStringLiteral("larger than %1 MB; a language file is a few hundred KB").arg(*largest >> 20) };
    };
    // Looked at by name, not opened: opening a FIFO, even without waiting,
    // would let its writer start and then lose what it writes once closed.
    // A pipe is read, or a device refused, below as before.
    if (largest) {
        const QFileInfo info(path);
        if (info.isFile() && info.size() > *largest)
            return tooLarge();
    }
    QByteArray bytes;
    try {
        // As check reads: a file that cannot be a language file is refused
        // at its first impossible length, before the rest is read.
        StructureWalk walk;
        bytes = readWholeFile(
            path, Pipes::Read, [](const InputFailure &failure) { throw LanguageError(toolInputProblem(failure)); },
            [&walk, largest](QByteArrayView soFar, qint64 size) {
                // A file that grew past the bound since it was looked at, or
                // a pipe that sends more, is refused as it comes.
                if (largest && soFar.size() > *largest)
                    throw std::length_error("over the bound");
                try {
                    walk.advance(soFar, size);
                } catch (const LanguageError &error) {
                    throw LanguageError(notALanguageFile(error.cause()));
                }
            },
            nullptr, [&walk](QByteArrayView) { return walk.isComplete(); });
    } catch (const LanguageError &error) {
        return { path, std::nullopt, codePage.value_or(fallback), error.message() };
    } catch (const std::length_error &) {
        return tooLarge();
    } catch (const std::bad_alloc &) {
        return { path, std::nullopt, codePage.value_or(fallback), QStringLiteral("not enough memory to read it") };
    }
    SetMember member = readSetMemberBytes(path, bytes, codePage, fallback);
    if (!member.record)
        member.error = notALanguageFile(member.error);
    return member;
}

StatusRow readStatusRow(const QString &path, const std::optional<CodePage> &codePage, QTextStream &err)
{
    const SetMember member = readToolMember(path, codePage, kLargestSetMember);
    StatusRow row { member.path, memberStatus(member, standardRecord()), member.error, std::nullopt };
    if (member.record) {
        // The entries its notes file marks as needing review, while the
        // record is at hand to judge the notes by.
        const NotesFileRead notes = readNotesFile(member.path, &*member.record);
        if (!notes.problem.isEmpty())
            err << QStringLiteral("lngtool: %1: not read: %2\n").arg(shownPath(notes.path), notes.problem);
        else if (notes.exists)
            row.needsReview = needsReviewCount(notes.notes);
    }
    return row;
}

QString statusText(const QList<StatusRow> &members)
{
    QStringList headings { QStringLiteral("File"), QStringLiteral("Code page"), QStringLiteral("Entries"),
        QStringLiteral("Translated"), QStringLiteral("Untranslated"), QStringLiteral("Warnings") };
    // A column of entries to review only where a file has notes.
    const bool withReview
        = std::any_of(members.cbegin(), members.cend(), [](const StatusRow &row) { return bool(row.needsReview); });
    if (withReview)
        headings.append(QStringLiteral("Needs review"));
    const int kColumns = int(headings.size());
    int totalReview = 0;
    // Cells as text, the file first; an empty row stands for a file that does not read.
    QList<QStringList> rows;
    MemberStatus total { CodePage::forSystemLocale() };
    for (const StatusRow &member : members) {
        const std::optional<MemberStatus> &status = member.status;
        if (!status) {
            rows.append(QStringList());
            continue;
        }
        rows.append({ QString(), QString::number(status->codePage.number()), QString::number(status->entries),
            QString::number(status->translated), QString::number(status->untranslated),
            QString::number(status->warnings) });
        if (withReview) {
            const std::optional<int> review = member.needsReview;
            rows.last().append(QString::number(review.value_or(0)));
            totalReview += review.value_or(0);
        }
        total.entries += status->entries;
        total.translated += status->translated;
        total.untranslated += status->untranslated;
        total.warnings += status->warnings;
    }
    const bool withTotal = members.size() > 1;
    QStringList totalRow { QStringLiteral("Total"), QString(), QString::number(total.entries),
        QString::number(total.translated), QString::number(total.untranslated), QString::number(total.warnings) };
    if (withReview)
        totalRow.append(QString::number(totalReview));

    QList<qsizetype> widths;
    for (const QString &heading : headings)
        widths.append(heading.size());
    for (qsizetype i = 0; i < members.size(); ++i) {
        widths[0] = std::max(widths[0], shownPath(members[i].path).size());
        for (int column = 1; column < rows[i].size(); ++column)
            widths[column] = std::max(widths[column], rows[i][column].size());
    }
    if (withTotal) {
        for (int column = 0; column < kColumns; ++column)
            widths[column] = std::max(widths[column], totalRow[column].size());
    }

    // The file name to the left, the figures to the right of their columns.
    const auto line = [&](const QStringList &cells) {
        QString text = cells[0].leftJustified(widths[0]);
        for (int column = 1; column < kColumns; ++column)
            text += QStringLiteral("  ") + cells[column].rightJustified(widths[column]);
        return text + QLatin1Char('\n');
    };
    QString text = line(headings);
    for (qsizetype i = 0; i < members.size(); ++i) {
        if (rows[i].isEmpty()) {
            text += shownPath(members[i].path).leftJustified(widths[0]) + QStringLiteral("  ") + members[i].error
                + QLatin1Char('\n');
            continue;
        }
        rows[i][0] = shownPath(members[i].path);
        text += line(rows[i]);
    }
    if (withTotal)
        text += line(totalRow);
    return text;
}

QByteArray statusJson(const QList<StatusRow> &members)
{
    // Written by hand, as check's JSON: QJsonObject would sort the keys.
    QByteArray json = "{\"files\": [";
    for (qsizetype i = 0; i < members.size(); ++i) {
        json += i == 0 ? "{" : ", {";
        json += "\"file\": " + jsonString(members[i].path);
        if (const std::optional<MemberStatus> &status = members[i].status)
            json += ", \"codepage\": " + QByteArray::number(status->codePage.number()) + ", \"entries\": "
                + QByteArray::number(status->entries) + ", \"translated\": " + QByteArray::number(status->translated)
                + ", \"untranslated\": " + QByteArray::number(status->untranslated) + ", \"warnings\": "
                + QByteArray::number(status->warnings)
                // Only for a file with a notes file beside it.
                + (members[i].needsReview ? ", \"needs_review\": " + QByteArray::number(*members[i].needsReview)
                                          : QByteArray());
        else
            json += ", \"error\": " + jsonString(members[i].error);
        json += "}";
    }
    return json + "]}\n";
}

int runStatus(
    const QStringList &files, const std::optional<CodePage> &codePage, bool json, QTextStream &out, QTextStream &err)
{
    // One file's record at a time: only its figures are kept.
    QList<StatusRow> rows;
    rows.reserve(files.size());
    bool failed = false;
    for (const QString &file : files) {
        rows.append(readStatusRow(file, codePage, err));
        if (!rows.last().status) {
            failed = true;
            err << QStringLiteral("lngtool: %1: %2\n").arg(shownPath(file), rows.last().error);
        }
    }
    if (json)
        out << QString::fromUtf8(statusJson(rows));
    else
        out << statusText(rows);
    return failed ? kLngtoolError : kLngtoolOk;
}

int runCheckAcross(
    const QStringList &files, const std::optional<CodePage> &codePage, bool json, QTextStream &out, QTextStream &err)
{
    const QList<SetMember> members = readMembers(files, codePage, err);
    QList<const LanguageRecord *> records;
    records.reserve(members.size());
    for (const SetMember &member : members)
        records.append(member.record ? &*member.record : nullptr);
    const qsizetype read = std::count_if(records.begin(), records.end(), [](const auto *record) { return record; });
    if (read < kAcrossLeastTranslated)
        err << QStringLiteral("lngtool: note: %1; a text is compared once at least %2 languages have it translated\n")
                   .arg(
                       read == 1 ? QStringLiteral("only 1 file reads") : QStringLiteral("only %1 files read").arg(read))
                   .arg(kAcrossLeastTranslated);
    // A language counts once in each majority: a file of a language given
    // before (an older release beside the new one) stands aside for the
    // others, and is still judged by them itself.
    const QList<SameLanguage> same = findSameLanguages(records, standardRecord());
    for (qsizetype i = 0; i < same.size(); ++i) {
        if (same[i].as >= 0)
            err << QStringLiteral("lngtool: note: %1 is the same language as %2 (%3 of %4 texts that both have "
                                  "translated are alike); it is left out of the majority that judges the other files\n")
                       .arg(shownPath(members[i].path), shownPath(members[same[i].as].path))
                       .arg(same[i].likeness.alike)
                       .arg(same[i].likeness.common);
    }
    // Each file's notes beside it: what they mark as the same as the English
    // is translated.
    QList<LanguageNotes> notes;
    notes.reserve(members.size());
    for (const SetMember &member : members)
        notes.append(member.record ? readNotesFile(member.path, &*member.record).notes : LanguageNotes());
    QList<const LanguageNotes *> notesOf;
    for (const LanguageNotes &each : std::as_const(notes))
        notesOf.append(&each);
    const QList<AcrossFinding> findings
        = checkAcross(records, standardRecord(), std::nullopt, sameLanguageIndexes(same), notesOf);

    if (!json) {
        QString text;
        for (const AcrossFinding &finding : findings)
            text += QStringLiteral("%1: %2: %3: %4\n")
                        .arg(shownPath(members[finding.member].path), entryDisplayName(finding.entry), finding.check,
                            finding.message);
        out << text;
    } else {
        QByteArray json = "{\"files\": [";
        for (qsizetype i = 0; i < members.size(); ++i) {
            json += i == 0 ? "{" : ", {";
            json += "\"file\": " + jsonString(members[i].path);
            if (members[i].record)
                json += ", \"codepage\": " + QByteArray::number(members[i].codePage.number());
            else
                json += ", \"error\": " + jsonString(members[i].error);
            json += "}";
        }
        json += "], \"findings\": [";
        bool first = true;
        for (const AcrossFinding &finding : findings) {
            json += first ? "{" : ", {";
            first = false;
            json += "\"file\": " + jsonString(members[finding.member].path)
                + ", \"section\": " + jsonString(sectionName(finding.entry.section))
                + ", \"index\": " + QByteArray::number(finding.entry.index)
                + ", \"check\": " + jsonString(finding.check) + ", \"message\": " + jsonString(finding.message) + "}";
        }
        out << QString::fromUtf8(json + "]}\n");
    }
    if (anyFailed(members))
        return kLngtoolError;
    return findings.isEmpty() ? kLngtoolOk : kLngtoolFindings;
}

} // namespace orva
