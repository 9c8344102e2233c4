#include "mainwindow/orvatext.h"
#include "ui/qtprompter.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    orva::QtPrompter prompter;
    orva::ORVATEXT window(prompter);
    window.show();
    window.offerRecovery();
    return app.exec();
}
