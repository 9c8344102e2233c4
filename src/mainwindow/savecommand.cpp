#include "orvatext.h"

#include "document/languagedocument.h"
#include "filedialog/filedialog.h"
#include "filelocations.h"
#include "fillgridwithtext.h"
#include "grid.h"
#include "language/codepage.h"
#include "language/languageerror.h"
#include "language/languagefile.h"
#include "ui/prompter.h"

#include <QFileInfo>

#include <stdexcept>

namespace orva {

namespace {

const QString kLngExtension = QStringLiteral("lng");

QString sectionLabel(Section section)
{
    const QString heading = sectionHeading(section);
    return heading.isEmpty() ? sectionName(section) : QStringLiteral("\"%1\"").arg(heading);
}

// The entries whose texts the code page cannot hold whole, as a write would
// find them.
LossyEntries lossyEntries(const LanguageRecord &record, const CodePage &codePage)
{
    LossyEntries lossy;
    lossy.version = !codePage.canEncode(record.version());
    QString text; // one buffer for every text read
    for (Section section : recordOrder()) {
        for (int i = 0; i < record.entryCount(section); ++i) {
            // A text still as read in this code page writes back whole.
            if (!record.storedText(section, i, codePage).isEmpty())
                continue;
            record.readEntry(section, i, text);
            if (!codePage.canEncode(text))
                lossy.entries.append({ section, i });
        }
    }
    return lossy;
}

// One line per section, in grid order with Spare last: "Messages": entries 3, 7.
QString lossyQuestion(const LossyEntries &lossy, int codePageNumber)
{
    QStringList lines;
    lines.append(
        QStringLiteral("Code page %1 cannot hold some of the characters of these entries:").arg(codePageNumber));
    if (lossy.version)
        lines.append(QStringLiteral("the version text"));
    for (Section section : columnOrder()) {
        QStringList indices;
        for (const EntryRef &entry : lossy.entries) {
            if (entry.section == section)
                indices.append(QString::number(entry.index));
        }
        if (!indices.isEmpty())
            lines.append(QStringLiteral("%1: %2 %3")
                             .arg(sectionLabel(section),
                                 indices.size() == 1 ? QStringLiteral("entry") : QStringLiteral("entries"),
                                 indices.join(QStringLiteral(", "))));
    }
    lines.append(QStringLiteral("Save them with \"?\" in place of those characters?"));
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace

// File > Save Text: writes the grid's texts, with the version the load left,
// to a language file chosen in the save dialog.
void ORVATEXT::mnuSave_Click()
{
    if (!hasTextsToSave() || !mayWriteLossy())
        return;
    const QString path = chooseSavePath();
    if (!path.isEmpty())
        saveTo(path);
}

bool ORVATEXT::hasTextsToSave()
{
    // Before the first load there are no texts to save, and writing an empty
    // record would make a file that no editor could load again.
    if (m_fileText.hasEntries(Section::Common))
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
    try {
        LanguageRecord texts = m_fileText;
        ReadGridIntoRecord(*m_grid, texts);
        const LossyEntries lossy = lossyEntries(texts, cp);
        return lossy.isEmpty() || m_prompter.askYesNo(this, lossyQuestion(lossy, cp.number()));
    } catch (const LanguageError &) {
        // The save meets the same fault and reports it.
    } catch (const std::out_of_range &) {
    }
    return true;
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
    const CodePage cp = codePage();
    try {
        ReadGridIntoRecord(*m_grid, m_fileText);
        // The file is replaced only once the new one is whole, so a failed
        // save leaves the earlier file as it was. Characters the code page
        // cannot hold were agreed to before (mayWriteLossy).
        const std::unique_ptr<Progress> progress
            = startProgress(QStringLiteral("Saving %1...").arg(QFileInfo(path).fileName()));
        writeLanguageFile(path, m_fileText, cp, progress.get());
    } catch (const OperationCancelled &) {
        // The earlier file stays as it was and the texts stay unsaved.
        return false;
    } catch (const LanguageError &error) {
        QString text;
        if (const auto entry = error.entry()) {
            text = QStringLiteral("The text of %1 entry %2 is too long for a language file, which holds at most "
                                  "65,535 bytes in a text. Shorten it and save again.")
                       .arg(sectionLabel(entry->section))
                       .arg(entry->index);
        } else {
            text = QStringLiteral("The language file %1 could not be saved.\r\n%2").arg(path, error.message());
        }
        m_prompter.showMessage(this, text + QStringLiteral("\r\nNothing was written."));
        return false;
    }

    // File > Save writes here from now on.
    m_document->setPath(path);
    m_grid->setModified(false);
    return true;
}

} // namespace orva
