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
// remembered from the menu; then, once the event loop runs (so that
// questions and messages have a window to stand on), loads FILE as File >
// Load would, with the offer of the edits kept for it, or without FILE
// offers the edits kept from a run that ended without a save
// (ORVATEXT::startWith).
void applyStartOptions(ORVATEXT &window, const StartOptions &options);

// What the program does with its window at start: applies the options and
// shows the window; the offer and the load follow once the event loop runs.
void startWindow(ORVATEXT &window, const StartOptions &options);

} // namespace orva
