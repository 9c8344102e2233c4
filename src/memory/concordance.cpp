#include "concordance.h"

#include "segmentindex.h"

#include "language/accesskey.h"
#include "language/translated.h"
#include "search/casefold.h"

#include <QHash>
#include <QLocale>

namespace orva {

namespace {

// The phrase in a text as the person reads it: access keys aside, case
// folded as the search dialog folds it.
class PhraseSearch {
public:
    explicit PhraseSearch(const QString &phrase)
        : m_search(QLocale(), shownText(phrase))
    {
    }
    bool isEmpty() const { return m_search.foldedPattern().isEmpty(); }
    bool isIn(QStringView text)
    {
        if (text.isEmpty())
            return false;
        m_shown = shownText(text);
        return m_search.isIn(m_shown);
    }

private:
    FoldedSearch m_search;
    QString m_shown;
};

} // namespace

Concordance findConcordance(const QString &phrase, const LanguageRecord &standard, const QList<ConcordanceFile> &files,
    const SegmentIndex *memories, int limit)
{
    Concordance found;
    PhraseSearch search(phrase);
    if (search.isEmpty())
        return found;
    // The open file first, then the others in their order.
    QList<ConcordanceFile> ordered;
    for (const ConcordanceFile &file : files) {
        if (file.record && file.isOpenFile)
            ordered.append(file);
    }
    for (const ConcordanceFile &file : files) {
        if (file.record && !file.isOpenFile)
            ordered.append(file);
    }
    const auto full = [&] {
        if (found.groups.size() < limit)
            return false;
        found.cut = true;
        return true;
    };
    QString text;
    for (Section section : recordOrder()) {
        for (int i = 0; i < standard.entryCount(section); ++i) {
            const EntryRef entry { section, i };
            const std::optional<QString> english = standardTextOf(standard, entry);
            if (!isToTranslate(english))
                continue;
            bool holds = search.isIn(*english);
            ConcordanceGroup group { entry, *english, {} };
            for (const ConcordanceFile &file : std::as_const(ordered)) {
                if (i >= file.record->entryCount(section))
                    continue;
                file.record->readEntry(section, i, text);
                if (!isTranslated(text, *english))
                    continue;
                holds = holds || search.isIn(text);
                group.hits.append({ file.name, text, file.isOpenFile });
            }
            if (!holds)
                continue;
            if (full())
                return found;
            found.groups.append(std::move(group));
        }
    }
    if (!memories)
        return found;
    QHash<QString, qsizetype> groupOfEnglish;
    for (const Segment &segment : memories->segments()) {
        if (!search.isIn(segment.english) && !search.isIn(segment.translation))
            continue;
        const auto known = groupOfEnglish.constFind(segment.english);
        if (known != groupOfEnglish.cend()) {
            found.groups[*known].hits.append({ segment.origin, segment.translation, false });
            continue;
        }
        if (full())
            return found;
        groupOfEnglish.insert(segment.english, found.groups.size());
        found.groups.append({ std::nullopt, segment.english, { { segment.origin, segment.translation, false } } });
    }
    return found;
}

} // namespace orva
