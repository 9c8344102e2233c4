#pragma once

#include "language/languagerecord.h"

#include <QDockWidget>
#include <QString>

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace orva {

class LanguageFolder;
struct SetMember;

// A dock beside the grid with the current entry's text in each of the other
// language files of a folder (LanguageFolder), read-only, by file name; a
// file that does not read shows why instead. A double-click hands the text
// on, for the edit dialog. Each file that reads has a box, ticked while it
// is compared with the open file: a file left out, or one of a language
// already compared, is greyed and says so.
class LanguagesPanel : public QDockWidget {
    Q_OBJECT

public:
    LanguagesPanel(LanguageFolder &folder, QWidget *parent = nullptr);

    QTreeWidget &list() const { return *m_list; }
    // The list's context menu item that leaves the current file out or
    // takes it back in.
    QAction &leaveOutAction() const { return *m_leaveOut; }
    // The entry whose texts are shown; none for a cell that is no entry.
    void showEntry(std::optional<EntryRef> entry);
    const std::optional<EntryRef> &entry() const { return m_entry; }
    // Room for a file's name, its code page and a sentence.
    QSize sizeHint() const override;

    // The English an entry of the open file was translated against and the
    // English of now, where they differ; none where they do not.
    struct EnglishChange {
        QString before;
        QString after;
    };
    using EnglishChangeSource = std::function<std::optional<EnglishChange>(const EntryRef &)>;
    // For the entry shown, while its English changed: a line below the list
    // of how the other files that record the same change adapted their
    // texts (adaptations.h), their text before and after; a notes file of
    // theirs that does not read is left out, and the line says so.
    void setEnglishChangeSource(EnglishChangeSource source);
    QLabel &adaptationsLine() const { return *m_adaptations; }
    // The open file's notes of an entry changed: the line of the entry
    // shown is made again.
    void notesChanged(orva::Section section, int index);

Q_SIGNALS:
    // Folder... was pressed.
    void folderRequested();
    // A file's text of the entry shown was double-clicked or given Enter.
    void textChosen(const orva::EntryRef &entry, const QString &text);
    // Escape in the panel: back to the grid.
    void leaveRequested();
    // The translator ticked a file's box or cleared it (or chose the menu
    // item): to leave the file out of the comparison, or take it back in.
    void leaveOutChosen(const QString &path, bool leaveOut);

private:
    void refill();
    void showAdaptations(const QList<SetMember> &members);
    void scheduleRefill();
    void followCurrentFile();
    void boxChanged(QTreeWidgetItem *item, int column);
    void showEvent(QShowEvent *event) override;

    LanguageFolder &m_folder;
    QLabel *m_folderLine;
    QToolButton *m_chooseFolder;
    QTreeWidget *m_list;
    QAction *m_leaveOut;
    QLabel *m_adaptations;
    EnglishChangeSource m_englishChange;
    std::optional<EntryRef> m_entry;
    bool m_stale = true;
    bool m_filling = false;
};

} // namespace orva
