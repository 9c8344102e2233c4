#include "differencespanel.h"

#include "document/languagedocument.h"
#include "gridorder/gridorder.h"
#include "language/standardtext.h"
#include "ui/worddiffhtml.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace orva {

namespace {

// Up to this many rows, each is as high as its texts wrapped in their
// columns; a longer list keeps every row one line high, so that the view
// need not measure thousands of texts (the tooltips give them whole).
constexpr int kRowsMeasured = 1000;

bool before(const EntryRef &a, const EntryRef &b)
{
    return a.section != b.section ? int(a.section) < int(b.section) : a.index < b.index;
}

const LanguageRecord &standard()
{
    static const LanguageRecord record = standardRecord();
    return record;
}

// The word diff drawn as rich text (ui/worddiffhtml.h).
class DifferenceDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        item.text.clear();
        const QStyle *style = item.widget ? item.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
        QTextDocument text;
        layOut(text, item, index, item.rect.width());
        painter->save();
        painter->translate(item.rect.topLeft());
        painter->setClipRect(item.rect.translated(-item.rect.topLeft()));
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = item.palette;
        if (item.state & QStyle::State_Selected)
            context.palette.setColor(QPalette::Text, item.palette.color(QPalette::HighlightedText));
        text.documentLayout()->draw(painter, context);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const auto *view = qobject_cast<const QTableView *>(item.widget);
        const int width = view ? view->columnWidth(index.column()) : item.rect.width();
        QTextDocument text;
        layOut(text, item, index, width);
        return { width, int(std::ceil(text.size().height())) };
    }

private:
    void layOut(QTextDocument &text, const QStyleOptionViewItem &item, const QModelIndex &index, int width) const
    {
        text.setDefaultFont(item.font);
        text.setDocumentMargin(2);
        // On the selection's colour the red and green would not read.
        text.setHtml(html(index, item.state & QStyle::State_Selected));
        if (width > 0)
            text.setTextWidth(width);
    }

private:
    QString html(const QModelIndex &index, bool selected) const
    {
        const auto *model = static_cast<const DifferencesModel *>(index.model());
        return wordDiffHtml(model->difference(index.row()), selected);
    }
};

} // namespace

DifferencesModel::DifferencesModel(LanguageDocument &document, QObject *parent)
    : QAbstractTableModel(parent)
    , m_document(document)
{
    connect(&m_document, &LanguageDocument::entryChanged, this, &DifferencesModel::entryChanged);
    connect(&m_document, &LanguageDocument::loaded, this, &DifferencesModel::listAnew);
    connect(&m_document, &LanguageDocument::textsReread, this, &DifferencesModel::listAnew);
    connect(&m_document, &LanguageDocument::historyEnded, this, &DifferencesModel::listAnew);
}

int DifferencesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DifferencesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DifferencesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case EntryColumn:
        return QStringLiteral("Entry");
    case EnglishColumn:
        return QStringLiteral("English");
    case ThisColumn:
        return QStringLiteral("This file");
    case OtherColumn:
        return m_name.isEmpty() ? QStringLiteral("Other") : m_name;
    case DifferenceColumn:
        return QStringLiteral("Changed words");
    }
    return {};
}

QVariant DifferencesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const EntryRef entry = m_rows[index.row()];
    QString text;
    switch (index.column()) {
    case EntryColumn:
        return entryDisplayName(entry);
    case EnglishColumn:
        text = entry.index < standard().entryCount(entry.section) ? standard().entry(entry.section, entry.index)
                                                                  : QString();
        break;
    case ThisColumn:
        text = m_document.text(entry.section, entry.index);
        break;
    case OtherColumn:
        text = otherText(entry);
        break;
    case DifferenceColumn:
        return lineBreaksMarked(wordDiffText(difference(index.row())));
    }
    return role == Qt::ToolTipRole ? text : lineBreaksMarked(text);
}

std::optional<int> DifferencesModel::rowOf(const EntryRef &entry) const
{
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), entry, before);
    if (at == m_rows.end() || *at != entry)
        return std::nullopt;
    return int(at - m_rows.begin());
}

QList<WordDiffPiece> DifferencesModel::difference(int row) const
{
    const EntryRef entry = m_rows.at(row);
    return wordDiff(m_document.text(entry.section, entry.index), otherText(entry));
}

