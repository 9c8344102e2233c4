#include "orvatext.h"

#include "document/languagedocument.h"
#include "views/grid.h"
#include "views/gridmodel.h"
#include "document/translationoverview.h"
#include "gridorder/gridorder.h"
#include "languageset/languagefolder.h"
#include "views/warningspanel.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTreeWidget>

#include <functional>

namespace orva {

namespace {

// Calls back when the watched widget changes size.
class ResizeWatcher : public QObject {
public:
    ResizeWatcher(QWidget *watched, std::function<void()> resized)
        : QObject(watched)
        , m_resized(std::move(resized))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            m_resized();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_resized;
};

} // namespace

// The overview and the status bar fields. The checks themselves run only
// once a file is loaded.
void ORVATEXT::createOverview()
{
    m_overview = new TranslationOverview(*m_document, m_standardText, codePage(), this);
    m_grid->gridModel().setOverview(m_overview);
    m_grid->setItemDelegate(new CellStateDelegate(m_grid));
    connect(m_overview, &TranslationOverview::countsChanged, this, &ORVATEXT::updateStatusFields);

    m_lblProgress = new QLabel(statusBar());
    m_lblProgress->setObjectName(QStringLiteral("lblProgress"));
    m_lblCodePage = new QLabel(statusBar());
    m_lblCodePage->setObjectName(QStringLiteral("lblCodePage"));
    statusBar()->addPermanentWidget(m_lblProgress);
    statusBar()->addPermanentWidget(m_lblCodePage);
    updateStatusFields();
}

void ORVATEXT::createSteppingItems(QMenu *mnuTools)
{
    auto addItem = [this, mnuTools](
                       const char *name, const QString &caption, const QKeySequence &keys, void (ORVATEXT::*slot)()) {
        QAction *item = mnuTools->addAction(caption);
        item->setObjectName(QString::fromLatin1(name));
        item->setShortcut(keys);
        connect(item, &QAction::triggered, this, slot);
        return item;
    };
    mnuTools->addSeparator();
    addItem("mnuNextUntranslated", QStringLiteral("Next &Untranslated"), QKeySequence(Qt::CTRL | Qt::Key_J),
        &ORVATEXT::mnuNextUntranslated_Click);
    addItem("mnuPreviousUntranslated", QStringLiteral("Pre&vious Untranslated"),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_J), &ORVATEXT::mnuPreviousUntranslated_Click);
    addItem("mnuNextWarning", QStringLiteral("Next Warnin&g"), QKeySequence(Qt::CTRL | Qt::Key_K),
        &ORVATEXT::mnuNextWarning_Click);
    addItem("mnuPreviousWarning", QStringLiteral("Previous Warn&ing"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K),
        &ORVATEXT::mnuPreviousWarning_Click);
    addItem("mnuWarningsPanel", QStringLiteral("&Warnings Panel"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W),
        &ORVATEXT::mnuWarningsPanel_Click);
}

QString ORVATEXT::statusText() const
{
    if (!m_lblProgress)
        return {};
    const QString progress = m_lblProgress->isHidden() ? QString() : m_lblProgress->text() + u' ';
    return progress + m_lblCodePage->text();
}

void ORVATEXT::updateStatusFields()
{
    if (!m_lblProgress)
        return;
    const bool checked = m_overview && m_overview->isChecked();
    m_lblProgress->setVisible(checked);
    if (checked)
        m_lblProgress->setText(m_overview->progressText() + QStringLiteral(" \u00b7"));
    m_lblCodePage->setText(QStringLiteral("code page %1").arg(codePage().number()));
    m_lblCodePage->setToolTip(codePage().displayName());
}

void ORVATEXT::goToEntry(Section section, int index)
{
    if (showEntryCell(section, index))
        m_grid->setFocus();
}

bool ORVATEXT::showEntryCell(Section section, int index)
{
    const int col = gridColumnOf(section);
    const int row = index + 1;
    if (col < kFirstSectionColumn || col >= m_grid->Cols() || row < 1 || row >= m_grid->Rows())
        return false;
    m_grid->setRow(row);
    m_grid->setCol(col);
    m_grid->scrollTo(m_grid->currentIndex());
    return true;
}

