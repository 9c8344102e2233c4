/*
 * Finds translations for the entry in the edit dialog and fills untranslated texts, drawing on the
 * loaded file's own texts and on translation memories indexed by a MemoryService. A look-up builds
 * a fresh index of the file, adds the memories' index if it is ready, then ranks and trims the two
 * results together. Changes to texts, to the memories or to their index start one timer, whose
 * timeout refreshes the visible dialog. The language decides which index is asked for: suggestions
 * may use a guessed one, while the batch fill uses memories only when the file's language is
 * known.
 */
#include "memorycommands.h"

#include "orvatext.h"
#include "menuitem.h"

#include "document/documenthistory.h"
#include "document/editsession.h"
#include "editdialog/textchange.h"
#include "document/languagedocument.h"
#include "settings/filechoices.h"
#include "settings/editorsettings.h"
#include "language/languagetag.h"
#include "language/translated.h"
#include "memory/similarity.h"
#include "memory/memoryservice.h"
#include "memory/memorysources.h"
#include "memory/segmentindex.h"
#include "memory/translationmemory.h"
#include "dialogs/memorydialog.h"
#include "spellingchoice.h"
#include "ui/prompter.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>

namespace orva {

namespace {

// Caps each index's look-up as well as the merged list: at most ten candidates are ranked together
// and five of them kept.
constexpr int kSuggestionCount = 5;

// The file's own translations as they stand now, but the entry's own, and
// the memories': up to five, best first, each translation once.
QList<Suggestion> lookUpSuggestions(
    const SegmentIndex &own, const SegmentIndex *memory, const QString &english, const EntryRef &entry, int minPercent)
{
    QList<Suggestion> found = own.lookup(english, kSuggestionCount, minPercent, entry);
    if (memory)
        found += memory->lookup(english, kSuggestionCount, minPercent);
    // Best first, the more exact first among equal percentages (the very
    // English before the same words with another access key); among equals
    // the file's own, then the memories in order.
    std::stable_sort(found.begin(), found.end(), [](const Suggestion &a, const Suggestion &b) {
        // The lower exactness value ranks first: 90 with exactness 0 comes before 90 with
        // exactness 1, and both come after 95.
        return a.percent != b.percent ? a.percent > b.percent : a.exactness < b.exactness;
    });
    QList<Suggestion> suggestions;
    // The list is already sorted, so the first copy of a translation is its best one: "Datei" at
    // 100 from the file stays and "Datei" at 80 from a memory is dropped.
    for (const Suggestion &suggestion : std::as_const(found)) {
        const bool repeated = std::any_of(suggestions.cbegin(), suggestions.cend(),
            [&](const Suggestion &kept) { return kept.translation == suggestion.translation; });
        if (!repeated)
            suggestions.append(suggestion);
        if (suggestions.size() == kSuggestionCount)
            break;
    }
    return suggestions;
}

} // namespace

// The window must have its document before this runs, as the constructor connects to it. The
// window is the QObject parent and so deletes this object. No MemoryService is made here; the
// first call of memoryService() does that.
MemoryCommands::MemoryCommands(ORVATEXT &window, QMenu *mnuTools)
    : QObject(&window)
    , m_window(window)
{
    addMenuItem(mnuTools, "mnuTranslationMemories", QStringLiteral("Translation &Memories..."), this,
        &MemoryCommands::mnuTranslationMemories_Click);
    m_showSuggestions = mnuTools->addAction(QStringLiteral("Show Sugges&tions"));
    m_showSuggestions->setObjectName(QStringLiteral("mnuShowSuggestions"));
    m_showSuggestions->setCheckable(true);
    // Set before the connect below, so that restoring the saved state does not call
    // setSuggestionsShown and write the setting back.
    m_showSuggestions->setChecked(suggestionsShown());
    connect(m_showSuggestions, &QAction::toggled, this, &MemoryCommands::setSuggestionsShown);
    addMenuItem(mnuTools, "mnuFillExactMatches", QStringLiteral("Fill E&xact Matches"), this,
        &MemoryCommands::mnuFillExactMatches_Click);

    // The file's own translations are suggestions too: whatever changes a
    // text (the dialog, a batch, an undo, a reading in another code page)
    // has the open dialog's suggestions looked up again, once for all the
    // changes of one turn of the event loop.
    m_suggestionsRefresh = new QTimer(this);
    m_suggestionsRefresh->setSingleShot(true);
    m_suggestionsRefresh->setInterval(0);
    connect(m_suggestionsRefresh, &QTimer::timeout, this, &MemoryCommands::refreshSuggestions);
    // Starting a timer that already runs only restarts it, so a batch that changes 40 entries
    // still ends in a single timeout.
    const auto later = [this] { m_suggestionsRefresh->start(); };
    connect(&m_window.document(), &LanguageDocument::entryChanged, this, later);
    connect(&m_window.document(), &LanguageDocument::textsReread, this, later);
    connect(&m_window.document(), &LanguageDocument::loaded, this, later);
}

MemoryService &MemoryCommands::memoryService()
{
    // The first call makes the service and connects it; later calls return the same one. Code that
    // must not create it, such as tellOfUnkeptMemories, tests the pointer instead.
    if (!m_memoryService) {
        m_memoryService = new MemoryService(memoryDatabase(), this);
        m_memoryService->setLanguageQuestion([this](const QString &path, const QString &language) {
            // The question can come up while the Translation Memories dialog runs modally, so it
            // is placed over that dialog rather than over the window behind it.
            QWidget *over = QApplication::activeModalWidget();
            return m_window.prompter().askYesNo(over ? over : static_cast<QWidget *>(&m_window),
                QStringLiteral("%1 names no language. Use it as a memory of %2?")
                    .arg(QFileInfo(path).fileName(), language));
        });
        // Every change of the files has the suggestions looked up again, but only a requested one
        // that leaves at least one memory turns them on. Removing the last memory leaves the
        // setting as it is.
        connect(m_memoryService, &MemoryService::filesChanged, this, [this](bool requested) {
            // Memories are added to be used: their suggestions show from now on.
            if (requested && !m_memoryService->memories().files().isEmpty())
                setSuggestionsShown(true);
            m_suggestionsRefresh->start();
        });
        // A look-up made while the index was being built had only the file's own translations;
        // this repeats it with the memories. QTimer::start is overloaded, so qOverload picks the
        // one without arguments.
        connect(m_memoryService, &MemoryService::indexReady, m_suggestionsRefresh, qOverload<>(&QTimer::start));
    }
    return *m_memoryService;
}

TranslationMemories &MemoryCommands::memories()
{
    return memoryService().memories();
}

QString MemoryCommands::memoryDatabase()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/memories.sqlite");
}

