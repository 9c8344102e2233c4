#include "orvatext.h"

#include "dialogs/backupoptions.h"
#include "diskwatch.h"
#include "document/languagedocument.h"
#include "document/savechecks.h"
#include "filedialog/filedialog.h"
#include "filelocations.h"
#include "language/atomicfile.h"
#include "language/backup.h"
#include "language/codepage.h"
#include "language/languageerror.h"
#include "language/languagefile.h"
#include "language/nativepath.h"
#include "ui/prompter.h"
#include "views/fillgridwithtext.h"
#include "views/grid.h"

#include <QFileInfo>

#include <stdexcept>

namespace orva {

namespace {

const QString kLngExtension = QStringLiteral("lng");

// The earlier file had other names (hard links), which the save did not
// change: said in the status bar, as the notes about the file on disk are.
QString splitLinksNote(const QString &path, int otherNames)
{
    const QString name = shownPath(QFileInfo(path).fileName());
    return otherNames == 1
        ? QStringLiteral("%1 is saved as a file of its own: its other name (a hard link) still shows the texts as "
                         "they were before this save.")
              .arg(name)
        : QStringLiteral("%1 is saved as a file of its own: its %2 other names (hard links) still show the texts "
                         "as they were before this save.")
              .arg(name)
              .arg(otherNames);
}

} // namespace

// File > Save Text: writes the grid's texts, with the version the load left,
// to a language file chosen in the save dialog. A text typed in the edit
// dialog and not closed is asked about first.
void ORVATEXT::mnuSave_Click()
{
    if (!hasTextsToSave() || !settleTypedText() || !mayWriteLossy() || !mayWriteConflicts())
        return;
    const QString path = chooseSavePath();
    if (!path.isEmpty())
        saveTo(path);
}

bool ORVATEXT::hasTextsToSave()
{
    // Before the first load there are no texts to save, and writing an empty
    // record would make a file that no editor could load again.
    if (m_document->isLoaded() && m_document->texts().hasEntries(Section::Common))
        return true;
    m_prompter.showMessage(
        this, QStringLiteral("There is no language file loaded. Load a language file before saving."));
    return false;
}

bool ORVATEXT::mayWriteLossy()
{
    // A character the code page cannot hold would be written as "?" and be
    // gone for good: the user says yes to that before anything is chosen or
    // written, and No leaves everything as it is.
    const CodePage cp = codePage();
    const LossyEntries lossy = lossyEntries(m_document->texts(), cp);
    return lossy.isEmpty() || m_prompter.askYesNo(this, lossyQuestion(lossy, cp.number()));
}

bool ORVATEXT::mayWriteConflicts()
{
    const int conflicts = conflictCount(m_document->notes());
    if (conflicts == 0)
        return true;
    return m_prompter.askYesNo(this,
        QStringLiteral("%1 left by a merge %2 not resolved: mine's text is saved, and both texts stay in the notes "
                       "file.\r\nSave anyway?")
            .arg(conflicts == 1 ? QStringLiteral("1 conflict") : QStringLiteral("%1 conflicts").arg(conflicts),
                conflicts == 1 ? QStringLiteral("is") : QStringLiteral("are")));
}

QString ORVATEXT::chooseSavePath()
{
    // The dialog adds ".lng" to a name typed without an extension, so that its
    // question before replacing a file is about the file really written.
    quint32 flags = OFN_READONLY | OFN_OVERWRITEPROMPT;
    const QString path = m_prompter.showFileDialog(&flags, dialogStartFolder(*m_document, programFolder()),
        languageFileFilter(), 1, kLngExtension, proposedSaveName(*m_document), QString(), this, false);
    if (path.isEmpty())
        return {};
    rememberDialogFolder(path);
    return writtenName(path, kLngExtension);
}

bool ORVATEXT::saveTo(const QString &path)
{
    // Another program's texts written to the file since are not written
    // over without the translator's say.
    if (!m_diskWatch->maySaveOver(path) || !mayReplaceLongerFile(path))
        return false;
    const BackupPolicy policy = chosenBackupPolicy();
    const BackupPolicy *backup = &policy;
    // The save puts a new file in place of the earlier one; other names
    // (hard links) of the earlier file keep leading to it. After the first
    // save the file has this name alone, so this is told once.
    const int otherNames = otherNamesOf(path);
    try {
        // The file is replaced only once the new one is whole, so a failed
        // save leaves the earlier file as it was; the earlier version is
        // kept as a backup just before. Characters the code page cannot
        // hold were agreed to before (mayWriteLossy). Once written, File >
        // Save writes here, and the file holds the texts as they stand.
        for (;;) {
            const std::unique_ptr<Progress> progress
                = startProgress(QStringLiteral("Saving %1...").arg(shownPath(QFileInfo(path).fileName())));
            try {
                m_document->save(path, backup, progress.get());
                break;
            } catch (const BackupFailed &error) {
                if (!mayGoOnWithoutBackup(path, error))
                    return false;
                backup = nullptr;
            }
        }
    } catch (const OperationCancelled &) {
        // The earlier file stays as it was and the texts stay unsaved.
        return false;
    } catch (const NotesNotSaved &error) {
        // The texts are in the file; the notes stay unsaved changes.
        m_prompter.showMessage(this, error.message() + QStringLiteral("\r\nThe notes stay unsaved."));
        return false;
    } catch (const LanguageError &error) {
        QString text;
        if (const auto entry = error.entry()) {
            text = QStringLiteral("The text of %1 is too long for a language file, which holds at most "
                                  "65,535 bytes in a text. Shorten it and save again.")
                       .arg(entryDisplayName(*entry));
        } else {
            text = QStringLiteral("The language file %1 could not be saved.\r\n%2")
                       .arg(shownPath(path), error.message());
        }
        m_prompter.showMessage(this, text + QStringLiteral("\r\nNothing was written."));
        return false;
    }
    if (otherNames > 0)
        statusBar()->showMessage(splitLinksNote(path, otherNames));
    return true;
}

} // namespace orva
