#include "commandline.h"

#include "language/codepage.h"
#include "language/standardtext.h"
#include "orvatext.h"

#include <QCommandLineParser>
#include <QTimer>

namespace orva {

StartOptions parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Edits the texts of an ORVA language file."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption codePage(QStringLiteral("codepage"),
        QStringLiteral("Reads and writes files in code page N (%1) for this run.").arg(CodePage::numbersText()),
        QStringLiteral("N"));
    parser.addOption(codePage);
    parser.addPositionalArgument(
        QStringLiteral("FILE"), QStringLiteral("The language file to load at start-up."), QStringLiteral("[FILE]"));

    StartOptions options;
    auto fail = [&options](const QString &message) {
        options.run = false;
        options.exitCode = 2;
        options.outputIsError = true;
        options.output = QStringLiteral("orvatext: %1\nTry 'orvatext --help' for more information.\n").arg(message);
        return options;
    };
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    if (parser.isSet(help)) {
        options.run = false;
        options.output = parser.helpText();
        return options;
    }
    if (parser.isSet(version)) {
        options.run = false;
        options.output = QStringLiteral("orvatext %1\n").arg(editorVersionText());
        return options;
    }
    if (parser.isSet(codePage)) {
        const QStringList values = parser.values(codePage);
        if (values.size() > 1)
            return fail(QStringLiteral("--codepage is given more than once."));
        bool number = false;
        const int value = values.first().toInt(&number);
        if (!number || !CodePage::fromNumber(value))
            return fail(QStringLiteral("\"%1\" is not a code page this editor knows; use %2.")
                            .arg(values.first(), CodePage::numbersText()));
        options.codePage = value;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return fail(QStringLiteral("one file at a time: %1 were given.").arg(files.size()));
    if (!files.isEmpty())
        options.file = files.first();
    return options;
}

void applyStartOptions(ORVATEXT &window, const StartOptions &options)
{
    const int remembered = ORVATEXT::rememberedCodePageChoice();
    if (options.codePage)
        window.setCodePageChoice(options.codePage);
    else if (remembered)
        window.setCodePageChoice(remembered);
    if (!options.file.isEmpty()) {
        const QString file = options.file;
        QTimer::singleShot(0, &window, [&window, file] { window.loadFile(file); });
    }
}

} // namespace orva
