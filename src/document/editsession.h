#pragma once

#include "languagedocument.h"

#include <QObject>
#include <QString>

#include <functional>

namespace orva {

// One entry opened for editing: which entry, the text the editing started
// from, and whether the person has changed it since. The text being typed
// lives in the edit dialog; the session reads it through the source the
// dialog gives it.
//
// Whatever changes the entry underneath while it is open (undo, redo,
// Replace, a reading in another code page, a restore) is heard here: an
// untouched text follows the entry, so that closing it writes nothing old
// back; a touched one stays as typed and the session says that the entry
// was changed meanwhile. Close writes only a text the person changed, as
// one step of the history.
class EditSession : public QObject {
    Q_OBJECT

public:
    explicit EditSession(LanguageDocument &document, QObject *parent = nullptr);

    // Where the text being typed is read from; without a source the text
    // is taken as untouched.
    void setTypedTextSource(std::function<QString()> source) { m_typed = std::move(source); }
    // The dialog tells of each change of its text (a key, a paste, a
    // suggestion put in), so that what keeps or shows unsaved changes hears
    // of the typing without reading the text itself.
    void textTyped();

    // Starts editing the entry from the text shown for it.
    void open(const DocumentEntry &entry, const QString &text);
    // Stops editing without writing anything.
    void end();

    bool isOpen() const { return m_open; }
    const DocumentEntry &entry() const { return m_entry; }
    // Whether the text typed differs from the text editing started from.
    bool isTouched() const;
    bool isTouched(const QString &typed) const { return m_open && typed != m_start; }
    // The text being typed now; empty without a source.
    QString typedText() const { return m_typed ? m_typed() : QString(); }
    // Whether the entry changed underneath while the person had typed.
    bool wasChangedMeanwhile() const { return m_changedMeanwhile; }

    // Ends the editing and writes the text if the person changed it and the
    // entry still belongs to the file open. Returns whether it was handed to
    // the writer.
    bool close(const QString &typed);

Q_SIGNALS:
    // The entry's text changed underneath an untouched editing: it is the
    // text to show now.
    void textFollowed(const QString &text);
    // The entry's text changed underneath while the person had typed; the
    // typed text stays.
    void changedMeanwhile();
    // Editing ended because its entry is gone (another file was loaded).
    void entryGone();
    // An entry was opened, or the editing ended.
    void openChanged();
    // A touched text changed, or the text became touched or untouched
    // (typed, closed, dropped): a change not in the document yet.
    void typedTextChanged();

private:
    void entryChanged(Section section, int index);
    void reread();
    void follow();
    // Ends the editing without telling of it; whether it was open.
    bool reset();
    // Tells of a change of the typed text when it is or was touched.
    void typingChanged();

    LanguageDocument &m_document;
    std::function<QString()> m_typed;
    bool m_open = false;
    DocumentEntry m_entry;
    QString m_start;
    bool m_changedMeanwhile = false;
    bool m_closing = false;
    // Whether the text was touched when last told.
    bool m_touched = false;
};

} // namespace orva
