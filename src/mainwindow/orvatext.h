#pragma once

#include "language/codepage.h"
#include "language/languagerecord.h"
#include "language/progress.h"
#include "editdialog/textchange.h"

#include <QMainWindow>
#include <QString>

#include <memory>
#include <optional>

class QLabel;
class QMenu;

namespace orva {

class CodePageCommands;
class DiskWatch;
class DocumentHistory;
class EditController;
class EditSession;
class EntriesPanelCommands;
class CompareCommands;
class LanguagesPanelCommands;
class MemoryCommands;
class GlossaryCommands;
class ConcordanceCommands;
class Grid;
class LanguageDocument;
class LanguageError;
class RecentFiles;
class RecoveryKeeper;
class ReviewCommands;
struct RecoveryData;
class ReferenceLanguage;
class SpellingChoice;
class Replacer;
class SearchCommands;
class TranslationOverview;
class WarningsCommands;
struct DocumentEntry;
class Prompter;

// The editor's main window: a menu bar over the grid that shows every text
// of the language being edited, one column per section, one row per entry.
// The window wires: its menus, docks and status bar show the document and
// the entry being worked on. The simple commands are slots of its own, each
// in a source file of its own; those that keep state of their own (the code
// page choice, search and replace, the panels, the memories) are objects
// beside it, made with the menus.
class PanelRoom;

class ORVATEXT : public QMainWindow {
    Q_OBJECT

public:
    explicit ORVATEXT(Prompter &prompter, QWidget *parent = nullptr);
    ~ORVATEXT() override;

    Grid &grid() const { return *m_grid; }
    LanguageDocument &document() const { return *m_document; }
    // The edit dialog, made the first time it is asked for.
    TextChange &textChange() const;
    // The edit dialog if it was made; nullptr before.
    TextChange *madeTextChange() const { return m_textChange.get(); }
    // The editing of the entry that the dialog shows.
    EditSession &editSession() const { return *m_session; }
    // The entry being worked on: the open text's, else the grid's cell.
    EditController &editController() const { return *m_controller; }
    Prompter &prompter() const { return m_prompter; }

    // The built-in texts, read-only after start-up, and the texts of the
    // file being edited as the file on disk holds them (as loaded or last
    // saved); the texts as they stand are the document's.
    const LanguageRecord &standardText() const { return m_standardText; }
    const LanguageRecord &fileText() const;

    // The code page files are read and written in; by default the one of
    // the locale's language.
    const CodePage &codePage() const;
    // Sets the page files are read and written in and tells every holder of
    // it, without reading the open file again (codepagecommand.cpp).
    void setCodePage(const CodePage &codePage);

    // Checks and counts (overviewcommands.cpp).
    TranslationOverview &overview() const { return *m_overview; }
    // "412 of 576 translated · 7 warnings · code page 1252"
    QString statusText() const;

    // The commands that keep state of their own, each an object beside the
    // window. File > Code Page and the status bar's offer of another page.
    CodePageCommands &codePageCommands() const { return *m_codePages; }
    // Tools > Search for Text, Search Next and Replace...
    SearchCommands &searchCommands() const { return *m_searchCommands; }
    // Tools > Languages Panel and the folder of languages it reads.
    LanguagesPanelCommands &languagesCommands() const { return *m_languagesCommands; }
    // Translation memories and suggestions.
    MemoryCommands &memoryCommands() const { return *m_memoryCommands; }
    GlossaryCommands &glossaryCommands() const { return *m_glossaryCommands; }
    ConcordanceCommands &concordanceCommands() const { return *m_concordanceCommands; }
    // Stepping through the findings, and the Warnings panel.
    WarningsCommands &warningsCommands() const { return *m_warningsCommands; }
    // Tools > Entries Panel.
    EntriesPanelCommands &entriesCommands() const { return *m_entriesCommands; }
    // File > Compare With... and the Differences panel.
    CompareCommands &compareCommands() const { return *m_compareCommands; }
    // Tools > Review Changes.
    ReviewCommands &reviewCommands() const { return *m_reviewCommands; }

