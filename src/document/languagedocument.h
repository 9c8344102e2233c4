#pragma once

#include "diskchange.h"
#include "language/codepage.h"
#include "language/entrynotes.h"
#include "language/languageerror.h"
#include "language/languagerecord.h"
#include "language/merge.h"
#include "language/progress.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>

namespace orva {

struct BackupPolicy;

// One entry of one loaded file. Whatever holds on to an entry across user
// actions (the edit dialog, a search position) holds this and asks the
// document whether it is still current before writing.
struct DocumentEntry {
    quint64 generation = 0;
    Section section = Section::Common;
    int index = 0;

    EntryRef ref() const { return { section, index }; }
    bool operator==(const DocumentEntry &) const = default;
};

// A text as the undo history keeps it: either a text that was typed (or
// replaced), which means the same in every code page, or the file's own
// text of the entry, which reads anew in each code page; with the entry's
// notes, which a change of the text changes too.
struct EntryState {
    QString text;
    bool fileOwn = false;
    EntryNotes notes;
};

// One change of notes in a batch.
struct NotesEdit {
    EntryRef entry;
    EntryNotes notes;
};

// One change of a batch: the entry and the text it is to hold.
struct TextEdit {
    EntryRef entry;
    QString text;
};

// The texts were saved, their notes file could not be written.
class NotesNotSaved : public LanguageError {
public:
    explicit NotesNotSaved(const LanguageError &error)
        : LanguageError(error)
    {
    }
};

// The language file being edited: its texts as loaded (read, merged and
// restamped as a load does) and as edited since, with where it came from.
// Every change of a text goes through setText(), so that whatever shows or
// follows the texts hears of each one.
class LanguageDocument : public QObject {
    Q_OBJECT

public:
    explicit LanguageDocument(QObject *parent = nullptr);

    // Reads the file in the code page, brings it up to date and makes it the
    // document. A file that cannot be read, or that the merge refuses, is a
    // LanguageError and leaves the document as it was; so does a load that
    // the progress stops (OperationCancelled).
    UpgradeResult load(const QString &path, const CodePage &codePage, Progress *progress = nullptr);
    // Makes a record that is already up to date the document, as a load would.
    void setLoaded(LanguageRecord record, const QString &path, const CodePage &codePage, QByteArray originalBytes = {},
        NotesFileRead notes = {});
    // Reads the file's original bytes again in another code page, merged as
    // the load merged them: entries not edited since the load take the new
    // reading, edited ones keep the text typed. Texts saved since the load
    // that the new page writes as other bytes leave the document modified. Entries stay the same
    // entries (the generation does not change) and views hear of it through
    // loaded(). Returns how many texts read differently; false before a load
    // or without original bytes, when only the code page changes.
    bool reread(const CodePage &codePage, int *changedTexts = nullptr);

    bool isLoaded() const { return m_loaded; }
    // Changes on every load, never goes back.
    quint64 generation() const { return m_generation; }
    const QString &path() const { return m_path; }
    // Where the texts were last saved to: the file the document now stands for.
    void setPath(const QString &path) { m_path = path; }
    // The code page the texts are read and written in: the one the file was
    // read with, or the one set before any load (the locale's by default).
    // Never nullopt; optional for the callers that test it.
    const std::optional<CodePage> &codePage() const { return m_codePage; }
    // Sets the page without reading the texts again: before a load, or for
    // a document whose texts are to be written in another page as they are.
    // Whatever follows the page hears of it through codePageChanged().
    void setCodePage(const CodePage &codePage);
    // The file as it was on disk when loaded, before the merge.
    const QByteArray &originalBytes() const { return m_originalBytes; }

    // The texts as they stand now, and as the load left them.
    const LanguageRecord &texts() const { return m_texts; }
    const LanguageRecord &loadedTexts() const { return m_loadedTexts; }
    // As the file on disk holds them: as loaded, or as last saved.
    const LanguageRecord &savedTexts() const { return m_savedTexts; }

