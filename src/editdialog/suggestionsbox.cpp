#include "textboxtext.h"
#include "textchange.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTextCursor>
#include <QTreeWidget>

#include <algorithm>

namespace orva {

namespace {

// Below the boxes: a heading and a row for each of the five suggestions.
constexpr int kSuggestionsGap = 75;
constexpr int kSuggestionsLabelHeight = 300;
constexpr int kShownSuggestions = 5;
constexpr int kTextColumn = 2;
constexpr int kOriginColumn = 3;
// The English a suggestion translates, where it is not the entry's.
constexpr int kEnglishRole = Qt::UserRole;
// The English's line is this much smaller than the text's.
constexpr double kEnglishScale = 0.85;

// One line of a list: a line break shows as the pilcrow, as in the grid's tips.
QString oneLine(const QString &text)
{
    QString line = text;
    line.replace(QLatin1String("\r\n"), QStringLiteral(" \u00B6 "));
    return line;
}

QFont englishFont(const QFont &font)
{
    QFont smaller = font;
    if (font.pointSizeF() > 0)
        smaller.setPointSizeF(font.pointSizeF() * kEnglishScale);
    else
        smaller.setPixelSize(std::max(1, int(font.pixelSize() * kEnglishScale)));
    return smaller;
}

// The text of a suggestion, and below it, smaller and paler, the English
// it translates when that is not the entry's: the person sees at a glance
// what a suggestion of less than 100 % (or of another case or spacing) was
// made for.
class SuggestionText : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QString english = index.data(kEnglishRole).toString();
        if (english.isEmpty()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString text = item.text;
        item.text.clear();
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

        const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget).adjusted(2, 0, -2, 0);
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        const QFontMetrics textMetrics(item.font);
        const QFont small = englishFont(item.font);
        const QFontMetrics smallMetrics(small);
        const int top = area.top() + (area.height() - textMetrics.height() - smallMetrics.height()) / 2;
        painter->save();
        painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(item.font);
        painter->drawText(QRect(area.left(), top, area.width(), textMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
            textMetrics.elidedText(text, Qt::ElideRight, area.width()));
        painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::PlaceholderText));
        painter->setFont(small);
        painter->drawText(QRect(area.left(), top + textMetrics.height(), area.width(), smallMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter, smallMetrics.elidedText(english, Qt::ElideRight, area.width()));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (!index.data(kEnglishRole).toString().isEmpty())
            size.rheight() += QFontMetrics(englishFont(option.font)).height();
        return size;
    }
};

// The origin takes what it needs, but no more than a third of the list: the
// text and the English it translates come first.
void fitOrigin(QTreeWidget &list)
{
    list.resizeColumnToContents(kOriginColumn);
    const int most = list.viewport()->width() / 3;
    if (most > 0 && list.columnWidth(kOriginColumn) > most)
        list.setColumnWidth(kOriginColumn, most);
}

} // namespace

void TextChange::addSuggestionKeys()
{
    for (int i = 0; i < kShownSuggestions; ++i) {
        auto *key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)), this);
        connect(key, &QShortcut::activated, this, [this, i] { useSuggestion(i); });
    }
}

void TextChange::setSuggestionsShown(bool shown)
{
    if (shown == hasSuggestionsBox())
        return;
    if (!m_lstSuggestions) {
        m_lblSuggestions = new QLabel(this);
        m_lblSuggestions->setObjectName(QStringLiteral("lblSuggestions"));
        m_lblSuggestions->setText(QStringLiteral("Suggestions (Ctrl+1 to Ctrl+5 put one in the box)"));
        m_lblSuggestions->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        m_lstSuggestions = new QTreeWidget(this);
        m_lstSuggestions->setObjectName(QStringLiteral("lstSuggestions"));
        m_lstSuggestions->setRootIsDecorated(false);
        // A suggestion for other English shows it on a line of its own.
        m_lstSuggestions->setUniformRowHeights(false);
        m_lstSuggestions->setItemDelegateForColumn(kTextColumn, new SuggestionText(m_lstSuggestions));
        m_lstSuggestions->setSelectionMode(QAbstractItemView::SingleSelection);
        m_lstSuggestions->setHeaderLabels(
            { QStringLiteral("Key"), QStringLiteral("Match"), QStringLiteral("Text"), QStringLiteral("From") });
        m_lstSuggestions->header()->setStretchLastSection(false);
        m_lstSuggestions->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        m_lstSuggestions->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
        m_lstSuggestions->header()->setSectionResizeMode(2, QHeaderView::Stretch);
        m_lstSuggestions->header()->setSectionResizeMode(3, QHeaderView::Interactive);
        connect(m_lstSuggestions, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *item) { useSuggestion(m_lstSuggestions->indexOfTopLevelItem(item)); });
        m_lblSuggestions->hide();
        m_lstSuggestions->hide();
        fillSuggestions();
    }
    if (shown) {
        m_lblSuggestions->show();
        m_lstSuggestions->show();
        setTabOrder(m_cmdClose, m_lstSuggestions);
        // The dialog grows only as far as it has to: one already made taller
        // keeps its size, and its boxes give the room.
        setMinimumHeight(minimumHeight() + suggestionsHeight());
    } else {
        const int removed = suggestionsHeight();
        m_lblSuggestions->hide();
        m_lstSuggestions->hide();
        setMinimumHeight(minimumHeight() - removed);
    }
    layoutControls();
}

