#include "orvatext.h"
#include "panelroom.h"

#include "document/languagedocument.h"
#include "views/grid.h"
#include "views/gridmodel.h"
#include "document/translationoverview.h"
#include "gridorder/gridorder.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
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

    // The counts end in "·" and read on into the code page: one space
    // between them, as between the counts' own parts, not the wider gap
    // between the bar's fields.
    auto *figures = new QWidget(statusBar());
    figures->setObjectName(QStringLiteral("statusFigures"));
    auto *row = new QHBoxLayout(figures);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(statusBar()->fontMetrics().horizontalAdvance(u' '));
    m_lblProgress = new QLabel(figures);
    m_lblProgress->setObjectName(QStringLiteral("lblProgress"));
    m_lblCodePage = new QLabel(figures);
    m_lblCodePage->setObjectName(QStringLiteral("lblCodePage"));
    row->addWidget(m_lblProgress);
    row->addWidget(m_lblCodePage);
    statusBar()->addPermanentWidget(figures);
    updateStatusFields();
}

QString ORVATEXT::statusText() const
{
    if (!m_lblProgress)
        return {};
    const QString progress = m_lblProgress->isHidden() ? QString() : m_lblProgress->text() + u' ';
    return progress + m_lblCodePage->text();
}

QString ORVATEXT::conflictsText() const
{
    // Conflicts a merge left: said only while there are some.
    const int conflicts = conflictCount(m_document->notes());
    if (conflicts == 0)
        return {};
    return conflicts == 1 ? QStringLiteral(" \u00b7 1 conflict")
                          : QStringLiteral(" \u00b7 %1 conflicts").arg(conflicts);
}

void ORVATEXT::updateStatusFields()
{
    if (!m_lblProgress)
        return;
    const bool checked = m_overview && m_overview->isChecked();
    m_lblProgress->setVisible(checked);
    if (checked)
        m_lblProgress->setText(m_overview->progressText() + conflictsText() + QStringLiteral(" \u00b7"));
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

bool ORVATEXT::dockPanel(QDockWidget &panel, Qt::DockWidgetArea area)
{
    const bool kept = restoreDockWidget(&panel);
    if (!kept)
        addDockWidget(area, &panel);
    watchClientArea();
    return kept;
}

bool ORVATEXT::panelGaveWay(const QDockWidget &panel) const
{
    return m_panelRoom && m_panelRoom->gaveWay(panel);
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


} // namespace orva
