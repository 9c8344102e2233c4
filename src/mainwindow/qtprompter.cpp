/*
 * Puts the program's messages and questions to the user in modal Qt dialogs, each call returning
 * only once its dialog is closed.
 */
#include "qtprompter.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace orva {

QString QtPrompter::showFileDialog(quint32 *, const QString &, const QString &, int, const QString &, const QString &,
    const QString &, QWidget *, bool)
{
    // No file dialog yet: as if every dialog were cancelled.
    return {};
}

void QtPrompter::showMessage(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(kProgramTitle), text, QMessageBox::Ok, parent);
    box.exec();
}

bool QtPrompter::askYesNo(QWidget *parent, const QString &text)
{
    QMessageBox box(
        QMessageBox::NoIcon, QString::fromLatin1(kProgramTitle), text, QMessageBox::Yes | QMessageBox::No, parent);
    // Escape counts as No, the box's only button with a rejecting role.
    return box.exec() == QMessageBox::Yes;
}

QString QtPrompter::askText(QWidget *parent, const QString &prompt)
{
    bool ok = false;
    const QString text
        = QInputDialog::getText(parent, QString::fromLatin1(kProgramTitle), prompt, QLineEdit::Normal, QString(), &ok);
    // Cancel gives an empty string, so isEmpty() is also true for an empty text confirmed with OK.
    return ok ? text : QString();
}

} // namespace orva
