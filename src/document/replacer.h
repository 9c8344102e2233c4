#pragma once

#include "document/languagedocument.h"
#include "language/progress.h"
#include "search/textmatch.h"

#include <QObject>
#include <QString>

#include <optional>

namespace orva {

class DocumentHistory;

// Find and replace over the texts of the document (never the standard
// English), in the order the grid is searched: column by column, each from
// the top. It keeps the match found last, which Replace replaces before it
// moves on to the next one.
class Replacer : public QObject {
    Q_OBJECT

public:
    struct Found {
        DocumentEntry entry;
        TextMatch match;
    };

    Replacer(LanguageDocument &document, DocumentHistory &history, QObject *parent = nullptr);

    // A new pattern or new options forget the match found last.
    void setQuery(const QString &pattern, const QString &replacement, const MatchOptions &options);
    const QString &pattern() const { return m_pattern; }

    // The next match after the one found last, or from the start of the
    // given entry when there is none; past the last entry it goes on at the
    // first. nullopt when the texts hold no match.
    std::optional<Found> findNext(std::optional<EntryRef> start = std::nullopt);
    // The match found last, while the document still holds it.
    std::optional<Found> current() const;
    // Replaces the match found last, if the text still holds it (one undo
    // step), then finds the next one. Without a match it only finds.
    std::optional<Found> replaceAndFindNext(std::optional<EntryRef> start = std::nullopt);
    // Replaces every match as one undo step; the number of matches replaced.
    // The progress hears of the texts searched; when it stops the search
    // (OperationCancelled), no text has changed.
    int replaceAll(Progress *progress = nullptr);

private:
    std::optional<Found> firstIn(const EntryRef &entry, qsizetype from) const;

    LanguageDocument &m_document;
    DocumentHistory &m_history;
    QString m_pattern;
    QString m_replacement;
    MatchOptions m_options;
    std::optional<Found> m_found;
    // Where the search goes on in the entry of the match found last.
    qsizetype m_resume = 0;
};

} // namespace orva
