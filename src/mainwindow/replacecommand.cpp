/*
 * Finds and replaces in the file's texts through a dialog that is made on first use and then kept.
 * Each button first hands the dialog's fields to the replacer, then runs one step; after a find or
 * a single replace, the replacer's current match is selected in the grid or reported as not found.
 */
#include "views/grid.h"
#include "orvatext.h"
#include "dialogs/replacedialog.h"
#include "document/replacer.h"
#include "gridorder/gridorder.h"

#include <QLineEdit>
#include <QStatusBar>

namespace orva {

ReplaceDialog &ORVATEXT::replaceDialog() const
{
    if (m_replaceDialog)
        return *m_replaceDialog;
    // This getter is const, but the dialog's parent and the button handlers need a window they may
    // change.
    auto *self = const_cast<ORVATEXT *>(this);
    m_replaceDialog = new ReplaceDialog(self);
    auto takeQuery = [self] {
        self->m_replacer->setQuery(self->m_replaceDialog->findText(), self->m_replaceDialog->replaceText(),
            self->m_replaceDialog->options());
    };
    connect(m_replaceDialog, &ReplaceDialog::findNextClicked, self, [self, takeQuery] {
        takeQuery();
        self->m_replacer->findNext(self->m_grid->currentEntry());
        self->showReplaceMatch();
    });
    connect(m_replaceDialog, &ReplaceDialog::replaceClicked, self, [self, takeQuery] {
        takeQuery();
        self->m_replacer->replaceAndFindNext(self->m_grid->currentEntry());
        self->showReplaceMatch();
    });
    connect(m_replaceDialog, &ReplaceDialog::replaceAllClicked, self, [self, takeQuery] {
        takeQuery();
        int count = 0;
        try {
            // The temporary progress object lives until replaceAll returns or throws, so it is
            // gone before the status bar message.
            count = self->m_replacer->replaceAll(self->startProgress(QStringLiteral("Replacing...")).get());
        } catch (const OperationCancelled &) {
            return; // nothing was replaced
        }
        self->statusBar()->showMessage(count == 1 ? QStringLiteral("Replaced 1 occurrence.")
                                                  : QStringLiteral("Replaced %1 occurrences.").arg(count));
    });
    return *m_replaceDialog;
}

// Tools > Replace: finds and replaces in the texts of the file; the standard
// English is never searched.
void ORVATEXT::mnuReplace_Click()
{
    // The last pattern stays in the box, selected, to be kept or typed over.
    ReplaceDialog &dialog = replaceDialog();
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    dialog.findBox().setFocus();
    dialog.findBox().selectAll();
}

void ORVATEXT::showReplaceMatch()
{
    const auto found = m_replacer->current();
    if (!found) {
        statusBar()->showMessage(QStringLiteral("Not found: %1").arg(m_replacer->pattern()));
        return;
    }
    // Entry 0 sits in grid row 1, so a match in entry 41 selects row 42, while the message below
    // names it by its own index, 41.
    const int row = found->entry.index + 1;
    const int col = gridColumnOf(found->entry.section);
    m_grid->setRow(row);
    m_grid->setCol(col);
    // Scrolling comes last because it follows the current index, which the row and column set just
    // before decide.
    m_grid->scrollTo(m_grid->currentIndex());
    statusBar()->showMessage(
        QStringLiteral("Found in %1 %2").arg(sectionDisplayName(found->entry.section)).arg(found->entry.index));
}

} // namespace orva