void DifferencesModel::compareWith(LanguageRecord other, const QString &name)
{
    m_other = std::move(other);
    m_name = name;
    listAnew();
    Q_EMIT headerDataChanged(Qt::Horizontal, OtherColumn, OtherColumn);
}

bool DifferencesModel::differs(const EntryRef &entry) const
{
    // Spare is never shown, so it is never compared either.
    if (!m_other || gridColumnOf(entry.section) == 0 || !m_document.hasEntry(entry.section, entry.index)
        || entry.index >= m_other->entryCount(entry.section))
        return false;
    return m_document.text(entry.section, entry.index) != m_other->entry(entry.section, entry.index);
}

void DifferencesModel::listAnew()
{
    beginResetModel();
    m_rows.clear();
    if (m_other && m_document.isLoaded()) {
        for (Section section : recordOrder()) {
            const int count = std::min(m_document.texts().entryCount(section), m_other->entryCount(section));
            for (int i = 0; i < count; ++i)
                if (differs({ section, i }))
                    m_rows.append({ section, i });
        }
    }
    endResetModel();
}

void DifferencesModel::entryChanged(Section section, int index)
{
    const EntryRef entry { section, index };
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), entry, before);
    const int row = int(at - m_rows.begin());
    const bool listed = at != m_rows.end() && *at == entry;
    const bool now = differs(entry);
    if (listed && now) {
        Q_EMIT dataChanged(this->index(row, 0), this->index(row, ColumnCount - 1));
    } else if (listed) {
        beginRemoveRows({}, row, row);
        m_rows.removeAt(row);
        endRemoveRows();
    } else if (now) {
        beginInsertRows({}, row, row);
        m_rows.insert(row, entry);
        endInsertRows();
    }
}

DifferencesPanel::DifferencesPanel(LanguageDocument &document, QWidget *parent)
    : QDockWidget(QStringLiteral("Differences"), parent)
    , m_differences(new DifferencesModel(document, this))
    , m_comparedWith(new QLabel)
    , m_list(new QTableView)
    , m_take(new QPushButton(QStringLiteral("&Take the Other Text")))
{
    setObjectName(QStringLiteral("DifferencesPanel"));
    m_comparedWith->setObjectName(QStringLiteral("lblComparedWith"));
    m_take->setObjectName(QStringLiteral("cmdTakeOther"));
    m_take->setToolTip(QStringLiteral("The other version's text for every entry chosen, as one step to undo"));

    m_list->setObjectName(QStringLiteral("lstDifferences"));
    const auto rowsChanging = [this] { ++m_rowsChanging; };
    const auto rowsChanged = [this] { --m_rowsChanging; };
    connect(m_differences, &QAbstractItemModel::rowsAboutToBeRemoved, this, rowsChanging);
    connect(m_differences, &QAbstractItemModel::rowsAboutToBeInserted, this, rowsChanging);
    connect(m_differences, &QAbstractItemModel::modelAboutToBeReset, this, rowsChanging);
    m_list->setModel(m_differences);
    connect(m_differences, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
    connect(m_differences, &QAbstractItemModel::rowsInserted, this, rowsChanged);
    connect(m_differences, &QAbstractItemModel::modelReset, this, rowsChanged);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setWordWrap(true);
    m_list->setItemDelegateForColumn(DifferencesModel::DifferenceColumn, new DifferenceDelegate(m_list));
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 6);
    const auto fitRows = [this] {
        m_list->verticalHeader()->setSectionResizeMode(
            m_differences->rowCount() <= kRowsMeasured ? QHeaderView::ResizeToContents : QHeaderView::Fixed);
    };
    connect(m_differences, &QAbstractItemModel::modelReset, this, fitRows);
    fitRows();
    m_list->horizontalHeader()->setSectionResizeMode(DifferencesModel::DifferenceColumn, QHeaderView::Stretch);
    const QFontMetrics metrics = m_list->fontMetrics();
    m_list->setColumnWidth(
        DifferencesModel::EntryColumn, metrics.horizontalAdvance(QStringLiteral("Main Settings 000")) + 12);
    const int textWidth = metrics.averageCharWidth() * 26;
    for (int column : { DifferencesModel::EnglishColumn, DifferencesModel::ThisColumn, DifferencesModel::OtherColumn })
        m_list->setColumnWidth(column, textWidth);
    connect(
        m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &DifferencesPanel::currentRowChanged);
    const auto updateTake = [this] { m_take->setEnabled(m_list->selectionModel()->hasSelection()); };
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, updateTake);
    connect(m_differences, &QAbstractItemModel::modelReset, this, updateTake);
    connect(m_differences, &QAbstractItemModel::rowsRemoved, this, updateTake);
    updateTake();
    connect(m_take, &QPushButton::clicked, this, [this] {
        const QList<EntryRef> entries = chosenEntries();
        if (!entries.isEmpty())
            Q_EMIT takeRequested(entries);
    });

    auto *top = new QHBoxLayout;
    top->addWidget(m_comparedWith, 1);
    top->addWidget(m_take);
    auto *content = new QWidget(this);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addLayout(top);
    layout->addWidget(m_list);
    setWidget(content);
    setFocusProxy(m_list);

    auto *leave = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    leave->setContext(Qt::WidgetWithChildrenShortcut);
    connect(leave, &QShortcut::activated, this, &DifferencesPanel::leaveRequested);
    // The keys belong to the window while the panel shows: the grid keeps
    // the keyboard as the translator steps through the differences.
    auto *next = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Down), this);
    next->setObjectName(QStringLiteral("keyNextDifference"));
    next->setContext(Qt::WindowShortcut);
    connect(next, &QShortcut::activated, this, [this] { step(1); });
    auto *previous = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Up), this);
    previous->setObjectName(QStringLiteral("keyPreviousDifference"));
    previous->setContext(Qt::WindowShortcut);
    connect(previous, &QShortcut::activated, this, [this] { step(-1); });

    connect(m_differences, &QAbstractItemModel::rowsInserted, this, &DifferencesPanel::updateTitle);
    connect(m_differences, &QAbstractItemModel::rowsRemoved, this, &DifferencesPanel::updateTitle);
    connect(m_differences, &QAbstractItemModel::modelReset, this, &DifferencesPanel::updateTitle);
    updateTitle();
}

