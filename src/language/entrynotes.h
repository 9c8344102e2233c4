#pragma once

#include "languagerecord.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace orva {

struct BackupPolicy;

// What the translator keeps about an entry beside its text, which a language
// file cannot hold: kept in the notes file beside the language file
// (de.lng.notes), read by the editor and lngtool alike.

// Where the translator stands with an entry's text.
enum class ReviewState {
    None,
    NeedsReview, // to be looked at again
    Reviewed, // looked at and found right
    SameAsEnglish, // the standard English is the translation, on purpose ("OK", "Name")
};

// A finding of a check that the translator says is wrong for this text,
// with the text and the English it was dismissed for: it holds only while
// both are as they were.
struct DismissedFinding {
    QString check; // the check's name, as lngtool names it ("ending")
    QString reason;
    QString text;
    QString english;
    bool operator==(const DismissedFinding &) const = default;
};

// Both texts of an entry that two versions changed each their own way, left
// by a merge that kept mine's until the translator decides.
struct ConflictTexts {
    QString mine;
    QString theirs;
    bool operator==(const ConflictTexts &) const = default;
};

// What a text was adapted from when the English changed under it: the
// English it had been translated against and the text then.
struct AdaptedText {
    QString english;
    QString text;
    bool operator==(const AdaptedText &) const = default;
};

struct EntryNotes {
    ReviewState state = ReviewState::None;
    QString note;
    QList<DismissedFinding> dismissed;
    // The standard English when the text last changed.
    std::optional<QString> translatedAgainst;
    std::optional<ConflictTexts> conflict;
    // The text as it was when the translator last marked it reviewed.
    std::optional<QString> reviewedText;
    // The English and the text before the last change of the text that was
    // made against other English than that of then.
    std::optional<AdaptedText> adaptedFrom;

    // Nothing to keep: the entry is not in the notes file.
    bool isEmpty() const
    {
        return state == ReviewState::None && note.isEmpty() && dismissed.isEmpty() && !translatedAgainst && !conflict
            && !reviewedText && !adaptedFrom;
    }
    bool operator==(const EntryNotes &) const = default;
};

// The notes of every entry that has any, in record order.
class LanguageNotes {
public:
    bool isEmpty() const { return m_entries.isEmpty(); }
    qsizetype size() const { return m_entries.size(); }
    // The entry's notes; empty ones for an entry that has none.
    EntryNotes entry(EntryRef entry) const;
    // Empty notes take the entry out.
    void setEntry(EntryRef entry, const EntryNotes &notes);
    // The entries that have notes, in record order.
    QList<EntryRef> entries() const;
    bool operator==(const LanguageNotes &) const = default;

private:
    static quint64 keyOf(EntryRef entry) { return quint64(entry.section) << 32 | quint32(entry.index); }
    QMap<quint64, EntryNotes> m_entries;
};

// The notes file of a language file: its name with ".notes" added.
QString notesPathFor(const QString &languagePath);

// The notes as the notes file holds them: UTF-8 JSON, one object per entry
// (see help/orvatext.html, "The notes file").
QByteArray notesFileBytes(const LanguageNotes &notes);
// The same as a JSON object, for the recovery data.
QJsonObject notesObject(const LanguageNotes &notes);
// nullopt with the reason in problem for what is no notes data.
std::optional<LanguageNotes> notesFromObject(const QJsonObject &object, QString *problem = nullptr);
std::optional<LanguageNotes> parseNotes(const QByteArray &bytes, QString *problem = nullptr);

// A notes file is small: one entry per text at most. Anything larger is no
// notes file and is not read.
inline constexpr qint64 kLargestNotesFile = qint64(64) << 20;

// What reading the notes file beside a language file found.
struct NotesFileRead {
    QString path;
    bool exists = false;
    LanguageNotes notes;
    // Why the file is not used: it does not read, or names entries the
    // record lacks. Such a file is left as it is.
    QString problem;
};
// Reads the notes file of the language file. With a record, every entry
// named must be one of it. A missing file is no problem and no notes.
NotesFileRead readNotesFile(const QString &languagePath, const LanguageRecord *record = nullptr);
// The same for a notes file of any name (a backup of one).
NotesFileRead readNotesFileAt(const QString &notesPath, const LanguageRecord *record = nullptr);

// Writes the notes beside the language file by the safe write, its earlier
// version kept as the policy says; with no notes to keep, an earlier notes
// file is kept as a backup and removed. A failure is a LanguageError and
// leaves the earlier notes file as it was.
void writeNotesFile(const QString &languagePath, const LanguageNotes &notes, const BackupPolicy *backup = nullptr);

// Whether the finding of check is dismissed for the text with that English.
bool isDismissed(const EntryNotes &notes, QStringView check, const QString &text, const QString &english);

// How many entries are marked as needing review.
int needsReviewCount(const LanguageNotes &notes);
// How many entries a merge left in conflict.
int conflictCount(const LanguageNotes &notes);

// The names the notes file gives the states; empty for None.
QString reviewStateName(ReviewState state);
std::optional<ReviewState> reviewStateNamed(const QString &name);

// The notes after the entry's text changed to text, the standard English
// being english: the state and the note stay, a mark of "the same as the
// English" ends, a merge's conflict is settled by the new text,
// dismissals made for another text end, and an entry with
// notes left is translated against english from now on (one without stays
// out of the notes file: a plain edit makes none). Where the file keeps
// notes (fileKeepsNotes: its notes are not empty), every text changed is
// translated against english from now on; and a text that was translated
// against other English than english keeps what it was adapted from, that
// English and the text before.
EntryNotes notesAfterTextChange(EntryNotes notes, const QString &text, const std::optional<QString> &english,
    bool fileKeepsNotes = false, const std::optional<QString> &before = std::nullopt);

} // namespace orva
