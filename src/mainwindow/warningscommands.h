#pragma once

#include "language/languagerecord.h"

#include <QObject>

#include <optional>

class QMenu;

namespace orva {

class ORVATEXT;
class WarningsPanel;

// Tools > Next/Previous Untranslated, Next/Previous Warning and the Warnings
// panel: the overview's findings, stepped through from the grid's cell or
// listed, with the differences across languages while the panel's box is
// ticked.
class WarningsCommands : public QObject {
    Q_OBJECT

public:
    // Adds the items to the Tools menu.
    WarningsCommands(ORVATEXT &window, QMenu *mnuTools);

    // Made on first use; nullptr before.
    WarningsPanel *warningsPanel() const { return m_warningsPanel; }

    // The entry step() goes to from the given one, with the status bar's
    // note of a wrap or of none found.
    std::optional<EntryRef> stepFrom(std::optional<EntryRef> from, bool warnings, bool forward);

    void mnuNextUntranslated_Click();
    void mnuPreviousUntranslated_Click();
    void mnuNextWarning_Click();
    void mnuPreviousWarning_Click();
    void mnuWarningsPanel_Click();

private:
    bool step(bool warnings, bool forward);
    void followAcrossChoice();

    ORVATEXT &m_window;
    WarningsPanel *m_warningsPanel = nullptr;
};

} // namespace orva