    bool hasEntry(Section section, int index) const;
    // An index outside the section is a LanguageError, as in the record.
    QString text(Section section, int index) const { return m_texts.entry(section, index); }
    // Returns whether the text changed; writing the same text is no change.
    // A text equal to the file's own text of the entry becomes that text
    // again, as if never edited.
    bool setText(Section section, int index, const QString &text);
    // Puts back a state the history kept: a typed text as it was typed, the
    // file's own text as read in the code page of now.
    bool setState(Section section, int index, const EntryState &state);
    // Many changes as one step of the history, named as given ("Replace
    // All"). Changes that leave their text as it is, and entries the
    // document lacks, are dropped first; when none is left nothing happens:
    // no step, no unsaved changes, nothing for recovery. Returns the entries
    // that changed, in the order given.
    QList<EntryRef> applyBatch(const QString &name, const QList<TextEdit> &edits);
    // The same with changes of notes, made after the texts' (which a text
    // change's own change of notes does not outlast).
    QList<EntryRef> applyBatch(const QString &name, const QList<TextEdit> &edits, const QList<NotesEdit> &notesEdits);
    EntryState state(Section section, int index) const;
    bool isChangedSinceLoad(Section section, int index) const;

    // What the translator keeps beside the texts (entrynotes.h): read from
    // the notes file with the load, written beside the file with each save.
    // A change of a text keeps its state and note, ends a mark of "the same
    // as the English" and the dismissals made for the old text, and, for an
    // entry with notes, or any entry once the file keeps notes
    // (keepsNotes()), records the standard English it is translated against
    // now, and what it was adapted from when that English was another.
    const LanguageNotes &notes() const { return m_notes; }
    // As the notes file on disk holds them (as loaded, or as last saved).
    const LanguageNotes &savedNotes() const { return m_savedNotes; }
    EntryNotes entryNotes(Section section, int index) const { return m_notes.entry({ section, index }); }
    // Whether the file keeps notes: it has a notes file (as loaded or last
    // saved) and its notes are not empty.
    bool keepsNotes() const;
    // A change of notes alone: one step of the history, unsaved changes.
    // Returns whether the notes changed; entries the document lacks are none.
    bool setEntryNotes(Section section, int index, const EntryNotes &notes);
    // Settles the conflict a merge left on the entry by one of its two
    // texts, mine's or theirs': one step, the text and its notes together
    // (any other text the entry is given settles it as well). Returns
    // whether the entry had a conflict.
    bool resolveConflict(Section section, int index, bool takeTheirs);
    // Why the notes file beside the loaded file is not used: it does not read
    // or does not fit the file. It is left as it is: while it is there as it
    // was, saves neither write over it nor remove it, and notes made
    // meanwhile are not written. Empty when it was read or there was none.
    const QString &notesProblem() const { return m_notesProblem; }
    // Where the notes file of the loaded file is, the one notesProblem() is about.
    QString notesPath() const { return m_path.isEmpty() ? QString() : notesPathFor(m_path); }

    // Against the texts as last saved (or as loaded, before any save): what
    // the file on disk holds, which the recovery data is kept against.
    bool isChangedSinceSave(Section section, int index) const;
    // The texts were written to path: it is the file the document stands
    // for from now on, and the texts as they stand are what it holds.
    void markSaved(const QString &path);
    // Writes the texts to path in the document's code page, characters the
    // page cannot hold as "?", and marks them saved there. The file is
    // replaced only once the new one is whole, its earlier version kept as
    // the backup policy says (none without one). A LanguageError (BackupFailed
    // among them) or OperationCancelled leaves the file and the document as
    // they were.
    // Then the notes go beside it (notesPathFor) by the same safe write and
    // backup, or an earlier notes file is removed when there is nothing to
    // keep. A notes file that cannot be written is a NotesNotSaved: the
    // texts are saved then, and the notes stay unsaved changes.
    void save(const QString &path, const BackupPolicy *backup = nullptr, Progress *progress = nullptr);
    // What the document knows of its file on disk, to tell whether it is
    // still the one the texts were loaded from or saved to.
    struct DiskFile {
        QString path; // absolute
        qint64 size = 0;
        // False while the file is the one loaded, whose bytes the document
        // holds; true once the texts were saved to it.
        bool saved = false;
        qint64 modifiedMs = 0;
        // The code page the file's texts were read or written in.
        int codePage = 0;
        // What the file holds beyond the editor's own sizes: the load left
        // it out, and a save over the file drops it for good.
        EntriesBeyondEditor beyondEditor;
        // The file the path named then, links followed, and where they led.
        FileIdentity identity;
        QString resolvedPath;
        // The SHA-256 of the file as saved; a loaded file's is that of the
        // original bytes.
        QByteArray sha256;
    };
    const DiskFile &diskFile() const { return m_diskFile; }

