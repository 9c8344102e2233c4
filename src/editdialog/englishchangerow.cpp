#include "checks/checks.h"
#include "document/editcontroller.h"
#include "language/englishchange.h"
#include "language/worddiff.h"
#include "textchange.h"
#include "ui/worddiffhtml.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

namespace orva {

namespace {

constexpr int kRowPadding = 3;

} // namespace

void TextChange::makeEnglishChangeRow()
{
    m_lblEnglishChange = new QLabel(this);
    m_lblEnglishChange->setObjectName(QStringLiteral("lblEnglishChange"));
    m_lblEnglishChange->setTextFormat(Qt::RichText);
    m_lblEnglishChange->setWordWrap(true);
    m_lblEnglishChange->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_cmdApplyChange = new QPushButton(QStringLiteral("&Apply the same change to the text"), this);
    m_cmdApplyChange->setObjectName(QStringLiteral("cmdApplyChange"));
    m_cmdApplyChange->setAutoDefault(false);
    setTabOrder(m_cmdClose, m_cmdApplyChange);
    m_lblEnglishChange->hide();
    m_cmdApplyChange->hide();
    connect(m_cmdApplyChange, &QPushButton::clicked, this, [this] {
        if (m_changedText)
            putText(*m_changedText);
    });
    // What is offered is for the text the entry holds: typing takes it away.
    connect(m_txtCurrent, &QPlainTextEdit::textChanged, this, &TextChange::showEnglishChange);
    connect(m_controller, &EditController::workingNotesChanged, this, &TextChange::showEnglishChange);
    connect(m_controller, &EditController::workingEntryChanged, this, &TextChange::showEnglishChange);
}

int TextChange::englishChangeHeight() const
{
    if (!m_lblEnglishChange || m_lblEnglishChange->isHidden())
        return 0;
    const int button = m_cmdApplyChange->isHidden() ? 0 : m_cmdApplyChange->sizeHint().width() + 6;
    const int label = m_lblEnglishChange->heightForWidth(std::max(80, width() - 8 - button));
    return std::max(label, m_cmdApplyChange->sizeHint().height()) + 2 * kRowPadding;
}

void TextChange::placeEnglishChange(int top, int width)
{
    const int left = 4;
    const int right = width - 4;
    const int height = englishChangeHeight() - 2 * kRowPadding;
    const int y = top + kRowPadding;
    int labelRight = right;
    if (!m_cmdApplyChange->isHidden()) {
        const QSize button = m_cmdApplyChange->sizeHint();
        m_cmdApplyChange->setGeometry(
            right - button.width(), y + (height - button.height()) / 2, button.width(), button.height());
        labelRight = m_cmdApplyChange->x() - 6;
    }
    m_lblEnglishChange->setGeometry(left, y, std::max(80, labelRight - left), height);
}

void TextChange::showEnglishChange()
{
    if (!m_lblEnglishChange)
        return;
    const std::optional<EntryRef> entry = m_controller ? m_controller->workingEntry() : std::nullopt;
    const EntryNotes notes = entry ? m_controller->workingNotes() : EntryNotes {};
    const QString english = standardText();
    const bool changed = entry && m_target != DocumentEntry {} && entry == m_target.ref()
        && englishChangedFinding(notes, english)
        && !m_controller->isDismissed(QString(kCheckEnglishChanged), m_filledText);
    m_changedText.reset();
    if (changed) {
        m_lblEnglishChange->setText(
            QStringLiteral("The English changed: %1").arg(wordDiffHtml(wordDiff(*notes.translatedAgainst, english))));
        // Offered for the text as the entry holds it; what and how comes
        // from sameChangeFor alone.
        if (!isTouched(currentText())) {
            if (const std::optional<SameChange> same = sameChangeFor(*notes.translatedAgainst, english, m_filledText))
                m_changedText = same->text;
        }
    }
    m_lblEnglishChange->setVisible(changed);
    m_cmdApplyChange->setVisible(bool(m_changedText));
    m_cmdApplyChange->setToolTip(
        m_changedText ? QStringLiteral("The text becomes \"%1\"").arg(lineBreaksMarked(*m_changedText)) : QString());
    fitEnglishChange();
}

void TextChange::fitEnglishChange()
{
    const int wanted = englishChangeHeight();
    if (wanted == m_shownEnglishHeight) {
        if (wanted > 0)
            layoutControls();
        return;
    }
    // The dialog grows or shrinks by the row, as by the note's lines.
    const int change = wanted - m_shownEnglishHeight;
    m_shownEnglishHeight = wanted;
    const int target = height() + change;
    setMinimumHeight(minimumHeight() + change);
    resize(width(), target);
    layoutControls();
}

} // namespace orva
