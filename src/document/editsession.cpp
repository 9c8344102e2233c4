#include "editsession.h"

#include <utility>

namespace orva {

EditSession::EditSession(LanguageDocument &document, QObject *parent)
    : QObject(parent)
    , m_document(document)
{
    connect(&document, &LanguageDocument::entryChanged, this, &EditSession::entryChanged);
    connect(&document, &LanguageDocument::textsReread, this, &EditSession::reread);
    connect(&document, &LanguageDocument::loaded, this, [this] {
        if (!m_open)
            return;
        end();
        Q_EMIT entryGone();
    });
}

void EditSession::open(const DocumentEntry &entry, const QString &text)
{
    m_entry = entry;
    m_start = text;
    m_open = true;
    m_changedMeanwhile = false;
    Q_EMIT openChanged();
    typingChanged();
}

void EditSession::end()
{
    if (reset())
        Q_EMIT openChanged();
    typingChanged();
}

bool EditSession::reset()
{
    const bool wasOpen = std::exchange(m_open, false);
    m_changedMeanwhile = false;
    m_start.clear();
    return wasOpen;
}

void EditSession::textTyped()
{
    typingChanged();
}

void EditSession::typingChanged()
{
    const bool touched = isTouched();
    if (!touched && !m_touched)
        return;
    m_touched = touched;
    Q_EMIT typedTextChanged();
}

bool EditSession::isTouched() const
{
    return m_open && m_typed && isTouched(m_typed());
}

bool EditSession::close(const QString &typed)
{
    // A text meant for a file loaded earlier never lands in another one.
    const bool write = isTouched(typed) && m_entry.generation == m_document.generation();
    const DocumentEntry entry = m_entry;
    if (reset())
        Q_EMIT openChanged();
    if (write) {
        m_closing = true;
        if (m_document.isCurrent(entry))
            m_document.setText(entry.section, entry.index, typed);
        m_closing = false;
    }
    // Told once the text is in the document: in between, the typed text
    // would seem gone with the document still without it.
    typingChanged();
    return write;
}

void EditSession::entryChanged(Section section, int index)
{
    if (!m_open || m_closing || m_entry.section != section || m_entry.index != index)
        return;
    follow();
}

void EditSession::reread()
{
    if (m_open && m_document.isCurrent(m_entry) && m_document.text(m_entry.section, m_entry.index) != m_start)
        follow();
}

void EditSession::follow()
{
    const QString now = m_document.text(m_entry.section, m_entry.index);
    if (isTouched()) {
        // The typed text stays; Close writes it over the change.
        m_start = now;
        m_changedMeanwhile = true;
        Q_EMIT changedMeanwhile();
        // The change may have made the entry what was typed.
        typingChanged();
        return;
    }
    m_start = now;
    Q_EMIT textFollowed(now);
}

} // namespace orva
