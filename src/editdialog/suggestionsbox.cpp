#include "textboxtext.h"
#include "textchange.h"

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextCursor>
#include <QTreeWidget>

namespace orva {

namespace {

// Below the boxes: a heading and one line for each of the five suggestions.
constexpr int kSuggestionsGap = 75;
constexpr int kSuggestionsLabelHeight = 300;
constexpr int kShownSuggestions = 5;

// One line of a list: a line break shows as the pilcrow, as in the grid's tips.
QString oneLine(const QString &text)
{
    QString line = text;
    line.replace(QLatin1String("\r\n"), QStringLiteral(" \u00B6 "));
    return line;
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
        m_lstSuggestions->setUniformRowHeights(true);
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

void TextChange::setSuggestions(const QList<Suggestion> &suggestions)
{
    m_suggestions = suggestions.mid(0, kShownSuggestions);
    if (m_lstSuggestions)
        fillSuggestions();
}

void TextChange::fillSuggestions()
{
    m_lstSuggestions->clear();
    for (int i = 0; i < m_suggestions.size(); ++i) {
        const Suggestion &suggestion = m_suggestions.at(i);
        auto *item = new QTreeWidgetItem(m_lstSuggestions,
            { QStringLiteral("Ctrl+%1").arg(i + 1), QStringLiteral("%1%").arg(suggestion.percent),
                oneLine(suggestion.translation), suggestion.origin });
        item->setToolTip(2, suggestion.translation);
        item->setToolTip(3, QStringLiteral("English there: %1").arg(suggestion.english));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (m_suggestions.isEmpty()) {
        auto *item
            = new QTreeWidgetItem(m_lstSuggestions, { QString(), QString(), QStringLiteral("No suggestions for this text.") });
        item->setFlags(Qt::NoItemFlags);
    }
    m_lstSuggestions->resizeColumnToContents(3);
}

bool TextChange::hasSuggestionsBox() const
{
    return m_lstSuggestions && !m_lstSuggestions->isHidden();
}

int TextChange::suggestionsHeight() const
{
    if (!hasSuggestionsBox())
        return 0;
    const int rows = m_lstSuggestions->fontMetrics().height() + 6;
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
}

void TextChange::useSuggestion(int index)
{
    if (index < 0 || index >= m_suggestions.size() || !isVisible() || !hasSuggestionsBox())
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
