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
class QTimer;
class QToolButton;

namespace orva {

class DocumentHistory;
class EditController;
class EditSession;
class EntriesPanel;
class LanguageFolder;
class LanguagesPanel;
class MemoryDialog;
class MemoryService;
class TranslationMemories;
struct Finding;
struct Suggestion;
class SegmentIndex;
class Grid;
class LanguageDocument;
class LanguageError;
class RecentFiles;
class RecoveryKeeper;
struct RecoveryData;
class ReferenceLanguage;
class ReplaceDialog;
class SpellingChoice;
class Replacer;
class Searcher;
class TranslationOverview;
class WarningsPanel;
struct DocumentEntry;
class Prompter;

// The editor's main window: a menu bar over the grid that shows every text
// of the language being edited, one column per section, one row per entry.
// Each menu command is a slot of its own, kept in its own source file.
class ORVATEXT : public QMainWindow {
    Q_OBJECT

public:
    explicit ORVATEXT(Prompter &prompter, QWidget *parent = nullptr);
    ~ORVATEXT() override;

    Grid &grid() const { return *m_grid; }
    LanguageDocument &document() const { return *m_document; }
    // The edit dialog, made the first time it is asked for.
    TextChange &textChange() const;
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

    // File > Code Page: 0 is "Automatic", the page of the locale's language.
    // Sets the page for this run without remembering it; a file open is
    // read again in the new page (codepagecommand.cpp).
    void setCodePageChoice(int number);
    int codePageChoice() const { return m_codePageChoice; }
    // What the menu does: the same, remembered for the next runs.
    void chooseCodePage(int number);
    // --codepage: the run's choice holds for every file loaded, over the
    // page a file's texts were once read in by the status bar's offer.
    void holdCodePageChoice() { m_codePageHeld = true; }
    // The choice remembered by an earlier run; 0 when none.
    static int rememberedCodePageChoice();
    // The page the loaded texts look like when it is not the current one;
    // offered in the status bar after a load.
    int suggestedCodePage() const { return m_suggestedCodePage; }
    void acceptSuggestedCodePage();

    // Checks, counts and stepping (overviewcommands.cpp).
    TranslationOverview &overview() const { return *m_overview; }
    // "412 of 576 translated · 7 warnings · code page 1252"
    QString statusText() const;
    // The Warnings panel, made on first use; nullptr before.
    WarningsPanel *warningsPanel() const { return m_warningsPanel; }
    // The Entries panel, made on first use; nullptr before.
    EntriesPanel *entriesPanel() const { return m_entriesPanel; }

    // The Languages panel, made on first use; nullptr before
    // (languagespanelcommand.cpp). Its folder is the open file's, or the one
    // chosen from the panel, remembered across runs.
    LanguagesPanel *languagesPanel() const { return m_languagesPanel; }
    LanguageFolder &languageFolder();
    void chooseLanguagesFolder(const QString &folder);
    // Another file's text of the entry for the open edit dialog's box, as
    // one edit there; refused unless the dialog holds that entry.
    void copyIntoEditDialog(const EntryRef &entry, const QString &text);
    // The open file's differences from the folder's other languages; with an
    // entry, that entry's only.
    QList<Finding> acrossFindings(std::optional<EntryRef> entry = std::nullopt);

    // Translation memories and suggestions (memorycommands.cpp). The
    // memories are opened on first use; reading them and indexing them runs
    // beside the window's thread.
    MemoryService &memoryService();
    TranslationMemories &memories();
    // The Translation Memories dialog, wired to the window.
    std::unique_ptr<MemoryDialog> makeMemoryDialog();
    // Where they are kept: memories.sqlite in the editor's data folder.
    static QString memoryDatabase();
    // The language whose memories serve the open file: chosen in the
    // Translation Memories dialog for the file, else the spelling language's
    // chosen for the file or read from its name, else the one its name
    // gives, else the locale's guess ("de", "pt-BR").
    QString memoryLanguage();
    // The same, but nullopt where it would be the locale's guess only.
    std::optional<QString> fileMemoryLanguage();
    void setMemoryLanguage(const QString &language);
    // Tools > Show Suggestions: the edit dialog's list of suggestions, off
    // until chosen (or until a memory is added), remembered across runs.
    static bool suggestionsShown();
    void setSuggestionsShown(bool shown);
    // Up to five suggestions for an entry, best first: the file's own
    // translations of equal or similar English, and the memories' once they
    // are indexed; until then readingMemories, if given, is set.
    QList<Suggestion> suggestionsFor(const EntryRef &entry, bool *readingMemories = nullptr);
    // Tools > Fill Exact Matches: every untranslated entry whose English has
    // an exact match (the same English, where the access key goes aside)
    // takes its translation, in one undo step; the memories only where the
    // file's language is known (fileMemoryLanguage), waiting for their index.
    // Returns how many entries were filled.
    int fillExactMatches();
    // The memories changed through memories(): the suggestions are looked
    // up anew.
    void memoriesChanged();

