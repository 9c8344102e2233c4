#include "orvatext.h"
#include "codepagecommand.h"

#include "document/languagedocument.h"
#include "editdialog/textchange.h"
#include "filedialog/filedialog.h"
#include "filelocations.h"
#include "views/fillgridwithtext.h"
#include "views/grid.h"
#include "language/codepage.h"
#include "language/languageerror.h"
#include "language/languagefile.h"
#include "language/merge.h"
#include "language/nativepath.h"
#include "language/standardtext.h"
#include "ui/prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace orva {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kNotALanguageFile = QStringLiteral("This File is not a ORVA Language File");

QString versionPreamble(const QString &fileVersion)
{
    return QStringLiteral("The version of this language file is ") + fileVersion + QStringLiteral(". This is Version ")
        + editorVersionText() + QStringLiteral(" of the Text Editor. ") + kCrLf;
}

} // namespace

QString ORVATEXT::languageFileFilter()
{
    return BuildFilter(QString(), QStringLiteral("ORVA Language Files (*.lng)"), QStringLiteral("*.lng"));
}

QString ORVATEXT::programFolder()
{
    return QCoreApplication::applicationDirPath();
}

bool ORVATEXT::hasTypedText() const
{
    return m_textChange && m_textChange->isEdited();
}

bool ORVATEXT::hasUnsavedChanges() const
{
    return m_grid->isModified() || hasTypedText();
}

bool ORVATEXT::mayDiscardEdits()
{
    if (!hasUnsavedChanges())
        return true;
    const QString question = QStringLiteral("The texts have been changed and not saved. Discard the changes?");
    if (!hasTypedText())
        return m_prompter.askYesNo(this, question);
    // Named, so that the question is not taken for one about the texts alone
    // (just saved, say).
    return m_prompter.askYesNoWithNote(this, question,
        QStringLiteral("The text typed for %1 in the edit dialog is not closed yet: Yes discards it too.")
            .arg(entryDisplayName(m_textChange->target().ref())));
}

// File > Load Text File: reads a language file, brings it to the editor's
// section sizes, shows it in the grid and reports an older or newer version.
void ORVATEXT::mnuOpen_Click()
{
    if (!mayDiscardEdits())
        return;

    quint32 flags = OFN_HIDEREADONLY;
    const QString path = m_prompter.showFileDialog(&flags, dialogStartFolder(*m_document, programFolder()),
        languageFileFilter(), 1, QString(), QString(), QStringLiteral("Please select an input file..."), this, true);
    if (path.isEmpty())
        return;
    rememberDialogFolder(path);
    loadFile(path);
}

bool ORVATEXT::loadFile(const QString &path)
{
    UpgradeResult upgrade;
    try {
        // The document reads and merges the file on a record of its own, so
        // that a file that fails, or a load cancelled, leaves the texts being
        // edited as they were.
        const std::unique_ptr<Progress> progress
            = startProgress(QStringLiteral("Loading %1...").arg(shownPath(QFileInfo(path).fileName())));
        // A restore reads the file in the page its texts were kept in, set
        // before; any other load in the file's own page or the run's.
        const int choice = m_restoring ? m_codePages->codePageChoice() : m_codePages->codePageChoiceFor(path);
        const CodePage page = choice == m_codePages->codePageChoice() ? codePage()
            : choice == 0                                ? CodePage::forSystemLocale()
                                                         : *CodePage::fromNumber(choice);
        // The document takes the page with the texts and announces it.
        upgrade = m_document->load(path, page, progress.get());
        if (choice != m_codePages->codePageChoice())
            m_codePages->showCodePageChoice(choice);
        m_grid->setRows(1);
        FillGridFromRecord(*m_grid, m_document->texts());
        m_grid->setInUse(true);
        m_grid->setModified(false);
        // Ready to work at once: a text cell is current, the grid shows its
        // top left corner and has the keyboard.
        if (!m_grid->currentIndex().isValid()) {
            m_grid->setRow(1);
            m_grid->setCol(1);
        }
        m_grid->scrollToTopLeft();
        m_grid->setFocus();
    } catch (const LanguageError &error) {
        // The first line is what every failure says; the second says why.
        m_prompter.showMessage(this, kNotALanguageFile + kCrLf + error.cause());
        return false;
    } catch (const std::out_of_range &) { // the grid refused a cell
        m_prompter.showMessage(this, kNotALanguageFile);
        return false;
    } catch (const OperationCancelled &) {
        // The user stopped it: the file open before stays, nothing to say.
        return false;
    }
    // A text left in the edit dialog belongs to the file before.
    if (m_textChange)
        m_textChange->reject();
    m_codePages->offerCodePageSuggestion();

    // The document has already restamped an older file; the messages name the
    // version the file came with.
    if (upgrade.change == VersionChange::Newer) {
        m_prompter.showMessage(
            this, versionPreamble(upgrade.fileVersion) + QStringLiteral("You should get the latest text editor. "));
    } else if (upgrade.change == VersionChange::Older) {
        m_prompter.showMessage(this,
            versionPreamble(upgrade.fileVersion) + QStringLiteral("The version of the Language file has been updated ")
                + QStringLiteral("and standard text has been added where there is new text for ORVA. "));
    }
    // The editor keeps its own sizes: what the file holds beyond them is
    // not in the grid and would not be saved.
    if (const EntriesBeyondEditor &beyond = m_document->diskFile().beyondEditor; !beyond.isEmpty())
        m_prompter.showMessage(this, beyond.message() + QLatin1Char('.'));
    // The notes beside the file that could not be used stay as they are.
    if (const QString &problem = m_document->notesProblem(); !problem.isEmpty()) {
        m_prompter.showMessage(this,
            QStringLiteral("The notes file %1 was not read: %2.\r\nIt is left as it is, and notes made now are not "
                           "saved while it is there; mend it or move it away to keep them.")
                .arg(QDir::toNativeSeparators(m_document->notesPath()), problem));
    }
    // Edits of this file kept by an editor that ended without saving them.
    if (!m_restoring)
        offerKeptEdits();
    return true;
}

} // namespace orva
