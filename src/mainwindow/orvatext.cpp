#include "orvatext.h"
#include "menuitem.h"

#include "cellstatus.h"
#include "codepagecommand.h"
#include "comparecommand.h"
#include "concordancecommands.h"
#include "diskwatch.h"
#include "entriespanelcommand.h"
#include "glossarycommands.h"
#include "languagespanelcommand.h"
#include "memorycommands.h"
#include "panelroom.h"
#include "recentfiles.h"
#include "reviewcommands.h"
#include "searchcommands.h"
#include "spellingchoice.h"
#include "statusroom.h"
#include "warningscommands.h"
#include "windowplacement.h"

#include "document/documenthistory.h"
#include "document/editcontroller.h"
#include "document/editsession.h"
#include "document/languagedocument.h"
#include "document/recoverykeeper.h"
#include "document/referencelanguage.h"
#include "document/replacer.h"
#include "document/translationoverview.h"
#include "editdialog/findingsline.h"
#include "editdialog/fitbar.h"
#include "editdialog/keypicker.h"
#include "editdialog/textchange.h"
#include "gridorder/gridorder.h"
#include "language/standardtext.h"
#include "settings/editorsettings.h"
#include "settings/filechoices.h"
#include "ui/prompter.h"
#include "ui/twips.h"
#include "views/grid.h"
#include "views/gridmodel.h"
#include "views/rowresizer.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QCloseEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QHeaderView>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>

#include <algorithm>
#include <utility>

