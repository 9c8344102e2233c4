/*
 * Adds an optional read-only third text box to the dialog, made on first use and afterwards only
 * shown or hidden. Whether it is shown decides the height the dialog reserves and the text handed
 * out. Showing and hiding shift the minimum height and the height by the same amount, then
 * layoutControls() arranges everything and calls placeReference().
 */
#include "textboxtext.h"
#include "textchange.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace orva {

namespace {

// Below the current text, the same width and height as the other boxes.
constexpr QRect kReferenceLabel { 60, 4905, 5745, 300 };
// In twips, the dialog grows by 5250 + 2010 + 75 - 4905 = 2430.
constexpr QRect kReferenceBox { 45, 5250, 5835, 2010 };
// How much taller the dialog grows to hold them.
constexpr int kReferenceHeight = kReferenceBox.y() + kReferenceBox.height() + 75 - kReferenceLabel.y();

} // namespace

void TextChange::setReference(const QString &name, const std::optional<QString> &text)
{
    if (!m_txtReference) {
        m_lblReference = makeLabel("lblReference", kReferenceLabel, "MS Sans Serif", 12);
        m_lblReference->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        m_txtReference = makeTextBox("txtReference", kReferenceBox);
        m_txtReference->setReadOnly(true);
        m_txtReference->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        m_lblReference->hide();
        m_txtReference->hide();
    }
    // While the box is shown, another call only replaces caption and text; growing again would add
    // the height twice.
    if (!hasReference()) {
        m_lblReference->show();
        m_txtReference->show();
        setTabOrder(m_cmdClose, m_txtReference);
        // Read after show(), since referenceHeight() is 0 while the box is hidden.
        const int added = referenceHeight();
        // Taken before the new minimum, which may already stretch the dialog.
        const int target = height() + added;
        setMinimumHeight(minimumHeight() + added);
        resize(width(), target);
        layoutControls();
    }
    setCaption(m_lblReference, QStringLiteral("Reference Text From %1").arg(name));
    setBoxText(*m_txtReference, text.value_or(QString()));
}

void TextChange::clearReference()
{
    if (!hasReference())
        return;
    // Read before hiding, for the same reason.
    const int removed = referenceHeight();
    const int target = height() - removed;
    m_lblReference->hide();
    m_txtReference->hide();
    m_txtReference->clear();
    // The minimum drops first, or it would hold the dialog at its taller size.
    setMinimumHeight(minimumHeight() - removed);
    resize(width(), target);
    layoutControls();
}

int TextChange::referenceHeight() const
{
    return hasReference() ? pixelRect({ 0, 0, 0, kReferenceHeight }).height() : 0;
}

void TextChange::placeReference(int moveY, int growX, int growY)
{
    // Below the current text, where the entry line starts without a reference.
    const QRect label = pixelRect(kReferenceLabel);
    const QRect box = pixelRect(kReferenceBox);
    m_lblReference->setGeometry(label.x(), label.y() + moveY, label.width() + growX, label.height());
    m_txtReference->setGeometry(box.x(), box.y() + moveY, box.width() + growX, box.height() + growY);
}

bool TextChange::hasReference() const
{
    // isHidden() rather than isVisible(): the answer stays true while the dialog itself is off
    // screen.
    return m_txtReference && !m_txtReference->isHidden();
}

QString TextChange::referenceText() const
{
    return hasReference() ? textFromBox(*m_txtReference) : QString();
}

} // namespace orva