void TextChange::setSuggestions(const DocumentEntry &entry, const QList<Suggestion> &suggestions, bool readingMemories)
{
    // Looked up for another entry than the one shown: of no use here.
    if (entry != m_target)
        return;
    m_suggestions = suggestions.mid(0, kShownSuggestions);
    m_suggestionsFor = entry;
    m_readingMemories = readingMemories;
    if (m_lstSuggestions)
        fillSuggestions();
}

void TextChange::fillSuggestions()
{
    m_lstSuggestions->clear();
    const QString english = standardText();
    for (int i = 0; i < m_suggestions.size(); ++i) {
        const Suggestion &suggestion = m_suggestions.at(i);
        auto *item = new QTreeWidgetItem(m_lstSuggestions,
            { QStringLiteral("Ctrl+%1").arg(i + 1), QStringLiteral("%1%").arg(suggestion.percent),
                oneLine(suggestion.translation), suggestion.origin });
        const QString there = QStringLiteral("English there: %1").arg(suggestion.english);
        if (suggestion.english != english) {
            item->setData(kTextColumn, kEnglishRole, oneLine(suggestion.english));
            item->setToolTip(kTextColumn, suggestion.translation + QStringLiteral("\n\n") + there);
        } else {
            item->setToolTip(kTextColumn, suggestion.translation);
        }
        item->setToolTip(kOriginColumn, there);
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (m_suggestions.isEmpty() && !m_readingMemories) {
        auto *item
            = new QTreeWidgetItem(m_lstSuggestions, { QString(), QString(), QStringLiteral("No suggestions for this text.") });
        item->setFlags(Qt::NoItemFlags);
    }
    if (m_readingMemories) {
        auto *item = new QTreeWidgetItem(
            m_lstSuggestions, { QString(), QString(), QStringLiteral("Reading translation memories...") });
        item->setFlags(Qt::NoItemFlags);
    }
    fitOrigin(*m_lstSuggestions);
}

bool TextChange::hasSuggestionsBox() const
{
    return m_lstSuggestions && !m_lstSuggestions->isHidden();
}

int TextChange::suggestionsHeight() const
{
    if (!hasSuggestionsBox())
        return 0;
    // Room for every suggestion with the English it translates.
    const int rows
        = m_lstSuggestions->fontMetrics().height() + QFontMetrics(englishFont(m_lstSuggestions->font())).height() + 3;
    const int list = m_lstSuggestions->header()->sizeHint().height() + kShownSuggestions * rows
        + 2 * m_lstSuggestions->frameWidth();
    return pixelRect({ 0, 0, 0, kSuggestionsGap + kSuggestionsLabelHeight }).height() + list;
}

void TextChange::placeSuggestions(int top, int width)
{
    const QRect label = pixelRect({ 60, 0, 0, kSuggestionsLabelHeight });
    const int gap = pixelRect({ 0, 0, 0, kSuggestionsGap }).height();
    m_lblSuggestions->setGeometry(label.x(), top + gap, width - (label.x() - m_txtCurrent->x()), label.height());
    const int listTop = top + gap + label.height();
    m_lstSuggestions->setGeometry(m_txtCurrent->x(), listTop, width, top + suggestionsHeight() - listTop);
    fitOrigin(*m_lstSuggestions);
}

void TextChange::useSuggestion(int index)
{
    if (index < 0 || index >= m_suggestions.size() || !isVisible() || !hasSuggestionsBox()
        || m_suggestionsFor != m_target)
        return;
    putText(m_suggestions.at(index).translation);
}

void TextChange::putText(const QString &text)
{
    // One edit of the box, which its own Ctrl+Z takes back.
    QTextCursor cursor(m_txtCurrent->document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(textForBox(text));
    m_txtCurrent->setTextCursor(cursor);
    m_txtCurrent->setFocus();
}

} // namespace orva
