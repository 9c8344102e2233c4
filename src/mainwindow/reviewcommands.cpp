#include "reviewcommands.h"

#include "menuitem.h"
#include "orvatext.h"
#include "windowplacement.h"

#include "document/editcontroller.h"
#include "document/reviewchanges.h"
#include "ui/prompter.h"
#include "views/reviewwindow.h"

namespace orva {

ReviewCommands::ReviewCommands(ORVATEXT &window, QMenu *mnuTools)
    : QObject(&window)
    , m_window(window)
{
    addMenuItem(
        mnuTools, "mnuReviewChanges", QStringLiteral("Review C&hanges"), this, &ReviewCommands::mnuReviewChanges_Click);
}

void ReviewCommands::mnuReviewChanges_Click()
{
    if (entriesToReview(m_window.document()).isEmpty()) {
        m_window.prompter().showMessage(&m_window,
            QStringLiteral("There is nothing to review: no entry is marked as needing review, and no text changed "
                           "since it was last reviewed or since the file was loaded."));
        return;
    }
    if (!m_reviewWindow) {
        m_reviewWindow = new ReviewWindow(m_window.document(), m_window.editController(), &m_window);
        // Edit... opens the entry worked on as a double-click on its cell does.
        connect(m_reviewWindow, &ReviewWindow::editRequested, this, [this] {
            const std::optional<EntryRef> entry = m_window.editController().workingEntry();
            if (entry && m_window.showEntryCell(entry->section, entry->index))
                m_window.Grid_dblclick();
        });
        rememberPlacement(*m_reviewWindow, QStringLiteral("reviewWindow/geometry"));
    }
    m_reviewWindow->start();
    m_reviewWindow->show();
    m_reviewWindow->raise();
    m_reviewWindow->activateWindow();
}

} // namespace orva
