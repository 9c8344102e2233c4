#include "lngtool/lngtool.h"

#include "language/nativepath.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char *argv[])
{
    // Measuring widths needs fonts, which Qt's GUI library gives; it runs
    // without a display on the offscreen platform unless another is asked for.
    const bool widths
        = std::any_of(argv + 1, argv + argc, [](const char *arg) { return std::strcmp(arg, "--widths") == 0; });
    if (widths && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app
        = widths ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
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
