#include "editcontroller.h"

#include "language/standardtext.h"
#include "language/translated.h"
#include "languagedocument.h"
#include "reviewchanges.h"

#include <algorithm>

namespace orva {

EditController::EditController(LanguageDocument &document, QObject *parent)
    : QObject(parent)
    , m_document(document)
    , m_session(new EditSession(document, this))
{
    connect(m_session, &EditSession::openChanged, this, &EditController::update);
    // A load may leave the cell where it was, on an entry of another file.
    connect(&document, &LanguageDocument::loaded, this, [this] {
        m_working.reset();
        update();
    });
    const auto followNotes = [this](Section section, int index) {
        if (m_working == EntryRef { section, index })
            Q_EMIT workingNotesChanged();
    };
    connect(&document, &LanguageDocument::notesChanged, this, followNotes);
    connect(&document, &LanguageDocument::entryChanged, this, followNotes);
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
    m_working = working;
    Q_EMIT workingEntryChanged(working);
    Q_EMIT workingNotesChanged();
}

EntryNotes EditController::workingNotes() const
{
    const std::optional<EntryRef> entry = workingEntry();
    return entry ? m_document.entryNotes(entry->section, entry->index) : EntryNotes {};
}

bool EditController::changeWorkingNotes(const std::function<void(EntryNotes &notes)> &change)
{
    const std::optional<EntryRef> entry = workingEntry();
    if (!entry)
        return false;
    EntryNotes notes = m_document.entryNotes(entry->section, entry->index);
    change(notes);
    return m_document.setEntryNotes(entry->section, entry->index, notes);
}

bool EditController::setNeedsReview(bool needsReview)
{
    return changeWorkingNotes([needsReview](EntryNotes &notes) {
        if (needsReview)
            notes.state = ReviewState::NeedsReview;
        else if (notes.state == ReviewState::NeedsReview)
            notes.state = ReviewState::None;
    });
}

bool EditController::setNote(const QString &note)
{
    return changeWorkingNotes([&note](EntryNotes &notes) { notes.note = note; });
}

bool EditController::dismissFinding(const QString &check, const QString &reason, const QString &text)
{
    const std::optional<EntryRef> entry = workingEntry();
    if (!entry || check.isEmpty() || isDismissed(check, text))
        return false;
    const QString english = standardTextOf(standardRecord(), *entry).value_or(QString());
    return changeWorkingNotes([&](EntryNotes &notes) {
        notes.dismissed.append({ check, reason.trimmed(), text, english });
    });
}

bool EditController::isDismissed(const QString &check, const QString &text) const
{
    const EntryNotes notes = workingNotes();
    return std::any_of(notes.dismissed.cbegin(), notes.dismissed.cend(),
        [&](const DismissedFinding &finding) { return finding.check == check && finding.text == text; });
}

bool EditController::markReviewed()
{
    const std::optional<EntryRef> entry = workingEntry();
    if (!entry)
        return false;
    const QString text = m_document.text(entry->section, entry->index);
    const std::optional<QString> english = standardTextOf(standardRecord(), *entry);
    return changeWorkingNotes([&](EntryNotes &notes) { notes = notesMarkedReviewed(notes, text, english); });
}

void EditController::moveTo(EntryRef entry)
{
    if (!m_document.hasEntry(entry.section, entry.index))
        return;
    setCurrentCell(entry);
    Q_EMIT cellMoveRequested(entry);
}

} // namespace orva
