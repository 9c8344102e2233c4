#pragma once

#include "language/codepage.h"

#include <QStringList>

#include <optional>

class QCommandLineParser;
class QTextStream;

namespace orva {

// lngtool's commands for versions of one language file, the ones a team and
// git need: merge (three-way), diff (two versions) and git-setup (git's
// merge and diff drivers for *.lng in the repository it is run in).
bool isVersionCommand(const QString &name);

// The line git-setup adds to .gitattributes, and the git config entries it
// writes, as pairs of name and value.
QString gitAttributesLine();
QList<std::pair<QString, QString>> gitConfigEntries();

// Runs one of them; codePage is the --codepage given, if any. merge exits 0
// merged, 1 merged with conflicts (listed on standard error, the file
// written), 2 nothing written; diff 0 the same, 1 they differ, 2 trouble.
int runVersionCommand(const QString &command, const QStringList &files, const QCommandLineParser &parser,
    const std::optional<CodePage> &codePage, QTextStream &out, QTextStream &err);

} // namespace orva
