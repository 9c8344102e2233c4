#include "gridmodel.h"
#include "document/languagedocument.h"
#include "document/translationoverview.h"

#include "ui/tint.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

#include <algorithm>

namespace orva {

namespace {

// Colour alone does not tell a colour-blind translator anything, so each
// state has a mark of its own shape as well: a triangle with "!" for a
// warning, a hollow circle for a text still in English, and italics for a
// text a save would write: changed since the last save, or since the load
// before any save.
// The backgrounds are the palette's own base tinted towards a hue, so that a
// dark style gets dark tints under its light text.
const QColor kWarningHue(255, 120, 40);
const QColor kUntranslatedHue(255, 215, 0);
constexpr double kWarningTint = 0.2;
constexpr double kUntranslatedTint = 0.22;

QColor tinted(const QColor &hue, double amount)
{
    return tintedTowards(QGuiApplication::palette().color(QPalette::Base), hue, amount);
}

QPixmap warningMark()
{
    static const QPixmap mark = [] {
        QPixmap pixmap(12, 12);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QColor(150, 60, 0));
        painter.setBrush(QColor(235, 120, 20));
        painter.drawPolygon(QPolygonF({ QPointF(6, 0.5), QPointF(11.5, 11.5), QPointF(0.5, 11.5) }));
        painter.setPen(Qt::white);
        painter.drawLine(QPointF(6, 4), QPointF(6, 8));
        painter.drawPoint(QPointF(6, 10));
        return pixmap;
    }();
    return mark;
}

// A grey between the palette's base and its text: as plain on a dark base
// as on a light one.
QPixmap untranslatedMark()
{
    const QPalette palette = QGuiApplication::palette();
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    const QColor grey((base.red() + text.red() * 2) / 3, (base.green() + text.green() * 2) / 3,
        (base.blue() + text.blue() * 2) / 3);
    static QColor madeFor;
    static QPixmap mark;
    if (mark.isNull() || madeFor != grey) {
        QPixmap pixmap(12, 12);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(grey, 1.5));
        painter.drawEllipse(QRectF(1.5, 1.5, 9, 9));
        painter.end();
        mark = pixmap;
        madeFor = grey;
    }
    return mark;
}

// A text to be looked at again: a small flag; a note: a sheet with its
// corner folded. Both in the palette's highlight, beside the state's mark.
QPixmap reviewMark()
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = QGuiApplication::palette().color(QPalette::Highlight);
    painter.setPen(QPen(colour, 1.5));
    painter.drawLine(QPointF(2.5, 1), QPointF(2.5, 11.5));
    painter.setBrush(colour);
    painter.drawPolygon(QPolygonF({ QPointF(3, 1.5), QPointF(10.5, 4), QPointF(3, 6.5) }));
    return pixmap;
}

QPixmap noteMark()
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = QGuiApplication::palette().color(QPalette::Highlight);
    painter.setPen(QPen(colour, 1.2));
    painter.drawPolygon(QPolygonF(
        { QPointF(1.5, 1.5), QPointF(7.5, 1.5), QPointF(10.5, 4.5), QPointF(10.5, 10.5), QPointF(1.5, 10.5) }));
    painter.drawLine(QPointF(3.5, 5.5), QPointF(8.5, 5.5));
    painter.drawLine(QPointF(3.5, 8), QPointF(8.5, 8));
    return pixmap;
}

// The state's mark, then those of the notes, side by side; the state's mark
// alone for an entry without notes.
QVariant marksOf(const QPixmap &state, const EntryNotes &notes)
{
    QList<QPixmap> marks;
    if (!state.isNull())
        marks.append(state);
    if (notes.state == ReviewState::NeedsReview)
        marks.append(reviewMark());
    if (!notes.note.isEmpty())
        marks.append(noteMark());
    if (marks.isEmpty())
        return {};
    if (marks.size() == 1)
        return marks.first();
    QPixmap all(int(marks.size()) * 14 - 2, 12);
    all.fill(Qt::transparent);
    QPainter painter(&all);
    for (qsizetype i = 0; i < marks.size(); ++i)
        painter.drawPixmap(int(i) * 14, 0, marks.at(i));
    return all;
}

