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
// export-po, import-po, export-xliff, import-xliff, export-tmx.
bool isInterchangeCommand(const QString &name);

// The options only these commands take (-o, --into, --language, --all,
// --fuzzy, --force).
QList<QCommandLineOption> interchangeOptions();

// Refuses, as a LanguageError, an interchange option that the command does not take.
void checkInterchangeOptions(const QString &command, const QCommandLineParser &parser);

// Runs one interchange command; codePage is the --codepage given, if any.
int runInterchangeCommand(const QString &command, const QStringList &files, const QCommandLineParser &parser,
    const std::optional<CodePage> &codePage, QTextStream &out, QTextStream &err);

} // namespace orva
