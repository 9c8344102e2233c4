#include "orvatext.h"

#include "dialogs/backupoptions.h"
#include "document/documenthistory.h"
#include "document/languagedocument.h"
#include "language/backup.h"
#include "language/entrynotes.h"
#include "language/languageerror.h"
#include "language/languagefile.h"
#include "language/merge.h"
#include "ui/prompter.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStatusBar>

namespace orva {

// Tools > Options...: how saves keep the earlier version of a file.
void ORVATEXT::mnuOptions_Click()
{
    OptionsDialog dialog(this);
    dialog.exec();
}

bool ORVATEXT::mayReplaceLongerFile(const QString &path)
{
    const LanguageDocument::DiskFile &disk = m_document->diskFile();
    // Saving under another name leaves the longer file as it is.
    if (disk.beyondEditor.isEmpty() || QFileInfo(path).absoluteFilePath() != disk.path)
        return true;
    return m_prompter.askYesNo(this,
        QStringLiteral("%1 was loaded with entries this editor does not know.\r\n%2.\r\nReplace the file all the same?")
            .arg(QFileInfo(path).fileName(), disk.beyondEditor.message()));
}

bool ORVATEXT::mayGoOnWithoutBackup(const QString &path, const LanguageError &error)
{
    return m_prompter.askYesNo(this,
        QStringLiteral("The earlier version of %1 could not be kept as a backup.\r\n%2\r\nSave without a backup?")
            .arg(QDir::toNativeSeparators(path), error.message()));
}

// File > Revert to Backup: the texts of the newest backup of the file being
// edited come in as unsaved changes, one undo step, so that a wrong save can
// be taken back even after the editor was closed.
void ORVATEXT::mnuRevertToBackup_Click()
{
    if (!m_document->isLoaded() || m_document->path().isEmpty()) {
        m_prompter.showMessage(this, QStringLiteral("There is no language file loaded. Load a language file first."));
        return;
    }
    const QString fileName = QFileInfo(m_document->path()).fileName();
    const QString backup = newestBackup(m_document->path(), chosenBackupPolicy());
    if (backup.isEmpty()) {
        m_prompter.showMessage(this, QStringLiteral("There is no backup of %1 yet: a save keeps one.").arg(fileName));
        return;
    }
    LanguageRecord kept;
    try {
        kept = readLanguageRecord(readLanguageFileBytes(backup), codePage());
        // Brought to the editor's sizes as a load would, so that its entries
        // are the grid's.
        upgradeAsLoaded(kept);
    } catch (const LanguageError &error) {
        m_prompter.showMessage(this,
            QStringLiteral("The backup %1 could not be read.\r\n%2").arg(QDir::toNativeSeparators(backup), error.cause()));
        return;
    }
    QList<TextEdit> edits;
    for (Section section : recordOrder()) {
        const int count = std::min(kept.entryCount(section), m_document->texts().entryCount(section));
        for (int i = 0; i < count; ++i)
            edits.append({ { section, i }, kept.entry(section, i) });
    }
    // The notes kept with it come back with the texts, in the same step: the
    // newest backup of the notes file, or no notes when the backup is newer
    // than any of the notes file (it was saved without notes).
    QList<NotesEdit> notesEdits;
    const QString notesBackup = newestBackup(notesPathFor(m_document->path()), chosenBackupPolicy());
    // A backup of the notes is made by the same save as the file's, just
    // after it; an older one belongs to an earlier save.
    bool notesTaken = true;
    LanguageNotes keptNotes;
    if (!notesBackup.isEmpty()
        && QFileInfo(notesBackup).lastModified() >= QFileInfo(backup).lastModified().addSecs(-2)) {
        const NotesFileRead read = readNotesFileAt(notesBackup, &m_document->texts());
        if (!read.problem.isEmpty()) {
            notesTaken = false;
            m_prompter.showMessage(this,
                QStringLiteral("The backup %1 of the notes could not be read: %2.\r\nThe notes stay as they are.")
                    .arg(QDir::toNativeSeparators(notesBackup), read.problem));
        } else {
            keptNotes = read.notes;
        }
    }
    if (notesTaken) {
        QList<EntryRef> entries = keptNotes.entries();
        for (const EntryRef &entry : m_document->notes().entries()) {
            if (!entries.contains(entry))
                entries.append(entry);
        }
        // A text brought back is not translated anew: its notes are the
        // backup's, the English it was translated against too.
        for (const TextEdit &edit : std::as_const(edits)) {
            if (!entries.contains(edit.entry) && edit.text != m_document->text(edit.entry.section, edit.entry.index))
                entries.append(edit.entry);
        }
        for (const EntryRef &entry : std::as_const(entries))
            notesEdits.append({ entry, keptNotes.entry(entry) });
    }
    // A backup that holds the texts as they are changes nothing at all. The
    // count is of texts; notes that come back with them are not counted.
    const LanguageRecord before = m_document->texts();
    const QList<EntryRef> entries = m_document->applyBatch(QStringLiteral("Revert to Backup"), edits, notesEdits);
    qsizetype changed = 0;
    for (const EntryRef &entry : entries)
        changed += before.sameEntry(m_document->texts(), entry.section, entry.index) ? 0 : 1;
    const QString when = QLocale().toString(QFileInfo(backup).lastModified(), QLocale::ShortFormat);
    statusBar()->showMessage(changed == 0 && !entries.isEmpty()
            ? QStringLiteral("The notes were taken from the backup of %1 (%2); Save keeps them, Undo takes them out.")
                  .arg(fileName, when)
            : changed == 0 ? QStringLiteral("The backup of %1 (%2) holds the texts as they are.").arg(fileName, when)
                           : QStringLiteral("%1 %2 taken from the backup of %3 (%4); Save keeps them, Undo takes them out.")
                  .arg(changed)
                  .arg(changed == 1 ? QStringLiteral("text") : QStringLiteral("texts"), fileName, when));
}

} // namespace orva
