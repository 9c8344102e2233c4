#pragma once

#include "memory/concordance.h"

#include <QObject>
#include <QString>

class QMenu;

namespace orva {

class ConcordancePanel;
class ORVATEXT;

// Tools > Concordance: the Concordance panel and its look-ups. A look-up
// runs beside the window's thread over what is at hand: the open file's
// texts, the folder's files read so far and the memories' index once it is
// built; when more files are read or the index is ready, the phrase shown is
// looked up again.
class ConcordanceCommands : public QObject {
    Q_OBJECT

public:
    // Adds Tools > Concordance.
    ConcordanceCommands(ORVATEXT &window, QMenu *mnuTools);
    ~ConcordanceCommands() override;

    // Made on first use; nullptr before.
    ConcordancePanel *concordancePanel() const { return m_panel; }
    // Looks the phrase up and shows it in the panel (made and shown).
    void lookUp(const QString &phrase);
    // Whether a look-up runs.
    bool isLookingUp() const { return m_running; }

    void mnuConcordance_Click();

Q_SIGNALS:
    // A look-up's concordance is in the panel.
    void lookedUp();

private:
    void showPanel();
    // The panel's phrase again, once more is at hand.
    void lookUpAgain();

    ORVATEXT &m_window;
    ConcordancePanel *m_panel = nullptr;
    // Counts the look-ups: only the last one's concordance is shown.
    quint64 m_generation = 0;
    bool m_running = false;
    bool m_again = false;
};

} // namespace orva
