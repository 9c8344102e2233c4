/*
 * Cell moves, loads and the session's opening or closing all lead to update(), which works out the
 * entry afresh and signals only when it differs from m_working.
 */
#include "editcontroller.h"

#include "languagedocument.h"

namespace orva {

EditController::EditController(LanguageDocument &document, QObject *parent)
    : QObject(parent)
    , m_document(document)
    , m_session(new EditSession(document, this))
{
    connect(m_session, &EditSession::openChanged, this, &EditController::update);
    // A load may leave the cell where it was, on an entry of another file.
    connect(&document, &LanguageDocument::loaded, this, [this] {
        // An EntryRef carries no generation, so the same section and index in the new file would
        // compare equal and go unannounced.
        m_working.reset();
        update();
    });
}

void EditController::setCurrentCell(std::optional<EntryRef> cell)
{
    m_cell = cell;
    update();
}

std::optional<EntryRef> EditController::workingEntry() const
{
    if (m_session->isOpen() && m_document.isCurrent(m_session->entry()))
        return m_session->entry().ref();
    // setCurrentCell() stores the cell unchecked, and a load may have fewer entries.
    if (m_cell && m_document.hasEntry(m_cell->section, m_cell->index))
        return m_cell;
    return std::nullopt;
}

void EditController::update()
{
    const std::optional<EntryRef> working = workingEntry();
    if (working == m_working)
        return;
    // Stored before the signal, so a slot that re-enters update() finds nothing new.
    m_working = working;
    Q_EMIT workingEntryChanged(working);
}

} // namespace orva
