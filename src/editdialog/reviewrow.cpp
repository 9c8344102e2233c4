#include "document/editcontroller.h"
#include "findingsline.h"
#include "textboxtext.h"
#include "textchange.h"
#include "ui/prompter.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTextDocument>

#include <algorithm>

namespace orva {

namespace {

// The note box is one line until its note needs more, and no more than this.
constexpr int kMostNoteLines = 4;
constexpr int kRowPadding = 3;

} // namespace

void TextChange::setEditController(EditController *controller)
{
    m_controller = controller;
    m_findingsLine->setDismissed([this](const QString &check, const QString &text) {
        return m_controller && m_controller->isDismissed(check, text);
    });
    if (!controller)
        return;
    if (!m_chkNeedsReview) {
        makeReviewRow();
        makeEnglishChangeRow();
    }
    connect(controller, &EditController::workingNotesChanged, this, &TextChange::showNotes);
    connect(controller, &EditController::workingNotesChanged, m_findingsLine, &FindingsLine::refresh);
    const int added = reviewHeight();
    m_shownReviewHeight = added;
    const int target = height() + added;
    setMinimumHeight(minimumHeight() + added);
    resize(width(), target);
    layoutControls();
    showNotes();
    showEnglishChange();
}

void TextChange::makeReviewRow()
{
    // Below the entry line, in tab order after Close.
    m_chkNeedsReview = new QCheckBox(QStringLiteral("Needs &review"), this);
    m_chkNeedsReview->setObjectName(QStringLiteral("chkNeedsReview"));
    m_lblNote = new QLabel(QStringLiteral("N&ote:"), this);
    m_lblNote->setObjectName(QStringLiteral("lblNote"));
    m_txtNote = new QPlainTextEdit(this);
    m_txtNote->setObjectName(QStringLiteral("txtNote"));
    m_txtNote->setTabChangesFocus(true);
    m_txtNote->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_txtNote->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_txtNote->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lblNote->setBuddy(m_txtNote);
    m_cmdDismiss = new QPushButton(QStringLiteral("&Dismiss..."), this);
    m_cmdDismiss->setObjectName(QStringLiteral("cmdDismiss"));
    m_cmdDismiss->setAutoDefault(false);
    m_cmdDismiss->setToolTip(QStringLiteral("Leave out a finding that is wrong for this text, with the reason"));
    setTabOrder(m_cmdClose, m_chkNeedsReview);
    setTabOrder(m_chkNeedsReview, m_txtNote);
    setTabOrder(m_txtNote, m_cmdDismiss);

    // The dialog keeps no state of its own: each change goes to the entry
    // worked on, and the controls show what the document holds then.
    connect(m_chkNeedsReview, &QCheckBox::clicked, this, [this](bool checked) {
        if (m_controller)
            m_controller->setNeedsReview(checked);
        showNotes();
    });
    connect(m_cmdDismiss, &QPushButton::clicked, this, &TextChange::dismissFinding);
    connect(m_txtNote, &QPlainTextEdit::textChanged, this, &TextChange::fitNoteBox);
    m_txtNote->installEventFilter(this);
    // The button is for findings there are.
    connect(m_findingsLine, &FindingsLine::refreshed, this, [this] {
        m_cmdDismiss->setEnabled(m_controller && m_controller->workingEntry() && !m_findingsLine->findings().isEmpty());
    });
}

bool TextChange::hasReviewRow() const
{
    return m_controller && m_chkNeedsReview;
}

int TextChange::noteLines() const
{
    if (!m_txtNote)
        return 1;
    // The plain text layout measures its document in lines.
    const int lines = int(m_txtNote->document()->size().height());
    return std::clamp(lines, 1, kMostNoteLines);
}

int TextChange::reviewHeight() const
{
    if (!hasReviewRow())
        return 0;
    const int box = m_txtNote->fontMetrics().lineSpacing() * noteLines()
        + 2 * (m_txtNote->frameWidth() + int(m_txtNote->document()->documentMargin())) + 2;
    const int line = std::max({ m_chkNeedsReview->sizeHint().height(), m_cmdDismiss->sizeHint().height(), box });
    return line + 2 * kRowPadding;
}

void TextChange::placeReview(int top, int width)
{
    // The check box and the button keep their size; the note box takes the
    // rest of the line, and grows downwards as its note does.
    const int left = 4;
    const int right = width - 4;
    const int lineHeight = std::max(m_chkNeedsReview->sizeHint().height(), m_cmdDismiss->sizeHint().height());
    const int y = top + kRowPadding;
    const QSize check = m_chkNeedsReview->sizeHint();
    m_chkNeedsReview->setGeometry(left, y + (lineHeight - check.height()) / 2, check.width(), check.height());
    const QSize label = m_lblNote->sizeHint();
    const int labelX = m_chkNeedsReview->geometry().right() + 12;
    m_lblNote->setGeometry(labelX, y + (lineHeight - label.height()) / 2, label.width(), label.height());
    const QSize button = m_cmdDismiss->sizeHint();
    m_cmdDismiss->setGeometry(right - button.width(), y, button.width(), lineHeight);
    const int noteX = m_lblNote->geometry().right() + 5;
    const int noteHeight = reviewHeight() - 2 * kRowPadding;
    m_txtNote->setGeometry(noteX, y, std::max(40, m_cmdDismiss->x() - 6 - noteX), noteHeight);
}

void TextChange::fitNoteBox()
{
    if (!hasReviewRow())
        return;
    const int wanted = reviewHeight();
    if (wanted == m_shownReviewHeight)
        return;
    // The dialog grows or shrinks by the lines the note gains or loses.
    const int change = wanted - m_shownReviewHeight;
    // A shown dialog may hear of its new size later.
    m_shownReviewHeight = wanted;
    // Taken before the new minimum, which may already stretch the dialog.
    const int target = height() + change;
    setMinimumHeight(minimumHeight() + change);
    resize(width(), target);
    layoutControls();
}

void TextChange::showNotes()
{
    if (!hasReviewRow())
        return;
    const std::optional<EntryRef> entry = m_controller->workingEntry();
    const EntryNotes notes = m_controller->workingNotes();
    m_chkNeedsReview->setEnabled(bool(entry));
    m_chkNeedsReview->setChecked(notes.state == ReviewState::NeedsReview);
    m_txtNote->setEnabled(bool(entry));
    // A note being typed stays until it is handed over; another entry's
    // note, or one changed underneath while the box is left, is shown.
    if (entry != m_noteShownFor || !m_txtNote->hasFocus()) {
        const QSignalBlocker quiet(m_txtNote);
        if (m_txtNote->toPlainText() != notes.note)
            m_txtNote->setPlainText(notes.note);
        m_noteShownFor = entry;
    }
    fitNoteBox();
    m_cmdDismiss->setEnabled(bool(entry) && !m_findingsLine->findings().isEmpty());
}

void TextChange::handOverNote()
{
    if (!hasReviewRow() || !m_noteShownFor || m_controller->workingEntry() != m_noteShownFor)
        return;
    m_controller->setNote(m_txtNote->toPlainText());
}

void TextChange::dismissFinding()
{
    if (!hasReviewRow() || !m_controller->workingEntry())
        return;
    const QList<TextFinding> findings = m_findingsLine->findings();
    if (findings.isEmpty())
        return;
    // The keyboard comes back to the dialog, its access keys too, also where
    // no window manager hands the focus back once a question is gone.
    const auto backToTheDialog = qScopeGuard([this] { activateWindow(); });
    int picked = 0;
    if (findings.size() > 1) {
        QStringList checks;
        QStringList lines;
        for (const TextFinding &finding : findings) {
            checks.append(finding.check);
            lines.append(QStringLiteral("%1: %2").arg(finding.check, finding.message));
        }
        picked = m_prompter.askChoice(this,
            QStringLiteral("Which finding is wrong for this text?\n\n%1").arg(lines.join(QLatin1Char('\n'))), checks);
        if (picked < 0 || picked >= findings.size())
            return;
    }
    const TextFinding &finding = findings.at(picked);
    const QString reason = m_prompter
                               .askText(this,
                                   QStringLiteral("Why is \"%1\" wrong for this text? The finding stays left out "
                                                  "while the text and its English stay as they are.")
                                       .arg(finding.message))
                               .trimmed();
    // No reason is no dismissal: the input box was cancelled.
    if (reason.isEmpty())
        return;
    m_controller->dismissFinding(finding.check, reason, currentText());
    m_findingsLine->refresh();
    showNotes();
}

bool TextChange::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_txtNote && event->type() == QEvent::FocusOut)
        handOverNote();
    return QDialog::eventFilter(watched, event);
}

} // namespace orva
