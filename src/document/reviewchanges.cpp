#include "reviewchanges.h"

#include "gridorder/gridorder.h"
#include "language/standardtext.h"
#include "language/translated.h"
#include "languagedocument.h"

namespace orva {

namespace {

const LanguageRecord &standard()
{
    static const LanguageRecord record = standardRecord();
    return record;
}

} // namespace

bool isToReview(const ReviewedEntry &entry)
{
    if (entry.notes.state == ReviewState::NeedsReview)
        return true;
    if (entry.notes.reviewedText)
        return entry.text != *entry.notes.reviewedText;
    const bool translated = isToTranslate(entry.english)
        && isTranslated(entry.text, entry.english.value_or(QString()), entry.notes.state);
    return translated && (entry.text != entry.loadedText || entry.text != entry.savedText);
}

ReviewBase reviewBase(const ReviewedEntry &entry)
{
    if (entry.notes.reviewedText)
        return { ReviewBase::Kind::Reviewed, *entry.notes.reviewedText };
    if (entry.text != entry.loadedText)
        return { ReviewBase::Kind::Loaded, entry.loadedText };
    if (entry.text != entry.savedText)
        return { ReviewBase::Kind::OnDisk, entry.savedText };
    return {};
}

ReviewedEntry reviewedEntry(const LanguageDocument &document, EntryRef entry)
{
    const QString text = document.text(entry.section, entry.index);
    // The records of one load share their sections' sizes; a record that
    // did not would count as unchanged here rather than throw.
    const auto textIn = [&](const LanguageRecord &record) {
        return entry.index < record.entryCount(entry.section) ? record.entry(entry.section, entry.index) : text;
    };
    return { text, textIn(document.loadedTexts()), textIn(document.savedTexts()),
        document.entryNotes(entry.section, entry.index), standardTextOf(standard(), entry) };
}

QList<EntryRef> entriesToReview(const LanguageDocument &document)
{
    QList<EntryRef> entries;
    if (!document.isLoaded())
        return entries;
    const LanguageRecord &texts = document.texts();
    for (Section section : columnOrder()) {
        if (gridColumnOf(section) == 0)
            continue;
        for (int index = 0; index < texts.entryCount(section); ++index) {
            if (isToReview(reviewedEntry(document, { section, index })))
                entries.append({ section, index });
        }
    }
    return entries;
}

EntryNotes notesMarkedReviewed(EntryNotes notes, const QString &text, const std::optional<QString> &english)
{
    notes.state = ReviewState::Reviewed;
    notes.reviewedText = text;
    if (english)
        notes.translatedAgainst = *english;
    return notes;
}

} // namespace orva