// With no file loaded the path is empty, and a choice stored under the empty path still counts. An
// empty choice is treated as none, and the search goes on to the spelling language and the file
// name.
std::optional<QString> MemoryCommands::fileMemoryLanguage()
{
    const QString path = m_window.document().isLoaded() ? m_window.document().path() : QString();
    const QString chosen = fileChoice(path, FileChoice::MemoryLanguage).toString();
    if (!chosen.isEmpty())
        return chosen;
    // The dictionary's name starts with the language: "de_DE", "pt_BR".
    QString spelling = m_window.spelling().language();
    // A spelling language that is not the file's own is passed over here; memoryLanguage() still
    // falls back on it. The replace works on the local copy: "pt_BR" is returned as "pt-BR".
    if (!spelling.isEmpty() && m_window.spelling().isFileLanguage())
        return spelling.replace(u'_', u'-');
    if (m_window.document().isLoaded())
        return languageFromFileName(m_window.document().path());
    return std::nullopt;
}

QString MemoryCommands::memoryLanguage()
{
    if (const std::optional<QString> language = fileMemoryLanguage())
        return *language;
    // Here the spelling language serves even when it does not belong to the file, and the locale
    // only when there is none. Both use underscores, so "de_DE" becomes "de-DE" to match the form
    // of the other sources.
    QString language = m_window.spelling().language();
    if (language.isEmpty())
        language = QLocale().name();
    return language.replace(u'_', u'-');
}

void MemoryCommands::setMemoryLanguage(const QString &language)
{
    const QString path = m_window.document().isLoaded() ? m_window.document().path() : QString();
    // An empty language is stored as an invalid QVariant, which stands for no choice. The refresh
    // follows because another language means another memory index.
    setFileChoice(path, FileChoice::MemoryLanguage, language.isEmpty() ? QVariant() : QVariant(language));
    refreshSuggestions();
}

// Static, so that the window can ask it when it first makes the edit dialog; the dialog then
// starts in the same state as the menu item.
bool MemoryCommands::suggestionsShown()
{
    return EditorSettings().isShown(EditorSettings::Panel::Suggestions);
}

