#include "warningspanel.h"

#include "document/languagedocument.h"
#include "document/translationoverview.h"
#include "gridorder/gridorder.h"
#include "language/translated.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QShortcut>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orva {

namespace {

// Both are kept on column 0, so a row can name its entry without pointing into a list of findings
// that is gone after refill.
constexpr int kSectionRole = Qt::UserRole;
constexpr int kIndexRole = Qt::UserRole + 1;

} // namespace

WarningsPanel::WarningsPanel(TranslationOverview &overview, QWidget *parent)
    : QDockWidget(QStringLiteral("Warnings"), parent)
    , m_overview(overview)
    , m_showUntranslated(new QCheckBox(QStringLiteral("Show &untranslated texts too")))
    , m_showAcross(new QCheckBox(QStringLiteral("Show differences a&cross languages")))
    // Reached by Tab and the mouse; it takes none of the window's access keys.
    , m_showDismissed(new QCheckBox(QStringLiteral("Show dismissed findings")))
    , m_list(new QTreeWidget)
{
    setObjectName(QStringLiteral("WarningsPanel"));
    m_showUntranslated->setObjectName(QStringLiteral("chkUntranslated"));
    connect(m_showUntranslated, &QCheckBox::toggled, this, &WarningsPanel::refill);
    m_showAcross->setObjectName(QStringLiteral("chkAcross"));
    m_showAcross->setToolTip(QStringLiteral(
        "Where most of the other language files of the Languages panel's folder agree on a \"!*!\", an access key, "
        "line breaks, the closing punctuation or on translating an entry, and this file does not"));
    m_showAcross->hide();
    connect(m_showAcross, &QCheckBox::toggled, this, &WarningsPanel::acrossChanged);
    m_showDismissed->setObjectName(QStringLiteral("chkDismissed"));
    m_showDismissed->hide();
    connect(m_showDismissed, &QCheckBox::toggled, this, &WarningsPanel::refill);
    m_list->setObjectName(QStringLiteral("lstWarnings"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setHeaderLabels(
        { QStringLiteral("Section"), QStringLiteral("Entry"), QStringLiteral("Check"), QStringLiteral("Text") });
    m_list->header()->setStretchLastSection(true);
    auto *content = new QWidget(this);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_showUntranslated);
    layout->addWidget(m_showAcross);
    layout->addWidget(m_showDismissed);
    layout->addWidget(m_list);
    setWidget(content);
    connect(m_list, &QTreeWidget::itemActivated, this, &WarningsPanel::itemActivated);
    auto *leave = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    leave->setContext(Qt::WidgetWithChildrenShortcut);
    connect(leave, &QShortcut::activated, this, &WarningsPanel::leaveRequested);
    connect(&overview, &TranslationOverview::countsChanged, this, &WarningsPanel::scheduleRefill);
    connect(&overview, &TranslationOverview::reset, this, &WarningsPanel::scheduleRefill);
}

void WarningsPanel::showEvent(QShowEvent *event)
{
    QDockWidget::showEvent(event);
    if (m_stale)
        refill();
}

void WarningsPanel::scheduleRefill()
{
    m_stale = true;
    // Typing changes findings at every key; one refill per pass of the event loop.
    if (!isVisible() || m_refillQueued)
        return;
    m_refillQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Lowered before refill, so that a change that comes in while it runs can queue another.
        // If the panel was hidden in the meantime, m_stale stays set and showEvent fills the list.
        m_refillQueued = false;
        if (isVisible())
            refill();
    });
}

void WarningsPanel::refill()
{
    m_stale = false;
    m_list->clear();
    const LanguageDocument *document = m_overview.document();
    QList<QTreeWidgetItem *> items;
    // With those across languages while the box is ticked, in the order
    // Ctrl+K steps.
    const QList<Finding> findings = m_overview.allFindings();
    for (const Finding &finding : findings) {
        if (!finding.warning && !m_showUntranslated->isChecked())
            continue;
        const QString heading = sectionHeading(finding.entry.section);
        QString text = document ? document->text(finding.entry.section, finding.entry.index) : QString();
        text.replace(QLatin1String("\r\n"), QStringLiteral(" \u21b5 "));
        auto *item = new QTreeWidgetItem({ heading.isEmpty() ? sectionName(finding.entry.section) : heading,
            QString::number(finding.entry.index), finding.check, text });
        item->setToolTip(2, finding.message);
        item->setToolTip(3, finding.message);
        item->setData(0, kSectionRole, int(finding.entry.section));
        item->setData(0, kIndexRole, finding.entry.index);
        items.append(item);
    }
    // The dismissals that hold for the texts and English as they are.
    bool anyDismissed = false;
    if (document) {
        const LanguageNotes &notes = document->notes();
        for (const EntryRef &entry : notes.entries()) {
            const QString current = document->text(entry.section, entry.index);
            const QString english = standardTextOf(m_overview.standard(), entry).value_or(QString());
            for (const DismissedFinding &dismissed : notes.entry(entry).dismissed) {
                if (dismissed.text != current || dismissed.english != english)
                    continue;
                anyDismissed = true;
                if (!m_showDismissed->isChecked())
                    continue;
                const QString heading = sectionHeading(entry.section);
                QString text = current;
                text.replace(QLatin1String("\r\n"), QStringLiteral(" \u21b5 "));
                auto *item = new QTreeWidgetItem(
                    { heading.isEmpty() ? sectionName(entry.section) : heading, QString::number(entry.index),
                        QStringLiteral("%1 (dismissed: %2)").arg(dismissed.check, dismissed.reason), text });
                item->setToolTip(2, QStringLiteral("Dismissed: %1").arg(dismissed.reason));
                item->setData(0, kSectionRole, int(entry.section));
                item->setData(0, kIndexRole, entry.index);
                items.append(item);
            }
        }
    }
    m_showDismissed->setVisible(anyDismissed || m_showDismissed->isChecked());
    m_list->addTopLevelItems(items);
    setWindowTitle(QStringLiteral("Warnings (%1)").arg(m_overview.warnings()));
}

void WarningsPanel::setAcrossAvailable(bool available)
{
    m_showAcross->setVisible(available);
    // Sent even if the box was already in that state, because the folder's files may have changed;
    // by now isAcrossWanted gives the new answer.
    Q_EMIT acrossChanged();
}

bool WarningsPanel::isAcrossWanted() const
{
    // isVisibleTo asks whether the box itself is hidden, apart from the panel: with plain
    // isVisible, closing the panel would turn the answer to no though the box is still ticked.
    return m_showAcross->isVisibleTo(this) && m_showAcross->isChecked();
}

void WarningsPanel::itemActivated(QTreeWidgetItem *item)
{
    if (!item)
        return;
    Q_EMIT entryActivated(Section(item->data(0, kSectionRole).toInt()), item->data(0, kIndexRole).toInt());
}

} // namespace orva