namespace orva {

namespace {

// Client area when the program starts.
constexpr int kClientWidth = 9465;
constexpr int kClientHeight = 5220;

constexpr int kGridLeft = 100;
constexpr int kGridTop = 0;
// The grid leaves this much of the window's outer size free.
constexpr float kGridWidthMargin = 300;
constexpr float kGridHeightMargin = 700;

constexpr double kGridFontPoints = 10;
constexpr int kRowHeightMin = 1200;
constexpr int kFixedColWidth = 175;
constexpr int kFixedColPaddingPixels = 4;
constexpr int kSectionColWidth = 4000;

constexpr char kGridFormat[] = "|<Common|<Messages|<Print Text|<Calculator|<Customers"
                               "|<File Open|<Invoice|<Main|<Main Settings|<Order|<Print Syles"
                               "|<Products|<Quote|<Statements|<Suppliers|<Reports";

} // namespace

ORVATEXT::ORVATEXT(Prompter &prompter, QWidget *parent)
    : QMainWindow(parent)
    , m_prompter(prompter)
    // Created before the grid, which shows it.
    , m_document(new LanguageDocument(this))
    , m_controller(new EditController(*m_document, this))
    , m_session(&m_controller->session())
    , m_history(new DocumentHistory(*m_document, this))
    , m_reference(std::make_unique<ReferenceLanguage>())
    , m_recovery(new RecoveryKeeper(*m_document, *m_session, this))
    , m_replacer(new Replacer(*m_document, *m_history, this))
{
    // Before anything reads a setting.
    EditorSettings::migrate();
    setObjectName(QStringLiteral("ORVATEXT"));
    setWindowTitle(QStringLiteral("ORVA Text Editor for ORVA Version 1.40 Only"));
    createMenus();

    // The grid is placed by hand, like any control on a form; no layout.
    auto *client = new QWidget(this);
    setCentralWidget(client);
    m_grid = new Grid(client, m_document);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->gridModel().setReference(m_reference.get());
    createOverview();
    // The status bar takes its height from below the client area, not from it.
    resize(twipsToPixelsX(*this, kClientWidth),
        twipsToPixelsY(*this, kClientHeight) + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    // The first start opens at that size; later ones where the translator
    // left the window.
    rememberPlacement(*this, QStringLiteral("mainWindow/geometry"));
    rememberDockLayout(*this, QStringLiteral("mainWindow/docks"));

    connect(m_grid, &Grid::dblClick, this, &ORVATEXT::Grid_dblclick);
    // The grid's current cell is the entry worked on while no text is open.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, m_controller,
        [this] { m_controller->setCurrentCell(m_grid->currentEntry()); });
    // A move made elsewhere (Review Changes) shows in the grid; an edit
    // dialog that shows a text goes along, as after done-and-next.
    connect(m_controller, &EditController::cellMoveRequested, this, [this](EntryRef entry) {
        if (showEntryCell(entry.section, entry.index) && m_textChange && m_textChange->isVisible())
            Grid_dblclick();
    });
    connect(m_grid, &Grid::keyDown, this, &ORVATEXT::Grid_KeyDown);
    connect(m_history, &DocumentHistory::stepApplied, this, &ORVATEXT::showStepApplied);
    // The choices made for a file go with it to the name Save Text gives it.
    connect(m_document, &LanguageDocument::renamed, this, &carryFileChoices);
    // The document owns the code page; the menu, the status bar, the checks
    // and the folder of languages follow it.
    connect(m_document, &LanguageDocument::codePageChanged, this, &ORVATEXT::codePageChanged);
    setAcceptDrops(true);
    new CellStatus(*this);
    // The least needed first: the entry's name, then the page; the counts
    // go last, when nothing else leaves the note room enough.
    new StatusRoom(*statusBar(),
        QList<QWidget *> { statusBar()->findChild<QWidget *>(QStringLiteral("entryStatus")), m_lblCodePage, m_lblProgress });
    new RowResizer(*m_grid);
    // The grid keeps its row numbers beside the first words of a text, and
    // its headings over a row of texts, before the panels give way.
    m_panelRoom = new PanelRoom(*this, [this] {
        const int line = m_grid->fontMetrics().height();
        return QSize(m_grid->x() + m_grid->columnWidth(0) + 12 * line,
            m_grid->y() + m_grid->horizontalHeader()->height() + 3 * line
                + m_grid->horizontalScrollBar()->sizeHint().height());
    });

    m_diskWatch = new DiskWatch(*this);

    Form_Load();
    setupRecovery();
    m_entriesCommands->restoreEntriesPanel();
    m_languagesCommands->restoreLanguagesPanel();
}

ORVATEXT::~ORVATEXT()
{
    // The panels answer their signals with this window's members; they go
    // first, and the hiding that comes with their end is not the
    // translator's choice to close them.
    delete std::exchange(m_entriesCommands, nullptr);
    delete std::exchange(m_compareCommands, nullptr);
    delete std::exchange(m_languagesCommands, nullptr);
}

TextChange &ORVATEXT::textChange() const
{
    if (!m_textChange) {
        m_textChange = std::make_unique<TextChange>(m_prompter);
        m_textChange->setChecks(m_standardText, codePage());
        m_textChange->setGlossary(m_overview ? m_overview->glossary() : nullptr);
        m_textChange->setFileFindings([this](EntryRef entry, QStringView text) {
            QList<TextFinding> found;
            if (m_overview) {
                if (std::optional<TextFinding> inconsistent = m_overview->typedConsistency(entry, text))
                    found.append(std::move(*inconsistent));
            }
            // A conflict a merge left holds while the text is the one it was
            // left with: another text closed settles it. So does a change of
            // the English: another text closed is translated against the
            // English of now.
            if (text == m_document->text(entry.section, entry.index))
                found.append(notesFindings(
                    m_document->entryNotes(entry.section, entry.index), standardTextOf(m_standardText, entry)));
            return found;
        });
        m_textChange->setSession(m_session);
        m_textChange->setEditController(m_controller);
        m_textChange->setSpellChecker(m_spelling->checker());
        // The access-key conflicts of the text as typed, while the findings
        // from the folder's languages are asked for (the Warnings panel's box).
        m_textChange->findingsLine().setMoreFindings([this](const EntryRef &entry, const QString &text) {
            QList<TextFinding> found;
            if (!m_overview->isCheckingAcross())
                return found;
            for (const Finding &finding : m_languagesCommands->keyConflictFindings(entry, text))
                found.append({ finding.check, finding.message, finding.warning });
            for (const Finding &finding : m_languagesCommands->widthFindings(entry, text))
                found.append({ finding.check, finding.message, finding.warning });
            return found;
        });
        // The text's width against its room, from the same folder.
        m_textChange->fitBar().setSource([this](const EntryRef &entry, const QString &text) -> std::optional<TextFit> {
            if (!m_overview->isCheckingAcross())
                return std::nullopt;
            return m_languagesCommands->textFit(entry, text);
        });
        // The keys the text can take, those that entries shown together
        // with it take marked while the folder's findings are asked for.
        m_textChange->keyPicker().setSource([this](const EntryRef &entry, const QString &text) {
            const AccessKeyEvidence *evidence
                = m_overview->isCheckingAcross() ? m_languagesCommands->keyEvidence() : nullptr;
            return keyChoices(evidence, m_standardText, m_document->texts(), entry, text, codePage());
        });
        // What the folder's languages say follows the box being ticked and
        // the other entries' texts.
        connect(m_overview, &TranslationOverview::countsChanged, m_textChange.get(), [this] {
            if (m_textChange->isVisible()) {
                m_textChange->findingsLine().refresh();
                m_textChange->keyPicker().refresh();
                m_textChange->fitBar().refresh();
            }
        });
        connect(m_textChange.get(), &TextChange::onwardRequested, const_cast<ORVATEXT *>(this), &ORVATEXT::editOnward);
        m_textChange->setConflictSource([this](EntryRef entry) {
            return m_document->hasEntry(entry.section, entry.index)
                && m_document->entryNotes(entry.section, entry.index).conflict.has_value();
        });
        connect(m_textChange.get(), &TextChange::conflictTaken, const_cast<ORVATEXT *>(this),
            [this](EntryRef entry, bool takeTheirs) {
                m_document->resolveConflict(entry.section, entry.index, takeTheirs);
            });
        m_textChange->setSuggestionsShown(MemoryCommands::suggestionsShown());
        // Where the translator put the dialog and the size given it, kept
        // across entries and runs.
        rememberPlacement(*m_textChange, QStringLiteral("editDialog/geometry"));
    }
    return *m_textChange;
}

const LanguageRecord &ORVATEXT::fileText() const
{
    return m_document->savedTexts();
}

// Undo and Redo make the entry they changed the current cell, in view.
void ORVATEXT::showStepApplied(const QList<EntryRef> &entries)
{
    // A note such as "Replaced 45 occurrences." told of the step before.
    statusBar()->clearMessage();
    if (entries.isEmpty())
        return;
    if (m_grid->isInUse())
        showEntryCell(entries.constFirst().section, entries.constFirst().index);
}

void ORVATEXT::createMenus()
{
    auto addMenu = [this](const char *name, const QString &caption) {
        QMenu *menu = menuBar()->addMenu(caption);
        menu->setObjectName(QString::fromLatin1(name));
        return menu;
    };
    auto addItem = [this](QMenu *menu, const char *name, const QString &caption, void (ORVATEXT::*slot)()) {
        return addMenuItem(menu, name, caption, this, slot);
    };

    QMenu *mnuFile = addMenu("mnuFile", QStringLiteral("&File"));
    addItem(mnuFile, "mnuOpen", QStringLiteral("&Load Text File"), &ORVATEXT::mnuOpen_Click);
    addItem(mnuFile, "mnuSave", QStringLiteral("Save Text"), &ORVATEXT::mnuSave_Click);
    addItem(mnuFile, "mnuSaveFile", QStringLiteral("&Save"), &ORVATEXT::mnuSaveFile_Click)
        ->setShortcut(QKeySequence::Save);
    addItem(mnuFile, "mnuRevertToBackup", QStringLiteral("Revert to &Backup"), &ORVATEXT::mnuRevertToBackup_Click);
    m_codePages = new CodePageCommands(*this, mnuFile);
    m_compareCommands = new CompareCommands(*this, mnuFile);
    addItem(mnuFile, "mnuOpenReference", QStringLiteral("Open &Reference File..."), &ORVATEXT::mnuOpenReference_Click);
    m_closeReference
        = addItem(mnuFile, "mnuCloseReference", QStringLiteral("Close R&eference"), &ORVATEXT::mnuCloseReference_Click);
    m_closeReference->setEnabled(false);
    m_recentFiles = new RecentFiles(mnuFile, this);
    connect(m_recentFiles, &RecentFiles::chosen, this, [this](const QString &path) {
        if (mayDiscardEdits())
            loadFile(path);
    });
    connect(m_document, &LanguageDocument::loaded, this, [this] { m_recentFiles->add(m_document->path()); });
    mnuFile->addSeparator();
    addItem(mnuFile, "mnuQuit", QStringLiteral("&Quit"), &ORVATEXT::mnuQuit_Click);
    createEditMenu();
    QMenu *mnuTools = addMenu("mnuTools", QStringLiteral("&Tools"));
    m_searchCommands = new SearchCommands(*this, mnuTools);
    m_warningsCommands = new WarningsCommands(*this, mnuTools);
    createSpellingMenu(mnuTools);
    m_entriesCommands = new EntriesPanelCommands(*this, mnuTools);
    m_languagesCommands = new LanguagesPanelCommands(*this, mnuTools);
    m_memoryCommands = new MemoryCommands(*this, mnuTools);
    m_glossaryCommands = new GlossaryCommands(*this, mnuTools);
    m_concordanceCommands = new ConcordanceCommands(*this, mnuTools);
    m_reviewCommands = new ReviewCommands(*this, mnuTools);
    mnuTools->addSeparator();
    addItem(mnuTools, "mnuOptions", QStringLiteral("&Options..."), &ORVATEXT::mnuOptions_Click);
    QMenu *mnuHelp = addMenu("mnuHelp", QStringLiteral("&Help"));
    addItem(mnuHelp, "mnuTextHelp", QStringLiteral("ORVA Text Editor Help"), &ORVATEXT::mnuTextHelp_Click);
}

void ORVATEXT::Form_Load()
{
    // The dialog reads the built-in texts, so they come first.
    LoadStandardText(m_standardText);
    SetupGrid();
}

void ORVATEXT::SetupGrid()
{
    Grid &grid = *m_grid;
    grid.setFontSize(kGridFontPoints);
    const QSize outer = frameGeometry().size();
    grid.Move(kGridLeft, kGridTop, pixelsToTwipsX(*this, outer.width()), pixelsToTwipsY(*this, outer.height()));
    grid.setFormatString(QString::fromLatin1(kGridFormat));
    grid.setRowHeightMin(kRowHeightMin);
    // The fixed column shows each row's entry number: wide enough for three digits.
    grid.setColWidth(0,
        std::max(kFixedColWidth,
            pixelsToTwipsX(
                *this, grid.fontMetrics().horizontalAdvance(QStringLiteral("000")) + 2 * kFixedColPaddingPixels)));
    const int cols = grid.Cols();
    for (int col = 1; col < cols; ++col)
        grid.setColWidth(col, kSectionColWidth);
    grid.setRows(2);
    // Nothing to edit until a file is loaded.
    grid.setInUse(false);
}

void ORVATEXT::Form_Resize()
{
    // A minimised or too small window leaves the grid at its last size.
    if (isMinimized())
        return;
    const QSize outer = frameGeometry().size();
    float width = float(pixelsToTwipsX(*this, outer.width())) - kGridWidthMargin;
    float height = float(pixelsToTwipsY(*this, outer.height())) - kGridHeightMargin;
    // Where the margin is less than the menu bar, the status bar and a dock
    // take, the grid's bottom edge and its scroll bar would be hidden behind
    // them: the grid ends where the client area does. So does its right
    // edge beside a dock, or the current cell could stand behind the dock.
    if (const QWidget *client = centralWidget(); client && statusBar()->isVisible()) {
        height = std::min(height, float(pixelsToTwipsY(*this, client->height()) - kGridTop));
        width = std::min(width, float(pixelsToTwipsX(*this, client->width()) - kGridLeft));
    }
    if (width > 0)
        m_grid->setWidth(int(width));
    if (height > 0)
        m_grid->setHeight(int(height));
}

void ORVATEXT::Form_Activate()
{
    // Keeps the edit dialog in view while the main window is used.
    if (m_textChange && m_textChange->isVisible())
        m_textChange->raise();
}

void ORVATEXT::mnuQuit_Click()
{
    close();
}

bool ORVATEXT::event(QEvent *event)
{
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return handled;
}

void ORVATEXT::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
    if (m_languagesCommands)
        m_languagesCommands->widenIfWanted();
}

