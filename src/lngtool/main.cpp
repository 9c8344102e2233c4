/*
 * Hands the command line, less the program name, to runLngtool and returns its result as the exit
 * status.
 */
#include "lngtool/lngtool.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lngtool"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return orva::runLngtool(QCoreApplication::arguments().mid(1), out, err);
}
