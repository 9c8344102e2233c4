#include "languagespanel.h"

#include "languageset/languagefolder.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QShortcut>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orva {

namespace {

constexpr int kTextRole = Qt::UserRole;

QString oneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QStringLiteral(" \u21b5 "));
    return text;
}

} // namespace

LanguagesPanel::LanguagesPanel(LanguageFolder &folder, QWidget *parent)
    : QDockWidget(QStringLiteral("Languages"), parent)
    , m_folder(folder)
    , m_folderLine(new QLabel)
    , m_chooseFolder(new QToolButton)
    , m_list(new QTreeWidget)
{
    setObjectName(QStringLiteral("LanguagesPanel"));
    m_folderLine->setObjectName(QStringLiteral("lblLanguagesFolder"));
    m_folderLine->setTextFormat(Qt::PlainText);
    m_folderLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_chooseFolder->setObjectName(QStringLiteral("cmdLanguagesFolder"));
    m_chooseFolder->setText(QStringLiteral("F&older..."));
    m_chooseFolder->setToolTip(QStringLiteral("Compare with the language files of another folder"));
    connect(m_chooseFolder, &QToolButton::clicked, this, &LanguagesPanel::folderRequested);
    m_list->setObjectName(QStringLiteral("lstLanguages"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setHeaderLabels({ QStringLiteral("File"), QStringLiteral("Code Page"), QStringLiteral("Text") });
    m_list->header()->setStretchLastSection(true);
    m_list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(2, 0, 2, 0);
    top->addWidget(m_folderLine, 1);
    top->addWidget(m_chooseFolder);
    auto *content = new QWidget(this);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(top);
    layout->addWidget(m_list);
    setWidget(content);

    connect(m_list, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        const QVariant text = item ? item->data(2, kTextRole) : QVariant();
        // The list shows the texts of the entry it was filled for.
        if (text.isValid() && m_entry && !m_stale)
            Q_EMIT textChosen(*m_entry, text.toString());
    });
    auto *leave = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    leave->setContext(Qt::WidgetWithChildrenShortcut);
    connect(leave, &QShortcut::activated, this, &LanguagesPanel::leaveRequested);
    connect(&m_folder, &LanguageFolder::changed, this, &LanguagesPanel::scheduleRefill);
}

void LanguagesPanel::showEntry(std::optional<EntryRef> entry)
{
    if (entry == m_entry && !m_stale)
        return;
    m_entry = entry;
    scheduleRefill();
}

QSize LanguagesPanel::sizeHint() const
{
    return { fontMetrics().averageCharWidth() * 60, QDockWidget::sizeHint().height() };
}

void LanguagesPanel::showEvent(QShowEvent *event)
{
    QDockWidget::showEvent(event);
    if (m_stale)
        refill();
}

void LanguagesPanel::scheduleRefill()
{
    m_stale = true;
    // Hidden, the panel reads nothing; it catches up when shown.
    if (isVisible())
        refill();
}

void LanguagesPanel::refill()
{
    m_stale = false;
    // The panel's title names the entry whose texts it lists.
    setWindowTitle(m_entry ? QStringLiteral("Languages — %1").arg(entryDisplayName(*m_entry))
                           : QStringLiteral("Languages"));
    const QString folder = m_folder.folder();
    m_folderLine->setText(folder.isEmpty() ? QStringLiteral("No folder: load a file or choose one")
                                           : QDir::toNativeSeparators(folder));
    m_folderLine->setToolTip(m_folderLine->text());
    m_list->clear();
    QList<QTreeWidgetItem *> items;
    for (const SetMember &member : m_folder.members()) {
        auto *item = new QTreeWidgetItem;
        item->setText(0, QFileInfo(member.path).fileName());
        item->setToolTip(0, QDir::toNativeSeparators(member.path));
        if (!member.record) {
            item->setText(2, QStringLiteral("Does not read: %1").arg(member.error));
            item->setToolTip(2, member.error);
            QFont font = item->font(2);
            font.setItalic(true);
            item->setFont(2, font);
            item->setForeground(2, m_list->palette().brush(QPalette::Disabled, QPalette::Text));
            items.append(item);
            continue;
        }
        item->setText(1, QString::number(member.codePage.number()));
        const LanguageRecord &record = *member.record;
        if (m_entry && m_entry->index >= 0 && m_entry->index < record.entryCount(m_entry->section)) {
            const QString text = record.entry(m_entry->section, m_entry->index);
            item->setText(2, oneLine(text));
            item->setToolTip(2, text);
            item->setData(2, kTextRole, text);
        }
        items.append(item);
    }
    m_list->addTopLevelItems(items);
    if (items.isEmpty() && !folder.isEmpty()) {
        auto *none = new QTreeWidgetItem(m_list, { QString(), QString(), QStringLiteral("No other language files here.") });
        none->setFlags(Qt::NoItemFlags);
    }
}

} // namespace orva
