#include "orvatext.h"

#include "filedialog/filedialog.h"
#include "fillgridwithtext.h"
#include "grid.h"
#include "language/codepage.h"
#include "language/languageerror.h"
#include "language/languagefile.h"
#include "language/merge.h"
#include "language/standardtext.h"
#include "orvatext_version.h"
#include "prompter.h"

#include <QCoreApplication>
#include <QLocale>

#include <stdexcept>

namespace orva {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kNotALanguageFile = QStringLiteral("This File is not a ORVA Language File");

QString versionPreamble(const QString &fileVersion)
{
    return QStringLiteral("The version of this language file is ") + fileVersion
        + QStringLiteral(". This is Version ") + QString::number(kVersionMajor) + QStringLiteral(".")
        + QString::number(kVersionMinor) + QStringLiteral(" of the Text Editor. ") + kCrLf;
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

CodePage ORVATEXT::codePage()
{
    // Files hold the ANSI code page of the user's language, as on Windows.
    return CodePage::forLocale(QLocale::system());
}

bool ORVATEXT::mayDiscardEdits()
{
    return !m_grid->isModified()
        || m_prompter.askYesNo(this,
            QStringLiteral("The texts have been changed and not saved. Discard the changes?"));
}

// File > Load Text File: reads a language file, brings it to the editor's
// section sizes, shows it in the grid and reports an older or newer version.
void ORVATEXT::mnuOpen_Click()
{
    if (!mayDiscardEdits())
        return;

    quint32 flags = OFN_HIDEREADONLY;
    const QString path = m_prompter.showFileDialog(&flags, programFolder(), languageFileFilter(), 1, QString(),
        QString(), QStringLiteral("Please select an input file..."), this, true);
    if (path.isEmpty())
        return;

    try {
        // The file is read and merged into a record of its own, so that a
        // file that fails leaves the texts being edited as they were.
        LanguageRecord record = readLanguageFile(path, codePage());
        AddNewStandardText(record);
        m_fileText = std::move(record);

        m_grid->setRows(1);
        FillGridFromRecord(*m_grid, m_fileText);
        m_grid->setInUse(true);
        m_grid->setModified(false);
        // Ready to work at once: a text cell is current and the grid has the keyboard.
        if (!m_grid->currentIndex().isValid()) {
            m_grid->setRow(1);
            m_grid->setCol(1);
        }
        m_grid->setFocus();
    } catch (const LanguageError &) {
        m_prompter.showMessage(this, kNotALanguageFile);
        return;
    } catch (const std::out_of_range &) { // the grid refused a cell
        m_prompter.showMessage(this, kNotALanguageFile);
        return;
    }

    // Versions compare as plain text, character code by character code:
    // "1.9" is newer than "1.50", "1.100" older.
    const QString editorVersion = editorVersionText();
    const int order = QString::compare(m_fileText.version(), editorVersion, Qt::CaseSensitive);
    if (order > 0) {
        m_prompter.showMessage(this,
            versionPreamble(m_fileText.version()) + QStringLiteral("You should get the latest text editor. "));
    } else if (order < 0) {
        m_prompter.showMessage(this,
            versionPreamble(m_fileText.version()) + QStringLiteral("The version of the Language file has been updated ")
                + QStringLiteral("and standard text has been added where there is new text for ORVA. "));
        m_fileText.setVersion(editorVersion);
    }
}

} // namespace orva
