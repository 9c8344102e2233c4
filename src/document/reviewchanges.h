#pragma once

#include "language/entrynotes.h"
#include "language/languagerecord.h"

#include <QList>
#include <QString>

#include <optional>

namespace orva {

class LanguageDocument;

// Review Changes: which entries the translator has still to look at, and
// what each is looked at against.

// What an entry's text is compared with when it is reviewed.
struct ReviewBase {
    enum class Kind {
        Reviewed, // the text as it was when last marked reviewed
        Loaded, // the text as the file held it when loaded
        OnDisk, // the text as last saved
        Nothing, // nothing to compare with: the text is shown as it is
    };
    Kind kind = Kind::Nothing;
    QString text;
    bool operator==(const ReviewBase &) const = default;
};

// What an entry's texts are: now, as the file held it when loaded, as the
// file on disk holds it (loaded or last saved), with its notes and its
// standard English (none for entries without one).
struct ReviewedEntry {
    QString text;
    QString loadedText;
    QString savedText;
    EntryNotes notes;
    std::optional<QString> english;
};

// Whether the entry is to be reviewed: it is marked as needing review; or
// its text is not the one last marked reviewed; or, never marked reviewed,
// it is translated and its text is not the file's, as loaded or as on disk
// (edits of this session, saved or not, are reviewed before they are left).
bool isToReview(const ReviewedEntry &entry);
// What the entry's text is compared with: the text last reviewed; else the
// text as loaded where it differs, or else as on disk where that differs;
// else nothing.
ReviewBase reviewBase(const ReviewedEntry &entry);

// The document's entry as reviewing sees it.
ReviewedEntry reviewedEntry(const LanguageDocument &document, EntryRef entry);
// The entries to review, in the grid's order (column by column, each from
// the top); Spare, which the grid does not show, has none.
QList<EntryRef> entriesToReview(const LanguageDocument &document);

// The notes of an entry marked reviewed with that text: its state is
// Reviewed, the text is recorded as the one reviewed, and the English as the
// one it was translated against (the translator looked at it against today's).
EntryNotes notesMarkedReviewed(EntryNotes notes, const QString &text, const std::optional<QString> &english);

} // namespace orva
