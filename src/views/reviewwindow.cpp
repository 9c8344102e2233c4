#include "reviewwindow.h"

#include "document/editcontroller.h"
#include "document/languagedocument.h"
#include "document/reviewchanges.h"
#include "gridorder/gridorder.h"
#include "ui/worddiffhtml.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace orva {

namespace {

QString comparedCaption(ReviewBase::Kind kind)
{
    switch (kind) {
    case ReviewBase::Kind::Reviewed:
        return QStringLiteral("Changed since it was last reviewed:");
    case ReviewBase::Kind::Loaded:
        return QStringLiteral("Changed since the file was loaded:");
    case ReviewBase::Kind::OnDisk:
        return QStringLiteral("Changed since the file was saved:");
    case ReviewBase::Kind::Nothing:
        break;
    }
    return QStringLiteral("Nothing to compare it with; the text as it is:");
}

} // namespace

ReviewWindow::ReviewWindow(LanguageDocument &document, EditController &controller, QWidget *parent)
    : QDialog(parent)
    , m_document(document)
    , m_controller(controller)
    , m_position(new QLabel(this))
    , m_entry(new QLabel(this))
    , m_english(new QLabel(this))
    , m_note(new QLabel(this))
    , m_compared(new QLabel(this))
    , m_changes(new QTextBrowser(this))
    , m_mark(new QPushButton(QStringLiteral("&Mark Reviewed"), this))
    , m_previous(new QPushButton(QStringLiteral("&Previous"), this))
    , m_next(new QPushButton(QStringLiteral("&Next"), this))
    , m_edit(new QPushButton(QStringLiteral("&Edit..."), this))
    , m_close(new QPushButton(QStringLiteral("&Close"), this))
    , m_refresh(new QTimer(this))
{
    setObjectName(QStringLiteral("ReviewWindow"));
    setWindowTitle(QStringLiteral("Review Changes"));
    setModal(false);
    m_position->setObjectName(QStringLiteral("lblReviewPosition"));
    m_entry->setObjectName(QStringLiteral("lblReviewEntry"));
    m_english->setObjectName(QStringLiteral("lblReviewEnglish"));
    m_note->setObjectName(QStringLiteral("lblReviewNote"));
    m_compared->setObjectName(QStringLiteral("lblReviewCompared"));
    m_changes->setObjectName(QStringLiteral("txtReviewChanges"));
    m_mark->setObjectName(QStringLiteral("cmdMarkReviewed"));
    m_previous->setObjectName(QStringLiteral("cmdReviewPrevious"));
    m_next->setObjectName(QStringLiteral("cmdReviewNext"));
    m_edit->setObjectName(QStringLiteral("cmdReviewEdit"));
    m_close->setObjectName(QStringLiteral("cmdReviewClose"));

    QFont bold = m_entry->font();
    bold.setBold(true);
    m_entry->setFont(bold);
    for (QLabel *label : { m_entry, m_english, m_note }) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    auto *englishCaption = new QLabel(QStringLiteral("English:"), this);
    m_changes->setReadOnly(true);
    m_changes->setOpenLinks(false);
    m_changes->setMinimumHeight(m_changes->fontMetrics().lineSpacing() * 4);
    // Ctrl+R marks from anywhere in the window, beside Alt+M of the caption
    // (a button holds one shortcut: its caption's).
    auto *markKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), this);
    markKey->setObjectName(QStringLiteral("keyMarkReviewed"));
    connect(markKey, &QShortcut::activated, m_mark, &QPushButton::click);
    m_mark->setToolTip(QStringLiteral("Mark the text reviewed as it is and go on to the next (Ctrl+R)"));

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(m_entry, 1);
    top->addWidget(m_position);
    layout->addLayout(top);
    layout->addWidget(englishCaption);
    layout->addWidget(m_english);
    layout->addWidget(m_note);
    layout->addWidget(m_compared);
    layout->addWidget(m_changes, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_mark);
    buttons->addWidget(m_previous);
    buttons->addWidget(m_next);
    buttons->addStretch(1);
    buttons->addWidget(m_edit);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);
    resize(std::max(520, sizeHint().width()), std::max(300, sizeHint().height()));

    connect(m_mark, &QPushButton::clicked, this, &ReviewWindow::markReviewed);
    connect(m_next, &QPushButton::clicked, this, [this] { step(1); });
    connect(m_previous, &QPushButton::clicked, this, [this] { step(-1); });
    connect(m_edit, &QPushButton::clicked, this, &ReviewWindow::editRequested);
    connect(m_close, &QPushButton::clicked, this, &QWidget::hide);

    // Many changes at once (a Replace All) are shown once they are all made.
    m_refresh->setSingleShot(true);
    m_refresh->setInterval(0);
    connect(m_refresh, &QTimer::timeout, this, &ReviewWindow::refresh);
    connect(&controller, &EditController::workingEntryChanged, this, &ReviewWindow::refreshSoon);
    connect(&controller, &EditController::workingNotesChanged, this, &ReviewWindow::refreshSoon);
    connect(&document, &LanguageDocument::entryChanged, this, &ReviewWindow::refreshSoon);
    connect(&document, &LanguageDocument::notesChanged, this, &ReviewWindow::refreshSoon);
    for (auto signal : { &LanguageDocument::loaded, &LanguageDocument::textsReread, &LanguageDocument::historyEnded,
             &LanguageDocument::codePageChanged, &LanguageDocument::saved })
        connect(&document, signal, this, &ReviewWindow::refreshSoon);
    refresh();
}

void ReviewWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    refresh();
}

void ReviewWindow::refreshSoon()
{
    if (isVisible())
        m_refresh->start();
}

void ReviewWindow::refresh()
{
    m_refresh->stop();
    const QList<EntryRef> entries = entriesToReview(m_document);
    const std::optional<EntryRef> working = m_controller.workingEntry();
    const qsizetype at = working ? entries.indexOf(*working) : -1;
    m_mark->setEnabled(at >= 0);
    m_next->setEnabled(target(entries, 1).has_value());
    m_previous->setEnabled(target(entries, -1).has_value());
    m_edit->setEnabled(working.has_value());
    if (entries.isEmpty()) {
        m_position->setText(QStringLiteral("Nothing left to review."));
    } else if (at >= 0) {
        m_position->setText(QStringLiteral("%1 of %2").arg(at + 1).arg(entries.size()));
    } else {
        m_position->setText(QStringLiteral("Not to review (%1 to review)").arg(entries.size()));
    }
    if (!working) {
        m_entry->setText(entries.isEmpty() ? QString() : QStringLiteral("No entry chosen"));
        m_english->clear();
        m_note->hide();
        m_compared->clear();
        m_changes->clear();
        return;
    }
    const ReviewedEntry entry = reviewedEntry(m_document, *working);
    QString name = entryDisplayName(*working);
    if (entry.notes.state == ReviewState::NeedsReview)
        name += QStringLiteral(" \u00b7 marked as needing review");
    m_entry->setText(name);
    m_english->setText(entry.english ? lineBreaksMarked(*entry.english) : QStringLiteral("(none)"));
    m_note->setText(QStringLiteral("Note: %1").arg(entry.notes.note));
    m_note->setVisible(!entry.notes.note.isEmpty());
    const ReviewBase base = reviewBase(entry);
    m_compared->setText(base.kind == ReviewBase::Kind::Reviewed && base.text == entry.text
            ? QStringLiteral("Unchanged since it was last reviewed:")
            : comparedCaption(base.kind));
    m_changes->setHtml(base.kind == ReviewBase::Kind::Nothing
            ? wordDiffHtml({ { WordDiffPiece::Kind::Same, entry.text } })
            : wordDiffHtml(wordDiff(base.text, entry.text)));
}

std::optional<EntryRef> ReviewWindow::target(const QList<EntryRef> &entries, int by) const
{
    const std::optional<EntryRef> working = m_controller.workingEntry();
    // With no entry worked on there is only a first one to go to.
    if (entries.isEmpty() || (!working && by < 0))
        return std::nullopt;
    return findInGridOrder(m_document.texts(), working, by > 0 ? StepDirection::Forward : StepDirection::Backward,
        [&entries](const EntryRef &entry) { return entries.contains(entry); });
}

bool ReviewWindow::start()
{
    const QList<EntryRef> entries = entriesToReview(m_document);
    if (entries.isEmpty())
        return false;
    const std::optional<EntryRef> working = m_controller.workingEntry();
    if (!working || !entries.contains(*working))
        m_controller.moveTo(entries.constFirst());
    refresh();
    return true;
}

bool ReviewWindow::step(int by)
{
    const std::optional<EntryRef> to = target(entriesToReview(m_document), by);
    if (to)
        m_controller.moveTo(*to);
    refresh();
    return to.has_value();
}

bool ReviewWindow::markReviewed()
{
    const std::optional<EntryRef> working = m_controller.workingEntry();
    if (!working || !entriesToReview(m_document).contains(*working) || !m_controller.markReviewed()) {
        refresh();
        return false;
    }
    const QList<EntryRef> left = entriesToReview(m_document);
    if (!left.isEmpty()) {
        const std::optional<EntryRef> next = target(left, 1);
        m_controller.moveTo(next ? *next : left.constFirst());
    }
    refresh();
    return true;
}

} // namespace orva
