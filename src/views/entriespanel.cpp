#include "entriespanel.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace orva {

namespace {

// Up to this many rows the filter follows each keystroke (a few
// milliseconds for the standard file's 581); beyond, it waits for a pause.
constexpr int kRowsFilteredAtOnce = 20'000;
constexpr int kTypingPauseMs = 250;

} // namespace

void EntriesList::focusInEvent(QFocusEvent *event)
{
    const bool hadCurrent = currentIndex().isValid();
    m_takingFocus = true;
    QTableView::focusInEvent(event);
    if (!hadCurrent && currentIndex().isValid())
        selectionModel()->clearCurrentIndex();
    m_takingFocus = false;
}

EntriesPanel::EntriesPanel(TranslationOverview &overview, QWidget *parent)
    : QDockWidget(QStringLiteral("Entries"), parent)
    , m_entries(new EntriesModel(overview, this))
    , m_filter(new EntriesFilter(this))
    , m_filterBox(new QLineEdit)
    , m_kinds(new QButtonGroup(this))
    , m_list(new EntriesList)
    , m_filterDelay(new QTimer(this))
{
    setObjectName(QStringLiteral("EntriesPanel"));
    m_filter->setSourceModel(m_entries);

    m_filterBox->setObjectName(QStringLiteral("txtEntriesFilter"));
    m_filterBox->setPlaceholderText(QStringLiteral("Filter English and texts"));
    m_filterBox->setClearButtonEnabled(true);
    // A list of a few thousand rows is filtered at each keystroke; a longer
    // one once typing pauses, so that no keystroke waits for the list.
    m_filterDelay->setSingleShot(true);
    m_filterDelay->setInterval(kTypingPauseMs);
    connect(m_filterDelay, &QTimer::timeout, this, [this] { m_filter->setPattern(m_filterBox->text()); });
    connect(m_filterBox, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_entries->rowCount() > kRowsFilteredAtOnce) {
            m_filterDelay->start();
            return;
        }
        m_filterDelay->stop();
        m_filter->setPattern(text);
    });

    auto *kinds = new QHBoxLayout;
    kinds->setSpacing(2);
    const struct {
        const char *name;
        const char *caption;
        EntriesFilter::Kind kind;
    } buttons[] = {
        { "cmdShowAll", "&All", EntriesFilter::Kind::All },
        { "cmdShowUntranslated", "U&ntranslated", EntriesFilter::Kind::Untranslated },
        { "cmdShowWarnings", "Wa&rnings", EntriesFilter::Kind::Warnings },
        { "cmdShowChanged", "Chan&ged", EntriesFilter::Kind::Changed },
        // Reached by Tab and the mouse; it takes none of the window's
        // access keys.
        { "cmdShowNeedsReview", "Needs Review", EntriesFilter::Kind::NeedsReview },
    };
    for (const auto &button : buttons) {
        auto *tool = new QToolButton;
        tool->setObjectName(QString::fromLatin1(button.name));
        tool->setText(QString::fromLatin1(button.caption));
        tool->setCheckable(true);
        tool->setAutoRaise(true);
        m_kinds->addButton(tool, int(button.kind));
        kinds->addWidget(tool);
    }
    kinds->addStretch();
    m_kinds->button(int(EntriesFilter::Kind::All))->setChecked(true);
    connect(m_kinds, &QButtonGroup::idClicked, this, [this](int id) { showKind(EntriesFilter::Kind(id)); });

    m_list->setObjectName(QStringLiteral("lstEntries"));
    // Rows leave, join and move as texts change and as the filter or the
    // kind is chosen; the view then makes another row current, which is no
    // choice of the translator's. Connected before the view and its
    // selection model connect to the rows, so that the mark is set before
    // they move the current row.
    const auto rowsChanging = [this] { ++m_rowsChanging; };
    connect(m_filter, &QAbstractItemModel::rowsAboutToBeRemoved, this, rowsChanging);
    connect(m_filter, &QAbstractItemModel::rowsAboutToBeInserted, this, rowsChanging);
    connect(m_filter, &QAbstractItemModel::layoutAboutToBeChanged, this, rowsChanging);
    connect(m_filter, &QAbstractItemModel::modelAboutToBeReset, this, rowsChanging);
    m_list->setModel(m_filter);
    const auto rowsChanged = [this] { --m_rowsChanging; };
    connect(m_filter, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
    connect(m_filter, &QAbstractItemModel::rowsInserted, this, rowsChanged);
    connect(m_filter, &QAbstractItemModel::layoutChanged, this, rowsChanged);
    connect(m_filter, &QAbstractItemModel::modelReset, this, rowsChanged);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setWordWrap(false);
    m_list->setSortingEnabled(true);
    m_list->sortByColumn(EntriesModel::EntryColumn, Qt::AscendingOrder);
    m_list->verticalHeader()->hide();
    // Every row one line high: the view need not measure thousands of texts.
    m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 4);
    // The text takes the room the panel is given; the others keep theirs.
    m_list->horizontalHeader()->setSectionResizeMode(EntriesModel::TextColumn, QHeaderView::Stretch);
    // Room for "Main Settings 100", and for the start of both texts.
    const QFontMetrics metrics = m_list->fontMetrics();
    m_list->setColumnWidth(EntriesModel::EntryColumn, metrics.horizontalAdvance(QStringLiteral("Main Settings 000")) + 12);
    const int textWidth = metrics.averageCharWidth() * 24;
    m_list->setColumnWidth(EntriesModel::EnglishColumn, textWidth);
    m_list->setColumnWidth(EntriesModel::StateColumn, metrics.horizontalAdvance(QStringLiteral("untranslated, changed")) + 12);
    // The note column is there while an entry of the file has a note, and
    // the kind Needs Review while one is marked so (or it is the kind
    // shown), so that a file without notes keeps the panel as narrow as ever.
    m_list->setColumnWidth(EntriesModel::NoteColumn, textWidth);
    const auto showNotes = [this] {
        m_list->setColumnHidden(EntriesModel::NoteColumn, !m_entries->hasNotes());
        m_kinds->button(int(EntriesFilter::Kind::NeedsReview))
            ->setVisible(m_entries->hasNeedsReview() || m_filter->kind() == EntriesFilter::Kind::NeedsReview);
    };
    connect(m_entries, &QAbstractItemModel::modelReset, this, showNotes);
    connect(m_entries, &QAbstractItemModel::dataChanged, this, showNotes);
    showNotes();
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &EntriesPanel::currentRowChanged);
    connect(m_list, &QTableView::activated, this, &EntriesPanel::rowActivated);

    auto *content = new QWidget(this);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_filterBox);
    layout->addLayout(kinds);
    layout->addWidget(m_list);
    setWidget(content);
    setFocusProxy(m_list);

    auto *leave = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    leave->setContext(Qt::WidgetWithChildrenShortcut);
    connect(leave, &QShortcut::activated, this, &EntriesPanel::leaveRequested);
    // Down from the filter box goes on to the list.
    auto *toList = new QShortcut(QKeySequence(Qt::Key_Down), m_filterBox);
    toList->setContext(Qt::WidgetShortcut);
    connect(toList, &QShortcut::activated, m_list, qOverload<>(&QWidget::setFocus));

    connect(m_filter, &QAbstractItemModel::rowsInserted, this, &EntriesPanel::updateTitle);
    connect(m_filter, &QAbstractItemModel::rowsRemoved, this, &EntriesPanel::updateTitle);
    connect(m_filter, &QAbstractItemModel::modelReset, this, &EntriesPanel::updateTitle);
    connect(m_filter, &QAbstractItemModel::layoutChanged, this, &EntriesPanel::updateTitle);
    updateTitle();
}