void MemoryCommands::setSuggestionsShown(bool shown)
{
    EditorSettings().setShown(EditorSettings::Panel::Suggestions, shown);
    if (m_showSuggestions && m_showSuggestions->isChecked() != shown) {
        // Keeps the toggled signal from calling this method a second time. When the menu item
        // itself was clicked it already has the new state, and this block is skipped.
        const QSignalBlocker quiet(m_showSuggestions);
        m_showSuggestions->setChecked(shown);
    }
    TextChange *dialog = m_window.madeTextChange();
    // Without a dialog the stored setting is enough, since textChange() reads it when it makes
    // one.
    if (!dialog)
        return;
    dialog->setSuggestionsShown(shown);
    refreshSuggestions();
}

void MemoryCommands::memoriesChanged()
{
    // The index is invalidated first, or the refresh below could still be answered from the
    // memories as they were before.
    if (m_memoryService)
        m_memoryService->invalidate();
    refreshSuggestions();
}

void MemoryCommands::refreshSuggestions()
{
    TextChange *dialog = m_window.madeTextChange();
    // The target is checked against the document because a load can replace the texts while the
    // dialog still holds an entry of the file before.
    if (dialog && dialog->isVisible() && m_window.document().isCurrent(dialog->target()))
        showSuggestionsIn(*dialog, dialog->target());
}

void MemoryCommands::tellOfUnkeptMemories()
{
    // Asks the pointer, not memoryService(), so that closing a session that never used the
    // memories does not create the service just to find nothing to tell.
    if (!m_memoryService)
        return;
    const MemoryService::Unkept unkept = m_memoryService->unkept();
    if (unkept.count == 0)
        return;
    m_window.prompter().showMessage(&m_window,
        (unkept.count == 1 ? QStringLiteral("1 translation memory added in this session could not be kept: add it "
                                            "again once the database can be written.")
                           : QStringLiteral("%1 translation memories added in this session could not be kept: add "
                                            "them again once the database can be written.")
                                 .arg(unkept.count))
            + QStringLiteral("\n\n") + unkept.why);
}

void MemoryCommands::mnuTranslationMemories_Click()
{
    // The temporary unique_ptr keeps the dialog alive until exec() returns and then deletes it.
    makeMemoryDialog()->exec();
}

std::unique_ptr<MemoryDialog> MemoryCommands::makeMemoryDialog()
{
    auto dialog = std::make_unique<MemoryDialog>(memoryService(), memoryLanguage(), &m_window);
    connect(dialog.get(), &MemoryDialog::languageChanged, this, &MemoryCommands::setMemoryLanguage);
    // Memories added for the language the box shows make it the file's,
    // when it was only the locale's guess.
    connect(dialog.get(), &MemoryDialog::addingFor, this, [this](const QString &language) {
        // A language chosen for the file, or gathered from its spelling or name, is not
        // overwritten. After the first memory is added for "de", say, fileMemoryLanguage() has an
        // answer and later additions leave it alone.
        if (m_window.document().isLoaded() && !language.isEmpty() && !fileMemoryLanguage())
            setMemoryLanguage(language);
    });
    return dialog;
}

QList<Suggestion> MemoryCommands::suggestionsFor(const EntryRef &entry, bool *readingMemories)
{
    // Cleared first, because the early return below and a service without a database both leave
    // the flag untouched.
    if (readingMemories)
        *readingMemories = false;
    const std::optional<QString> english = standardTextOf(m_window.standardText(), entry);
    if (!isToTranslate(english) || !m_window.document().isLoaded())
        return {};
    // Built anew for each look-up, so edits made since the last one count at once and there is no
    // cached index to keep in step.
    SegmentIndex own;
    own.add(suggestionsFromRecord(m_window.document().texts(), m_window.standardText(), QStringLiteral("this file")));
    // Holding the shared_ptr keeps this index alive through the look-up, whatever the service does
    // with its own.
    const std::shared_ptr<const SegmentIndex> memory = memoryIndex(readingMemories);
    return lookUpSuggestions(own, memory.get(), *english, entry, 50);
}

std::shared_ptr<const SegmentIndex> MemoryCommands::memoryIndex(bool *reading)
{
    // The memories only once any were added: a run without them opens no
    // database.
    MemoryService &service = memoryService();
    if (!service.hasDatabase())
        return nullptr;
    // Does not wait: a null index is reported as still being read, and indexReady later starts the
    // refresh that asks again.
    std::shared_ptr<const SegmentIndex> index = service.index(memoryLanguage());
    if (reading)
        *reading = !index;
    return index;
}

