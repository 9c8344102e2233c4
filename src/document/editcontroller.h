#pragma once

#include "editsession.h"
#include "language/entrynotes.h"
#include "language/languagerecord.h"

#include <QObject>

#include <functional>
#include <optional>

namespace orva {

class LanguageDocument;

// Knows the entry the translator works on: the entry of the text open for
// editing while there is one, else the grid's current cell. Whatever shows
// "the current entry" beside the texts (the Languages panel, the
// suggestions) shows this one, and whatever acts on the current entry acts on
// this one, so that a panel never hands the open text another entry's words.
//
// Only the translator's moves change it: the grid's cell as they move it,
// opening and closing a text.
class EditController : public QObject {
    Q_OBJECT

public:
    explicit EditController(LanguageDocument &document, QObject *parent = nullptr);

    // The editing of the open text.
    EditSession &session() const { return *m_session; }

    // The grid's current cell as the translator moved it; nullopt for a cell
    // that is no entry.
    void setCurrentCell(std::optional<EntryRef> cell);
    const std::optional<EntryRef> &currentCell() const { return m_cell; }

    // The entry being worked on: the open text's, else the current cell's.
    std::optional<EntryRef> workingEntry() const;

    // What the translator keeps about the entry being worked on, beside its
    // text (entrynotes.h): read from the document each time, changed there,
    // one step of the history each. Without an entry worked on there are no
    // notes and nothing changes; each change returns whether it did.
    EntryNotes workingNotes() const;
    bool setNeedsReview(bool needsReview);
    bool setNote(const QString &note);
    // Dismisses the finding of check for text, the text the translator has
    // before them (typed, perhaps not in the document yet): it holds while
    // the entry's text and English stay as they are now.
    bool dismissFinding(const QString &check, const QString &reason, const QString &text);
    // Whether the finding of check is dismissed for text.
    bool isDismissed(const QString &check, const QString &text) const;
    // Marks the entry worked on reviewed with its text in the document, as
    // translated against today's English (reviewchanges.h).
    bool markReviewed();

    // The translator moves to the entry from elsewhere than the grid (a
    // window stepping through entries): the cell becomes it, and the grid
    // hears of it through cellMoveRequested to show it. An entry the
    // document lacks is no move.
    void moveTo(EntryRef entry);

Q_SIGNALS:
    void workingEntryChanged(std::optional<orva::EntryRef> entry);
    // The notes of the entry being worked on changed, or another entry is
    // worked on.
    void workingNotesChanged();
    // moveTo() made the entry the cell: whatever shows the cell shows it.
    void cellMoveRequested(orva::EntryRef entry);

private:
    void update();
    bool changeWorkingNotes(const std::function<void(EntryNotes &notes)> &change);

    LanguageDocument &m_document;
    EditSession *m_session;
    std::optional<EntryRef> m_cell;
    std::optional<EntryRef> m_working;
};

} // namespace orva
