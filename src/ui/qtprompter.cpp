#include "qtprompter.h"

#include "filedialog/filedialog.h"
#include "progressdialog.h"

#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace orva {

namespace {

// Messages end their lines with CR LF, which a label would show as a stray
// character before each line break.
QString displayed(const QString &text)
{
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

QString QtPrompter::showFileDialog(quint32 *flags, const QString &initialDir, const QString &filter, int filterIndex,
    const QString &defaultExt, const QString &fileName, const QString &dialogTitle, QWidget *owner, bool showOpen)
{
    return ShowFileDialog(flags, initialDir, filter, filterIndex, defaultExt, fileName, dialogTitle, owner, showOpen);
}

void QtPrompter::showMessage(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(kProgramTitle), displayed(text), QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("messageBox"));
    box.exec();
}

bool QtPrompter::askYesNo(QWidget *parent, const QString &text)
{
    return askYesNoWithNote(parent, text, QString());
}

bool QtPrompter::askYesNoWithNote(QWidget *parent, const QString &text, const QString &note)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(kProgramTitle), displayed(text),
        QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName(QStringLiteral("questionBox"));
    // The question stays as it is; the note stands below it.
    if (!note.isEmpty())
        box.setInformativeText(displayed(note));
    // The questions ask whether to give something up: a stray Enter keeps it.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

Prompter::Answer QtPrompter::askYesNoCancel(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(kProgramTitle), displayed(text),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setObjectName(QStringLiteral("questionBox"));
    // A stray Enter keeps everything as it is.
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

int QtPrompter::askChoice(QWidget *parent, const QString &text, const QStringList &choices)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(kProgramTitle), displayed(text), QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("choiceBox"));
    QList<QAbstractButton *> buttons;
    for (const QString &choice : choices)
        buttons.append(box.addButton(choice, QMessageBox::AcceptRole));
    // A stray Enter keeps everything as it is.
    QPushButton *cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return int(buttons.indexOf(box.clickedButton()));
}

QString QtPrompter::askText(QWidget *parent, const QString &prompt)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(QString::fromLatin1(kProgramTitle));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(prompt);
    // A long question wraps rather than stretching the box across the screen.
    if (QLabel *label = dialog.findChild<QLabel *>())
        label->setWordWrap(true);
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

std::unique_ptr<Progress> QtPrompter::startProgress(QWidget *parent, const QString &label)
{
    return std::make_unique<ProgressDialog>(parent, label);
}

} // namespace orva
