#include "textboxtext.h"
#include "textchange.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace orva {

namespace {

// Below the current text, the same width and height as the other boxes.
constexpr QRect kReferenceLabel { 60, 4905, 5745, 300 };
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
    if (!hasReference()) {
        resize(width(), height() + pixelRect({ 0, 0, 0, kReferenceHeight }).height());
        m_lblReference->show();
        m_txtReference->show();
        setTabOrder(m_cmdClose, m_txtReference);
    }
    setCaption(m_lblReference, QStringLiteral("Reference Text From %1").arg(name));
    setBoxText(*m_txtReference, text.value_or(QString()));
}

void TextChange::clearReference()
{
    if (!hasReference())
        return;
    m_lblReference->hide();
    m_txtReference->hide();
    m_txtReference->clear();
    resize(width(), height() - pixelRect({ 0, 0, 0, kReferenceHeight }).height());
}

bool TextChange::hasReference() const
{
    return m_txtReference && !m_txtReference->isHidden();
}

QString TextChange::referenceText() const
{
    return hasReference() ? textFromBox(*m_txtReference) : QString();
}

} // namespace orva
