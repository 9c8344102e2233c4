#include "document/documenthistory.h"
#include "document/languagedocument.h"
#include "document/recoveryfile.h"
#include "orvatext.h"
#include "recoverykeeper.h"
#include "ui/prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStatusBar>

#include <algorithm>

#include <signal.h>

namespace orva {

namespace {

struct Kept {
    QString path;
    RecoveryData data;
};

// Another editor that is still running keeps its own file up to date; only
// the files of runs that ended are offered.
bool ownerIsRunning(qint64 processId)
{
    return processId > 0 && processId != QCoreApplication::applicationPid() && ::kill(pid_t(processId), 0) == 0;
}

QString offerText(const RecoveryData &data, bool fits)
{
    const QString when = QLocale().toString(data.time.toLocalTime(), QLocale::LongFormat);
    QString text = QStringLiteral("The editor ended without saving the changes to %1 (%2 %3, last kept %4).")
                       .arg(QDir::toNativeSeparators(data.languagePath))
                       .arg(data.edits.size())
                       .arg(data.edits.size() == 1 ? QStringLiteral("text") : QStringLiteral("texts"), when);
    if (!fits) {
        text += QStringLiteral("\r\n\r\nWARNING: the file has been changed on disk since then. The kept texts were "
                               "made for the file as it was and may not fit the file as it is now: check every "
                               "restored text before saving.");
    }
    return text + QStringLiteral("\r\n\r\nRestore the changes? No deletes them.");
}

} // namespace

void ORVATEXT::setupRecovery()
{
    connect(m_recovery, &RecoveryKeeper::keepFailed, this, [this](const QString &reason) {
        statusBar()->showMessage(QStringLiteral("Unsaved changes could not be kept for recovery: %1").arg(reason));
    });
}

void ORVATEXT::offerRecovery()
{
    m_recovery->handleTerminationSignals();

    QList<Kept> kept;
    const QDir folder(recoveryFolder());
    for (const QFileInfo &file : folder.entryInfoList({ QStringLiteral("*.json") }, QDir::Files)) {
        if (auto data = readRecoveryFile(file.absoluteFilePath()); data && !ownerIsRunning(data->processId))
            kept.append({ file.absoluteFilePath(), std::move(*data) });
    }
    // The newest first; one is restored at most, the others wait for the next start.
    std::sort(kept.begin(), kept.end(), [](const Kept &a, const Kept &b) { return a.data.time > b.data.time; });

    for (const Kept &one : kept) {
        const RecoveryData &data = one.data;
        if (!QFileInfo::exists(data.languagePath)) {
            // Nothing to restore them into: they are set aside, not deleted,
            // and not offered again.
            const QString aside = one.path + QStringLiteral(".orphaned");
            QFile::remove(aside);
            QFile::rename(one.path, aside);
            m_prompter.showMessage(this,
                QStringLiteral("The editor ended without saving the changes to %1, but that file no longer "
                               "exists. The changed texts are kept in %2.")
                    .arg(QDir::toNativeSeparators(data.languagePath), QDir::toNativeSeparators(aside)));
            continue;
        }
        if (!m_prompter.askYesNo(this, offerText(data, fitsLanguageFile(data)))) {
            QFile::remove(one.path);
            continue;
        }
        // The texts were edited in this code page; the file is read in it again.
        if (const auto codePage = CodePage::fromNumber(data.codePage))
            m_codePage = *codePage;
        if (!loadFile(data.languagePath))
            return;
        int restored = 0;
        if (!data.edits.isEmpty()) {
            m_history->beginGroup(QStringLiteral("Restore Unsaved Changes"));
            restored = applyRecovery(*m_document, data);
            m_history->endGroup();
        }
        // Written again at once with the restored edits, if any are left.
        QFile::remove(one.path);
        m_recovery->keepNow();
        statusBar()->showMessage(QStringLiteral("Restored %1 unsaved %2.")
                                     .arg(restored)
                                     .arg(restored == 1 ? QStringLiteral("text") : QStringLiteral("texts")));
        return;
    }
}

} // namespace orva
