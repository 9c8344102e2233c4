/*
 * Builds the Replace form and turns its button clicks into signals. The receiver of a signal is
 * expected to fetch the input through findText(), replaceText() and options(), since the signals
 * carry no arguments. Close hides the dialog without discarding it, so the entries are still there
 * when it is shown again.
 */
#include "replacedialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orva {

// In a caption "&&" stands for one visible ampersand, so that box reads: Ignore "&" when matching.
ReplaceDialog::ReplaceDialog(QWidget *parent)
    : QDialog(parent)
    , m_find(new QLineEdit(this))
    , m_replace(new QLineEdit(this))
    , m_matchCase(new QCheckBox(QStringLiteral("Match &case"), this))
    , m_ignoreAmpersand(new QCheckBox(QStringLiteral("&Ignore \"&&\" when matching"), this))
    , m_wholeWords(new QCheckBox(QStringLiteral("&Whole words only"), this))
{
    setObjectName(QStringLiteral("ReplaceDialog"));
    setWindowTitle(QStringLiteral("Replace"));
    m_find->setObjectName(QStringLiteral("txtFind"));
    m_replace->setObjectName(QStringLiteral("txtReplace"));
    m_matchCase->setObjectName(QStringLiteral("chkMatchCase"));
    m_ignoreAmpersand->setObjectName(QStringLiteral("chkIgnoreAmpersand"));
    m_wholeWords->setObjectName(QStringLiteral("chkWholeWords"));

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Fi&nd:"), m_find);
    fields->addRow(QStringLiteral("Re&place with:"), m_replace);
    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(m_matchCase);
    left->addWidget(m_ignoreAmpersand);
    left->addWidget(m_wholeWords);
    left->addStretch();

    auto *buttons = new QVBoxLayout;
    auto addButton = [&](const char *name, const QString &caption) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(QString::fromLatin1(name));
        // Buttons in a dialog are auto-default unless told otherwise, and the focused one would
        // then take over Enter. With this off, Enter in a field means Find Next.
        button->setAutoDefault(false);
        buttons->addWidget(button);
        return button;
    };
    QPushButton *findNext = addButton("cmdFindNext", QStringLiteral("&Find Next"));
    findNext->setDefault(true);
    QPushButton *replace = addButton("cmdReplace", QStringLiteral("&Replace"));
    QPushButton *replaceAll = addButton("cmdReplaceAll", QStringLiteral("Replace &All"));
    QPushButton *close = addButton("cmdCloseReplace", QStringLiteral("Close"));
    buttons->addStretch();

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    // Room for about 32 average characters, measured in the box's own font so that it grows with
    // it.
    m_find->setMinimumWidth(m_find->fontMetrics().averageCharWidth() * 32);

    connect(findNext, &QPushButton::clicked, this, &ReplaceDialog::findNextClicked);
    connect(replace, &QPushButton::clicked, this, &ReplaceDialog::replaceClicked);
    connect(replaceAll, &QPushButton::clicked, this, &ReplaceDialog::replaceAllClicked);
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
}

// Returned untrimmed, since spaces at either end may be part of what is sought.
QString ReplaceDialog::findText() const
{
    return m_find->text();
}

QString ReplaceDialog::replaceText() const
{
    return m_replace->text();
}

MatchOptions ReplaceDialog::options() const
{
    // The values are matched to the members of MatchOptions by position. All three are bool, so a
    // swapped order would compile and silently exchange the options.
    return { m_matchCase->isChecked(), m_ignoreAmpersand->isChecked(), m_wholeWords->isChecked() };
}

} // namespace orva