// From the current cell to the next (previous) entry that is untranslated or
// has a warning, in the order the search walks the grid; past the end it
// starts again at the other end. False when there is none at all.
bool ORVATEXT::step(bool warnings, bool forward)
{
    if (!m_document->isLoaded() || !m_overview->isChecked() || !m_grid->isInUse())
        return false;
    const std::optional<EntryRef> found = stepFrom(m_grid->currentEntry(), warnings, forward);
    if (!found)
        return false;
    goToEntry(found->section, found->index);
    return true;
}

std::optional<EntryRef> ORVATEXT::stepFrom(std::optional<EntryRef> from, bool warnings, bool forward)
{
    bool wrapped = false;
    const std::optional<EntryRef> found = m_overview->step(from, warnings, forward, &wrapped);
    if (!found) {
        statusBar()->showMessage(
            warnings ? QStringLiteral("No text has a warning.") : QStringLiteral("Every text is translated."), 3000);
        return std::nullopt;
    }
    if (wrapped) {
        statusBar()->showMessage(
            forward ? QStringLiteral("Continued from the first text.") : QStringLiteral("Continued from the last text."),
            3000);
    }
    return found;
}

void ORVATEXT::mnuNextUntranslated_Click()
{
    step(false, true);
}

void ORVATEXT::mnuPreviousUntranslated_Click()
{
    step(false, false);
}

void ORVATEXT::mnuNextWarning_Click()
{
    step(true, true);
}

void ORVATEXT::mnuPreviousWarning_Click()
{
    step(true, false);
}

void ORVATEXT::watchClientArea()
{
    if (m_watchingClientArea)
        return;
    m_watchingClientArea = true;
    // The dock takes its room from the client area, not from the window:
    // the grid, placed by hand, ends where the client area now does.
    new ResizeWatcher(centralWidget(), [this] { Form_Resize(); });
}

// While the Warnings panel's box is ticked, the open file's differences from
// the folder's other languages are warnings of the overview like the file's
// own: found all again as the box is ticked or the folder changes, and for
// one entry as its text changes.
void ORVATEXT::followAcrossChoice()
{
    if (!m_warningsPanel || !m_warningsPanel->isAcrossWanted()) {
        m_overview->setAcrossSource({});
        return;
    }
    m_overview->setAcrossSource(
        { [this] { return acrossFindings(); }, [this](const EntryRef &entry) { return acrossFindings(entry); } });
}

// Made on first use, so that start-up builds nothing it may never show.
void ORVATEXT::mnuWarningsPanel_Click()
{
    // The same key closes the panel again and gives the grid the keyboard.
    if (m_warningsPanel && m_warningsPanel->isVisible()) {
        m_warningsPanel->hide();
        m_grid->setFocus();
        return;
    }
    if (!m_warningsPanel) {
        m_warningsPanel = new WarningsPanel(*m_overview, this);
        connect(m_warningsPanel, &WarningsPanel::entryActivated, this, &ORVATEXT::goToEntry);
        connect(m_warningsPanel, &WarningsPanel::leaveRequested, this, [this] { m_grid->setFocus(); });
        connect(m_warningsPanel, &WarningsPanel::acrossChanged, this, &ORVATEXT::followAcrossChoice);
        m_warningsPanel->setAcrossAvailable(m_languageFolder && !m_languageFolder->folder().isEmpty());
        addDockWidget(Qt::BottomDockWidgetArea, m_warningsPanel);
        watchClientArea();
        m_warningsPanel->show();
        // The list's own wish would leave the grid one row at the starting
        // size: the grid keeps two thirds of the height.
        resizeDocks({ m_warningsPanel }, { centralWidget()->height() / 3 }, Qt::Vertical);
    }
    m_warningsPanel->show();
    m_warningsPanel->raise();
    m_warningsPanel->list().setFocus();
}

} // namespace orva