void EntriesPanel::showKind(EntriesFilter::Kind kind)
{
    if (QAbstractButton *button = m_kinds->button(int(kind)))
        button->setChecked(true);
    m_filter->setKind(kind);
}

void EntriesPanel::updateTitle()
{
    setWindowTitle(QStringLiteral("Entries (%1 of %2)").arg(m_filter->rowCount()).arg(m_entries->rowCount()));
}

void EntriesPanel::showEntry(const EntryRef &entry)
{
    const std::optional<int> row = m_entries->rowOf(entry);
    const QModelIndex shown = row ? m_filter->mapFromSource(m_entries->index(*row, 0)) : QModelIndex();
    m_showing = true;
    if (shown.isValid()) {
        m_list->selectionModel()->setCurrentIndex(
            shown, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_list->scrollTo(shown);
        // Rows listed anew (a kind chosen, the filter cleared) are laid out
        // when events are next handled, and the scroll above went by the
        // rows before; it is done again then.
        QTimer::singleShot(0, m_list, [list = m_list, row = QPersistentModelIndex(shown)] {
            if (row.isValid() && list->currentIndex() == row)
                list->scrollTo(row);
        });
    } else {
        m_list->selectionModel()->clear();
    }
    m_showing = false;
}

std::optional<EntryRef> EntriesPanel::selectedEntry() const
{
    const QModelIndexList rows = m_list->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    return m_entries->entryAt(m_filter->mapToSource(rows.constFirst()).row());
}

void EntriesPanel::currentRowChanged(const QModelIndex &current)
{
    if (m_showing || m_rowsChanging > 0 || m_list->isTakingFocus() || !current.isValid())
        return;
    const EntryRef entry = m_entries->entryAt(m_filter->mapToSource(current).row());
    Q_EMIT entryChosen(entry.section, entry.index);
}

void EntriesPanel::rowActivated(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const EntryRef entry = m_entries->entryAt(m_filter->mapToSource(index).row());
    Q_EMIT entryActivated(entry.section, entry.index);
}

} // namespace orva