void MemoryCommands::showSuggestionsIn(TextChange &dialog, const DocumentEntry &entry)
{
    // Looked up only while they are shown.
    bool reading = false;
    const QList<Suggestion> suggestions
        = dialog.hasSuggestionsBox() ? suggestionsFor(entry.ref(), &reading) : QList<Suggestion>();
    // Called even when nothing was looked up, so that an empty list replaces the suggestions of
    // the entry shown before.
    dialog.setSuggestions(entry, suggestions, reading);
}

void MemoryCommands::mnuFillExactMatches_Click()
{
    if (!m_window.document().isLoaded()) {
        m_window.statusBar()->showMessage(QStringLiteral("Load a language file first."), 5000);
        return;
    }
    const ExactFill fill = fillFromExactMatches();
    // A cancelled fill stopped before any text was changed, so there is no result to report.
    if (fill.cancelled)
        return;
    QString message = fill.filled == 0 ? QStringLiteral("No untranslated text has an exact match.")
        : fill.filled == 1             ? QStringLiteral("1 text was filled from an exact match.")
                                       : QStringLiteral("%1 texts were filled from exact matches.").arg(fill.filled);
    if (fill.memoriesUnused)
        message
            += QStringLiteral(" Memories were not used: choose the file's language in Tools > Translation Memories.");
    // Given no timeout, unlike the five-second hint above, so the result stays until another
    // message replaces it or Undo or Redo clears it.
    m_window.statusBar()->showMessage(message);
}

// Returns 0 alike for no loaded file, a cancelled wait and no match; the menu command uses the
// full ExactFill to tell a cancelled wait apart.
int MemoryCommands::fillExactMatches()
{
    return fillFromExactMatches().filled;
}

MemoryCommands::ExactFill MemoryCommands::fillFromExactMatches()
{
    ExactFill result;
    if (!m_window.document().isLoaded())
        return result;
    // The memories of the file's language, once they are indexed; never
    // those of a language the locale only guesses, which would fill every
    // match unseen.
    std::shared_ptr<const SegmentIndex> memory;
    MemoryService &service = memoryService();
    if (service.hasDatabase()) {
        if (const std::optional<QString> language = fileMemoryLanguage()) {
            memory = service.index(*language);
            // An index that is ready is used without showing any progress. Otherwise the fill
            // waits for it, since going on without it would silently miss matches; no index after
            // the wait counts as cancelled.
            if (!memory) {
                const std::unique_ptr<Progress> progress
                    = m_window.startProgress(QStringLiteral("Reading translation memories..."));
                memory = service.waitForIndex(*language, progress.get());
                if (!memory) {
                    result.cancelled = true;
                    return result;
                }
            }
        } else {
            // The fill still goes on with the file's own translations. The flag is set only when
            // there are memories that could have been used, so the added hint does not appear
            // without cause.
            result.memoriesUnused = !service.memories().files().isEmpty();
        }
    }
    // Matched against the translations as they stand before the fill: a
    // text filled here is no source for another.
    SegmentIndex own;
    own.add(suggestionsFromRecord(m_window.document().texts(), m_window.standardText(), QStringLiteral("this file")));
    // Edits are only collected in the loop and applied together at the end, which makes them one
    // undo step.
    QList<TextEdit> fills;
    for (Section section : recordOrder()) {
        for (int index = 0; index < m_window.standardText().entryCount(section); ++index) {
            const EntryRef entry { section, index };
            const std::optional<QString> english = standardTextOf(m_window.standardText(), entry);
            // The loop counts the entries of the standard text, so hasEntry must come before
            // text(): the file may not hold that index.
            if (!isToTranslate(english) || !m_window.document().hasEntry(section, index)
                || isTranslated(m_window.document().text(section, index), *english))
                continue;
            // Only the same English, where the access key goes aside: a
            // 100 % match of another case, spacing or line breaks is for the
            // translator to judge in the edit dialog.
            QList<Suggestion> exact = own.exactMatches(*english, entry);
            if (memory)
                exact += memory->exactMatches(*english);
            // A memory's match wins only when it is more exact: the file's 1 loses to a memory's
            // 0, but at equal exactness the stable sort keeps the file's own in front.
            std::stable_sort(exact.begin(), exact.end(),
                [](const Suggestion &a, const Suggestion &b) { return a.exactness < b.exactness; });
            if (!exact.isEmpty())
                fills.append({ entry, exact.first().translation });
        }
    }
    // Counts the entries applyBatch returns, not the edits handed to it.
    result.filled = int(m_window.document().applyBatch(QStringLiteral("Fill Exact Matches"), fills).size());
    return result;
}

} // namespace orva
