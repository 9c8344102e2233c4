#include "concordancepanel.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orva {

namespace {

constexpr int kHitSectionRole = Qt::UserRole;
constexpr int kHitIndexRole = Qt::UserRole + 1;

// A text on one line of the list, its line breaks marked; the tooltip shows
// it as written.
QString hitLine(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" ⏎ "));
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    return text;
}

} // namespace

ConcordancePanel::ConcordancePanel(QWidget *parent)
    : QDockWidget(QStringLiteral("Concordance"), parent)
    , m_phrase(new QLineEdit)
    , m_summary(new QLabel)
    , m_list(new QTreeWidget)
{
    setObjectName(QStringLiteral("ConcordancePanel"));
    m_phrase->setObjectName(QStringLiteral("txtConcordance"));
    m_phrase->setPlaceholderText(QStringLiteral("A word or phrase, in English or a translation"));
    m_phrase->setClearButtonEnabled(true);
    m_summary->setObjectName(QStringLiteral("lblConcordance"));
    m_summary->setWordWrap(true);
    m_list->setObjectName(QStringLiteral("lstConcordance"));
    m_list->setUniformRowHeights(true);
    m_list->setHeaderLabels({ QStringLiteral("Entry"), QStringLiteral("File"), QStringLiteral("Text") });
    m_list->header()->setStretchLastSection(true);
    auto *content = new QWidget(this);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_phrase);
    layout->addWidget(m_summary);
    layout->addWidget(m_list);
    setWidget(content);
    connect(m_phrase, &QLineEdit::returnPressed, this, [this] { Q_EMIT searchRequested(phrase()); });
    connect(m_list, &QTreeWidget::itemActivated, this, &ConcordancePanel::itemActivated);
    auto *leave = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    leave->setContext(Qt::WidgetWithChildrenShortcut);
    connect(leave, &QShortcut::activated, this, &ConcordancePanel::leaveRequested);
}

QString ConcordancePanel::phrase() const
{
    return m_phrase->text().trimmed();
}

void ConcordancePanel::setSearching(const QString &phrase)
{
    if (phrase == this->phrase())
        m_summary->setText(QStringLiteral("Looking up \"%1\"...").arg(phrase));
}

void ConcordancePanel::setConcordance(const QString &phrase, const Concordance &concordance, const QString &still)
{
    if (phrase != this->phrase())
        return;
    m_list->clear();
    QList<QTreeWidgetItem *> items;
    int hits = 0;
    for (const ConcordanceGroup &group : concordance.groups) {
        auto *item = new QTreeWidgetItem({ group.entry ? entryDisplayName(*group.entry) : QStringLiteral("Memory"),
            QStringLiteral("English"), hitLine(group.english) });
        for (const ConcordanceHit &hit : group.hits) {
            auto *child = new QTreeWidgetItem(item, { QString(), hit.file, hitLine(hit.translation) });
            child->setToolTip(2, hit.translation);
            if (hit.isOpenFile && group.entry) {
                child->setData(0, kHitSectionRole, int(group.entry->section));
                child->setData(0, kHitIndexRole, group.entry->index);
                child->setToolTip(1, QStringLiteral("Double-click to go to the entry"));
            }
            ++hits;
        }
        items.append(item);
    }
    m_list->addTopLevelItems(items);
    m_list->expandAll();
    for (int column = 0; column < 2; ++column)
        m_list->resizeColumnToContents(column);
    QString summary = concordance.groups.isEmpty()
        ? QStringLiteral("\"%1\" is found nowhere.").arg(phrase)
        : QStringLiteral("\"%1\": %2 %3, %4 %5%6.")
              .arg(phrase)
              .arg(concordance.groups.size())
              .arg(concordance.groups.size() == 1 ? QStringLiteral("entry") : QStringLiteral("entries"))
              .arg(hits)
              .arg(hits == 1 ? QStringLiteral("translation") : QStringLiteral("translations"))
              .arg(concordance.cut ? QStringLiteral(" (the first ones only)") : QString());
    if (!still.isEmpty())
        summary += QStringLiteral(" Still reading %1: more may come.").arg(still);
    m_summary->setText(summary);
}

void ConcordancePanel::itemActivated(QTreeWidgetItem *item)
{
    const QVariant section = item->data(0, kHitSectionRole);
    if (section.isValid())
        Q_EMIT entryActivated(Section(section.toInt()), item->data(0, kHitIndexRole).toInt());
}

} // namespace orva
