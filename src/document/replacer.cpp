/*
 * Walks the document's texts for a pattern and replaces matches singly or all at once. findNext
 * stores the match it returns together with the offset from which the same entry is searched
 * again; replaceAndFindNext rewrites that stored match, moves the offset past the new text and
 * hands over to findNext. replaceAll does not use the stored match: it collects its edits first,
 * applies them as one batch and then forgets that match.
 */
#include "replacer.h"

#include "documenthistory.h"
#include "gridorder/gridorder.h"

namespace orva {

Replacer::Replacer(LanguageDocument &document, DocumentHistory &history, QObject *parent)
    : QObject(parent)
    , m_document(document)
    , m_history(history)
{
    // A load or reread can put other texts in place, so a match kept from the old ones is dropped.
    connect(&document, &LanguageDocument::loaded, this, [this] { m_found.reset(); });
    connect(&document, &LanguageDocument::textsReread, this, [this] { m_found.reset(); });
}

void Replacer::setQuery(const QString &pattern, const QString &replacement, const MatchOptions &options)
{
    // The replacement is left out of the comparison: changing only it keeps the match found last
    // ready to be replaced.
    if (pattern != m_pattern || options.matchCase != m_options.matchCase
        || options.ignoreAmpersand != m_options.ignoreAmpersand || options.wholeWords != m_options.wholeWords)
        m_found.reset();
    m_pattern = pattern;
    m_replacement = replacement;
    m_options = options;
}

std::optional<Replacer::Found> Replacer::firstIn(const EntryRef &entry, qsizetype from) const
{
    const QList<TextMatch> matches = findMatches(m_document.text(entry.section, entry.index), m_pattern, m_options);
    for (const TextMatch &match : matches) {
        if (match.start >= from)
            return Found { m_document.entry(entry.section, entry.index), match };
    }
    return std::nullopt;
}

std::optional<Replacer::Found> Replacer::findNext(std::optional<EntryRef> start)
{
    if (!m_document.isLoaded() || m_pattern.isEmpty())
        return std::nullopt;
    std::optional<EntryRef> from;
    std::optional<Found> found;
    // A match still current wins over start, which counts only when nothing is held. A start in a
    // section without a grid column is passed over, and the search then begins at the first entry.
    if (const auto last = current()) {
        from = last->entry.ref();
        found = firstIn(*from, m_resume);
    } else if (start && m_document.hasEntry(start->section, start->index) && gridColumnOf(start->section) != 0) {
        from = start;
        found = firstIn(*from, 0);
    }
    const auto matches = [this](const EntryRef &entry) {
        return !findMatches(m_document.text(entry.section, entry.index), m_pattern, m_options).isEmpty();
    };
    if (!found) {
        auto next = findInGridOrder(m_document.texts(), from, StepDirection::Forward, matches);
        // Past the last entry the search goes on at the first.
        if (!next)
            next = findInGridOrder(m_document.texts(), std::nullopt, StepDirection::Forward, matches);
        if (next)
            found = firstIn(*next, 0);
    }
    m_found = found;
    // At least one character on, so that an empty match is not found again in place: a match of
    // length 3 at 4 resumes at 7, one of length 0 at 5.
    if (found)
        m_resume = found->match.start + std::max<qsizetype>(found->match.length, 1);
    return found;
}

std::optional<Replacer::Found> Replacer::current() const
{
    if (!m_found || !m_document.isCurrent(m_found->entry))
        return std::nullopt;
    return m_found;
}

std::optional<Replacer::Found> Replacer::replaceAndFindNext(std::optional<EntryRef> start)
{
    if (const auto last = current()) {
        const EntryRef entry = last->entry.ref();
        const QString &text = m_document.text(entry.section, entry.index);
        // The text may have changed since the match was found: replace only
        // what still matches in the same place.
        if (findMatches(text, m_pattern, m_options).contains(last->match)) {
            m_document.setText(entry.section, entry.index, replaceMatches(text, { last->match }, m_replacement));
            // Resuming behind the inserted text keeps the search out of it: replacing "a" at 4
            // with "aa" goes on at 6, not inside the new "aa".
            m_resume = last->match.start + m_replacement.size();
        }
    }
    return findNext(start);
}

int Replacer::replaceAll(Progress *progress)
{
    if (!m_document.isLoaded() || m_pattern.isEmpty())
        return 0;
    // Every replacement is found before the first is made, so that a
    // cancelled search leaves the texts as they were.
    struct Replacement {
        Section section;
        int index;
        QString text;
        int matches;
    };
    QList<Replacement> replacements;
    qint64 total = 0;
    for (Section section : columnOrder())
        total += m_document.texts().entryCount(section);
    qint64 done = 0;
    for (Section section : columnOrder()) {
        // Spare has no column: what the grid does not show is not replaced.
        const int count = m_document.texts().entryCount(section);
        if (gridColumnOf(section) == 0) {
            // Skipped entries still count as done, since the total includes them.
            done += count;
            continue;
        }
        for (int i = 0; i < count; ++i) {
            reportProgress(progress, done++, total);
            const QString text = m_document.text(section, i);
            const QList<TextMatch> matches = findMatches(text, m_pattern, m_options);
            if (matches.isEmpty())
                continue;
            QString replaced = replaceMatches(text, matches, m_replacement);
            // A replacement that gives the same text makes no edit, and its matches stay out of
            // the returned count: "a" for "a" returns 0.
            if (replaced != text)
                replacements.append({ section, i, std::move(replaced), int(matches.size()) });
        }
    }

    QList<TextEdit> edits;
    int count = 0;
    for (const Replacement &replacement : std::as_const(replacements)) {
        edits.append({ { replacement.section, replacement.index }, replacement.text });
        count += replacement.matches;
    }
    m_document.applyBatch(QStringLiteral("Replace All"), edits);
    m_found.reset();
    return count;
}

} // namespace orva
