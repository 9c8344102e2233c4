#include "fitbar.h"

#include "textboxtext.h"

#include <QPainter>
#include <QPlainTextEdit>

#include <algorithm>

namespace orva {

FitBar::FitBar(QPlainTextEdit &box, std::function<std::optional<EntryRef>()> entry)
    : QWidget(&box)
    , m_box(box)
    , m_entry(std::move(entry))
{
    setObjectName(QStringLiteral("fitBar"));
    hide();
    connect(&box, &QPlainTextEdit::textChanged, this, &FitBar::refresh);
}

void FitBar::setSource(Source source)
{
    m_source = std::move(source);
    refresh();
}

void FitBar::refresh()
{
    const std::optional<EntryRef> entry = m_entry ? m_entry() : std::nullopt;
    m_fit = entry && m_source ? m_source(*entry, textFromBox(m_box)) : std::nullopt;
    const bool shown = !isHidden();
    setToolTip(m_fit ? QStringLiteral("The text is %1 px wide where its room on screen is %2 px, set by %3.")
                           .arg(m_fit->width)
                           .arg(m_fit->room.width)
                           .arg(m_fit->room.from.isEmpty() ? QStringLiteral("the standard English") : m_fit->room.from)
                     : QString());
    setVisible(m_fit.has_value());
    update();
    if (shown != m_fit.has_value())
        Q_EMIT shownChanged();
}

QString FitBar::text() const
{
    if (!m_fit)
        return {};
    return QStringLiteral("%1 of %2 px, %3")
        .arg(m_fit->width)
        .arg(m_fit->room.width)
        .arg(m_fit->room.from.isEmpty() ? QStringLiteral("English") : m_fit->room.from);
}

QSize FitBar::sizeHint() const
{
    return { 0, fontMetrics().height() + 2 };
}

void FitBar::paintEvent(QPaintEvent *)
{
    if (!m_fit)
        return;
    QPainter painter(this);
    const QPalette &colours = m_box.palette();
    const bool dark = colours.color(QPalette::Base).lightness() < 128;
    painter.fillRect(rect(), colours.color(QPalette::AlternateBase));
    // Filled as far as the text reaches, the room being the whole bar; past
    // it the bar is full and warm.
    const double share = m_fit->room.width > 0 ? std::min(1.0, double(m_fit->width) / m_fit->room.width) : 1.0;
    const QColor fill = m_fit->pastRoom() ? (dark ? QColor(170, 60, 30) : QColor(255, 170, 150))
                                          : (dark ? QColor(40, 110, 60) : QColor(190, 230, 195));
    painter.fillRect(QRect(0, 0, int(width() * share), height()), fill);
    painter.setPen(colours.color(QPalette::Text));
    painter.drawText(rect().adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace orva
