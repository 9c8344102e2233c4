#include "toolfiles.h"

#include "language/fileinput.h"
#include "language/languageerror.h"
#include "language/languagefile.h"
#include "language/merge.h"

#include "language/nativepath.h"

#include <QCommandLineParser>
#include <QFile>
#include <QTextStream>

namespace orva {

void fail(const QString &message)
{
    throw LanguageError(message);
}

void failOn(const QString &path, const QString &problem)
{
    // One name, one line: a new line in the name is shown as \n.
    fail(QStringLiteral("%1: %2").arg(shownPath(path), problem));
}

void warnOfSplitLinks(QTextStream &err, const QString &path, int otherNames)
{
    if (otherNames <= 0)
        return;
    const QString names
        = otherNames == 1 ? QStringLiteral("1 other name") : QStringLiteral("%1 other names").arg(otherNames);
    err << QStringLiteral("lngtool: note: %1: the file had %2 (hard links), which still lead to the earlier texts; "
                          "the new texts are under this name only\n")
               .arg(shownPath(path), names);
}

QString toolInputProblem(const InputFailure &failure)
{
    switch (failure.reason) {
    case InputFailure::Reason::Folder:
        return QStringLiteral("is a folder, not a file");
    case InputFailure::Reason::NotAFile:
        return QStringLiteral("is %1, not a file").arg(inputKindName(failure.kind));
    case InputFailure::Reason::CannotOpen:
    case InputFailure::Reason::ReadFailed:
        return QStringLiteral("cannot read: %1").arg(failure.systemText);
    case InputFailure::Reason::OverLimit:
        return QStringLiteral("more than %1 MB came through the pipe; copy it to a file first").arg(kPipeLimit >> 20);
    case InputFailure::Reason::NoWriter:
        return QStringLiteral("is a pipe with nothing writing to it (none came in %1)")
            .arg(waitText(pipeWaits().writer));
    case InputFailure::Reason::Stalled:
        // Whether what came is whole is the reader's to say; the pipe
        // only stopped.
        return QStringLiteral("nothing came through the pipe for %1, and it was not closed")
            .arg(waitText(pipeWaits().stalled));
    }
    return QStringLiteral("cannot read");
}

QByteArray readToolInput(const QString &path, const PieceWatch &watch, const WholeTest &isWhole)
{
    // A pipe is read, up to a limit.
    return readWholeFile(
        path, Pipes::Read, [&](const InputFailure &failure) { failOn(path, toolInputProblem(failure)); }, watch,
        nullptr, isWhole);
}

const QCommandLineOption &noBackupOption()
{
    static const QCommandLineOption option(QStringLiteral("no-backup"));
    return option;
}

// nullptr means that no backup is wanted. Otherwise the result points to a static object, so it
// stays valid after the call and must not be deleted.
const BackupPolicy *backupFor(const QCommandLineParser &parser)
{
    static const BackupPolicy beside = BackupPolicy::beside();
    return parser.isSet(noBackupOption()) ? nullptr : &beside;
}

QByteArray readRecordBytes(const QString &path)
{
    // The structure is checked as the bytes come: a file that cannot be a
    // language file is refused at its first impossible length.
    StructureWalk walk;
    return readToolInput(
        path,
        [&](QByteArrayView soFar, qint64 size) {
            try {
                walk.advance(soFar, size);
            } catch (const LanguageError &error) {
                failOn(path, QStringLiteral("not a language file: %1").arg(error.message()));
            }
        },
        [&walk](QByteArrayView) { return walk.isComplete(); });
}

LanguageRecord recordFromBytes(const QString &path, const QByteArray &bytes, const CodePage &codePage)
{
    try {
        return readLanguageRecord(bytes, codePage);
    } catch (const LanguageError &error) {
        failOn(path, QStringLiteral("not a language file: %1").arg(error.message()));
    }
}

void upgradeAsLoadDoes(LanguageRecord &record, const QString &path)
{
    try {
        upgradeAsLoaded(record);
    } catch (const LanguageError &error) {
        failOn(path, QStringLiteral("not a language file the editor can load: %1").arg(error.message()));
    }
}

void warnAboutLossyEntries(QTextStream &err, const QString &path, const LossyEntries &lossy, const CodePage &codePage)
{
    const QString warning = QStringLiteral("lngtool: warning: %1: %2: characters that code page %3 cannot hold "
                                           "were written as \"?\"\n");
    if (lossy.version)
        err << warning.arg(shownPath(path), QStringLiteral("the version"), QString::number(codePage.number()));
    for (const EntryRef &entry : lossy.entries)
        err << warning.arg(shownPath(path), entryDisplayName(entry), QString::number(codePage.number()));
}

QString oneLineText(const QString &text, bool quote)
{
    QString line;
    line.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            line += QStringLiteral("\\\\");
            break;
        case u'\n':
            line += QStringLiteral("\\n");
            break;
        case u'\r':
            line += QStringLiteral("\\r");
            break;
        case u'\t':
            line += QStringLiteral("\\t");
            break;
        case u'"':
            line += quote ? QStringLiteral("\\\"") : QStringLiteral("\"");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                line += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                line += c;
        }
    }
    return line;
}

LanguageRecord readRecordFile(const QString &path, const CodePage &codePage, QByteArray *after)
{
    const QByteArray bytes = readRecordBytes(path);
    try {
        LanguageRecord record = readLanguageRecord(bytes, codePage);
        if (after)
            *after = bytesAfterRecord(bytes).toByteArray();
        return record;
    } catch (const LanguageError &error) {
        failOn(path, QStringLiteral("not a language file: %1").arg(error.message()));
    }
}

} // namespace orva
