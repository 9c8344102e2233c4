#include "document/languagedocument.h"
#include "document/referencelanguage.h"
#include "editdialog/textchange.h"
#include "filedialog/filedialog.h"
#include "views/grid.h"
#include "language/languageerror.h"
#include "orvatext.h"
#include "ui/prompter.h"

#include <QAction>
#include <QStatusBar>

namespace orva {

// File > Open Reference File: a second language file, read-only, whose text
// of each entry the edit dialog and the grid's tooltips show beside the one
// being translated.
void ORVATEXT::mnuOpenReference_Click()
{
    quint32 flags = OFN_HIDEREADONLY;
    const QString path = m_prompter.showFileDialog(&flags, programFolder(), languageFileFilter(), 1, QString(),
        QString(), QStringLiteral("Please select a reference file..."), this, true);
    if (path.isEmpty())
        return;
    loadReference(path);
}

bool ORVATEXT::loadReference(const QString &path)
{
    try {
        m_reference->load(path, codePage());
    } catch (const LanguageError &error) {
        m_prompter.showMessage(this,
            QStringLiteral("The reference file could not be opened.\r\n") + error.cause()
                + QStringLiteral("\r\nThe reference shown before, if any, stays."));
        return false;
    }
    m_closeReference->setEnabled(true);
    statusBar()->showMessage(QStringLiteral("Reference: %1").arg(m_reference->name()));
    // The open dialog shows the new reference at once.
    if (m_textChange && m_textChange->isVisible() && m_document->isCurrent(m_textChange->target()))
        showReferenceIn(*m_textChange, m_textChange->target());
    m_grid->viewport()->update();
    return true;
}

// File > Close Reference.
void ORVATEXT::mnuCloseReference_Click()
{
    m_reference->clear();
    m_closeReference->setEnabled(false);
    if (m_textChange)
        m_textChange->clearReference();
    m_grid->viewport()->update();
}

void ORVATEXT::showReferenceIn(TextChange &dialog, const DocumentEntry &entry)
{
    if (!m_reference->isLoaded()) {
        dialog.clearReference();
        return;
    }
    dialog.setReference(m_reference->name(), m_reference->text(entry.section, entry.index));
}

} // namespace orva
