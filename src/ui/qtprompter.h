/*
 * Answers the Prompter interface with dialogs that block until the user replies, apart from
 * progress, which is handed to the caller as an object to keep.
 */
#pragma once

#include "prompter.h"

namespace orva {

// The program's Prompter: Qt's message boxes, input and progress dialogs.
class QtPrompter : public Prompter {
public:
    QString showFileDialog(quint32 *flags, const QString &initialDir, const QString &filter, int filterIndex,
        const QString &defaultExt, const QString &fileName, const QString &dialogTitle, QWidget *owner,
        bool showOpen) override;
    void showMessage(QWidget *parent, const QString &text) override;
    bool askYesNo(QWidget *parent, const QString &text) override;
    // Needs its own override: the inherited version calls askYesNo, which here calls this method,
    // and the two would recurse without end.
    bool askYesNoWithNote(QWidget *parent, const QString &text, const QString &note) override;
    Answer askYesNoCancel(QWidget *parent, const QString &text) override;
    int askChoice(QWidget *parent, const QString &text, const QStringList &choices) override;
    QString askText(QWidget *parent, const QString &prompt) override;
    std::unique_ptr<Progress> startProgress(QWidget *parent, const QString &label) override;
};

} // namespace orva
