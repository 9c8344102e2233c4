#include "language/nativepath.h"
#include "mainwindow/commandline.h"
#include "mainwindow/orvatext.h"
#include "ui/qtprompter.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // The arguments are read before any window system is asked for, so that
    // --help and a mistyped option work without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        // A file name that is not UTF-8 keeps its bytes (nativepath.h).
        arguments.append(orva::pathFromNative(argv[i]));
    const orva::StartOptions options = orva::parseCommandLine(arguments);
    if (!options.run) {
        std::fputs(options.output.toLocal8Bit().constData(), options.outputIsError ? stderr : stdout);
        return options.exitCode;
    }

    QApplication app(argc, argv);
    orva::QtPrompter prompter;
    orva::ORVATEXT window(prompter);
    orva::startWindow(window, options);
    return app.exec();
}
