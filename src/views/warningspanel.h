#pragma once

#include "language/languagerecord.h"

#include "checks/checks.h"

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
    // The findings of the open file against the other languages of a
    // folder, warnings like the others while the box is ticked; the box is
    // there only while such a folder is known.
    QCheckBox &acrossShown() const { return *m_showAcross; }
    // Shows the findings dismissed for the texts as they are, after the
    // others, each with its reason; there while the file has some.
    QCheckBox &dismissedShown() const { return *m_showDismissed; }
    // The folder is known or not; either way its files may have changed.
    void setAcrossAvailable(bool available);
    // Whether the translator asks for the differences across languages.
    bool isAcrossWanted() const;

Q_SIGNALS:
    void entryActivated(orva::Section section, int index);
    // The box was ticked or cleared, or the folder or its files changed:
    // the findings across languages are to be found again, or dropped.
    void acrossChanged();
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
    QCheckBox *m_showAcross;
    QCheckBox *m_showDismissed;
    QTreeWidget *m_list;
    bool m_stale = true;
    bool m_refillQueued = false;
};

} // namespace orva
