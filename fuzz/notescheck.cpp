// The notes file's reader under the fuzzer. See fuzztarget.h.

#include "fuzztarget.h"

#include "language/entrynotes.h"

namespace orva::fuzz {

namespace {

// Notes that take every way of the writer: each state, a note with line
// breaks and characters outside Latin-1, dismissals, the English translated
// against, a merge's conflict, the text last reviewed and what a text was
// adapted from.
LanguageNotes seedNotes()
{
    LanguageNotes notes;
    EntryNotes full;
    full.state = ReviewState::NeedsReview;
    full.note = QStringLiteral("Ask the team: \"Auftrag\" or \"Bestellung\"?\r\nСм. глоссарий");
    full.dismissed = { { QStringLiteral("ending"), QStringLiteral("German needs no colon"), QStringLiteral("&Datei"),
        QStringLiteral("&File:") } };
    full.translatedAgainst = QStringLiteral("&File:");
    full.conflict = ConflictTexts { QStringLiteral("&Datei"), QStringLiteral("D&atei") };
    full.reviewedText = QStringLiteral("Datei");
    full.adaptedFrom = AdaptedText { QStringLiteral("File"), QStringLiteral("Datei") };
    notes.setEntry({ Section::Main, 0 }, full);
    EntryNotes same;
    same.state = ReviewState::SameAsEnglish;
    notes.setEntry({ Section::Common, 3 }, same);
    EntryNotes reviewed;
    reviewed.state = ReviewState::Reviewed;
    reviewed.reviewedText = QString();
    notes.setEntry({ Section::Messages, 29 }, reviewed);
    return notes;
}

QList<SeedInput> notesSeeds()
{
    return {
        { QStringLiteral("written"), notesFileBytes(seedNotes()) },
        // What a later release or a hand may write: members this one does
        // not know, another order, no optional members at all.
        { QStringLiteral("foreign"),
            QByteArray("{\"entries\":[{\"index\":2,\"section\":\"Invoice\",\"colour\":\"red\",\"note\":\"x\"}],"
                       "\"format\":1,\"kind\":\"orvatext-notes\",\"writtenBy\":\"a later release\"}") },
        { QStringLiteral("wrong kind"), QByteArray("{\"kind\":\"something-else\",\"format\":1,\"entries\":[]}") },
        { QStringLiteral("later format"), QByteArray("{\"kind\":\"orvatext-notes\",\"format\":2,\"entries\":[]}") },
    };
}

// A refused file says why; notes read are entries that exist in some
// record (a section and an index from 0) with something to keep, and they
// are written and read back the same, by the file's bytes and by the
// recovery data's object, the written bytes being the same each time.
QString checkNotes(QByteArrayView input)
{
    QString problem;
    const std::optional<LanguageNotes> notes = parseNotes(input.toByteArray(), &problem);
    if (!notes)
        return problem.isEmpty() ? QStringLiteral("a refusal without a reason") : QString();
    for (const EntryRef &entry : notes->entries()) {
        if (entry.index < 0)
            return QStringLiteral("notes read for index %1").arg(entry.index);
        if (notes->entry(entry).isEmpty())
            return QStringLiteral("an entry read with nothing to keep");
    }
    const QByteArray written = notesFileBytes(*notes);
    QString again;
    const std::optional<LanguageNotes> back = parseNotes(written, &again);
    if (!back)
        return QStringLiteral("written notes do not read back: %1").arg(again);
    if (*back != *notes)
        return QStringLiteral("written notes read back otherwise");
    if (notesFileBytes(*back) != written)
        return QStringLiteral("notes written twice differ");
    const std::optional<LanguageNotes> fromObject = notesFromObject(notesObject(*notes), &again);
    if (!fromObject || *fromObject != *notes)
        return QStringLiteral("the recovery data's notes read back otherwise: %1").arg(again);
    // A change of each text keeps only what holds for the new text: the
    // dismissals made for it, no mark of "the same as the English", no
    // conflict, and the English it is translated against from now on.
    const QString english = QStringLiteral("&File:");
    for (const EntryRef &entry : notes->entries()) {
        const EntryNotes kept = notes->entry(entry);
        const QString text = kept.note;
        const EntryNotes after = notesAfterTextChange(kept, text, english, true, kept.reviewedText);
        for (const DismissedFinding &finding : after.dismissed) {
            if (finding.text != text)
                return QStringLiteral("a dismissal for another text outlasted a change of the text");
        }
        if (after.state == ReviewState::SameAsEnglish || after.conflict)
            return QStringLiteral("a change of the text kept a mark it ends");
        if (after.translatedAgainst != english)
            return QStringLiteral("a change of the text did not record its English");
    }
    return {};
}

void prepareNotes() { }

} // namespace

const FuzzTarget &notesTarget()
{
    static const FuzzTarget target { "notes", notesSeeds, prepareNotes, checkNotes };
    return target;
}

} // namespace orva::fuzz
