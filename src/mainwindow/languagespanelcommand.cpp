#include "orvatext.h"

#include "editdialog/textchange.h"
#include "document/editcontroller.h"
#include "document/editsession.h"
#include "document/languagedocument.h"
#include "settings/editorsettings.h"
#include "views/grid.h"
#include "gridorder/gridorder.h"
#include "languageset/acrosscheck.h"
#include "languageset/languagefolder.h"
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

void ORVATEXT::createLanguagesPanelItem(QMenu *mnuTools)
{
    QAction *item = mnuTools->addAction(QStringLiteral("Languages &Panel"));
    item->setObjectName(QStringLiteral("mnuLanguagesPanel"));
    item->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    connect(item, &QAction::triggered, this, &ORVATEXT::mnuLanguagesPanel_Click);
}

void ORVATEXT::restoreLanguagesPanel()
{
    if (EditorSettings().isShown(EditorSettings::Panel::Languages))
        showLanguagesPanel();
}

void ORVATEXT::mnuLanguagesPanel_Click()
{
    if (m_languagesPanel && m_languagesPanel->isVisible()) {
        m_languagesPanel->hide();
        m_grid->setFocus();
        return;
    }
    showLanguagesPanel();
    m_languagesPanel->list().setFocus();
}

LanguageFolder &ORVATEXT::languageFolder()
{
    if (!m_languageFolder) {
        m_languageFolder = new LanguageFolder(this);
        m_languageFolder->setFallbackCodePage(codePage());
        // The folder of the file being edited, unless the translator chose
        // another one in an earlier run.
        m_chosenLanguagesFolder = EditorSettings().languagesFolder();
        followOpenFileInFolder();
        connect(m_document, &LanguageDocument::loaded, m_languageFolder, [this] { followOpenFileInFolder(); });
        connect(m_document, &LanguageDocument::saved, m_languageFolder, [this] { followOpenFileInFolder(); });
        // The Warnings panel's box for the differences across languages
        // is there while there is a folder, and its list follows the files.
        connect(m_languageFolder, &LanguageFolder::changed, this, [this] {
            if (m_warningsPanel)
                m_warningsPanel->setAcrossAvailable(!m_languageFolder->folder().isEmpty());
        });
        if (m_warningsPanel)
            m_warningsPanel->setAcrossAvailable(!m_languageFolder->folder().isEmpty());
    }
    return *m_languageFolder;
}

void ORVATEXT::followOpenFileInFolder()
{
    const QString open = m_document->isLoaded() ? m_document->path() : QString();
    const QString folder = !m_chosenLanguagesFolder.isEmpty() ? m_chosenLanguagesFolder
        : open.isEmpty()                                       ? QString()
                                                               : QFileInfo(open).absolutePath();
    m_languageFolder->setFolder(folder, open);
}

void ORVATEXT::chooseLanguagesFolder(const QString &folder)
{
    languageFolder(); // made first: it reads the folder remembered before
    m_chosenLanguagesFolder = folder;
    EditorSettings().setLanguagesFolder(folder);
    followOpenFileInFolder();
}

void ORVATEXT::showLanguagesPanel()
{
    if (!m_languagesPanel) {
        m_languagesPanel = new LanguagesPanel(languageFolder(), this);
        connect(m_languagesPanel, &LanguagesPanel::folderRequested, this, [this] {
            const QString start = m_languageFolder->folder();
            const QString folder = QFileDialog::getExistingDirectory(this,
                QStringLiteral("Folder of Language Files to Compare With"), start);
            if (!folder.isEmpty())
                chooseLanguagesFolder(folder);
        });
        connect(m_languagesPanel, &LanguagesPanel::textChosen, this, &ORVATEXT::copyIntoEditDialog);
        connect(m_languagesPanel, &LanguagesPanel::leaveRequested, this, [this] { m_grid->setFocus(); });
        // It shows the entry being worked on: the open text's while there is
        // one, whatever cell the grid has moved to meanwhile.
        connect(m_controller, &EditController::workingEntryChanged, m_languagesPanel,
            [this] { showGridEntryInLanguages(); });
        connect(m_languagesPanel, &QDockWidget::visibilityChanged, this, [this](bool) {
            // Hidden with the window as the program ends, it stays remembered as shown.
            if (!isVisible() && !m_languagesPanel->isVisible())
                return;
            EditorSettings().setShown(EditorSettings::Panel::Languages, m_languagesPanel->isVisible());
        });
        addDockWidget(Qt::RightDockWidgetArea, m_languagesPanel);
        watchClientArea();
        m_languagesPanel->show();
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
void ORVATEXT::widenLanguagesPanel()
{
    const int wanted = std::max(width() * 2 / 5, m_languagesPanel->sizeHint().width());
    m_widenLanguagesPanel = !isVisible() || wanted * 2 > width();
    if (!m_widenLanguagesPanel)
        resizeDocks({ m_languagesPanel }, { wanted }, Qt::Horizontal);
}

void ORVATEXT::showGridEntryInLanguages()
{
    if (m_languagesPanel)
        m_languagesPanel->showEntry(m_controller->workingEntry());
}

// Another language's text into the open edit dialog, as one edit the
// translator may take back there; without an open text nothing changes, and
// a text of another entry than the open one never goes in.
void ORVATEXT::copyIntoEditDialog(const EntryRef &entry, const QString &text)
{
    if (!m_textChange || !m_textChange->isVisible() || !m_session->isOpen()) {
        statusBar()->showMessage(QStringLiteral("Open a text for editing to copy a translation into it."), 5000);
        return;
    }
    if (m_session->entry().ref() != entry || !m_document->isCurrent(m_session->entry())) {
        statusBar()->showMessage(QStringLiteral("That is the text of %1; the text open is %2.")
                                     .arg(entryDisplayName(entry), entryDisplayName(m_session->entry().ref())),
            5000);
        return;
    }
    m_textChange->putText(text);
    m_textChange->raise();
    m_textChange->activateWindow();
}

QList<Finding> ORVATEXT::acrossFindings(std::optional<EntryRef> entry)
{
    if (!m_languageFolder || m_languageFolder->folder().isEmpty() || !m_document->isLoaded())
        return {};
    QList<const LanguageRecord *> records { &m_document->texts() };
    for (const SetMember &member : m_languageFolder->members())
        records.append(member.record ? &*member.record : nullptr);
    QList<Finding> findings;
    const QList<AcrossFinding> found
        = entry ? checkAcrossEntry(records, m_standardText, *entry, 0) : checkAcross(records, m_standardText, 0);
    for (const AcrossFinding &finding : found)
        findings.append({ finding.entry, finding.check, finding.message, true });
    return findings;
}

} // namespace orva
