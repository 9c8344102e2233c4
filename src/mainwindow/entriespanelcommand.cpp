#include "entriespanelcommand.h"

#include "orvatext.h"
#include "menuitem.h"

#include "views/entriespanel.h"
#include "settings/editorsettings.h"
#include "views/grid.h"
#include "gridorder/gridorder.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>

namespace orva {

EntriesPanelCommands::EntriesPanelCommands(ORVATEXT &window, QMenu *mnuTools)
    : QObject(&window)
    , m_window(window)
{
    addMenuItem(mnuTools, "mnuEntriesPanel", QStringLiteral("&Entries Panel"), this,
        &EntriesPanelCommands::mnuEntriesPanel_Click, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
}

EntriesPanelCommands::~EntriesPanelCommands()
{
    if (m_entriesPanel) {
        m_entriesPanel->disconnect(this);
        delete m_entriesPanel;
    }
}

void EntriesPanelCommands::restoreEntriesPanel()
{
    if (EditorSettings().isShown(EditorSettings::Panel::Entries))
        showEntriesPanel(false);
}

void EntriesPanelCommands::mnuEntriesPanel_Click()
{
    if (m_entriesPanel && m_entriesPanel->isVisible()) {
        m_entriesPanel->hide();
        m_window.grid().setFocus();
        return;
    }
    showEntriesPanel(true);
}

void EntriesPanelCommands::showEntriesPanel(bool focus)
{
    if (!m_entriesPanel) {
        m_entriesPanel = new EntriesPanel(m_window.overview(), &m_window);
        connect(m_entriesPanel, &EntriesPanel::entryChosen, this,
            [this](Section section, int index) { m_window.showEntryCell(section, index); });
        // The same path as a double-click on the entry's cell.
        connect(m_entriesPanel, &EntriesPanel::entryActivated, this, [this](Section section, int index) {
            if (m_window.showEntryCell(section, index))
                m_window.Grid_dblclick();
        });
        connect(m_entriesPanel, &EntriesPanel::leaveRequested, this, [this] { m_window.grid().setFocus(); });
        connect(m_window.grid().selectionModel(), &QItemSelectionModel::currentChanged, m_entriesPanel,
            [this] { showGridEntryInPanel(); });
        // The list may have lost its row to a filter, an edit or a load, or
        // listed it again; whenever the rows change, the grid's cell is
        // shown again, or no row when the list lacks it.
        connect(&m_entriesPanel->filter(), &QAbstractItemModel::layoutChanged, m_entriesPanel,
            [this] { showGridEntryInPanel(); });
        connect(&m_entriesPanel->filter(), &QAbstractItemModel::rowsRemoved, m_entriesPanel,
            [this] { showGridEntryInPanel(); });
        connect(&m_entriesPanel->filter(), &QAbstractItemModel::modelReset, m_entriesPanel,
            [this] { showGridEntryInPanel(); });
        connect(&m_entriesPanel->filter(), &QAbstractItemModel::rowsInserted, m_entriesPanel,
            [this] { showGridEntryInPanel(); });
        connect(m_entriesPanel, &QDockWidget::visibilityChanged, this, [this](bool) {
            // Hidden with the window as the program ends, or giving way to
            // the grid in a window too small, it stays remembered as shown.
            if ((!m_window.isVisible() && !m_entriesPanel->isVisible()) || m_window.panelGaveWay(*m_entriesPanel))
                return;
            EditorSettings().setShown(EditorSettings::Panel::Entries, m_entriesPanel->isVisible());
        });
        const bool kept = m_window.dockPanel(*m_entriesPanel, Qt::RightDockWidgetArea);
        m_entriesPanel->show();
        // The list and the grid share the window: the list's four columns
        // need about half of it for the texts to show, and the grid keeps
        // the other half for its texts beside its row numbers.
        if (!kept)
            m_window.resizeDocks(
                { m_entriesPanel }, { (m_window.width() - m_window.grid().columnWidth(0)) / 2 }, Qt::Horizontal);
        showGridEntryInPanel();
    }
    m_entriesPanel->show();
    m_entriesPanel->raise();
    EditorSettings().setShown(EditorSettings::Panel::Entries, true);
    if (focus)
        m_entriesPanel->filterBox().setFocus();
}

void EntriesPanelCommands::showGridEntryInPanel()
{
    if (!m_entriesPanel)
        return;
    if (const std::optional<EntryRef> entry = m_window.grid().currentEntry())
        m_entriesPanel->showEntry(*entry);
}

} // namespace orva
