#pragma once

#include "language/progress.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>

class QWidget;

namespace orva {

// Everything the editor asks of the person in front of it goes through this
// interface: the file dialogs, the message boxes, the search's input box and
// the progress of long work.
// The program uses QtPrompter; tests answer with a scripted one.
class Prompter
{
public:
    virtual ~Prompter() = default;

    // The open or save dialog, with ShowFileDialog's arguments: the chosen
    // full path, or an empty string when nothing was chosen. flags may be null.
    virtual QString showFileDialog(quint32 *flags, const QString &initialDir, const QString &filter, int filterIndex,
                                   const QString &defaultExt, const QString &fileName, const QString &dialogTitle,
                                   QWidget *owner, bool showOpen)
        = 0;
    // A message box with an OK button only, no icon and the program's title.
    virtual void showMessage(QWidget *parent, const QString &text) = 0;
    // A Yes/No question with the program's title; true for Yes.
    virtual bool askYesNo(QWidget *parent, const QString &text) = 0;
    // The same question with a note below it that says what else it
    // concerns; by default the note follows the question's text.
    virtual bool askYesNoWithNote(QWidget *parent, const QString &text, const QString &note);
    // A Yes/No/Cancel question with the program's title.
    enum class Answer { Yes, No, Cancel };
    virtual Answer askYesNoCancel(QWidget *parent, const QString &text) = 0;
    // A question answered by one of the choices given (button captions with
    // their access keys) or by Cancel, with the program's title: the index
    // of the choice, -1 for Cancel. Cancel is what Enter and Escape do.
    virtual int askChoice(QWidget *parent, const QString &text, const QStringList &choices) = 0;
    // A single-line input box with the program's title; empty when cancelled.
    virtual QString askText(QWidget *parent, const QString &prompt) = 0;
    // The progress of a long load, save or search, labelled with what runs;
    // the work ends when it is dropped. Without one (the default) the work
    // runs to its end unwatched.
    virtual std::unique_ptr<Progress> startProgress(QWidget *parent, const QString &label);
};

// The program's title on every message box and input box.
inline constexpr char kProgramTitle[] = "ORVATextEditor";

} // namespace orva
