#include "document/editsession.h"
#include "editdialog/textchange.h"
#include "views/grid.h"
#include "orvatext.h"
#include "memorycommands.h"
#include "warningscommands.h"
#include "ui/prompter.h"
#include "gridorder/gridorder.h"

#include <QStatusBar>

namespace orva {

void ORVATEXT::Grid_KeyDown(int key, Qt::KeyboardModifiers)
{
    // Enter opens the current cell whatever shift keys are held.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        Grid_dblclick();
}

void ORVATEXT::Grid_dblclick()
{
    if (!m_grid->isInUse())
        return;
    const int row = m_grid->Row();
    const int col = m_grid->Col();
    if (col < kFirstSectionColumn || col > kLastSectionColumn)
        return;
    // Cells below the end of a shorter section are no entries: they have no
    // standard text and are never saved, so there is nothing to edit.
    const Section section = sectionForColumn(col);
    const int index = row - 1;
    if (index < 0 || index >= m_standardText.entryCount(section) || !m_document->hasEntry(section, index))
        return;

    TextChange &dialog = textChange();
    const DocumentEntry entry = m_document->entry(section, index);
    if (dialog.isVisible() && m_session->isOpen() && m_session->isTouched()) {
        // The same entry again keeps what was typed for it.
        if (m_session->entry() == entry) {
            dialog.raise();
            dialog.focusCurrentText();
            return;
        }
        // A text typed for another entry is never dropped without a word.
        if (!settleTypedText())
            return;
    }

    const QString text = m_document->text(section, index);
    dialog.setCurrentText(text);
    dialog.setStandardText(m_standardText.entry(section, index));
    // Close writes back into this entry, wherever the grid's current cell is
    // by then, and only while the file it belongs to is still the one loaded.
    dialog.setTarget(entry);
    showReferenceIn(dialog, dialog.target());
    m_memoryCommands->showSuggestionsIn(dialog, dialog.target());
    dialog.show();
    dialog.raise();
    dialog.focusCurrentText();
    // A text still in English is there to be replaced: typing replaces it.
    // A translation opens as it is, to be mended.
    const QString &english = m_standardText.entry(section, index);
    if (!english.isEmpty() && text == english)
        dialog.selectCurrentText();
    const bool hasPlaceholder = text.contains(kPlaceholder);
    dialog.setHasSpecialText(hasPlaceholder);
    dialog.setSpecialTextNoteVisible(hasPlaceholder);
}

bool ORVATEXT::settleTypedText()
{
    if (!m_textChange || !m_textChange->isVisible() || !m_session->isOpen() || !m_session->isTouched())
        return true;
    TextChange &dialog = *m_textChange;
    const Prompter::Answer answer = m_prompter.askYesNoCancel(
        &dialog, QStringLiteral("Keep the changes to %1?").arg(entryDisplayName(m_session->entry().ref())));
    if (answer == Prompter::Answer::Cancel)
        return false;
    if (answer == Prompter::Answer::Yes) {
        dialog.cmdClose_Click();
        // Refused (the placeholder is missing): the text stays open.
        return !dialog.isVisible();
    }
    return true;
}

} // namespace orva

namespace orva {

// Done and next: the text is closed as Close closes it, refusals included,
// and the dialog, where the translator put it, shows the entry the key leads
// to. The untranslated entries are found as Ctrl+J finds them, with its note.
void ORVATEXT::editOnward(TextChange::Onward onward)
{
    TextChange &dialog = textChange();
    if (!dialog.isVisible() || !m_document->isCurrent(dialog.target()))
        return;
    const EntryRef from = dialog.target().ref();
    std::optional<EntryRef> to;
    switch (onward) {
    case TextChange::Onward::NextInColumn:
    case TextChange::Onward::PreviousInColumn: {
        const int index = from.index + (onward == TextChange::Onward::NextInColumn ? 1 : -1);
        // Past either end of the column the text stays open: nothing to go to.
        if (index < 0 || index >= m_standardText.entryCount(from.section)) {
            statusBar()->showMessage(index < 0 ? QStringLiteral("This is the first text of %1.")
                                                     .arg(sectionDisplayName(from.section))
                                               : QStringLiteral("This is the last text of %1.")
                                                     .arg(sectionDisplayName(from.section)),
                3000);
            return;
        }
        if (!dialog.acceptKeepingShown())
            return;
        to = EntryRef { from.section, index };
        break;
    }
    case TextChange::Onward::NextUntranslated:
    case TextChange::Onward::PreviousUntranslated:
        if (!dialog.acceptKeepingShown())
            return;
        // From the entry just closed, which may be translated now.
        to = m_warningsCommands->stepFrom(from, false, onward == TextChange::Onward::NextUntranslated);
        break;
    }
    if (!to || !showEntryCell(to->section, to->index)) {
        dialog.hide();
        return;
    }
    Grid_dblclick();
}

} // namespace orva