    // Where the next search starts, and its pattern.
    const QString &searchText() const;
    qint32 searchCol() const;
    qint32 searchRow() const;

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
    // Made the first time it is asked for.
    ReplaceDialog &replaceDialog() const;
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
    void mnuSearch_Click(); // searchcommand.cpp
    void mnuSeachNext_Click(); // searchcommand.cpp
    void mnuTextHelp_Click(); // helpcommand.cpp
    void mnuReplace_Click(); // replacecommand.cpp
    void mnuOpenReference_Click(); // referencecommand.cpp
    void mnuCloseReference_Click(); // referencecommand.cpp
    // Tools > Options... and File > Revert to Backup: backupcommands.cpp
    void mnuOptions_Click();
    void mnuRevertToBackup_Click();
    // Tools > Next/Previous Untranslated, Next/Previous Warning, Warnings
    // Panel: overviewcommands.cpp
    void mnuNextUntranslated_Click();
    void mnuPreviousUntranslated_Click();
    void mnuNextWarning_Click();
    void mnuPreviousWarning_Click();
    void mnuWarningsPanel_Click();
    // Tools > Entries Panel: entriespanelcommand.cpp
    void mnuEntriesPanel_Click();
    // Tools > Languages Panel: languagespanelcommand.cpp
    void mnuLanguagesPanel_Click();
    // Tools > Translation Memories..., Fill Exact Matches: memorycommands.cpp
    void mnuTranslationMemories_Click();
    void mnuFillExactMatches_Click();
    // Makes the entry's cell current and shows it.
    void goToEntry(orva::Section section, int index);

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
    void showReplaceMatch(); // replacecommand.cpp
    // Fills the edit dialog's reference box for the entry: referencecommand.cpp
    void showReferenceIn(TextChange &dialog, const DocumentEntry &entry);
    void createCodePageMenu(QMenu *mnuFile); // codepagecommand.cpp
    // The choice shown in the menu, and what it does: the page set and the
    // open file read again in it (codepagecommand.cpp).
    void showCodePageChoice(int number);
    bool applyCodePageChoice(int number);
    // The page a file is read in: the one its texts were once read in by
    // the status bar's offer, else the run's choice.
    int codePageChoiceFor(const QString &path) const;
    void codePageChanged(); // codepagecommand.cpp
    void offerCodePageSuggestion(); // codepagecommand.cpp
    void createOverview(); // overviewcommands.cpp
    void createSteppingItems(QMenu *mnuTools); // overviewcommands.cpp
    void createSpellingMenu(QMenu *mnuTools); // spellingcommand.cpp
    void fillSpellingMenu(); // spellingcommand.cpp
    void updateStatusFields(); // overviewcommands.cpp
    void followAcrossChoice(); // overviewcommands.cpp
    bool step(bool warnings, bool forward); // overviewcommands.cpp
    // The entry step() goes to from the given one, with the status bar's
    // note of a wrap or of none found.
    std::optional<EntryRef> stepFrom(std::optional<EntryRef> from, bool warnings, bool forward);
    // Makes the entry's cell current and scrolls it into view, leaving the
    // keyboard where it is; false for an entry the grid has no cell for.
    bool showEntryCell(Section section, int index); // overviewcommands.cpp
    // The Entries panel: entriespanelcommand.cpp
    void createEntriesPanelItem(QMenu *mnuTools);
    void restoreEntriesPanel();
    void showEntriesPanel(bool focus);
    void showGridEntryInPanel();
    // The Languages panel: languagespanelcommand.cpp
    void createLanguagesPanelItem(QMenu *mnuTools);
    void restoreLanguagesPanel();
    void showLanguagesPanel();
    void showGridEntryInLanguages();
    void widenLanguagesPanel();
    void followOpenFileInFolder();
    // Memories and suggestions: memorycommands.cpp
    void createMemoryItems(QMenu *mnuTools);
    void showSuggestionsIn(TextChange &dialog, const DocumentEntry &entry);
    // The open edit dialog's suggestions, looked up again.
    void refreshSuggestions();
    // The memories' index of the memory language; null while no memory was
    // ever added, or while it is built (reading is then set).
    std::shared_ptr<const SegmentIndex> memoryIndex(bool *reading);
    QList<Suggestion> lookUpSuggestions(const SegmentIndex &own, const SegmentIndex *memory, const QString &english,
        const EntryRef &entry, int minPercent);
    struct ExactFill {
        int filled = 0;
        bool cancelled = false;
        // There are memories, but the file's language is not known.
        bool memoriesUnused = false;
    };
    ExactFill fillFromExactMatches();
    // A dock takes its room from the client area: the grid, placed by hand,
    // follows it from then on (overviewcommands.cpp).
    void watchClientArea();