    // What Load Text File does once a file is chosen, for any way of choosing
    // one: reads, merges and shows it, with the version messages, or reports
    // why it cannot. Asks nothing about unsaved edits: callers do that first
    // (mayDiscardEdits). True when the file was loaded.
    bool loadFile(const QString &path); // loadcommand.cpp
    // True when neither the grid nor the edit dialog holds an unsaved edit,
    // or the user agrees to drop them. A text typed in the dialog is named.
    bool mayDiscardEdits(); // loadcommand.cpp
    // Whether the texts hold changes not saved, or the edit dialog a text
    // typed and not closed: what the status bar's "Not saved" shows. The
    // document's own isModified() knows only the texts.
    bool hasUnsavedChanges() const; // loadcommand.cpp

    // The progress of a long command, from the prompter; the window is busy
    // while it lives. Never null.
    std::unique_ptr<Progress> startProgress(const QString &label);
    // A dock takes its room from the client area: the grid, placed by hand,
    // follows it from then on (overviewcommands.cpp).
    void watchClientArea();
    // Docks a panel made now where the translator left it in an earlier
    // run, true then; else on the given side, and the caller sizes it.
    bool dockPanel(QDockWidget &panel, Qt::DockWidgetArea area);
    // Hidden for the grid's room in a window too small, not by the translator.
    bool panelGaveWay(const QDockWidget &panel) const;
    // Whether a load, save or search is running, its progress shown: the
    // window then takes no other command, no close and no drop.
    bool isBusy() const { return m_busy > 0; }

    // The undo history of the document's texts.
    DocumentHistory &history() const { return *m_history; }
    // The second language shown beside the texts, read-only: referencecommand.cpp
    const ReferenceLanguage &reference() const { return *m_reference; }
    bool loadReference(const QString &path);
    // Offers the edits kept from a run that ended without a save or a quit:
    // recoverycommand.cpp. Called once the window is shown; later, the
    // edits kept for a file are offered whenever that file is loaded. A
    // restore replaces a file loaded with unsaved changes only when the
    // user agrees (mayDiscardEdits).
    void offerRecovery();
    // What the start does once the window is shown (recoverycommand.cpp):
    // loads the file named, if any, as File > Load does, which offers the
    // edits kept for it; without one, or when it cannot be loaded, offers
    // the newest edits kept. One after the other, never one inside the
    // other's question.
    void startWith(const QString &file);
    RecoveryKeeper &recoveryKeeper() const { return *m_recovery; }
    Replacer &replacer() const { return *m_replacer; }
    RecentFiles &recentFiles() const { return *m_recentFiles; }
    // Tools > Spelling Language (spellingcommand.cpp): the dictionary of the
    // file being edited, and what choosing one in the menu does.
    SpellingChoice &spelling() const { return *m_spelling; }
    void chooseSpellingLanguage(const QString &name);

public Q_SLOTS:
    void mnuOpen_Click(); // loadcommand.cpp
    void mnuSave_Click(); // savecommand.cpp
    void mnuSaveFile_Click(); // savefilecommand.cpp
    void mnuQuit_Click();
    void mnuTextHelp_Click(); // helpcommand.cpp
    void mnuOpenReference_Click(); // referencecommand.cpp
    void mnuCloseReference_Click(); // referencecommand.cpp
    // Tools > Options... and File > Revert to Backup: backupcommands.cpp
    void mnuOptions_Click();
    void mnuRevertToBackup_Click();
    // Makes the entry's cell current and shows it.
    void goToEntry(orva::Section section, int index);
    // Makes the entry's cell current and scrolls it into view, leaving the
    // keyboard where it is; false for an entry the grid has no cell for.
    bool showEntryCell(Section section, int index); // overviewcommands.cpp

