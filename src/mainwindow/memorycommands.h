#pragma once

#include "language/languagerecord.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QAction;
class QMenu;
class QTimer;

namespace orva {

class MemoryDialog;
class MemoryService;
class ORVATEXT;
class SegmentIndex;
class TextChange;
class TranslationMemories;
struct DocumentEntry;
struct Suggestion;

// The window's translation memories and suggestions: Tools > Translation
// Memories..., Show Suggestions and Fill Exact Matches, and the edit
// dialog's suggestions for the entry it shows. The memories are opened on
// first use; reading and indexing them runs beside the window's thread.
class MemoryCommands : public QObject {
    Q_OBJECT

public:
    // Adds its items to the Tools menu.
    MemoryCommands(ORVATEXT &window, QMenu *mnuTools);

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
    // The dialog's suggestions for the entry it shows, looked up while the
    // dialog shows them.
    void showSuggestionsIn(TextChange &dialog, const DocumentEntry &entry);
    // Tools > Fill Exact Matches: every untranslated entry whose English has
    // an exact match (the same English, where the access key goes aside)
    // takes its translation, in one undo step; the memories only where the
    // file's language is known (fileMemoryLanguage), waiting for their index.
    // Returns how many entries were filled.
    int fillExactMatches();
    // The memories changed through memories(): the suggestions are looked
    // up anew.
    void memoriesChanged();

    // At the end of the session: memories added that the next session will
    // not have (the database out of reach) are told to the translator, with
    // how many and why, rather than dropped unseen.
    void tellOfUnkeptMemories();

    void mnuTranslationMemories_Click();
    void mnuFillExactMatches_Click();

private:
    // The open edit dialog's suggestions, looked up again.
    void refreshSuggestions();
    // The memories' index of the memory language; null while no memory was
    // ever added, or while it is built (reading is then set).
    std::shared_ptr<const SegmentIndex> memoryIndex(bool *reading);
    struct ExactFill {
        int filled = 0;
        bool cancelled = false;
        // There are memories, but the file's language is not known.
        bool memoriesUnused = false;
    };
    ExactFill fillFromExactMatches();

    ORVATEXT &m_window;
    MemoryService *m_memoryService = nullptr;
    // Runs once the event loop turns: one look-up for many changes.
    QTimer *m_suggestionsRefresh = nullptr;
    QAction *m_showSuggestions = nullptr;
};

} // namespace orva
