#pragma once

#include "editsession.h"
#include "language/languagerecord.h"

#include <QObject>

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

Q_SIGNALS:
    void workingEntryChanged(std::optional<orva::EntryRef> entry);

private:
    void update();

    LanguageDocument &m_document;
    EditSession *m_session;
    std::optional<EntryRef> m_cell;
    std::optional<EntryRef> m_working;
};

} // namespace orva
