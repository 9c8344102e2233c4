#include "languagespanelcommand.h"

#include "orvatext.h"
#include "menuitem.h"
#include "warningscommands.h"

#include "document/editcontroller.h"
#include "document/editsession.h"
#include "document/languagedocument.h"
#include "editdialog/textchange.h"
#include "gridorder/gridorder.h"
#include "language/standardtext.h"
#include "languageset/acrosscheck.h"
#include "languageset/languagefolder.h"
#include "settings/editorsettings.h"
#include "views/grid.h"
#include "views/languagespanel.h"
#include "views/warningspanel.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMenu>
#include <QStatusBar>
#include <QTreeWidget>

#include <algorithm>

namespace orva {

LanguagesPanelCommands::LanguagesPanelCommands(ORVATEXT &window, QMenu *mnuTools)
    : QObject(&window)
    , m_window(window)
{
    addMenuItem(mnuTools, "mnuLanguagesPanel", QStringLiteral("Languages &Panel"), this,
        &LanguagesPanelCommands::mnuLanguagesPanel_Click, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
}

LanguagesPanelCommands::~LanguagesPanelCommands()
{
    if (m_languagesPanel) {
        m_languagesPanel->disconnect(this);
        delete m_languagesPanel;
    }
}

void LanguagesPanelCommands::widenIfWanted()
{
    if (m_widenLanguagesPanel && m_languagesPanel)
        widenLanguagesPanel();
}

void LanguagesPanelCommands::restoreLanguagesPanel()
{
    if (EditorSettings().isShown(EditorSettings::Panel::Languages))
        showLanguagesPanel();
}

void LanguagesPanelCommands::mnuLanguagesPanel_Click()
{
    if (m_languagesPanel && m_languagesPanel->isVisible()) {
        m_languagesPanel->hide();
        m_window.grid().setFocus();
        return;
    }
    showLanguagesPanel();
    m_languagesPanel->list().setFocus();
}

LanguageFolder &LanguagesPanelCommands::languageFolder()
{
    if (!m_languageFolder) {
        m_languageFolder = new LanguageFolder(this);
        m_languageFolder->setFallbackCodePage(m_window.codePage());
        // Whether a file holds the open file's language is told by the file
        // as loaded or last saved: it stays put while the translator types.
        m_languageFolder->setOpenTexts(&m_window.document().savedTexts(), &m_window.standardText());
        // The folder of the file being edited, unless the translator chose
        // another one in an earlier run.
        m_chosenLanguagesFolder = EditorSettings().languagesFolder();
        followOpenFileInFolder();
        const auto followOpenFile = [this] {
            followOpenFileInFolder();
            m_languageFolder->openTextsChanged();
        };
        connect(&m_window.document(), &LanguageDocument::loaded, m_languageFolder, followOpenFile);
        connect(&m_window.document(), &LanguageDocument::saved, m_languageFolder, followOpenFile);
        connect(&m_window.document(), &LanguageDocument::textsReread, m_languageFolder,
            [this] { m_languageFolder->openTextsChanged(); });
        // The Warnings panel's box for the differences across languages
        // is there while there is a folder, and its list follows the files.
        connect(m_languageFolder, &LanguageFolder::changed, this, [this] {
            m_keyEvidence.reset();
            m_widthRooms.reset();
            if (WarningsPanel *panel = m_window.warningsCommands().warningsPanel())
                panel->setAcrossAvailable(!m_languageFolder->folder().isEmpty());
        });
        if (WarningsPanel *panel = m_window.warningsCommands().warningsPanel())
            panel->setAcrossAvailable(!m_languageFolder->folder().isEmpty());
    }
    return *m_languageFolder;
}

void LanguagesPanelCommands::followOpenFileInFolder()
{
    const QString open = m_window.document().isLoaded() ? m_window.document().path() : QString();
    const QString folder = !m_chosenLanguagesFolder.isEmpty() ? m_chosenLanguagesFolder
        : open.isEmpty()                                       ? QString()
                                                               : QFileInfo(open).absolutePath();
    m_languageFolder->setFolder(folder, open, EditorSettings().leftOutLanguages(folder));
}

void LanguagesPanelCommands::leaveOut(const QString &path, bool leaveOut)
{
    LanguageFolder &folder = languageFolder();
    // A choice made in a list of another folder than the one read now is
    // no choice about this one.
    const QFileInfo file(path);
    if (folder.folder().isEmpty() || file.absolutePath() != folder.folder())
        return;
    QStringList names = folder.leftOut();
    if (names.contains(file.fileName()) == leaveOut)
        return;
    if (leaveOut) {
        names.append(file.fileName());
        names.sort();
    } else {
        names.removeAll(file.fileName());
    }
    EditorSettings().setLeftOutLanguages(folder.folder(), names);
    folder.setLeftOut(names);
}

void LanguagesPanelCommands::chooseLanguagesFolder(const QString &folder)
{
    languageFolder(); // made first: it reads the folder remembered before
    m_chosenLanguagesFolder = folder;
    EditorSettings().setLanguagesFolder(folder);
    followOpenFileInFolder();
}

void LanguagesPanelCommands::showLanguagesPanel()
{
    if (!m_languagesPanel) {
        m_languagesPanel = new LanguagesPanel(languageFolder(), &m_window);
        connect(m_languagesPanel, &LanguagesPanel::folderRequested, this, [this] {
            const QString start = m_languageFolder->folder();
            const QString folder = QFileDialog::getExistingDirectory(&m_window,
                QStringLiteral("Folder of Language Files to Compare With"), start);
            if (!folder.isEmpty())
                chooseLanguagesFolder(folder);
        });
        connect(m_languagesPanel, &LanguagesPanel::textChosen, this, &LanguagesPanelCommands::copyIntoEditDialog);
        connect(m_languagesPanel, &LanguagesPanel::leaveOutChosen, this, &LanguagesPanelCommands::leaveOut);
        connect(m_languagesPanel, &LanguagesPanel::leaveRequested, this, [this] { m_window.grid().setFocus(); });
        // It shows the entry being worked on: the open text's while there is
        // one, whatever cell the grid has moved to meanwhile.
        connect(&m_window.editController(), &EditController::workingEntryChanged, m_languagesPanel,
            [this] { showGridEntryInLanguages(); });
        // How the other files adapted to the English's change of the entry,
        // while the open file's notes say it changed.
        m_languagesPanel->setEnglishChangeSource(
            [this](const EntryRef &entry) -> std::optional<LanguagesPanel::EnglishChange> {
                const EntryNotes notes = m_window.document().entryNotes(entry.section, entry.index);
                const std::optional<QString> english = standardTextOf(m_window.standardText(), entry);
                if (!english || !notes.translatedAgainst || *notes.translatedAgainst == *english)
                    return std::nullopt;
                return LanguagesPanel::EnglishChange { *notes.translatedAgainst, *english };
            });
        connect(&m_window.document(), &LanguageDocument::notesChanged, m_languagesPanel, &LanguagesPanel::notesChanged);
        connect(&m_window.document(), &LanguageDocument::entryChanged, m_languagesPanel, &LanguagesPanel::notesChanged);
        connect(&m_window.document(), &LanguageDocument::loaded, m_languagesPanel, [this] {
            if (const std::optional<EntryRef> entry = m_languagesPanel->entry())
                m_languagesPanel->notesChanged(entry->section, entry->index);
        });
        connect(m_languagesPanel, &QDockWidget::visibilityChanged, this, [this](bool) {
            // Hidden with the window as the program ends, or giving way to
            // the grid in a window too small, it stays remembered as shown.
            if ((!m_window.isVisible() && !m_languagesPanel->isVisible()) || m_window.panelGaveWay(*m_languagesPanel))
                return;
            EditorSettings().setShown(EditorSettings::Panel::Languages, m_languagesPanel->isVisible());
        });
        const bool kept = m_window.dockPanel(*m_languagesPanel, Qt::RightDockWidgetArea);
        m_languagesPanel->show();
        if (!kept)
            widenLanguagesPanel();
        showGridEntryInLanguages();
    }
    m_languagesPanel->show();
    m_languagesPanel->raise();
    EditorSettings().setShown(EditorSettings::Panel::Languages, true);
}

// Wide enough for a sentence of each language beside its file's name: two
// fifths of the window. A panel made while the window is small (at start-up,
// before the window has its size) is widened once the window is large enough.
void LanguagesPanelCommands::widenLanguagesPanel()
{
    const int wanted = std::max(m_window.width() * 2 / 5, m_languagesPanel->sizeHint().width());
    m_widenLanguagesPanel = !m_window.isVisible() || wanted * 2 > m_window.width();
    if (!m_widenLanguagesPanel)
        m_window.resizeDocks({ m_languagesPanel }, { wanted }, Qt::Horizontal);
}

void LanguagesPanelCommands::showGridEntryInLanguages()
{
    if (m_languagesPanel)
        m_languagesPanel->showEntry(m_window.editController().workingEntry());
}

// Another language's text into the open edit dialog, as one edit the
// translator may take back there; without an open text nothing changes, and
// a text of another entry than the open one never goes in.
void LanguagesPanelCommands::copyIntoEditDialog(const EntryRef &entry, const QString &text)
{
    TextChange *dialog = m_window.madeTextChange();
    if (!dialog || !dialog->isVisible() || !m_window.editSession().isOpen()) {
        m_window.statusBar()->showMessage(QStringLiteral("Open a text for editing to copy a translation into it."), 5000);
        return;
    }
    if (m_window.editSession().entry().ref() != entry || !m_window.document().isCurrent(m_window.editSession().entry())) {
        m_window.statusBar()->showMessage(QStringLiteral("That is the text of %1; the text open is %2.")
                                     .arg(entryDisplayName(entry), entryDisplayName(m_window.editSession().entry().ref())),
            5000);
        return;
    }
    dialog->putText(text);
    dialog->raise();
    dialog->activateWindow();
}

QList<Finding> LanguagesPanelCommands::acrossFindings(std::optional<EntryRef> entry)
{
    if (!m_languageFolder || m_languageFolder->folder().isEmpty() || !m_window.document().isLoaded())
        return {};
    // The files left out, and those of a language compared already (the
    // open file's among them), take no part: each language counts once.
    // The open file's notes are the document's, the others' those the
    // folder read beside them: a text marked as the same as the English on
    // purpose is translated in any of them.
    QList<const LanguageRecord *> records { &m_window.document().texts() };
    QList<const LanguageNotes *> notes { &m_window.document().notes() };
    const QList<SetMember> &members = m_languageFolder->members();
    for (int i = 0; i < members.size(); ++i) {
        const bool compared = m_languageFolder->isCompared(i);
        records.append(compared ? &*members[i].record : nullptr);
        notes.append(compared ? &members[i].notes : nullptr);
    }
    QList<Finding> findings;
    const QList<AcrossFinding> found = entry ? checkAcrossEntry(records, m_window.standardText(), *entry, 0, {}, notes)
                                             : checkAcross(records, m_window.standardText(), 0, {}, notes);
    for (const AcrossFinding &finding : found)
        findings.append({ finding.entry, finding.check, finding.message, true });
    // The access-key conflicts come from the same folder; an entry's come
    // after its other findings across languages.
    if (const AccessKeyEvidence *evidence = keyEvidence()) {
        const LanguageRecord &texts = m_window.document().texts();
        if (!entry) {
            const QList<Finding> conflicts = conflictFindings(findAccessKeyConflicts(*evidence, texts));
            // Both lists are in record order; the overview keeps them by entry.
            findings.append(conflicts);
        } else if (entry->index >= 0 && entry->index < texts.entryCount(entry->section)) {
            findings.append(keyConflictFindings(*entry, texts.entry(entry->section, entry->index)));
        }
    }
    // The widths last: one finding an entry at most.
    if (const WidthRooms *rooms = widthRooms()) {
        const LanguageRecord &texts = m_window.document().texts();
        if (!entry) {
            const QList<Finding> wide = findWidths(*rooms, texts, kWidthTolerancePercent);
            findings.append(wide);
        } else if (entry->index >= 0 && entry->index < texts.entryCount(entry->section)) {
            findings.append(widthFindings(*entry, texts.entry(entry->section, entry->index)));
        }
    }
    return findings;
}

const WidthRooms *LanguagesPanelCommands::widthRooms()
{
    if (!m_languageFolder || m_languageFolder->folder().isEmpty() || !m_window.document().isLoaded())
        return nullptr;
    // Measured as the grid shows the texts.
    const QFont font = m_window.grid().font();
    if (m_widthRooms && font != m_widthFont)
        m_widthRooms.reset();
    if (!m_widthRooms) {
        QList<const LanguageRecord *> others;
        QStringList names;
        const QList<SetMember> &members = m_languageFolder->members();
        for (int i = 0; i < members.size(); ++i) {
            others.append(m_languageFolder->isCompared(i) ? &*members[i].record : nullptr);
            names.append(QFileInfo(members[i].path).fileName());
        }
        m_widthFont = font;
        m_widthRooms.emplace(font, m_window.standardText(), others, names);
    }
    return &*m_widthRooms;
}

std::optional<TextFit> LanguagesPanelCommands::textFit(const EntryRef &entry, QStringView text)
{
    const WidthRooms *rooms = widthRooms();
    return rooms ? fitOf(*rooms, entry, text) : std::nullopt;
}

QList<Finding> LanguagesPanelCommands::widthFindings(const EntryRef &entry, QStringView text)
{
    const std::optional<TextFit> fit = textFit(entry, text);
    if (!fit)
        return {};
    QString message = widthMessage(entry, fit->room, fit->width, kWidthTolerancePercent);
    if (message.isNull())
        return {};
    return { { entry, QString(kCheckWidth), std::move(message), true } };
}

const AccessKeyEvidence *LanguagesPanelCommands::keyEvidence()
{
    if (!m_languageFolder || m_languageFolder->folder().isEmpty() || !m_window.document().isLoaded())
        return nullptr;
    if (!m_keyEvidence) {
        // The same files as the differences across languages: each language
        // once, the open file's not at all.
        QList<const LanguageRecord *> others;
        const QList<SetMember> &members = m_languageFolder->members();
        for (int i = 0; i < members.size(); ++i)
            others.append(m_languageFolder->isCompared(i) ? &*members[i].record : nullptr);
        AccessKeyGroups groups = readAccessKeyGroups(m_languageFolder->folder());
        // A line of the groups file that names no entry is said, once for
        // each reading of the folder.
        if (!groups.problems.isEmpty())
            m_window.statusBar()->showMessage(groups.problems.size() == 1
                    ? groups.problems.first()
                    : QStringLiteral("%1 (and %2 more)").arg(groups.problems.first()).arg(groups.problems.size() - 1),
                8000);
        m_keyEvidence.emplace(m_window.standardText(), others, std::move(groups));
    }
    return &*m_keyEvidence;
}

QList<EntryRef> LanguagesPanelCommands::shownTogetherWith(const EntryRef &entry)
{
    QList<EntryRef> entries;
    if (const AccessKeyEvidence *evidence = keyEvidence()) {
        for (const ShownTogether &why : evidence->shownWith(entry))
            entries.append(why.other);
    }
    return entries;
}

QList<Finding> LanguagesPanelCommands::keyConflictFindings(const EntryRef &entry, QStringView text)
{
    const AccessKeyEvidence *evidence = keyEvidence();
    if (!evidence)
        return {};
    return conflictFindings(findAccessKeyConflicts(*evidence, m_window.document().texts(), entry, text));
}

} // namespace orva
