#include "statusroom.h"

#include <QEvent>
#include <QStatusBar>
#include <QWidget>

namespace orva {

namespace {

// Beside the note's own width: the bar's margins.
constexpr int kNoteMargin = 24;
// Between two fields.
constexpr int kFieldSpacing = 6;

} // namespace

StatusRoom::StatusRoom(QStatusBar &bar, QList<QWidget *> foldable)
    : QObject(&bar)
    , m_bar(bar)
{
    for (QWidget *widget : foldable)
        m_foldable.append(widget);
    connect(&bar, &QStatusBar::messageChanged, this, &StatusRoom::fit);
    bar.installEventFilter(this);
}

bool StatusRoom::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_bar && event->type() == QEvent::Resize)
        fit();
    return QObject::eventFilter(watched, event);
}

void StatusRoom::fit()
{
    for (QWidget *widget : std::as_const(m_foldable)) {
        if (widget)
            widget->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    // Without a note the fields still fold in a bar too narrow for them all,
    // rather than stand over each other.
    const QString note = m_bar.currentMessage();
    const int needed = note.isEmpty() ? 0 : m_bar.fontMetrics().horizontalAdvance(note) + kNoteMargin;
    int taken = 0;
    for (QWidget *widget : m_bar.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!widget->isHidden() && widget->sizePolicy().horizontalPolicy() != QSizePolicy::Ignored)
            taken += widget->sizeHint().width() + kFieldSpacing;
    }
    for (QWidget *widget : std::as_const(m_foldable)) {
        if (m_bar.width() - taken >= needed)
            break;
        if (!widget || widget->isHidden())
            continue;
        taken -= widget->sizeHint().width();
        widget->setMaximumWidth(0);
    }
}

} // namespace orva