void DifferencesPanel::updateTitle()
{
    const int count = m_differences->rowCount();
    setWindowTitle(QStringLiteral("Differences (%1)").arg(count));
    if (!m_differences->isComparing()) {
        m_comparedWith->clear();
        return;
    }
    m_comparedWith->setText(count == 0 ? QStringLiteral("No entry differs from %1").arg(m_differences->otherName())
            : count == 1               ? QStringLiteral("1 entry differs from %1").arg(m_differences->otherName())
                         : QStringLiteral("%1 entries differ from %2").arg(count).arg(m_differences->otherName()));
}

void DifferencesPanel::showEntry(const EntryRef &entry)
{
    const std::optional<int> row = m_differences->rowOf(entry);
    const QModelIndex current = m_list->currentIndex();
    if (row && current.isValid() && current.row() == *row)
        return;
    m_showing = true;
    if (row) {
        const QModelIndex shown = m_differences->index(*row, 0);
        m_list->selectionModel()->setCurrentIndex(
            shown, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_list->scrollTo(shown);
    } else {
        m_list->selectionModel()->clear();
    }
    m_showing = false;
}

QList<EntryRef> DifferencesPanel::chosenEntries() const
{
    QModelIndexList rows = m_list->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QList<EntryRef> entries;
    for (const QModelIndex &row : rows)
        entries.append(m_differences->entryAt(row.row()));
    return entries;
}

void DifferencesPanel::step(int by)
{
    const int count = m_differences->rowCount();
    if (count == 0)
        return;
    const QModelIndex current = m_list->currentIndex();
    const int row = current.isValid() ? std::clamp(current.row() + by, 0, count - 1) : (by > 0 ? 0 : count - 1);
    const QModelIndex target = m_differences->index(row, 0);
    m_list->selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_list->scrollTo(target);
}

void DifferencesPanel::currentRowChanged(const QModelIndex &current)
{
    if (m_showing || m_rowsChanging > 0 || !current.isValid())
        return;
    const EntryRef entry = m_differences->entryAt(current.row());
    Q_EMIT entryChosen(entry.section, entry.index);
}

} // namespace orva
