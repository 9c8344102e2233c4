#pragma once

#include "checks/checks.h"
#include "checks/glossary.h"
#include "language/codepage.h"
#include "language/entrynotes.h"
#include "language/languagerecord.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace orva {

class SpellChecker;

// The name of the spelling findings of check --spelling.
inline constexpr QLatin1StringView kCheckSpelling("spelling");

struct CheckReport {
    // What loading the file would do to a section's size.
    struct SizeFinding {
        Section section;
        QString message; // "Messages: 50 entries where the editor has 56; ..."
    };
    QList<SizeFinding> sizes;
    // The checks of every entry against its standard text.
    RecordChecks checks;
    // Per section, how many entries still read exactly as the standard text.
    QString summary;
    // Findings left out because the notes file dismisses them for the text
    // and English as they are.
    int dismissed = 0;

    // Whether there is anything to fix: an untranslated text is not.
    bool hasProblems() const { return !sizes.isEmpty() || checks.warnings > 0; }
};

// Compares a record read from a file with the standard record: the checks of
// every entry, and sections whose size the upgrade on loading would change.
// With notes, an entry marked as the same as the English counts as translated.
CheckReport checkRecord(const LanguageRecord &record, const LanguageRecord &standard, const CodePage &codePage,
    const LanguageNotes *notes = nullptr);

// Adds a "spelling" finding for each word of a text that the checker
// rejects, the word named in the message, after the other findings of the
// same entry. Texts still equal to their standard English are not checked.
// Spelling findings are no warnings: they leave hasProblems() as it was.
void addSpellingFindings(
    CheckReport &report, const LanguageRecord &record, const LanguageRecord &standard, SpellChecker &checker);

// Puts findings, in record then index order, among the report's, each after
// the other findings of its entry; the figures are the caller's to count.
void mergeFindings(CheckReport &report, const QList<Finding> &more);

// Adds an "inconsistent" finding for each translated text that says its
// English otherwise than the other entries with the same English
// (checks/consistency.h), after the other findings of the same entry. They
// are warnings, counted in the figures and the exit status.
void addConsistencyFindings(CheckReport &report, const LanguageRecord &record, const LanguageRecord &standard);

// Adds the findings "term" and "forbidden-term" of the glossary for each
// translated text (checks/glossary.h), after the other findings of the same
// entry. They are warnings, counted in the figures and the exit status.
void addGlossaryFindings(CheckReport &report, const LanguageRecord &record, const LanguageRecord &standard,
    const QList<GlossaryTerm> &terms);

// Leaves out the findings the notes dismiss for the entry's text and its
// standard English as they are, counted in dismissed; warnings left out no
// longer count. Run after every other finding is added.
void leaveOutDismissed(
    CheckReport &report, const LanguageRecord &record, const LanguageRecord &standard, const LanguageNotes &notes);

// One line per finding but "untranslated" ("Messages 29: placeholder: ..."),
// a section's size finding before those of its entries, then the summary,
// then "3 dismissed" when findings were dismissed.
QString checkReportText(const CheckReport &report);

// One line of JSON with the keys in this order: {"file": ..., "codepage": ...,
// "entries": ..., "translated": ..., "findings": [{"section": ..., "index": ...,
// "check": ..., "message": ...}, ...]}; untranslated entries are findings too.
// With findings dismissed, "dismissed": N follows "translated".
QByteArray checkReportJson(const CheckReport &report, const QString &file, int codePage);

} // namespace orva
