#include "grid.h"
#include "orvatext.h"
#include "replacedialog.h"
#include "replacer.h"

#include <QLineEdit>
#include <QStatusBar>

namespace orva {

namespace {

// Where the grid's current cell is an entry, the search starts there.
std::optional<EntryRef> currentEntry(const Grid &grid)
{
    const int col = grid.Col();
    if (!grid.isInUse() || col < kFirstSectionColumn || col > kLastSectionColumn)
        return std::nullopt;
    return EntryRef { sectionForColumn(col), grid.Row() - 1 };
}

} // namespace

void ORVATEXT::setupReplace()
{
    m_replaceDialog = new ReplaceDialog(this);
    auto takeQuery = [this] {
        m_replacer->setQuery(m_replaceDialog->findText(), m_replaceDialog->replaceText(), m_replaceDialog->options());
    };
    connect(m_replaceDialog, &ReplaceDialog::findNextClicked, this, [this, takeQuery] {
        takeQuery();
        m_replacer->findNext(currentEntry(*m_grid));
        showReplaceMatch();
    });
    connect(m_replaceDialog, &ReplaceDialog::replaceClicked, this, [this, takeQuery] {
        takeQuery();
        m_replacer->replaceAndFindNext(currentEntry(*m_grid));
        showReplaceMatch();
    });
    connect(m_replaceDialog, &ReplaceDialog::replaceAllClicked, this, [this, takeQuery] {
        takeQuery();
        int count = 0;
        try {
            count = m_replacer->replaceAll(startProgress(QStringLiteral("Replacing...")).get());
        } catch (const OperationCancelled &) {
            return; // nothing was replaced
        }
        statusBar()->showMessage(count == 1 ? QStringLiteral("Replaced 1 occurrence.")
                                            : QStringLiteral("Replaced %1 occurrences.").arg(count));
    });
}

// Tools > Replace: finds and replaces in the texts of the file; the standard
// English is never searched.
void ORVATEXT::mnuReplace_Click()
{
    // The last pattern stays in the box, selected, to be kept or typed over.
    m_replaceDialog->show();
    m_replaceDialog->raise();
    m_replaceDialog->activateWindow();
    m_replaceDialog->findBox().setFocus();
    m_replaceDialog->findBox().selectAll();
}

void ORVATEXT::showReplaceMatch()
{
    const auto found = m_replacer->current();
    if (!found) {
        statusBar()->showMessage(QStringLiteral("Not found: %1").arg(m_replacer->pattern()));
        return;
    }
    const int row = found->entry.index + 1;
    const int col = gridColumnOf(found->entry.section);
    m_grid->setRow(row);
    m_grid->setCol(col);
    m_grid->scrollTo(m_grid->currentIndex());
    statusBar()->showMessage(
        QStringLiteral("Found in %1 %2").arg(sectionDisplayName(found->entry.section)).arg(found->entry.index));
}

} // namespace orva
