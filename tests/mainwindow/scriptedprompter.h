#pragma once

#include "ui/prompter.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

namespace orva::testing {

// Answers the editor's questions from queues that a test fills beforehand and
// records everything the editor showed. A question asked with an empty queue
// is answered with nothing (empty text, No) and noted in `unexpected`.
class ScriptedPrompter : public Prompter {
public:
    struct FileDialogCall {
        bool flagsGiven = false;
        quint32 flags = 0;
        QString initialDir;
        QString filter;
        int filterIndex = 0;
        QString defaultExt;
        QString fileName;
        QString dialogTitle;
        QWidget *owner = nullptr;
        bool showOpen = false;
    };

    QQueue<QString> fileDialogAnswers;
    // Written back through flags, when given, after each answer.
    QQueue<quint32> fileDialogFlagsOut;
    QQueue<bool> yesNoAnswers;
    QQueue<Answer> yesNoCancelAnswers;
    QQueue<QString> textAnswers;
    // The index of the choice, -1 for Cancel.
    QQueue<int> choiceAnswers;

    QList<FileDialogCall> fileDialogCalls;
    QStringList messages;
    QList<QWidget *> messageParents;
    QStringList questions;
    // The notes of the questions asked with one, in order.
    QStringList questionNotes;
    QStringList prompts;
    // The choices offered by each askChoice, in order.
    QList<QStringList> choicesAsked;
    QStringList unexpected;

    // Runs while a message is shown, to look at the program's state at that moment.
    std::function<void(const QString &)> onMessage;
    // Runs while a question is asked, before it is answered: a message box
    // runs an event loop of its own meanwhile, which this can stand for.
    std::function<void(const QString &)> onQuestion;

    // Every progress handed out, with the steps (done, total) it heard.
    struct ProgressCall {
        QWidget *parent = nullptr;
        QString label;
        QList<std::pair<qint64, qint64>> steps;
        bool ended = false;
    };
    QList<ProgressCall> progresses;
    // A progress answers no at this step, counted from 0 in each progress;
    // -1 lets the work run to its end.
    int cancelProgressAt = -1;
    // Runs at each step, to act while the work runs.
    std::function<void(qint64 done, qint64 total)> onProgress;

    QString showFileDialog(quint32 *flags, const QString &initialDir, const QString &filter, int filterIndex,
        const QString &defaultExt, const QString &fileName, const QString &dialogTitle, QWidget *owner,
        bool showOpen) override
    {
        fileDialogCalls.append({ flags != nullptr, flags ? *flags : 0, initialDir, filter, filterIndex, defaultExt,
            fileName, dialogTitle, owner, showOpen });
        if (flags && !fileDialogFlagsOut.isEmpty())
            *flags = fileDialogFlagsOut.dequeue();
        if (fileDialogAnswers.isEmpty()) {
            unexpected.append(QStringLiteral("file dialog: ") + dialogTitle);
            return {};
        }
        return fileDialogAnswers.dequeue();
    }

    void showMessage(QWidget *parent, const QString &text) override
    {
        messages.append(text);
        messageParents.append(parent);
        if (onMessage)
            onMessage(text);
    }

    bool askYesNo(QWidget *, const QString &text) override
    {
        questions.append(text);
        if (onQuestion)
            onQuestion(text);
        if (yesNoAnswers.isEmpty()) {
            unexpected.append(QStringLiteral("question: ") + text);
            return false;
        }
        return yesNoAnswers.dequeue();
    }

    bool askYesNoWithNote(QWidget *parent, const QString &text, const QString &note) override
    {
        questionNotes.append(note);
        return askYesNo(parent, text);
    }

    // Asked with an empty queue, the answer is Cancel: nothing changes.
    Answer askYesNoCancel(QWidget *, const QString &text) override
    {
        questions.append(text);
        if (onQuestion)
            onQuestion(text);
        if (yesNoCancelAnswers.isEmpty()) {
            unexpected.append(QStringLiteral("question: ") + text);
            return Answer::Cancel;
        }
        return yesNoCancelAnswers.dequeue();
    }

    // Asked with an empty queue, the answer is Cancel: nothing changes.
    int askChoice(QWidget *, const QString &text, const QStringList &choices) override
    {
        questions.append(text);
        choicesAsked.append(choices);
        if (onQuestion)
            onQuestion(text);
        if (choiceAnswers.isEmpty()) {
            unexpected.append(QStringLiteral("question: ") + text);
            return -1;
        }
        return choiceAnswers.dequeue();
    }

    QString askText(QWidget *, const QString &prompt) override
    {
        prompts.append(prompt);
        if (textAnswers.isEmpty()) {
            unexpected.append(QStringLiteral("input box: ") + prompt);
            return {};
        }
        return textAnswers.dequeue();
    }

    std::unique_ptr<Progress> startProgress(QWidget *parent, const QString &label) override
    {
        progresses.append({ parent, label, {}, false });
        return std::make_unique<ScriptedProgress>(*this, progresses.size() - 1);
    }

private:
    class ScriptedProgress : public Progress {
    public:
        ScriptedProgress(ScriptedPrompter &prompter, qsizetype call)
            : m_prompter(prompter)
            , m_call(call)
        {
        }
        ~ScriptedProgress() override { m_prompter.progresses[m_call].ended = true; }

        bool advance(qint64 done, qint64 total) override
        {
            auto &steps = m_prompter.progresses[m_call].steps;
            steps.append({ done, total });
            if (m_prompter.onProgress)
                m_prompter.onProgress(done, total);
            return steps.size() - 1 != m_prompter.cancelProgressAt;
        }

    private:
        ScriptedPrompter &m_prompter;
        qsizetype m_call;
    };
};

} // namespace orva::testing
