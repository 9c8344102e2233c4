#pragma once

#include "language/codepage.h"

#include <QCommandLineOption>
#include <QList>
#include <QStringList>

#include <optional>

class QCommandLineParser;
class QTextStream;

namespace orva {

// The commands that carry a language file to translation tools and back:
// export-NAME and import-NAME for each format of exchangeFormats().
bool isInterchangeCommand(const QString &name);
// Each command's name and usage line, in the order of the formats' table.
struct InterchangeCommand {
    QString name;
    QString usage;
    bool moreFiles = false; // one file or more
};
QList<InterchangeCommand> interchangeCommands();

// The options only these commands take (-o, --into, --language, --all,
// --fuzzy, --force).
QList<QCommandLineOption> interchangeOptions();

// Refuses, as a LanguageError, an interchange option that the command does not take.
void checkInterchangeOptions(const QString &command, const QCommandLineParser &parser);

// Runs one interchange command; codePage is the --codepage given, if any.
int runInterchangeCommand(const QString &command, const QStringList &files, const QCommandLineParser &parser,
    const std::optional<CodePage> &codePage, QTextStream &out, QTextStream &err);

} // namespace orva