QString toolTipText(const TranslationOverview &overview, const EntryRef &entry)
{
    QStringList lines;
    const auto standard = standardTextOf(overview.standard(), entry);
    if (standard) {
        QString text = *standard;
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        lines.append(QStringLiteral("English: %1").arg(text.isEmpty() ? QStringLiteral("(empty)") : text));
    }
    for (const TextFinding &finding : overview.findings(entry.section, entry.index))
        lines.append(QStringLiteral("%1: %2").arg(finding.check, finding.message));
    if (const LanguageDocument *document = overview.document()) {
        const EntryNotes notes = document->entryNotes(entry.section, entry.index);
        if (notes.state == ReviewState::NeedsReview)
            lines.append(QStringLiteral("Needs review"));
        if (!notes.note.isEmpty())
            lines.append(QStringLiteral("Note: %1").arg(notes.note));
    }
    if (overview.isChanged(entry.section, entry.index)) {
        const LanguageDocument *document = overview.document();
        lines.append(document->diskFile().saved ? QStringLiteral("Changed since the last save")
                                                : QStringLiteral("Changed since the load"));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

CellStateDelegate::CellStateDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void CellStateDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Texts start at the top of their cells; the mark stands beside the first line.
    option->decorationAlignment = Qt::AlignLeft | Qt::AlignTop;
    // A cell shows as much of a long text as its lines of its narrowest
    // characters hold; laying out the rest of a text of 60,000 characters
    // would cost every repaint dearly.
    const QFontMetrics metrics(option->font);
    const int narrowest = std::max(1, metrics.horizontalAdvance(u'i') / 2);
    const qsizetype lines = option->rect.height() / std::max(1, metrics.lineSpacing()) + 2;
    const qsizetype shown = lines * (option->rect.width() / narrowest + 2);
    if (option->rect.isValid() && option->text.size() > shown)
        option->text.truncate(shown);
}

void GridModel::setOverview(TranslationOverview *overview)
{
    if (m_overview)
        disconnect(m_overview, nullptr, this, nullptr);
    m_overview = overview;
    if (!overview)
        return;
    connect(overview, &TranslationOverview::entryFindingsChanged, this, &GridModel::overviewEntryChanged);
    connect(overview, &TranslationOverview::reset, this, &GridModel::documentLoaded);
    // No text is changed once saved: the italics and the tooltips go.
    connect(overview, &TranslationOverview::changesSaved, this, [this] {
        if (rowCount() > 0 && columnCount() > 0)
            Q_EMIT dataChanged(
                index(0, 0), index(rowCount() - 1, columnCount() - 1), { Qt::FontRole, Qt::ToolTipRole });
    });
}

void GridModel::overviewEntryChanged(Section section, int index)
{
    // entryChanged of the document repaints the cell already; a change of
    // findings alone (another code page) comes through reset.
    entryChanged(section, index);
}

QVariant GridModel::cellState(const EntryRef &entry, int role) const
{
    const TranslationOverview &overview = *m_overview;
    switch (role) {
    case Qt::BackgroundRole:
        if (overview.hasWarning(entry.section, entry.index))
            return tinted(kWarningHue, kWarningTint);
        if (overview.isUntranslated(entry.section, entry.index))
            return tinted(kUntranslatedHue, kUntranslatedTint);
        return {};
    case Qt::DecorationRole: {
        const QPixmap state = overview.hasWarning(entry.section, entry.index) ? warningMark()
            : overview.isUntranslated(entry.section, entry.index)             ? untranslatedMark()
                                                                              : QPixmap();
        const EntryNotes notes
            = overview.document() ? overview.document()->entryNotes(entry.section, entry.index) : EntryNotes {};
        if (notes.state != ReviewState::NeedsReview && notes.note.isEmpty())
            return state.isNull() ? QVariant() : QVariant(state);
        return marksOf(state, notes);
    }
    case Qt::FontRole:
        if (overview.isChanged(entry.section, entry.index)) {
            QFont font;
            font.setItalic(true);
            return font;
        }
        return {};
    case Qt::ToolTipRole:
        return toolTipText(overview, entry);
    default:
        return {};
    }
}

} // namespace orva
