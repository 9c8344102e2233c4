#pragma once

#include "language/languagerecord.h"

#include <QDockWidget>
#include <QString>

#include <optional>

class QLabel;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace orva {

class LanguageFolder;

// A dock beside the grid with the current entry's text in each of the other
// language files of a folder (LanguageFolder), read-only, by file name; a
// file that does not read shows why instead. A double-click hands the text
// on, for the edit dialog.
class LanguagesPanel : public QDockWidget {
    Q_OBJECT

public:
    LanguagesPanel(LanguageFolder &folder, QWidget *parent = nullptr);

    QTreeWidget &list() const { return *m_list; }
    // The entry whose texts are shown; none for a cell that is no entry.
    void showEntry(std::optional<EntryRef> entry);
    const std::optional<EntryRef> &entry() const { return m_entry; }
    // Room for a file's name, its code page and a sentence.
    QSize sizeHint() const override;

Q_SIGNALS:
    // Folder... was pressed.
    void folderRequested();
    // A file's text of the entry shown was double-clicked or given Enter.
    void textChosen(const orva::EntryRef &entry, const QString &text);
    // Escape in the panel: back to the grid.
    void leaveRequested();

private:
    void refill();
    void scheduleRefill();
    void showEvent(QShowEvent *event) override;

    LanguageFolder &m_folder;
    QLabel *m_folderLine;
    QToolButton *m_chooseFolder;
    QTreeWidget *m_list;
    std::optional<EntryRef> m_entry;
    bool m_stale = true;
};

} // namespace orva
