#pragma once

// The prompter of the window benchmarks: nobody is asked anything while
// they run; every question is answered yes, every file dialog cancelled.
#if __has_include("ui/prompter.h")
#include "ui/prompter.h"
#else
#include "mainwindow/prompter.h"
#endif

namespace orva::bench {

class SilentPrompter : public Prompter {
public:
    QString showFileDialog(quint32 *, const QString &, const QString &, int, const QString &, const QString &,
        const QString &, QWidget *, bool) override
    {
        return {};
    }
    void showMessage(QWidget *, const QString &) override { }
    bool askYesNo(QWidget *, const QString &) override { return true; }
    Answer askYesNoCancel(QWidget *, const QString &) override { return Answer::Yes; }
    int askChoice(QWidget *, const QString &, const QStringList &) override { return -1; }
    QString askText(QWidget *, const QString &) override { return {}; }
};

} // namespace orva::bench
