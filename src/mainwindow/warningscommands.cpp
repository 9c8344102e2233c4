#include "warningscommands.h"

#include "languagespanelcommand.h"
#include "orvatext.h"
#include "menuitem.h"

#include "document/languagedocument.h"
#include "document/translationoverview.h"
#include "languageset/languagefolder.h"
#include "views/grid.h"
#include "views/warningspanel.h"

#include <QAction>
#include <QMenu>
#include <QStatusBar>
#include <QTreeWidget>

namespace orva {

WarningsCommands::WarningsCommands(ORVATEXT &window, QMenu *mnuTools)
    : QObject(&window)
    , m_window(window)
{
    mnuTools->addSeparator();
    addMenuItem(mnuTools, "mnuNextUntranslated", QStringLiteral("Next &Untranslated"), this,
        &WarningsCommands::mnuNextUntranslated_Click, QKeySequence(Qt::CTRL | Qt::Key_J));
    addMenuItem(mnuTools, "mnuPreviousUntranslated", QStringLiteral("Pre&vious Untranslated"), this,
        &WarningsCommands::mnuPreviousUntranslated_Click, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_J));
    addMenuItem(mnuTools, "mnuNextWarning", QStringLiteral("Next Warnin&g"), this,
        &WarningsCommands::mnuNextWarning_Click, QKeySequence(Qt::CTRL | Qt::Key_K));
    addMenuItem(mnuTools, "mnuPreviousWarning", QStringLiteral("Previous Warn&ing"), this,
        &WarningsCommands::mnuPreviousWarning_Click, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K));
    addMenuItem(mnuTools, "mnuWarningsPanel", QStringLiteral("&Warnings Panel"), this,
        &WarningsCommands::mnuWarningsPanel_Click, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W));
}

// From the current cell to the next (previous) entry that is untranslated or
// has a warning, in the order the search walks the grid; past the end it
// starts again at the other end. False when there is none at all.
bool WarningsCommands::step(bool warnings, bool forward)
{
    if (!m_window.document().isLoaded() || !m_window.overview().isChecked() || !m_window.grid().isInUse())
        return false;
    const std::optional<EntryRef> found = stepFrom(m_window.grid().currentEntry(), warnings, forward);
    if (!found)
        return false;
    m_window.goToEntry(found->section, found->index);
    return true;
}

std::optional<EntryRef> WarningsCommands::stepFrom(std::optional<EntryRef> from, bool warnings, bool forward)
{
    bool wrapped = false;
    const std::optional<EntryRef> found = m_window.overview().step(from, warnings, forward, &wrapped);
    if (!found) {
        m_window.statusBar()->showMessage(
            warnings ? QStringLiteral("No text has a warning.") : QStringLiteral("Every text is translated."), 3000);
        return std::nullopt;
    }
    if (wrapped) {
        m_window.statusBar()->showMessage(
            forward ? QStringLiteral("Continued from the first text.") : QStringLiteral("Continued from the last text."),
            3000);
    }
    return found;
}

void WarningsCommands::mnuNextUntranslated_Click()
{
    step(false, true);
}

void WarningsCommands::mnuPreviousUntranslated_Click()
{
    step(false, false);
}

void WarningsCommands::mnuNextWarning_Click()
{
    step(true, true);
}

void WarningsCommands::mnuPreviousWarning_Click()
{
    step(true, false);
}

// While the Warnings panel's box is ticked, the open file's differences from
// the folder's other languages are warnings of the overview like the file's
// own: found all again as the box is ticked or the folder changes, and for
// one entry as its text changes.
void WarningsCommands::followAcrossChoice()
{
    if (!m_warningsPanel || !m_warningsPanel->isAcrossWanted()) {
        m_window.overview().setAcrossSource({});
        return;
    }
    m_window.overview().setAcrossSource({ [this] { return m_window.languagesCommands().acrossFindings(); },
        [this](const EntryRef &entry) { return m_window.languagesCommands().acrossFindings(entry); },
        [this](const EntryRef &entry) { return m_window.languagesCommands().shownTogetherWith(entry); } });
}

// Made on first use, so that start-up builds nothing it may never show.
void WarningsCommands::mnuWarningsPanel_Click()
{
    // The same key closes the panel again and gives the grid the keyboard.
    if (m_warningsPanel && m_warningsPanel->isVisible()) {
        m_warningsPanel->hide();
        m_window.grid().setFocus();
        return;
    }
    if (!m_warningsPanel) {
        m_warningsPanel = new WarningsPanel(m_window.overview(), &m_window);
        connect(m_warningsPanel, &WarningsPanel::entryActivated, &m_window, &ORVATEXT::goToEntry);
        connect(m_warningsPanel, &WarningsPanel::leaveRequested, this, [this] { m_window.grid().setFocus(); });
        connect(m_warningsPanel, &WarningsPanel::acrossChanged, this, &WarningsCommands::followAcrossChoice);
        const LanguageFolder *folder = m_window.languagesCommands().madeLanguageFolder();
        m_warningsPanel->setAcrossAvailable(folder && !folder->folder().isEmpty());
        const bool kept = m_window.dockPanel(*m_warningsPanel, Qt::BottomDockWidgetArea);
        m_warningsPanel->show();
        // The list's own wish would leave the grid one row at the starting
        // size: the grid keeps two thirds of the height.
        if (!kept)
            m_window.resizeDocks({ m_warningsPanel }, { m_window.centralWidget()->height() / 3 }, Qt::Vertical);
    }
    m_warningsPanel->show();
    m_warningsPanel->raise();
    m_warningsPanel->list().setFocus();
}

} // namespace orva
