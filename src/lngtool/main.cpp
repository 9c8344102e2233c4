#include "lngtool/lngtool.h"

#include "language/nativepath.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lngtool"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    // From argv itself: QCoreApplication::arguments() turns the bytes of a
    // name that is not UTF-8 into U+FFFD, which names another file.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(orva::pathFromNative(argv[i]));
    return orva::runLngtool(arguments, out, err);
}
