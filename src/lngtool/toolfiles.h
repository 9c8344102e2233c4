#pragma once

#include "language/backup.h"
#include "language/codepage.h"
#include "language/fileinput.h"
#include "language/languagefile.h"
#include "language/languagerecord.h"

#include <QByteArray>
#include <QCommandLineOption>
#include <QString>

class QCommandLineParser;
class QTextStream;

namespace orva {

// Every failure of a lngtool command ends it with one line on standard
// error; the message names the file and the problem.
[[noreturn]] void fail(const QString &message);
[[noreturn]] void failOn(const QString &path, const QString &problem);

// The whole file, or a failure that says why it cannot be read: a folder,
// a device, or a pipe that sends more than kPipeLimit. The watch hears of
// every piece as it arrives and may stop the reading by failing. A pipe
// without a writer, or one that sends nothing for a while, is a failure
// too; isWhole, if given, tells when a pipe held open has sent all there
// is to read (see PipeWaits).
QByteArray readToolInput(const QString &path, const PieceWatch &watch = {}, const WholeTest &isWhole = {});
// Why readToolInput could not read a file, without the file's name
// ("is a folder, not a file").
QString toolInputProblem(const InputFailure &failure);
// --no-backup: a command that writes over an existing file keeps it as
// FILE~ first unless this is given.
const QCommandLineOption &noBackupOption();
// How a command keeps the file it writes over: as FILE~, unless --no-backup.
// The backup is made once the new file is whole, just before it replaces the
// old one; one that cannot be made ends the command with nothing written.
const BackupPolicy *backupFor(const QCommandLineParser &parser);

// One line on err when a write replaced a file that otherNames other names
// (hard links) led to: those names keep the earlier texts. Nothing for 0.
void warnOfSplitLinks(QTextStream &err, const QString &path, int otherNames);

// The language file's record, or a failure naming what is wrong with it.
// after, if given, receives the bytes the file holds after its record.
LanguageRecord readRecordFile(const QString &path, const CodePage &codePage, QByteArray *after = nullptr);
// The bytes of a language file, its structure checked as they come, to be
// read in a code page chosen afterwards: a failure names what is wrong.
QByteArray readRecordBytes(const QString &path);
// The record of bytes that readRecordBytes gave, or a failure naming the file.
LanguageRecord recordFromBytes(const QString &path, const QByteArray &bytes, const CodePage &codePage);
// What the editor's Load does to a record after reading it; a record it
// cannot load is a failure naming the file.
void upgradeAsLoadDoes(LanguageRecord &record, const QString &path);
// A warning on standard error for each text of the file just written that
// the code page could not hold and that was written with "?".
void warnAboutLossyEntries(QTextStream &err, const QString &path, const LossyEntries &lossy, const CodePage &codePage);
// A text on one line: backslash, line breaks, tabs and other control
// characters written as C writes them ("\n", "\x01"), and with quote, the
// double quote as "\"" too.
QString oneLineText(const QString &text, bool quote = false);

} // namespace orva
