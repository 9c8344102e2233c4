#pragma once

#include "language/codepage.h"
#include "language/languagerecord.h"
#include "language/translated.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace orva {

// The entries of a language file as translation tools see them: one unit per
// entry that has a standard English text, named by its context
// "Section/index" ("Messages/29", with the section's record field name).

struct ExchangeUnit {
    EntryRef entry;
    QString context;
    QString source; // the standard English text
    QString text; // the file's text
    // What the notes file beside the language file keeps for the entry.
    EntryNotes notes;

    bool isTranslated() const { return orva::isTranslated(text, source, notes.state); }
};

struct ExchangeSet {
    QList<ExchangeUnit> units; // in record order
    // Entries that cannot be units: Spare, entries beyond the catalogue and
    // entries whose standard text is empty.
    int withoutStandardText = 0;
    // Entries left out because the format cannot carry their text.
    QList<EntryRef> notCarried;
};

QString entryContext(const EntryRef &entry);
// The entry a context names, when it is well formed; whether the entry exists
// is for the caller to see.
std::optional<EntryRef> entryFromContext(QStringView context);

// canCarry tells whether the format can hold a text; units whose text or
// standard text it cannot hold are left out and listed. With notes, each
// unit carries its entry's.
ExchangeSet exchangeUnits(const LanguageRecord &file, const LanguageRecord &standard,
    const std::function<bool(QStringView)> &canCarry = {}, const LanguageNotes *notes = nullptr);

// One line each for the text conventions that apply to the unit: the
// placeholder, line breaks, the access key.
QStringList conventionNotes(const ExchangeUnit &unit);

// Line breaks. A language file breaks lines with CR LF; translation tools show
// and store "\n". A text whose line feeds all follow a carriage return maps
// CR LF to LF and keeps any lone CR; a text with a line feed on its own is
// carried unchanged and marked, so that either way it comes back byte for byte.
struct ToolString {
    QString string;
    bool bareLineFeeds = false; // the string is the text unchanged
};
ToolString toToolString(const QString &text);
QString fromToolString(const QString &string, bool bareLineFeeds);

// A translation coming back from a PO or XLIFF file.
struct IncomingTranslation {
    QString where; // "line 12", "unit 3": where the tool file holds it
    QString context;
    QString source; // the standard text the translator saw, line breaks as in the file
    QString target; // the translation; empty means the standard text unless emptied
    bool emptied = false; // empty on purpose
    bool fuzzy = false;
    bool plural = false;
    // The translator's comment (PO "# " lines, an XLIFF note of no tool).
    QString note;
};

struct ImportOptions {
    bool takeFuzzy = false; // --fuzzy
    bool force = false; // --force: findings do not stop the import
};

// A translation that cannot be taken as it is.
struct ImportFinding {
    QString where;
    QString context;
    QString problem;
};

struct ImportOutcome {
    LanguageRecord record; // the file with the translations written in
    QList<ImportFinding> findings; // in the tool file's order
    int taken = 0; // translated texts written into the record (isTranslated)
    int changed = 0; // entries whose text changed
    int fuzzySkipped = 0;
    // What the translations taken say for the notes file: a fuzzy one that
    // changed its text is to be reviewed; a note is the translator's note.
    struct IncomingNotes {
        EntryRef entry;
        bool toReview = false;
        QString note;
    };
    QList<IncomingNotes> notes;
};

// The notes after an import: each entry whose text the import changed as
// a change of its text does (notesAfterTextChange), then marked for review
// or given the note as the translations say. A note equal to the entry's
// but for its line ends leaves it as it is, so that an export imported
// back changes nothing.
LanguageNotes notesAfterImport(const LanguageNotes &notes, const LanguageRecord &before, const ImportOutcome &outcome,
    const LanguageRecord &standard);

// Writes the translations into a copy of the file's record. Unknown and
// repeated contexts, sources that differ from the standard text, translations
// that lose the placeholder, plural messages and characters that the code
// page cannot hold are findings. With force they are taken where that is
// possible (unknown contexts and plurals cannot be; of repeated contexts the
// first counts).
ImportOutcome importTranslations(const LanguageRecord &file, const LanguageRecord &standard,
    const QList<IncomingTranslation> &translations, const CodePage &codePage, const ImportOptions &options);

} // namespace orva
