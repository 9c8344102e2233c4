#pragma once

#include "language/codepage.h"
#include "language/languagerecord.h"
#include "language/translated.h"

#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace orva {

// The names of the default checks, as their findings carry them.
inline constexpr QLatin1StringView kCheckUntranslated("untranslated");
inline constexpr QLatin1StringView kCheckPlaceholder("placeholder");
inline constexpr QLatin1StringView kCheckAccelerator("accelerator");
inline constexpr QLatin1StringView kCheckLineBreaks("linebreaks");
inline constexpr QLatin1StringView kCheckSpaces("spaces");
inline constexpr QLatin1StringView kCheckEnding("ending");
inline constexpr QLatin1StringView kCheckCodePage("codepage");
inline constexpr QLatin1StringView kCheckEmpty("empty");
// Not a check of the text: a conflict a merge left in the notes file, a
// warning until one text is chosen.
inline constexpr QLatin1StringView kCheckMergeConflict("merge-conflict");
// Not a check of the text either: the standard English is not the English
// the notes file says the text was translated against.
inline constexpr QLatin1StringView kCheckEnglishChanged("english-changed");

// What a check looks at: a text, the standard English text of the same entry
// and the code page the language file is written in.
struct CheckInput {
    QStringView text;
    QStringView standardText;
    const CodePage &codePage;
    // The entry's review state in its notes file: "untranslated" holds back
    // for a text marked as the same as the English.
    ReviewState state = ReviewState::None;
};

// One named check. find() says in a few words what is wrong with the text,
// or returns a null string when nothing is.
struct Check {
    QString name;
    // A warning asks the translator to look again; "untranslated" is counted
    // and shown but is no warning, since every text starts out that way.
    bool warning = true;
    // An empty text holds none of the conventions the other checks compare,
    // so it gets the one finding "empty" rather than one per convention.
    bool checksEmptyText = false;
    std::function<QString(const CheckInput &)> find;
};

// untranslated, placeholder, accelerator, linebreaks, spaces, ending,
// codepage, empty: the order in which an entry's findings are listed.
const QList<Check> &defaultChecks();

// What one check found wrong with one text.
struct TextFinding {
    QString check;
    QString message;
    bool warning = true;
    bool operator==(const TextFinding &) const = default;
};

// A finding in a record: the entry, the check that found it and what it found.
struct Finding {
    EntryRef entry;
    QString check;
    QString message;
    bool warning = true;
    bool operator==(const Finding &) const = default;
};

// What the placeholder and linebreaks checks count in a text: its "!*!" and
// its line breaks ("\r\n"), occurrences that do not overlap.
int placeholderCount(QStringView text);
int lineBreakCount(QStringView text);

// The finding of an entry a merge left in conflict, with both texts.
TextFinding mergeConflictFinding(const ConflictTexts &conflict);
// The finding of an entry whose English changed since its text was
// translated, naming the English then; none while they are the same, or
// where the notes do not say.
std::optional<TextFinding> englishChangedFinding(const EntryNotes &notes, QStringView english);
// What an entry's notes find of themselves, in the order every list of
// findings gives them after the checks': the conflict a merge left, then a
// change of the English (where the entry has standard English).
QList<TextFinding> notesFindings(const EntryNotes &notes, const std::optional<QString> &english);

bool hasWarning(const QList<TextFinding> &findings);
bool isUntranslated(const QList<TextFinding> &findings);

// The checks of a whole record, with the figures of the translator's overview.
struct RecordChecks {
    // Record order, then index order, then the order of the checks.
    QList<Finding> findings;
    // The entries to translate (isToTranslate): 576 for a file of the
    // editor's release.
    int entries = 0;
    // Entries with the finding "untranslated"; every other entry to
    // translate is translated.
    int untranslated = 0;
    // Findings that are warnings.
    int warnings = 0;

    int translated() const { return entries - untranslated; }
};

// Runs a set of checks for one code page. Checking one text is cheap enough
// for every keystroke; checking the standard record takes well under a
// millisecond.
class TextChecker {
public:
    explicit TextChecker(const CodePage &codePage, QList<Check> checks = defaultChecks());

    const CodePage &codePage() const { return m_codePage; }
    const QList<Check> &checks() const { return m_checks; }

    // The findings for a text against its standard text, in the order of the checks.
    QList<TextFinding> checkText(
        QStringView text, QStringView standardText, ReviewState state = ReviewState::None) const;
    // The findings for a text of an entry; none where the entry has no
    // standard text.
    QList<TextFinding> checkEntry(
        const LanguageRecord &standard, EntryRef entry, QStringView text, ReviewState state = ReviewState::None) const;
    // Every entry of the record against the standard record, with the
    // review states of the notes when given, and after an entry's findings
    // the conflict a merge left in them (mergeConflictFinding) and
    // english-changed where its notes say so (englishChangedFinding), as the
    // editor lists them.
    RecordChecks checkRecord(
        const LanguageRecord &record, const LanguageRecord &standard, const LanguageNotes *notes = nullptr) const;

private:
    CodePage m_codePage;
    QList<Check> m_checks;
};

} // namespace orva
