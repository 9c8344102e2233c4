/*
 * Defaults that spare a simple prompter two overrides; an empty note leaves the question's text
 * unchanged.
 */
#include "prompter.h"

namespace orva {

bool Prompter::askYesNoWithNote(QWidget *parent, const QString &text, const QString &note)
{
    return askYesNo(parent, note.isEmpty() ? text : text + QStringLiteral("\r\n\r\n") + note);
}

std::unique_ptr<Progress> Prompter::startProgress(QWidget *, const QString &)
{
    return nullptr;
}

} // namespace orva
