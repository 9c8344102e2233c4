#pragma once

#include "language/languagerecord.h"

#include <QDockWidget>

class QCheckBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace orva {

class TranslationOverview;

// A dock listing the findings of the open file: section, entry, check and
// the text. Warnings always; texts still in English when asked, since at
// the start of a translation they are nearly all of them. A double-click
// asks to make that entry's cell current.
class WarningsPanel : public QDockWidget {
    Q_OBJECT

public:
    WarningsPanel(TranslationOverview &overview, QWidget *parent = nullptr);

    QTreeWidget &list() const { return *m_list; }
    QCheckBox &untranslatedShown() const { return *m_showUntranslated; }

Q_SIGNALS:
    void entryActivated(orva::Section section, int index);
    // Escape in the panel: back to the grid.
    void leaveRequested();

private:
    // Filled again only while shown; a hidden panel costs nothing.
    void refill();
    void scheduleRefill();
    void itemActivated(QTreeWidgetItem *item);
    void showEvent(QShowEvent *event) override;

    TranslationOverview &m_overview;
    QCheckBox *m_showUntranslated;
    QTreeWidget *m_list;
    bool m_stale = true;
    bool m_refillQueued = false;
};

} // namespace orva
