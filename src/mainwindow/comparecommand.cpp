#include "comparecommand.h"

#include "filelocations.h"
#include "menuitem.h"
#include "orvatext.h"

#include "document/languagedocument.h"
#include "filedialog/filedialog.h"
#include "language/languageerror.h"
#include "language/languagefile.h"
#include "language/merge.h"
#include "ui/prompter.h"
#include "views/differencespanel.h"
#include "views/grid.h"

#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMenu>
#include <QStatusBar>
#include <QTableView>

namespace orva {

namespace {

LanguageRecord otherVersion(const QByteArray &bytes, const CodePage &codePage)
{
    LanguageRecord record = readLanguageRecord(bytes, codePage);
    upgradeAsLoaded(record);
    return record;
}

} // namespace

CompareCommands::CompareCommands(ORVATEXT &window, QMenu *mnuFile)
    : QObject(&window)
    , m_window(window)
{
    addMenuItem(
        mnuFile, "mnuCompareWith", QStringLiteral("Compare &With..."), this, &CompareCommands::mnuCompareWith_Click);
    connect(&m_window.document(), &LanguageDocument::codePageChanged, this, &CompareCommands::readAgain);
}

CompareCommands::~CompareCommands()
{
    if (m_panel) {
        m_panel->disconnect(this);
        delete m_panel;
    }
}

void CompareCommands::mnuCompareWith_Click()
{
    if (!m_window.document().isLoaded()) {
        m_window.prompter().showMessage(&m_window,
            QStringLiteral("Load a language file first: Compare With lists where another version of it differs."));
        return;
    }
    quint32 flags = OFN_HIDEREADONLY;
    const QString path = m_window.prompter().showFileDialog(&flags,
        dialogStartFolder(m_window.document(), ORVATEXT::programFolder()), ORVATEXT::languageFileFilter(), 1, QString(),
        QString(), QStringLiteral("Please select the version to compare with..."), &m_window, true);
    if (path.isEmpty())
        return;
    compareWith(path);
}

bool CompareCommands::compareWith(const QString &path)
{
    QByteArray bytes;
    LanguageRecord other;
    try {
        bytes = readLanguageFileBytes(path);
        other = otherVersion(bytes, *m_window.document().codePage());
    } catch (const LanguageError &error) {
        m_window.prompter().showMessage(&m_window,
            QStringLiteral("The file could not be compared.\r\n") + error.cause()
                + QStringLiteral("\r\nThe comparison shown before, if any, stays."));
        return false;
    }
    m_otherPath = path;
    m_otherBytes = std::move(bytes);
    showPanel();
    m_panel->differences().compareWith(std::move(other), QFileInfo(path).fileName());
    showGridEntryInPanel();
    const int count = m_panel->differences().rowCount();
    m_window.statusBar()->showMessage(count == 1
            ? QStringLiteral("1 entry differs from %1").arg(QFileInfo(path).fileName())
            : QStringLiteral("%1 entries differ from %2").arg(count).arg(QFileInfo(path).fileName()));
    return true;
}

int CompareCommands::takeOtherTexts(const QList<EntryRef> &entries)
{
    if (!m_panel || !m_panel->differences().isComparing())
        return 0;
    QList<TextEdit> edits;
    for (const EntryRef &entry : entries)
        if (m_window.document().hasEntry(entry.section, entry.index))
            edits.append({ entry, m_panel->differences().otherText(entry) });
    return int(m_window.document().applyBatch(QStringLiteral("Take the Other Text"), edits).size());
}

void CompareCommands::readAgain()
{
    if (!m_panel || m_otherPath.isEmpty())
        return;
    // The bytes read when the version was chosen read once before: the
    // reading cannot fail now.
    m_panel->differences().compareWith(
        otherVersion(m_otherBytes, *m_window.document().codePage()), QFileInfo(m_otherPath).fileName());
}

void CompareCommands::showPanel()
{
    if (!m_panel) {
        m_panel = new DifferencesPanel(m_window.document(), &m_window);
        connect(m_panel, &DifferencesPanel::entryChosen, this,
            [this](Section section, int index) { m_window.showEntryCell(section, index); });
        connect(m_panel, &DifferencesPanel::takeRequested, this, &CompareCommands::takeOtherTexts);
        connect(m_panel, &DifferencesPanel::leaveRequested, this, [this] { m_window.grid().setFocus(); });
        connect(m_window.grid().selectionModel(), &QItemSelectionModel::currentChanged, m_panel,
            [this] { showGridEntryInPanel(); });
        if (!m_window.dockPanel(*m_panel, Qt::BottomDockWidgetArea)) {
            m_panel->show();
            m_window.resizeDocks({ m_panel }, { m_window.height() / 3 }, Qt::Vertical);
        }
    }
    m_panel->show();
    m_panel->raise();
}

void CompareCommands::showGridEntryInPanel()
{
    if (!m_panel)
        return;
    if (const std::optional<EntryRef> entry = m_window.grid().currentEntry())
        m_panel->showEntry(*entry);
}

} // namespace orva
