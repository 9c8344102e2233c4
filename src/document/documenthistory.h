#pragma once

#include "language/languagerecord.h"

#include <QObject>
#include <QString>

class QUndoStack;

namespace orva {

class LanguageDocument;
struct EntryState;

// The undo history of a document's texts and notes. Every text the document takes
// through setText becomes one step ("Edit Messages 29"), whoever wrote it;
// a group of changes made between beginGroup and endGroup is one step. The
// state at the load or the last save is the clean one: stepping back to it
// clears the document's unsaved-changes state, and a load empties the history.
//
// A step keeps what an entry meant, not only the string it showed: an entry
// that held the file's own text goes back to that text as read in the code
// page of now, so that undoing after a change of code page restores the
// file, not a reading of it in a page no longer used.
class DocumentHistory : public QObject {
    Q_OBJECT

public:
    explicit DocumentHistory(LanguageDocument &document, QObject *parent = nullptr);
    ~DocumentHistory() override;

    QUndoStack &stack() const { return *m_stack; }

    // Changes made in between undo and redo together, under the given name.
    void beginGroup(const QString &name);
    void endGroup();

    // The step's name for a change of one entry: "Edit Messages 29".
    static QString editName(Section section, int index);
    // The step's name for a change of an entry's notes alone (its state,
    // note or dismissed findings): "Notes of Messages 29".
    static QString notesName(Section section, int index);

Q_SIGNALS:
    // An undo or redo changed these entries, in the order it changed them.
    void stepApplied(const QList<orva::EntryRef> &entries);

private:
    void textReplaced(Section section, int index, const EntryState &before, const EntryState &after);
    void applied(const EntryRef &entry);

    LanguageDocument &m_document;
    QUndoStack *m_stack;
    // Set while a step writes its texts back, so that those are no new steps.
    bool m_applying = false;
    QList<EntryRef> m_appliedEntries;

    friend class EntryTextCommand;
};

} // namespace orva
