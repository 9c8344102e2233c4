#include "document/documenthistory.h"
#include "document/languagedocument.h"
#include "document/recoveryfile.h"
#include "document/recoverykeeper.h"
#include "editdialog/textchange.h"
#include "gridorder/gridorder.h"
#include "orvatext.h"
#include "ui/prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStatusBar>

#include <utility>

namespace orva {

namespace {

QString textsRestored(int restored)
{
    return QStringLiteral("Restored %1 unsaved %2.")
        .arg(restored)
        .arg(restored == 1 ? QStringLiteral("text") : QStringLiteral("texts"));
}

} // namespace

void ORVATEXT::setupRecovery()
{
    connect(m_recovery, &RecoveryKeeper::keepFailed, this, [this](const QString &reason) {
        statusBar()->showMessage(QStringLiteral("Unsaved changes could not be kept for recovery: %1").arg(reason));
    });
}

// At start: the newest edits kept by an editor that ended without saving
// them are offered, and restored into their file; the edits kept for other
// files wait until those files are loaded.
void ORVATEXT::offerRecovery()
{
    m_recovery->handleTerminationSignals();

    QList<KeptRecovery> kept = findKeptRecoveries();
    for (qsizetype i = 0; i < kept.size(); ++i) {
        KeptRecovery &one = kept[i];
        const RecoveryData &data = one.data;
        if (!QFileInfo::exists(data.languagePath)) {
            // Nothing to restore them into: they are set aside, not deleted,
            // and not offered again.
            const QString aside = one.path + QStringLiteral(".orphaned");
            QFile::remove(aside);
            QFile::rename(one.path, aside);
            one.lock.reset();
            m_prompter.showMessage(this,
                QStringLiteral("The editor ended without saving the changes to %1, but that file no longer "
                               "exists. The changed texts are kept in %2.")
                    .arg(QDir::toNativeSeparators(data.languagePath), QDir::toNativeSeparators(aside)));
            continue;
        }
        if (!m_prompter.askYesNo(this, recoveryOfferText(data, fitsLanguageFile(data)))) {
            removeKeptRecovery(one);
            continue;
        }
        // The texts were edited in this code page; the file is read in it,
        // set as every change of the page is, so the menu says so too.
        const int choiceBefore = m_codePageChoice;
        if (CodePage::fromNumber(data.codePage) && data.codePage != codePage().number())
            setCodePageChoice(data.codePage);
        m_restoring = true;
        const bool loaded = loadFile(data.languagePath);
        m_restoring = false;
        if (!loaded) {
            // The file stays as it was, the kept edits too, and so does the page.
            setCodePageChoice(choiceBefore);
            return;
        }
        const int restored = restoreKept(data);
        // Written again at once with the restored edits, if any are left.
        removeKeptRecovery(one);
        m_recovery->keepNow();
        QString message = textsRestored(restored);
        qsizetype waiting = 0;
        for (qsizetype j = i + 1; j < kept.size(); ++j) {
            if (QFileInfo::exists(kept.at(j).data.languagePath) && kept.at(j).data.languagePath != data.languagePath)
                ++waiting;
        }
        if (waiting > 0) {
            message += QStringLiteral(" Unsaved changes of %1 more %2 are kept; loading a file offers its changes.")
                           .arg(waiting)
                           .arg(waiting == 1 ? QStringLiteral("file") : QStringLiteral("files"));
        }
        statusBar()->showMessage(message);
        return;
    }
}

// After a load: the edits that an editor which ended without saving them kept
// for this file, newest first.
void ORVATEXT::offerKeptEdits()
{
    QList<KeptRecovery> kept = findKeptRecoveries(m_document->path());
    int restored = 0;
    for (KeptRecovery &one : kept) {
        const RecoveryData &data = one.data;
        if (!m_prompter.askYesNo(this, recoveryOfferText(data, fitsLanguageFile(data)))) {
            removeKeptRecovery(one);
            continue;
        }
        // Read in the page the texts were edited in, through the menu's way.
        if (CodePage::fromNumber(data.codePage) && data.codePage != codePage().number())
            setCodePageChoice(data.codePage);
        restored += restoreKept(data);
        removeKeptRecovery(one);
    }
    if (restored > 0) {
        m_recovery->keepNow();
        statusBar()->showMessage(textsRestored(restored));
    }
}

int ORVATEXT::restoreKept(const RecoveryData &data)
{
    RecoveryData texts = data;
    std::optional<RecoveryData::Edit> typed = std::exchange(texts.typed, std::nullopt);
    // The dialog holds one text, and only one of an entry it can open: a
    // second one (kept by another editor on the file) or one of an entry
    // the grid has no cell for comes back among the texts, so that none is
    // lost.
    if (typed
        && (hasTypedText() || !m_document->hasEntry(typed->section, typed->index)
            || typed->index >= m_standardText.entryCount(typed->section)
            || gridColumnOf(typed->section) < kFirstSectionColumn)) {
        texts.edits.append(*typed);
        typed.reset();
    }
    int restored = applyRecovery(*m_document, texts);
    // As if just typed: in the dialog, not in the texts until Close.
    if (typed && m_document->text(typed->section, typed->index) != typed->text
        && showEntryCell(typed->section, typed->index)) {
        Grid_dblclick();
        TextChange &dialog = textChange();
        if (dialog.isVisible() && dialog.target() == m_document->entry(typed->section, typed->index)) {
            dialog.putText(typed->text);
            ++restored;
        }
    }
    return restored;
}

} // namespace orva