    // Shared by the Load and Save commands: loadcommand.cpp
    static QString languageFileFilter();
    static QString programFolder();
    // Shared by Save Text and Save: savecommand.cpp. Each says what went
    // wrong itself.
    bool hasTextsToSave();
    // Asks before texts are written with "?" for characters the code page
    // cannot hold; true when there are none or the user agrees.
    bool mayWriteLossy();
    QString chooseSavePath();
    bool saveTo(const QString &path);
    // Before a save replaces a file (backupcommands.cpp): asks when the file
    // holds entries beyond the editor's sizes, which the save drops, and
    // whether to go on when its earlier version could not be kept. False
    // when nothing is to be written.
    bool mayReplaceLongerFile(const QString &path);
    bool mayGoOnWithoutBackup(const QString &path, const LanguageError &error);
    // The progress of a long command, from the prompter; the window is busy
    // while it lives. Never null.
    std::unique_ptr<Progress> startProgress(const QString &label);

    Prompter &m_prompter;
    LanguageDocument *m_document;
    LanguageRecord m_standardText;
    std::unique_ptr<Searcher> m_searcher;
    // False when the user cancelled the search: nothing has changed.
    bool FindNext(const QString &Pattern); // searchcommand.cpp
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
    mutable ReplaceDialog *m_replaceDialog = nullptr;
    // Set while a restore loads its file: the edits it restores are not
    // offered again by the load.
    bool m_restoring = false;
    RecentFiles *m_recentFiles = nullptr;
    int m_codePageChoice = 0;
    // The choice of the menu, the command line or the settings, which
    // holds for every file without a page of its own.
    int m_runCodePageChoice = 0;
    bool m_codePageHeld = false;
    int m_suggestedCodePage = 0;
    QMenu *m_mnuCodePage = nullptr;
    TranslationOverview *m_overview = nullptr;
    QLabel *m_lblProgress = nullptr;
    QLabel *m_lblCodePage = nullptr;
    QToolButton *m_cmdSuggestion = nullptr;
    WarningsPanel *m_warningsPanel = nullptr;
    EntriesPanel *m_entriesPanel = nullptr;
    LanguageFolder *m_languageFolder = nullptr;
    LanguagesPanel *m_languagesPanel = nullptr;
    QString m_chosenLanguagesFolder;
    bool m_widenLanguagesPanel = false;
    MemoryService *m_memoryService = nullptr;
    // Runs once the event loop turns: one look-up for many changes.
    QTimer *m_suggestionsRefresh = nullptr;
    bool m_watchingClientArea = false;
    int m_busy = 0;
    SpellingChoice *m_spelling = nullptr;
    QMenu *m_mnuSpelling = nullptr;
    QAction *m_showSuggestions = nullptr;
};

} // namespace orva
