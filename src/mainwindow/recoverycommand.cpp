#include "codepagecommand.h"
#include "document/documenthistory.h"
#include "document/languagedocument.h"
#include "document/recoveryfile.h"
#include "document/recoverykeeper.h"
#include "editdialog/textchange.h"
#include "gridorder/gridorder.h"
#include "language/nativepath.h"
#include "orvatext.h"
#include "ui/prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStatusBar>

#include <algorithm>
#include <utility>

namespace orva {

namespace {

QString textsRestored(int restored)
{
    return QStringLiteral("Restored %1 unsaved %2.")
        .arg(restored)
        .arg(restored == 1 ? QStringLiteral("text") : QStringLiteral("texts"));
}

// How many files whose changes are kept, other than the one named, still
// exist to be loaded.
qsizetype keptForOtherFiles(const QList<KeptRecovery> &kept, const QString &except)
{
    qsizetype waiting = 0;
    for (const KeptRecovery &one : kept) {
        if (pathExists(one.data.languagePath) && one.data.languagePath != except)
            ++waiting;
    }
    return waiting;
}

// The damaged recovery files set aside, named once, in one message however
// many there are.
QString damagedFilesText(const QList<DamagedRecovery> &damaged)
{
    constexpr qsizetype kNamed = 5;
    QString text = damaged.size() == 1
        ? QStringLiteral("A recovery file could not be read and was set aside:")
        : QStringLiteral("%1 recovery files could not be read and were set aside:").arg(damaged.size());
    for (qsizetype i = 0; i < std::min(damaged.size(), kNamed); ++i) {
        text += QStringLiteral("\r\n%1 (%2) is now %3")
                    .arg(QDir::toNativeSeparators(damaged[i].path), damaged[i].problem,
                        QDir::toNativeSeparators(damaged[i].aside));
    }
    if (damaged.size() > kNamed)
        text += QStringLiteral("\r\n... and %1 more, in %2.")
                    .arg(damaged.size() - kNamed)
                    .arg(QDir::toNativeSeparators(recoveryFolder()));
    return text;
}

QString filesWaiting(qsizetype waiting, const QString &which)
{
    return QStringLiteral(" Unsaved changes of %1 %2 %3 are kept; loading a file offers its changes.")
        .arg(waiting)
        .arg(which, waiting == 1 ? QStringLiteral("file") : QStringLiteral("files"));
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
        if (!pathExists(data.languagePath)) {
            // Nothing to restore them into: they are set aside, not deleted,
            // and not offered again.
            const QString aside = one.path + QStringLiteral(".orphaned");
            QFile::remove(aside);
            QFile::rename(one.path, aside);
            one.lock.reset();
            m_prompter.showMessage(this,
                QStringLiteral("The editor ended without saving the changes to %1, but that file no longer "
                               "exists. The changed texts are kept in %2.")
                    .arg(shownPath(QDir::toNativeSeparators(data.languagePath)), QDir::toNativeSeparators(aside)));
            continue;
        }
        if (!m_prompter.askYesNo(this, recoveryOfferText(data, fitsLanguageFile(data)))) {
            removeKeptRecovery(one);
            continue;
        }
        // The restore loads its file: a file open with unsaved changes is
        // replaced only when the user agrees; otherwise the kept edits stay
        // for a load of their file.
        if (!mayDiscardEdits())
            return;
        // The texts were edited in this code page; the file is read in it,
        // set as every change of the page is, so the menu says so too.
        const int choiceBefore = m_codePages->codePageChoice();
        if (CodePage::fromNumber(data.codePage) && data.codePage != codePage().number())
            m_codePages->setCodePageChoice(data.codePage);
        m_restoring = true;
        const bool loaded = loadFile(data.languagePath);
        m_restoring = false;
        if (!loaded) {
            // The file stays as it was, the kept edits too, and so does the page.
            m_codePages->setCodePageChoice(choiceBefore);
            return;
        }
        const int restored = restoreKept(data);
        // Written again at once with the restored edits, if any are left.
        removeKeptRecovery(one);
        m_recovery->keepNow();
        QString message = textsRestored(restored);
        if (const qsizetype waiting = keptForOtherFiles(kept.mid(i + 1), data.languagePath); waiting > 0)
            message += filesWaiting(waiting, QStringLiteral("more"));
        statusBar()->showMessage(message);
        return;
    }
}

void ORVATEXT::startWith(const QString &file)
{
    m_recovery->handleTerminationSignals();
    // Damaged kept edits are named once and set aside, not passed over in
    // silence at every start.
    if (const QList<DamagedRecovery> damaged = setAsideDamagedRecoveries(); !damaged.isEmpty())
        m_prompter.showMessage(this, damagedFilesText(damaged));
    // The file named comes first: its load offers the edits kept for it, and
    // no restore of another file's edits replaces it afterwards.
    if (file.isEmpty() || !loadFile(file)) {
        offerRecovery();
        return;
    }
    // The edits kept for other files wait for their loads; said after the
    // note of a restore, if the load made one.
    if (const qsizetype waiting = keptForOtherFiles(findKeptRecoveries(), m_document->diskFile().path); waiting > 0)
        statusBar()->showMessage(
            (statusBar()->currentMessage() + filesWaiting(waiting, QStringLiteral("other"))).trimmed());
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
            m_codePages->setCodePageChoice(data.codePage);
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