    // Opening an entry for editing: entryediting.cpp
    void Grid_dblclick();
    // Closes the text in the edit dialog, as Close does, and opens the entry
    // the key leads to.
    void editOnward(orva::TextChange::Onward onward);
    void Grid_KeyDown(int key, Qt::KeyboardModifiers shift);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // A language file dropped on the window is loaded: dropcommand.cpp
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void createMenus();
    void Form_Load();
    void SetupGrid();
    void Form_Resize();
    void Form_Activate();
    // Offers the edits kept for the file just loaded (recoverycommand.cpp).
    void offerKeptEdits();
    // Puts kept edits into the texts as one step, and a text that was being
    // typed back into the edit dialog, typed. Returns how many texts came
    // back (recoverycommand.cpp).
    int restoreKept(const RecoveryData &data);
    // A text typed in the edit dialog and not closed: asks whether to keep
    // it, as opening another entry does. Yes closes it as Close does, No
    // leaves it open; false for Cancel, or when Close refuses the text
    // (entryediting.cpp).
    bool settleTypedText();
    // Whether the edit dialog shows a text typed and not closed.
    bool hasTypedText() const; // loadcommand.cpp
    // Undo and Redo show the entry they changed.
    void showStepApplied(const QList<EntryRef> &entries);
    void createEditMenu(); // editcommands.cpp

    void setupRecovery(); // recoverycommand.cpp
    // Fills the edit dialog's reference box for the entry: referencecommand.cpp
    void showReferenceIn(TextChange &dialog, const DocumentEntry &entry);
    void codePageChanged(); // codepagecommand.cpp
    void createOverview(); // overviewcommands.cpp
    void createSpellingMenu(QMenu *mnuTools); // spellingcommand.cpp
    void fillSpellingMenu(); // spellingcommand.cpp
    void updateStatusFields(); // overviewcommands.cpp
    QString conflictsText() const;

    // Shared by the Load and Save commands (loadcommand.cpp), and by File >
    // Compare With...
    friend class CompareCommands;
    static QString languageFileFilter();
    static QString programFolder();
    // Shared by Save Text and Save: savecommand.cpp. Each says what went
    // wrong itself.
    bool hasTextsToSave();
    // Asks before texts are written with "?" for characters the code page
    // cannot hold; true when there are none or the user agrees.
    bool mayWriteLossy();
    // Save with conflicts of a merge left asks first; they are kept in the
    // notes file when it goes on.
    bool mayWriteConflicts();
    QString chooseSavePath();
    bool saveTo(const QString &path);
    // Before a save replaces a file (backupcommands.cpp): asks when the file
    // holds entries beyond the editor's sizes, which the save drops, and
    // whether to go on when its earlier version could not be kept. False
    // when nothing is to be written.
    bool mayReplaceLongerFile(const QString &path);
    bool mayGoOnWithoutBackup(const QString &path, const LanguageError &error);

    Prompter &m_prompter;
    LanguageDocument *m_document;
    LanguageRecord m_standardText;
    Grid *m_grid;
    EditController *m_controller;
    EditSession *m_session;
    // No owner window: the dialog is a window of its own, above or below
    // the main one. Made on first use.
    mutable std::unique_ptr<TextChange> m_textChange;
    DocumentHistory *m_history;
    std::unique_ptr<ReferenceLanguage> m_reference;
    QAction *m_closeReference = nullptr;
    RecoveryKeeper *m_recovery;
    Replacer *m_replacer = nullptr;
    // Set while a restore loads its file: the edits it restores are not
    // offered again by the load.
    bool m_restoring = false;
    RecentFiles *m_recentFiles = nullptr;
    TranslationOverview *m_overview = nullptr;
    QLabel *m_lblProgress = nullptr;
    QLabel *m_lblCodePage = nullptr;
    PanelRoom *m_panelRoom = nullptr;
    bool m_watchingClientArea = false;
    int m_busy = 0;
    SpellingChoice *m_spelling = nullptr;
    MemoryCommands *m_memoryCommands = nullptr;
    GlossaryCommands *m_glossaryCommands = nullptr;
    ConcordanceCommands *m_concordanceCommands = nullptr;
    CodePageCommands *m_codePages = nullptr;
    DiskWatch *m_diskWatch = nullptr;
    SearchCommands *m_searchCommands = nullptr;
    WarningsCommands *m_warningsCommands = nullptr;
    EntriesPanelCommands *m_entriesCommands = nullptr;
    CompareCommands *m_compareCommands = nullptr;
    LanguagesPanelCommands *m_languagesCommands = nullptr;
    ReviewCommands *m_reviewCommands = nullptr;
    QMenu *m_mnuSpelling = nullptr;
};

} // namespace orva