    // The file on disk was written by another program since the load or the
    // last save: reads it again in the document's code page and brings it up
    // to date as a load does. Entries edited since then keep their texts on
    // top of it, as one step of a new history ("Keep Edits"); the others take
    // the file's. Entries stay the same entries and views hear of it through
    // textsReread(). A file that cannot be read is a LanguageError
    // (OperationCancelled when the progress stops it) and leaves the document
    // as it was.
    struct DiskReread {
        int taken = 0; // texts that read differently from the file now
        int kept = 0; // edits kept on top of it
    };
    DiskReread rereadFromDisk(Progress *progress = nullptr);

    DocumentEntry entry(Section section, int index) const { return { m_generation, section, index }; }
    // Whether the entry belongs to the file loaded now and still exists.
    bool isCurrent(const DocumentEntry &entry) const;

    // Whether a text (or notes) changed since the load or the last save.
    bool isModified() const { return m_modified; }
    void setModified(bool modified);

Q_SIGNALS:
    void entryChanged(orva::Section section, int index);
    // The same change with the texts before and after, for the undo history.
    void textReplaced(orva::Section section, int index, const orva::EntryState &before, const orva::EntryState &after);
    // The notes of an entry changed, its text staying as it was (a change
    // of the text tells of its notes through entryChanged).
    void notesChanged(orva::Section section, int index);
    // A batch of changes starts and ends: what they change between is one
    // step. Announced only for a batch that changes something.
    void batchStarted(const QString &name);
    void batchFinished();
    // A load replaced every text.
    void loaded();
    // The file was read again from disk: no step before leads to its texts.
    void historyEnded();
    // The code page changed: by a load, a reading in another page or
    // setCodePage().
    void codePageChanged();
    // The same file was read again in another code page: texts not edited
    // since the load changed, edited ones and the undo history stay.
    void textsReread();
    void modifiedChanged(bool modified);
    // The texts were saved to the file: recovery data is kept against it now.
    void saved();
    // A save under another name made the document stand for that file;
    // announced before saved().
    void renamed(const QString &from, const QString &to);
    // A reading in another code page made the texts differ from the file as
    // saved (a text saved since the load writes other bytes now): there are
    // changes to save, whatever the undo history says.
    void savedStateLost();

private:
    // The one way an entry's text and notes change.
    void replaceEntry(Section section, int index, const QString &text, const EntryNotes &notes);
    void noteSaved();

    bool m_loaded = false;
    quint64 m_generation = 0;
    QString m_path;
    std::optional<CodePage> m_codePage;
    QByteArray m_originalBytes;
    LanguageRecord m_texts;
    LanguageRecord m_loadedTexts;
    LanguageRecord m_savedTexts;
    DiskFile m_diskFile;
    bool m_modified = false;
    LanguageNotes m_notes;
    LanguageNotes m_savedNotes;
    QString m_notesProblem;
    // The notes file that could not be used, as it was then: saves leave it
    // alone while it is there as it was.
    struct HeldNotesFile {
        QString path; // absolute
        qint64 size = -1;
        qint64 modifiedMs = 0;
    };
    std::optional<HeldNotesFile> m_heldNotes;
    bool holdsNotesFile(const QString &notesPath) const;
};

} // namespace orva
