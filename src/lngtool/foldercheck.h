#pragma once

#include "checkreport.h"
#include "language/languagerecord.h"
#include "languageset/setmember.h"

#include <QList>
#include <QString>

class QTextStream;

namespace orva {

// The checks of check FILE that judge it from the other languages of a
// folder (--access-keys): FILE's own folder unless --folder names another.

// The folder's other language files as check reads them: every *.lng there
// but FILE, each in the code page its bytes suggest; compared are those that
// read and are not of a language already counted (FILE's own first).
struct ToolFolder {
    QString folder;
    QList<SetMember> members;
    QList<const LanguageRecord *> compared;
    QStringList comparedNames; // their file names, in the same order
};
// Says on err what it saw: the files that do not read, those of a language
// counted already, and how many languages take part.
ToolFolder readToolFolder(const QString &folder, const QString &file, const LanguageRecord &record, QTextStream &err);

// Adds a finding "accesskey-conflict" on each entry that takes the key of
// another shown together with it, after the entry's other findings; those
// that count are warnings. The problems of the folder's accesskeys.txt are
// warnings on err.
void addAccessKeyFindings(CheckReport &report, const LanguageRecord &record, const LanguageRecord &standard,
    const ToolFolder &folder, QTextStream &err);

// Adds a finding "width" on each text wider than its room (the widest of the
// entry's texts among the standard English and the folder's files) by more
// than tolerancePercent, measured in the grid's font; needs a
// QGuiApplication. What it measured in is noted on err.
void addWidthFindings(CheckReport &report, const LanguageRecord &record, const LanguageRecord &standard,
    const ToolFolder &folder, int tolerancePercent, QTextStream &err);

// Puts findings (in record order) among the report's, each after the other
// findings of its entry, and counts those that are warnings.
void addFindings(CheckReport &report, const QList<Finding> &findings);

} // namespace orva
