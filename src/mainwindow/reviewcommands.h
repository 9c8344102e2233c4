#pragma once

#include <QObject>

class QMenu;

namespace orva {

class ORVATEXT;
class ReviewWindow;

// Tools > Review Changes: the window stepping through the entries to
// review. Its steps move the grid's cell, and an edit dialog that shows a
// text follows to the entry, as the dialog's own done-and-next does.
class ReviewCommands : public QObject {
    Q_OBJECT

public:
    // Adds Tools > Review Changes.
    ReviewCommands(ORVATEXT &window, QMenu *mnuTools);

    // Made on first use; nullptr before.
    ReviewWindow *reviewWindow() const { return m_reviewWindow; }

    // Shows the window on the entry to review, or says there is none.
    void mnuReviewChanges_Click();

private:
    ORVATEXT &m_window;
    ReviewWindow *m_reviewWindow = nullptr;
};

} // namespace orva