void ORVATEXT::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The frame is known only once the window is shown.
    Form_Resize();
}

void ORVATEXT::closeEvent(QCloseEvent *event)
{
    // Not while a load, save or search runs: its progress dialog stops it.
    if (isBusy()) {
        event->ignore();
        return;
    }
    // The program ends here, without a save and without a write-back from the
    // dialog; unsaved edits in the grid are given up only when the user agrees.
    if (!mayDiscardEdits()) {
        event->ignore();
        return;
    }
    if (m_textChange)
        m_textChange->hide();
    // A normal end: the edits given up here are not offered again.
    m_recovery->discard();
    m_memoryCommands->tellOfUnkeptMemories();
    event->accept();
}

namespace {

// Keeps the window busy while the progress lives.
class WindowProgress : public Progress {
public:
    WindowProgress(std::unique_ptr<Progress> shown, int &busy)
        : m_shown(std::move(shown))
        , m_busy(busy)
    {
        ++m_busy;
    }
    ~WindowProgress() override { --m_busy; }

    bool advance(qint64 done, qint64 total) override { return !m_shown || m_shown->advance(done, total); }

private:
    std::unique_ptr<Progress> m_shown;
    int &m_busy;
};

} // namespace

std::unique_ptr<Progress> ORVATEXT::startProgress(const QString &label)
{
    return std::make_unique<WindowProgress>(m_prompter.startProgress(this, label), m_busy);
}

} // namespace orva
