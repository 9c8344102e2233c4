#include "commandline.h"

#include "language/codepage.h"
#include "language/standardtext.h"
#include "orvatext.h"
#include "codepagecommand.h"

#include <QCommandLineParser>
#include <QTimer>

namespace orva {

namespace {

// The options Qt's application objects take from the command line
// themselves (QGuiApplication, QApplication, the X11 platform), with a
// single dash or two. They are left to Qt, which reads them from argv when
// the application object is made.
struct QtOption {
    const char *name;
    const char *valueName; // nullptr: a switch
    const char *description;
};

constexpr QtOption kQtOptions[] = {
    { "platform", "platformName[:options]", "The platform plugin: xcb, wayland, offscreen, ..." },
    { "platformpluginpath", "path", "A folder to look for platform plugins in." },
    { "platformtheme", "theme", "The platform theme." },
    { "plugin", "plugin", "An additional plugin to load (for input devices)." },
    { "qwindowgeometry", "geometry", "The main window's size and place, as X11's -geometry takes it." },
    { "qwindowicon", "icon", "The main window's icon." },
    { "qwindowtitle", "title", "The main window's title." },
    { "reverse", nullptr, "Lays out the window from right to left." },
    { "session", "session", "Restores the session of that name." },
    { "style", "style", "The widget style: Fusion, Windows, ..." },
    { "stylesheet", "styleSheet", "A style sheet to apply to the window." },
    { "widgetcount", nullptr, "Tells at the end how many widgets were made and how many are left." },
    { "testability", nullptr, "Loads the testability plugin." },
    // Taken only as -qmljsdebugger=port:N[,block], never with a value apart.
    { "qmljsdebugger", nullptr, "Enables the QML debugger: -qmljsdebugger=port:N[,block]." },
    // X11 only.
    { "display", "hostname:screen", "The X display to use (X11)." },
    { "name", "name", "The application's name for the window manager (X11)." },
    { "geometry", "geometry", "The same as -qwindowgeometry (X11)." },
    { "icon", "icon", "The same as -qwindowicon (X11)." },
    { "title", "title", "The same as -qwindowtitle (X11)." },
    { "visual", "id", "The X visual to use (X11)." },
    { "nograb", nullptr, "Never grabs the mouse or keyboard (X11)." },
    { "dograb", nullptr, "Grabs the mouse and keyboard even under a debugger (X11)." },
    { "sync", nullptr, "Runs X11 calls synchronously, for debugging (X11)." },
};

const QtOption *qtOption(QStringView argument)
{
    if (!argument.startsWith(u'-') || argument == u"-" || argument == u"--")
        return nullptr;
    argument = argument.sliced(argument.startsWith(u"--") ? 2 : 1);
    argument = argument.left(argument.indexOf(u'='));
    for (const QtOption &option : kQtOptions)
        if (argument == QLatin1StringView(option.name))
            return &option;
    return nullptr;
}

// The arguments without Qt's own options and their values; what follows
// "--" is kept as it is.
QStringList withoutQtOptions(const QStringList &arguments)
{
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == u"--") {
            kept += arguments.sliced(i);
            break;
        }
        const QtOption *option = i > 0 ? qtOption(arguments[i]) : nullptr;
        if (!option) {
            kept.append(arguments[i]);
            continue;
        }
        if (option->valueName && !arguments[i].contains(u'='))
            ++i;
    }
    return kept;
}

// Qt's help begins "Usage: " and the program's name as the application
// object has it, or a stand-in before there is one: it is always orvatext.
QString helpFrom(const QCommandLineParser &parser)
{
    QString text = parser.helpText();
    const QString usage = QStringLiteral("Usage: ");
    if (text.startsWith(usage)) {
        const qsizetype nameEnd = text.indexOf(u' ', usage.size());
        text.replace(usage.size(), nameEnd - usage.size(), QStringLiteral("orvatext"));
    }
    return text;
}

} // namespace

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
    if (!parser.parse(withoutQtOptions(arguments)))
        return fail(parser.errorText());
    if (parser.isSet(help)) {
        options.run = false;
        options.output = helpFrom(parser);
        return options;
    }
    if (parser.isSet(QStringLiteral("help-all"))) {
        for (const QtOption &option : kQtOptions) {
            QCommandLineOption listed(QLatin1StringView(option.name), QLatin1StringView(option.description));
            if (option.valueName)
                listed.setValueName(QLatin1StringView(option.valueName));
            parser.addOption(listed);
        }
        options.run = false;
        options.output = helpFrom(parser);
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
    const int remembered = CodePageCommands::rememberedCodePageChoice();
    if (options.codePage) {
        window.codePageCommands().setCodePageChoice(options.codePage);
        // For this run every file is read in it, a file's own page too.
        window.codePageCommands().holdCodePageChoice();
    } else if (remembered)
        window.codePageCommands().setCodePageChoice(remembered);
    // One step for the kept edits and the file: a question of one, with its
    // own event loop, never lets the other run inside it.
    const QString file = options.file;
    QTimer::singleShot(0, &window, [&window, file] { window.startWith(file); });
}

void startWindow(ORVATEXT &window, const StartOptions &options)
{
    applyStartOptions(window, options);
    window.show();
}

} // namespace orva
