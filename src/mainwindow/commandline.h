#pragma once

#include <QString>
#include <QStringList>

namespace orva {

class ORVATEXT;

// What the editor was started with: orvatext [--codepage N] [FILE].
struct StartOptions {
    // False when the program ends at once: --help, --version or a fault;
    // exitCode and output say how.
    bool run = true;
    int exitCode = 0;
    // For standard output (help, version) or standard error (a fault).
    QString output;
    bool outputIsError = false;

    // 0 when not given: the page chosen in an earlier run, or the locale's.
    int codePage = 0;
    QString file;
};

// Parses the arguments, program name first. A code page that is not one of
// the supported ones, or more than one file, is a fault with exit status 2.
StartOptions parseCommandLine(const QStringList &arguments);

// Sets the window's code page: the command line's for this run, else the one
// remembered from the menu; then loads FILE as File > Load would, once the
// event loop runs (so its messages have a window to stand on).
void applyStartOptions(ORVATEXT &window, const StartOptions &options);

} // namespace orva
