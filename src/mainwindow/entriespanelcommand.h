#pragma once

#include <QObject>

class QMenu;

namespace orva {

class EntriesPanel;
class ORVATEXT;

// Tools > Entries Panel: every entry of the file in a list that can be
// filtered, beside the grid; a row picked moves the grid's cell to it.
class EntriesPanelCommands : public QObject {
    Q_OBJECT

public:
    // Adds Tools > Entries Panel.
    EntriesPanelCommands(ORVATEXT &window, QMenu *mnuTools);
    // The panel goes first: the hiding that comes with its end is not the
    // translator's choice to close it.
    ~EntriesPanelCommands() override;

    // Made on first use; nullptr before.
    EntriesPanel *entriesPanel() const { return m_entriesPanel; }

    // Opens the panel with the filter box ready for typing, or closes it
    // again.
    void mnuEntriesPanel_Click();
    // Shown at start-up only when it was shown as the last run ended; made
    // there and then, so that a run without it pays nothing for it.
    void restoreEntriesPanel();

private:
    void showEntriesPanel(bool focus);
    void showGridEntryInPanel();

    ORVATEXT &m_window;
    EntriesPanel *m_entriesPanel = nullptr;
};

} // namespace orva
